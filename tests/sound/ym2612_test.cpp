// The YM2612 glue: its write return codes, the register cache, timers and status, the DAC and
// channel 6, and the rules that mute or unmute the engine.
#include "tests/sound/sound_fixture.h"

#include "core/core.h"
#include "sound/romeo.h"

TEST_F(SoundTest, YmWriteReturnCodes)
{
    struct Case {
        const char* why;
        int bank, reg, value, expected;
    } cases[] = {
        {"a first write", 0, 0x40, 0x11, YM_WRITTEN},
        {"the same value again", 0, 0x40, 0x11, YM_UNCHANGED},
        {"another value", 0, 0x40, 0x12, YM_WRITTEN},
        {"a low F-number byte", 0, 0xA1, 0x55, YM_WRITTEN},
        {"the same low byte again applies the latched high byte", 0, 0xA1, 0x55, YM_WRITTEN},
        {"and in bank 1", 1, 0xA2, 0x55, YM_WRITTEN},
        {"and again", 1, 0xA2, 0x55, YM_WRITTEN},
        {"channel 3's own frequencies too", 0, 0xAA, 0x55, YM_WRITTEN},
        {"again", 0, 0xAA, 0x55, YM_WRITTEN},
        {"which bank 1 does not have", 1, 0xAA, 0x55, YM_WRITTEN},
        {"so there the cache holds", 1, 0xAA, 0x55, YM_UNCHANGED},
        {"a latch byte is cached", 0, 0xA4, 0x22, YM_WRITTEN},
        {"so the same one is unchanged", 0, 0xA4, 0x22, YM_UNCHANGED},
        {"a key on is never unchanged", 0, 0x28, 0xF0, YM_WRITTEN},
        {"and again", 0, 0x28, 0xF0, YM_WRITTEN},
        {"bank 1 below 0x30", 1, 0x28, 0x00, YM_IGNORED},
        {"bank 1 register", 1, 0x40, 0x22, YM_WRITTEN},
        {"bank 1 unchanged", 1, 0x40, 0x22, YM_UNCHANGED},
        {"the DAC sample skips the cache", 0, 0x2A, 0x90, YM_WRITTEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Write_Ym(c.bank, c.reg, c.value), c.expected);
    }
    EXPECT_EQ(Ym_Regs[0][0x2A], -1) << "samples are never cached";
    EXPECT_EQ(Ym_Timer_State.Ym_Dac_Sample, (0x90 - 128) << 7);
    EXPECT_EQ(Ym_Write(0, 0x140), YM_WRITTEN) << "only the low 8 bits count";
    EXPECT_EQ(Ym_Timer_State.Ym_Latch[0], 0x40);
    uint8_t image[512];
    Ym_Save_Regs(image);
    EXPECT_EQ(image[0x40], 0x12);
    EXPECT_EQ(image[0x140], 0x22);
    EXPECT_EQ(image[0xB7], 0xFF) << "never written";
}

TEST_F(SoundTest, TimersOverflowIntoTheStatus)
{
    const int step = Ym_Timer_State.Ym_Timer_Step;
    ASSERT_EQ(step, 4947);
    int32_t left[8] = {}, right[8] = {};
    int32_t* line[2] = {left, right};
    auto run_lines = [&](int lines, int samples_per_line) {
        for (int i = 0; i < lines; ++i) Ym_Update_Line(line, samples_per_line);
    };

    Write_Ym(0, 0x24, 0xFF);
    Write_Ym(0, 0x25, 0x03);
    EXPECT_EQ(Ym_Timer_State.Ym_Timer_A_Period, 4096) << "value 0x3FF";
    Write_Ym(0, 0x27, 0x01);  // timer A runs, its flag disabled
    run_lines(3, 1);
    EXPECT_EQ(Ym_Read_Status(), 0);
    Write_Ym(0, 0x27, 0x05);  // and now flagged
    run_lines(1, 1);
    EXPECT_EQ(Ym_Read_Status(), 1);
    Write_Ym(0, 0x27, 0x15);  // the reset bit clears the flag while the timer runs on
    EXPECT_EQ(Ym_Read_Status(), 0);
    run_lines(1, 1);
    EXPECT_EQ(Ym_Read_Status(), 1) << "the reset acts on the write only: the next overflow flags again";

    // Timer B at 0xFF: (256 - 255) << 16 = 65536, about 13.2 samples at 4947 per sample.
    Write_Ym(0, 0x26, 0xFF);
    EXPECT_EQ(Ym_Timer_State.Ym_Timer_B_Period, 65536);
    Write_Ym(0, 0x27, 0x0A);
    run_lines(13, 1);
    EXPECT_EQ(Ym_Read_Status() & 2, 0);
    run_lines(1, 1);
    EXPECT_EQ(Ym_Read_Status(), 2);
    // Timer A period 4096 less than a sample: it overflows on every line.
    Write_Ym(0, 0x27, 0x0F);
    Write_Ym(0, 0x27, 0x3F);
    EXPECT_EQ(Ym_Read_Status(), 0);
}

