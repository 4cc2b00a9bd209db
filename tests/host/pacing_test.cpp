// Pacing against test doubles of its neighbours, installed as its hooks: a sound ring whose play
// cursor the test moves, frame functions, polls and presentation that count, and the
// platform's manual clock.
#include "core/core.h"
#include "host/host.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <gtest/gtest.h>
#include <vector>

// ---- The doubles ----
namespace {
struct FakeRing {
    int play = 0;
    uint64_t move_at_us = 0;   // the cursor steps one segment at this time (0: never)
    std::vector<int> written;  // segments written, in order
} Ring;
struct Counts {
    int polls = 0, skipped = 0, rendered = 0, presented = 0;
} Count;
int count_skip() { return ++Count.skipped; }
int count_render() { return ++Count.rendered; }
void count_poll() { ++Count.polls; }
int count_present() { return ++Count.presented; }

int fake_play_segment()
{
    // Reading the cursor takes a little time, so a wait on it sees the clock move.
    Platform_Advance_Manual_Clock_Us(100);
    if (Ring.move_at_us && Platform_Get_Microseconds() >= Ring.move_at_us) {
        Ring.play = (Ring.play + 1) & 7;
        Ring.move_at_us = 0;
    }
    return Ring.play;
}
int fake_write_segment(int16_t*)
{
    Ring.written.push_back(Write_Segment);
    return 1;
}
}  // namespace

namespace {

struct PacingFixture : testing::Test {
    void SetUp() override
    {
        saved_hooks = Pacing_Hooks;
        Pacing_Hooks = {fake_play_segment, fake_write_segment, count_poll, count_present};
        Frame_Fn_Render = count_render;
        Frame_Fn_Skip = count_skip;
        Sound_Segments = 8;
        Platform_Set_Manual_Clock(true, 5000);
        Ring = FakeRing{};
        Count = Counts{};
        Sound_Enabled = 0;
        Region_Pal = 1;
        Frame_Skip = -1;
        Frames_To_Run = 0;
        Idle_Sleep_Ms = 1;
        Write_Segment = Play_Segment = 0;
        saved_rate = Sound_Rate;
        saved_samples = Samples_Per_Frame;
        Sound_Rate = 22050;
        Samples_Per_Frame = 441;  // PAL at 22050 Hz: 20 ms
        Restart_Pace_Timer();     // as a console start leaves it
    }
    void TearDown() override
    {
        Platform_Set_Manual_Clock(false);
        Pacing_Hooks = saved_hooks;
        Sound_Rate = saved_rate;
        Samples_Per_Frame = saved_samples;
    }
    PacingHooks saved_hooks;
    int saved_rate = 0, saved_samples = 0;
    static constexpr int64_t MS = 22050;  // one millisecond of the remainder at 22050 Hz
    static void pass_after_ms(uint32_t ms)
    {
        Platform_Advance_Manual_Clock_Us(uint64_t(ms) * 1000);
        Pace_Emulation();
    }
};

}  // namespace

TEST_F(PacingFixture, TimerFramesPerPeriodAndTheCap)
{
    pass_after_ms(45);
    EXPECT_EQ(Count.skipped, 1);
    EXPECT_EQ(Count.rendered, 1);
    EXPECT_EQ(Count.presented, 1);
    EXPECT_EQ(Count.polls, 2) << "a poll before every frame";
    EXPECT_EQ(Pace_Timer.Remainder_Ms_Times_Rate, 5 * MS);

    Count = Counts{};
    pass_after_ms(500);
    EXPECT_EQ(Count.skipped, 7);
    EXPECT_EQ(Count.rendered, 1);
    EXPECT_EQ(Pace_Timer.Remainder_Ms_Times_Rate, 5 * MS) << "505 ms: 25 periods, capped at 8, 5 ms carried";
    Count = Counts{};
    pass_after_ms(10);
    EXPECT_EQ(Count.rendered + Count.skipped, 0) << "the lost time is not made up";
    EXPECT_EQ(Platform_Manual_Clock_Slept_Ms(), 1u) << "a pass without a frame sleeps";
}

