// The sound test cartridges through the real console frames: a state saved and loaded keeps
// its sound going, vesk-headless dumps it as a WAV file that an independent reader checks and
// as a GYM log that plays back to the same sound, and a Z80 driver that waits on a timer runs
// the same with or without a sound output.
#include "tests/sound/sound_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "media/media.h"
#include "platform/audio.h"
#include "z80/z80.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// The frame's converted samples, as the WAV dump sees them.
struct FrameSound {
    std::vector<int32_t> left, right;
};

FrameSound Run_Frames(int count)
{
    FrameSound out;
    int16_t frame[2 * MIX_BUFFER_SAMPLES];
    for (int f = 0; f < count; ++f) {
        Frame_Fn_Render();
        Write_Sound_Segment(frame);
        for (int i = 0; i < Samples_Per_Frame; ++i) {
            out.left.push_back(frame[2 * i]);
            out.right.push_back(frame[2 * i + 1]);
        }
        Write_Sound_Segment(nullptr);  // consumed, as the pacing would
    }
    return out;
}

// What wav_check.py says of a WAV file: its format and, for 0.2-0.9 s (a) and 1.2-1.9 s (b),
// each side's pitch and level.
std::map<std::string, double> Check_Wav(const std::string& dir, const std::string& wav)
{
    const std::string check =
        std::string("'") + VESK_PYTHON3 + "' '" + WAV_CHECK_SCRIPT + "' '" + wav + "' 0.2 0.9 1.2 1.9 > check.out 2>&1";
    const std::vector<uint8_t> text = (std::system(check.c_str()), Read_File_Bytes(dir + "check.out"));
    std::map<std::string, double> got;
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::string key;
    double value;
    while (lines >> key >> value) got[key] = value;
    EXPECT_EQ(got.count("frames"), 1u) << std::string(text.begin(), text.end());
    return got;
}

int Run_Headless(const std::string& arguments)
{
    const std::string command = std::string("'") + VESK_HEADLESS + "' " + arguments + " > tool.out 2>&1";
    return std::system(command.c_str());
}

class FramesTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        dir = Scratch_Directory("frames");
        saved_cwd = Platform_Current_Directory();
        Platform_Set_Current_Directory(dir);
        Sound_Enabled = 1;
        Sound_Rate = 44100;
        static bool started = false;
        if (!started) {  // the application start of the parts the frames need, once
            Init_Main68k();
            Init_Z80_System();
            Build_Lookup_Tables();
            started = true;
        }
    }
    void TearDown() override
    {
        Unload_Rom(Current_Rom);  // later tests find no game running
        SoundTest::TearDown();
        Sound_Enabled = 0;
        Platform_Set_Current_Directory(saved_cwd);
    }
    void Start_Cartridge() { ASSERT_EQ(Open_Game_File(SOUND_TEST_ROM), 1); }
    std::string dir, saved_cwd;
};

}  // namespace

TEST_F(FramesTest, CartridgePlaysItsSoundThroughTheFrames)
{
    Start_Cartridge();
    ASSERT_EQ(Sound_Playing, 1);
    const FrameSound first = Run_Frames(50);
    const std::vector<int32_t> fm(first.left.begin() + 10 * 735, first.left.end());
    EXPECT_NEAR(Measure_Frequency(fm, 44100), 440.1, 2.2) << "the Z80's FM note on the left";
    EXPECT_GT(Rms(first.right, 10 * 735), 1000) << "the DAC on the right";
    const FrameSound later = Run_Frames(40);
    const std::vector<int32_t> psg(later.right.begin() + 20 * 735, later.right.end());
    EXPECT_NEAR(Measure_Frequency(psg, 44100), 880.8, 4.4) << "the 68000's PSG tone";
    EXPECT_LT(Rms(std::vector<int32_t>(later.left.begin() + 20 * 735, later.left.end())), Rms(psg) * 1.05)
        << "the FM note is released";
}