TEST_F(SoundTest, DacLinesAndChannelSix)
{
    int32_t left[16] = {}, right[16] = {};
    int32_t* line[2] = {left, right};
    Write_Ym(1, 0xB6, 0x80);  // DAC to the left only
    Write_Ym(0, 0x2B, 0x80);
    Dac_Interpolation = 0;
    Write_Ym(0, 0x2A, 0xA0);
    Ym_Update_Line(line, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(left[i], 32 << 7);
    EXPECT_EQ(right[0], 0);

    Write_Ym(0, 0x2A, 0x80);
    std::fill(left, left + 16, 0);
    Ym_Update_Line(line, 4);
    EXPECT_EQ(left[0] | left[3], 0) << "sample 0x80 adds nothing without interpolation";

    Dac_Interpolation = 1;
    Write_Ym(0, 0x2A, 0xA0);
    Ym_Update_Line(line, 4);  // ramps from 0 to the new value
    Write_Ym(0, 0x2A, 0x80);
    std::fill(left, left + 16, 0);
    Ym_Update_Line(line, 4);
    EXPECT_EQ(left[0], 32 << 7);
    EXPECT_EQ(left[2], (32 << 7) / 2);
    EXPECT_GT(left[3], 0);
    Write_Ym(0, 0x2A, 0xC0);
    Ym_Update_Line(line, 0);  // a line with no sample: no division, the previous value moves on
    EXPECT_EQ(Ym_Dac_Prev, 64 << 7);

    // Channel 6 belongs to the DAC: its key on becomes a key off.
    Write_Ym(0, 0x28, 0xF6);
    EXPECT_EQ(Ym_Regs[0][0x28], 0x06);
    Write_Ym(0, 0x2B, 0x00);
    Write_Ym(0, 0x28, 0xF6);
    EXPECT_EQ(Ym_Regs[0][0x28], 0xF6);
}

TEST_F(SoundTest, EightBitOutputAndChannelFieldThree)
{
    Key_Sine_Note(0, 4, 1083);
    const Rendered full = Render_Ym(2000);
    Init_Chips(44100);
    Ym2612_8bit_Output = 1;
    Key_Sine_Note(0, 4, 1083);
    const Rendered coarse = Render_Ym(2000);
    for (size_t i = 0; i < coarse.left.size(); ++i) {
        // Every 8-bit value is a multiple of 256 before the x 1.25 scaling.
        ASSERT_EQ(coarse.left[i] % 320, 0) << i;
    }
    EXPECT_NE(full.left, coarse.left);
    Ym2612_8bit_Output = 0;

    // Channel field 3 keys nothing; its timer-register result is 1.
    Init_Chips(44100);
    EXPECT_EQ(Ym_Write_Timer_Reg(0x28, 0xF3), 1);
    EXPECT_EQ(Ym_Write_Timer_Reg(0x28, 0xF4), 0);
    Write_Ym(0, 0x28, 0xF3);
    const Rendered silence = Render_Ym(500);
    EXPECT_EQ(Rms(silence.left), 0);
}

TEST_F(SoundTest, TheEngineIsMutedOnlyByARealCard)
{
    struct Case {
        const char* why;
        int enabled;
        uint8_t present;
        bool heard;
    } cases[] = {
        {"the default setting without a card", 1, 0, true},
        {"off without a card", 0, 0, true},
        {"on with a card: the card plays it", 1, 1, false},
        {"off with a card", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Romeo_Present = 0;
        Init_Chips(44100);
        Romeo_Enabled = c.enabled;
        Romeo_Present = c.present;
        Key_Sine_Note(0, 4, 1083);
        EXPECT_EQ(Rms(Render_Ym(1000).left) > 100, c.heard);
        Romeo_Present = 0;
        Unload_Romeo_Driver();
    }
}

TEST_F(SoundTest, ANewBlockWithTheSameLowByteMovesTheNote)
{
    // Block 4 to 5 with F-number 0x269: 250.7 Hz to 501.5 Hz, the low byte written again.
    struct Case {
        const char* why;
        int channel, bank, high_reg, low_reg;
        bool special;  // channel 3's S1, heard alone, at 0xA9 / 0xAD
    } cases[] = {
        {"channel 1", 0, 0, 0xA4, 0xA0, false},
        {"channel 5, bank 1", 4, 1, 0xA5, 0xA1, false},
        {"channel 3's special-mode frequency", 2, 0, 0xAD, 0xA9, true},
    };
    const auto pitch = [] { return Measure_Frequency(Render_Ym(22050).left, 44100); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Init_Chips(44100);
        Key_Sine_Note(c.channel, 4, 0x269);
        if (c.special) {
            Write_Ym(0, 0x4E, 0x7F);  // S4 silent, S1 heard
            Write_Ym(0, 0x42, 0x00);
            Write_Ym(0, 0x27, 0x40);
            Write_Ym(0, c.high_reg, 4 << 3 | 2);
            Write_Ym(0, c.low_reg, 0x69);
        }
        EXPECT_NEAR(pitch(), 250.7, 1.3);
        Write_Ym(c.bank, c.high_reg, 5 << 3 | 2);
        EXPECT_EQ(Write_Ym(c.bank, c.low_reg, 0x69), YM_WRITTEN);
        EXPECT_NEAR(pitch(), 501.5, 2.5) << "a block-only change";

        // Key off, the block back, key on: the note plays an octave down again.
        const int key = c.bank << 2 | c.channel % 3;
        Write_Ym(0, 0x28, key);
        Write_Ym(c.bank, c.high_reg, 4 << 3 | 2);
        Write_Ym(c.bank, c.low_reg, 0x69);
        Write_Ym(0, 0x28, 0xF0 | key);
        EXPECT_NEAR(pitch(), 250.7, 1.3);
    }
}

TEST_F(SoundTest, CsmKeysChannelThreeOnEveryTimerAOverflow)
{
    // Channel 3 as a short blip: instant attack, the fastest decay to silence, held there.
    Key_Sine_Note(2, 4, 1083);
    Write_Ym(0, 0x28, 0x02);
    Write_Ym(0, 0x6E, 0x1F);
    Write_Ym(0, 0x8E, 0xFF);
    Run_Sound_Lines(10);  // released to silence
    Write_Ym(0, 0x24, 512 >> 2);
    Write_Ym(0, 0x25, 0);
    // Where a blip starts after a quiet stretch.
    const auto onsets_of = [](const Rendered& out) {
        std::vector<size_t> onsets;
        size_t quiet = 0;
        for (size_t i = 0; i < out.left.size(); ++i) {
            if (std::abs(out.left[i]) > 2000) {
                if (quiet > 100) onsets.push_back(i);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return onsets;
    };
    for (int flag_enabled : {0, 1}) {
        SCOPED_TRACE(flag_enabled);
        Write_Ym(0, 0x27, flag_enabled ? 0x85 : 0x81);  // CSM, timer A running
        const std::vector<size_t> onsets = onsets_of(Run_Sound_Lines(60));
        // 512 timer periods of 144 / 7670453 s: 9.61 ms, 423.9 samples; each retrigger on the
        // first sample of a line (2.8 samples apart).
        ASSERT_GT(onsets.size(), 90u);
        for (size_t k = 1; k < onsets.size(); ++k) EXPECT_NEAR(onsets[k] - onsets[k - 1], 423.9, 3.0) << k;
        const double mean = static_cast<double>(onsets.back() - onsets.front()) / (onsets.size() - 1);
        EXPECT_NEAR(mean / 44100 * 1000, 9.61, 0.02);
        Write_Ym(0, 0x27, 0x00);
    }
    Write_Ym(0, 0x27, 0x01);  // timer A alone: the channel stays silent
    Run_Sound_Lines(2);
    EXPECT_TRUE(onsets_of(Run_Sound_Lines(10)).empty());
}