// Without sound a game runs at the rate the sound output would pace it by, however often the
// main loop passes: a pass about every millisecond, as an idle sleep of 1 ms gives.
TEST_F(PacingFixture, TimerRunsAtTheSoundOutputsFrameRate)
{
    struct Case {
        const char* why;
        int pal, rate, samples_per_frame, frames_in_10_s;
    };
    const Case cases[] = {
        {"NTSC, 368 samples at 22050 Hz: 16.689 ms", 0, 22050, 368, 599},
        {"PAL, 441 samples at 22050 Hz: 20 ms", 1, 22050, 441, 500},
        {"NTSC, 735 samples at 44100 Hz: 16.667 ms", 0, 44100, 735, 600},
        {"NTSC, 184 samples at 11025 Hz: 16.689 ms", 0, 11025, 184, 599},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Region_Pal = c.pal;
        Sound_Rate = c.rate;
        Samples_Per_Frame = c.samples_per_frame;
        Restart_Pace_Timer();
        Count = Counts{};
        const uint64_t start = Platform_Get_Microseconds();
        while (Platform_Get_Microseconds() - start < 10000u * 1000) {
            Platform_Advance_Manual_Clock_Us(1000);
            Pace_Emulation();
        }
        EXPECT_NEAR(Count.rendered + Count.skipped, c.frames_in_10_s, 1);
    }
}

TEST_F(PacingFixture, NetplayCap)
{
    Platform_Advance_Manual_Clock_Us(1000u * 1000);
    EXPECT_EQ(Count_Timer_Frames(6), 6);
    EXPECT_EQ(Pace_Timer.Remainder_Ms_Times_Rate, 0) << "1000 ms are 50 whole periods";
}

TEST_F(PacingFixture, FixedSkipDrawsEveryNthPass)
{
    for (int skip : {0, 8}) {
        SCOPED_TRACE(skip);
        Frame_Skip = skip;
        Frames_To_Run = 0;
        Count = Counts{};
        for (int pass = 0; pass < 2 * (skip + 1); ++pass) Pace_Emulation();
        EXPECT_EQ(Count.rendered, 2);
        EXPECT_EQ(Count.skipped, 2 * skip);
        EXPECT_EQ(Count.presented, 2);
    }
    EXPECT_EQ(Platform_Manual_Clock_Slept_Ms(), 0u) << "no waiting";
}

TEST_F(PacingFixture, FixedSkipWithSoundStepsBackFromThePlayCursor)
{
    Sound_Enabled = 1;
    Frame_Skip = 0;
    Write_Segment = 1;
    Ring.play = 3;
    Pace_Emulation();  // 2
    Pace_Emulation();  // 3 is being played: back to 2
    Pace_Emulation();
    EXPECT_EQ(Ring.written, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Count.rendered, 3);
}

TEST_F(PacingFixture, SoundPacingFillsUpToThePlayCursor)
{
    Sound_Enabled = 1;
    Ring.play = 3;
    Pace_Emulation();
    EXPECT_EQ(Count.skipped, 2);
    EXPECT_EQ(Count.rendered, 1) << "the third frame is drawn";
    EXPECT_EQ(Ring.written, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Write_Segment, 3);

    // The cursor sits in the segment to write next: the pass waits until it moves on.
    Count = Counts{};
    Ring.written.clear();
    Ring.move_at_us = Platform_Get_Microseconds() + 15000;
    Pace_Emulation();
    EXPECT_GE(Platform_Manual_Clock_Slept_Ms(), 10u);
    EXPECT_EQ(Count.rendered, 1);
    EXPECT_EQ(Ring.written, (std::vector<int>{3}));
}

TEST_F(PacingFixture, AStoppedRingNeverFreezesTheLoop)
{
    Sound_Enabled = 1;
    Ring.play = 0;  // stays in the segment to be written: the device stalled
    const uint64_t start = Platform_Get_Microseconds();
    Pace_Emulation();
    const uint64_t waited_us = Platform_Get_Microseconds() - start;
    EXPECT_GE(waited_us, SOUND_WAIT_LIMIT_MS * 1000);
    EXPECT_LT(waited_us, (SOUND_WAIT_LIMIT_MS + 5) * 1000);
    // From then on the tick count paces the game, and each frame's sound is still taken.
    Count = Counts{};
    Ring.written.clear();
    pass_after_ms(40);
    EXPECT_EQ(Count.skipped + Count.rendered, 2);
    EXPECT_EQ(Ring.written.size(), 2u);
    // The cursor moves again: back to the sound.
    Ring.play = 2;
    Count = Counts{};
    Pace_Emulation();
    EXPECT_EQ(Count.skipped + Count.rendered, 2);
    EXPECT_EQ(Write_Segment, 2);
}

TEST_F(PacingFixture, RunOneFrame)
{
    EXPECT_EQ(Run_One_Frame(), 1);
    EXPECT_EQ(Count.polls, 1);
    EXPECT_EQ(Count.rendered, 1);
    EXPECT_EQ(Count.presented, 1);
}