TEST_F(FramesTest, LoadedStateKeepsTheSound)
{
    Start_Cartridge();
    Run_Frames(30);
    ASSERT_EQ(Write_State_File("sound.gs0"), 1);
    uint8_t registers_saved[512];
    Ym_Save_Regs(registers_saved);
    const FrameSound uninterrupted = Run_Frames(20);

    Start_Cartridge();
    Run_Frames(3);
    ASSERT_EQ(Read_State_File("sound.gs0"), 1);
    uint8_t registers_loaded[512];
    Ym_Save_Regs(registers_loaded);
    EXPECT_EQ(std::memcmp(registers_saved, registers_loaded, 512), 0);
    const FrameSound continued = Run_Frames(20);

    // The FM note goes on at its pitch and level (its phase starts over: a state keeps the
    // registers, not the operators' counters); the DAC, fed by the restored Z80, goes on sample
    // for sample once its first line's ramp is past.
    EXPECT_NEAR(Measure_Frequency(continued.left, 44100), Measure_Frequency(uninterrupted.left, 44100), 2.2);
    EXPECT_NEAR(Rms(continued.left), Rms(uninterrupted.left), Rms(uninterrupted.left) * 0.05);
    EXPECT_TRUE(std::equal(continued.right.begin() + 735, continued.right.end(), uninterrupted.right.begin() + 735));
}

TEST_F(FramesTest, HeadlessToolDumpsAWavThatAnIndependentReaderAccepts)
{
    const std::string wav = dir + "out.wav";
    for (const int rate : {44100, 22050}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(Run_Headless(std::string("'") + SOUND_TEST_ROM + "' --frames 120 --wav '" + wav + "' --rate " +
                               std::to_string(rate)),
                  0);
        std::map<std::string, double> got = Check_Wav(dir, wav);
        EXPECT_EQ(got["channels"], 2);
        EXPECT_EQ(got["sample_width"], 2);
        EXPECT_EQ(got["rate"], rate);
        EXPECT_EQ(got["frames"], 120.0 * (rate == 44100 ? 735 : 368));
        EXPECT_NEAR(got["a_left_hz"], 440.1, 2.2);
        EXPECT_GT(got["a_right_rms"], 1000) << "the DAC";
        EXPECT_NEAR(got["b_left_hz"], 880.8, 4.4);
        EXPECT_NEAR(got["b_right_hz"], 880.8, 4.4);
    }
}

TEST_F(FramesTest, AFailedAppendLeavesAHeaderThatCountsOnlyWhatIsInTheFile)
{
    // A file size limit of 100 KB, its signal ignored so that writes past it fail instead.
    const std::string wav = dir + "limited.wav";
    const std::string command = std::string("bash -c \"trap '' XFSZ; ulimit -f 100; '") + VESK_HEADLESS + "' '" +
                                SOUND_TEST_ROM + "' --frames 60 --wav '" + wav + "'\" > tool.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> w = Read_File_Bytes(wav);
    ASSERT_GT(w.size(), 56u);
    EXPECT_LE(w.size(), 100u * 1024);
    const uint32_t data = w[52] | w[53] << 8 | w[54] << 16 | static_cast<uint32_t>(w[55]) << 24;
    EXPECT_EQ(data, w.size() - 56);
    EXPECT_EQ(data % 2940, 0u) << "whole frames only";
    EXPECT_LT(data, 60u * 2940);
}

