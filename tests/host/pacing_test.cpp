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
        Pace_Timer = {Platform_Get_Tick_Ms(), 0, 0};  // as a console start leaves it
    }
    void TearDown() override
    {
        Platform_Set_Manual_Clock(false);
        Pacing_Hooks = saved_hooks;
    }
    PacingHooks saved_hooks;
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
    EXPECT_EQ(Pace_Timer.Remainder_Ms, 5);

    Count = Counts{};
    pass_after_ms(500);
    EXPECT_EQ(Count.skipped, 7);
    EXPECT_EQ(Count.rendered, 1);
    EXPECT_EQ(Pace_Timer.Remainder_Ms, 5) << "505 ms: 25 periods, capped at 8, 5 ms carried";
    Count = Counts{};
    pass_after_ms(10);
    EXPECT_EQ(Count.rendered + Count.skipped, 0) << "the lost time is not made up";
    EXPECT_EQ(Platform_Manual_Clock_Slept_Ms(), 1u) << "a pass without a frame sleeps";
}

TEST_F(PacingFixture, NtscAlternatesSeventeenAndSixteen)
{
    Region_Pal = 0;
    int toggle = 0;
    const uint32_t steps[] = {16, 1, 16, 17};
    const int expected[] = {0, 1, 1, 1};  // periods 17, 16, 17, 16
    for (int i = 0; i < 4; ++i) {
        Platform_Advance_Manual_Clock_Us(uint64_t(steps[i]) * 1000);
        EXPECT_EQ(Count_Timer_Frames(toggle, 8), expected[i]) << i;
    }
    EXPECT_EQ(Pace_Timer.Remainder_Ms, 1);
    Platform_Advance_Manual_Clock_Us(1000u * 1000);
    EXPECT_EQ(Count_Timer_Frames(toggle, 6), 6) << "netplay's cap";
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