TEST_F(FramesTest, TheProgramPlaysWhenADeviceExistsAndRunsSilentWhenNone)
{
    const std::string raw = dir + "played.raw";
    const std::string run = std::string("'") + VESK_PROGRAM + "' --frames 60 '" + SOUND_TEST_ROM + "' > run.out 2>&1";
    ASSERT_EQ(std::system(("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "' " + run).c_str()), 0);
    const std::vector<uint8_t> played = Read_File_Bytes(raw);
    EXPECT_GT(played.size(), 22050u * 4 / 2) << "about a second at 22050 Hz stereo";
    EXPECT_NE(std::count(played.begin(), played.end(), 0), static_cast<long>(played.size()));

    ASSERT_EQ(std::system(("SDL_AUDIODRIVER=no_such_driver " + run).c_str()), 0);
    const std::vector<uint8_t> said = Read_File_Bytes(dir + "run.out");
    const std::string text(said.begin(), said.end());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("no sound device"), std::string::npos) << text;
}

TEST_F(FramesTest, AGymLogOfTheRunPlaysBackWithItsDrumsAndTones)
{
    // The run dumped as a WAV and as a GYM log; the log played back into a WAV of its own, to
    // the log's end well before the frames asked.
    ASSERT_EQ(Run_Headless(std::string("'") + SOUND_TEST_ROM + "' --frames 120 --wav direct.wav --gym run.gym"), 0);
    ASSERT_EQ(Run_Headless("--play-gym run.gym --frames 500 --wav played.wav"), 0);
    std::map<std::string, double> direct = Check_Wav(dir, dir + "direct.wav");
    std::map<std::string, double> played = Check_Wav(dir, dir + "played.wav");
    EXPECT_EQ(played["frames"], 120.0 * 735);
    EXPECT_NEAR(played["a_left_hz"], 440.1, 2.2) << "the FM note";
    // The DAC's samples keep their order and level, spread evenly over each frame.
    EXPECT_NEAR(played["a_right_rms"], direct["a_right_rms"], direct["a_right_rms"] * 0.1) << "the drums";
    EXPECT_NEAR(played["b_left_hz"], 880.8, 4.4) << "the PSG tone";
    EXPECT_NEAR(played["b_right_rms"], direct["b_right_rms"], direct["b_right_rms"] * 0.05);

    ASSERT_EQ(Run_Headless("--play-gym run.gym --frames 30 --wav short.wav"), 0);
    EXPECT_EQ(Read_File_Bytes(dir + "short.wav").size(), 56u + 30 * 2940) << "N frames when the log is longer";
    EXPECT_NE(Run_Headless("--play-gym missing.gym --frames 30 --wav short.wav"), 0);
}

namespace {

// Per frame of the timer-B driver: the YM status, timer B's count and the overflows the driver
// has counted, at the frame's end.
struct TimerMoment {
    int status, count, overflows;
    bool operator==(const TimerMoment&) const = default;
};

}  // namespace

TEST_F(FramesTest, ADriverWaitingOnATimerRunsAlikeWithAndWithoutAnOutput)
{
    for (const bool pal : {false, true}) {
        std::vector<TimerMoment> timelines[2];
        for (const int with_output : {0, 1}) {
            SCOPED_TRACE(std::string(pal ? "PAL" : "NTSC") + (with_output ? " with an output" : " without"));
            Country = pal ? 2 : 1;
            Sound_Enabled = with_output;
            Sound_Rate = 22050;
            Close_Sound_Output();
            ASSERT_EQ(Open_Game_File(TIMER_TEST_ROM), 1);
            ASSERT_EQ(Sound_Initialised, with_output);
            ASSERT_EQ(Samples_Per_Frame, pal ? 441 : 368);
            for (int frame = 0; frame < 150; ++frame) {
                Frame_Fn_Render();
                if (Sound_Initialised) Write_Sound_Segment(nullptr);
                timelines[with_output].push_back({Ym_Read_Status(), Ym_Timer_State.Ym_Timer_B_Count, Z80_Ram[0x1000]});
            }
            // 100 overflows of 19.2 ms (19.4 ms PAL) in frames of 368 / 22050 s (441 / 22050):
            // 115 NTSC frames, 97 PAL ones.
            EXPECT_EQ(Z80_Ram[0x1001], 1) << "the driver finished";
            EXPECT_NEAR(std::find_if(timelines[with_output].begin(), timelines[with_output].end(),
                                     [](const TimerMoment& m) { return m.overflows == 100; }) -
                            timelines[with_output].begin(),
                        pal ? 97 : 115, 1);
            Unload_Rom(Current_Rom);
        }
        EXPECT_TRUE(timelines[0] == timelines[1]) << (pal ? "PAL" : "NTSC");
    }
    Country = -1;
}

TEST_F(FramesTest, TheHeadlessToolRunsATimerDriverWithoutSound)
{
    // No --wav: no output at all. The state's Z80 RAM holds the driver's count and its end.
    ASSERT_EQ(Run_Headless(std::string("'") + TIMER_TEST_ROM + "' --frames 130 --save-state 0"), 0);
    const std::vector<uint8_t> state = Read_File_Bytes(dir + "timer_program.gs0");
    ASSERT_GT(state.size(), 0x474u + 0x2000);
    EXPECT_EQ(state[0x474 + 0x1000], 100);
    EXPECT_EQ(state[0x474 + 0x1001], 1);
}

TEST_F(FramesTest, ASilentRunSavesTheStateOfAHeardOne)
{
    // Without --wav the frames produce no samples; the game and its chips must not notice: the
    // state after the same frames is the same file, byte for byte, as a run dumped at the
    // rate a silent run keeps (the timers step by its samples).
    for (const char* rom : {SOUND_TEST_ROM, TIMER_TEST_ROM}) {
        SCOPED_TRACE(rom);
        const std::string run = std::string("'") + rom + "' --frames 150";
        ASSERT_EQ(Run_Headless(run + " --wav heard.wav --rate 22050 --save-state 1"), 0);
        ASSERT_EQ(Run_Headless(run + " --save-state 2"), 0);
        const std::string stem = dir + std::filesystem::path(rom).stem().string();
        const std::vector<uint8_t> heard = Read_File_Bytes(stem + ".gs1");
        ASSERT_GT(heard.size(), 0x2000u);
        EXPECT_TRUE(heard == Read_File_Bytes(stem + ".gs2"));
    }
}
