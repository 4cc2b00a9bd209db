// The PSG's latch and data bytes, the noise register and its shift register, and its renderers.
#include "tests/sound/sound_fixture.h"

#include <vector>

namespace {

void Write_Psg(std::initializer_list<int> bytes)
{
    for (int b : bytes) Psg_Write_Port(static_cast<uint32_t>(b));
}

}  // namespace

TEST_F(SoundTest, PsgLatchAndDataRules)
{
    Write_Psg({0x80 | 0x0E, 0x0F});  // tone 0 = 0x0FE
    EXPECT_EQ(Psg_Regs[0], 0xFE);
    EXPECT_EQ(Psg_Step[0], Psg_Step_Table[0xFE]);
    Write_Psg({0x80 | 0x03});  // a latch changes the low four bits only
    EXPECT_EQ(Psg_Regs[0], 0xF3);
    Write_Psg({0x90 | 0x04});  // volume 0
    EXPECT_EQ(Psg_Volume[0], Psg_Volume_Table[4]);
    Write_Psg({0x3F});  // a data byte after a volume latch changes nothing
    EXPECT_EQ(Psg_Regs[1], 4);
    EXPECT_EQ(Psg_Regs[0], 0xF3);
    EXPECT_EQ(Psg_Volume[0], Psg_Volume_Table[4]);

    // Noise rate 3 takes half of tone 2's step; tone 2 writes update it only while rate is 3.
    Write_Psg({0xC0 | 0x05, 0x10});  // tone 2 = 0x105
    Write_Psg({0xE0 | 0x03});
    EXPECT_EQ(Psg_Step[3], Psg_Step_Table[0x105] / 2);
    EXPECT_EQ(Psg_Lfsr, 0x4000);
    EXPECT_EQ(Psg_Noise_Feedback, 0x8000) << "bit 2 clear: periodic";
    Write_Psg({0xC0 | 0x0A});
    EXPECT_EQ(Psg_Step[3], Psg_Step_Table[0x10A] / 2);
    Write_Psg({0xE0 | 0x04 | 0x01});
    EXPECT_EQ(Psg_Noise_Feedback, 0x12000);
    EXPECT_EQ(Psg_Step[3], Psg_Noise_Step_Table[1]);
    Write_Psg({0xC0 | 0x01});
    EXPECT_EQ(Psg_Step[3], Psg_Noise_Step_Table[1]) << "rate 1 does not follow tone 2";
    Psg_Lfsr = 0x1234;
    Write_Psg({0xE0 | 0x04});
    EXPECT_EQ(Psg_Lfsr, 0x4000) << "every noise write reloads the register";

    Write_Psg({0x80, 0x00});
    EXPECT_EQ(Psg_Step[0], Psg_Step_Table[1]) << "tone 0 plays like tone 1";
}

TEST_F(SoundTest, NoiseShiftRegisterSequences)
{
    // Periodic noise: the seed walks down one bit per shift, one high output per 15 shifts.
    // White noise: the taps at bits 0 and 3 (feedback 0x12000 >> 1) give the long sequence.
    for (const bool white : {false, true}) {
        SCOPED_TRACE(white ? "white" : "periodic");
        Init_Chips(44100);
        Write_Psg({0xE0 | (white ? 4 : 0), 0xF0 | 0});  // rate 0, noise volume 0 (loudest)
        const int step = Psg_Step[3];
        ASSERT_GT(step, 0);
        const Rendered noise = Render_Psg(44100 * 2);
        // Read the register's output bit once per shift: just before each counter overflow.
        std::vector<int> bits;
        uint32_t counter = 0;
        for (size_t i = 0; i < noise.left.size(); ++i) {
            counter += static_cast<uint32_t>(step);
            const bool shifts = counter & 0x10000;
            if (shifts) {
                counter &= 0xFFFF;
                bits.push_back(noise.left[i] != 0);
            }
        }
        ASSERT_GT(bits.size(), 100u);
        std::vector<int> expected;
        int lfsr = 0x4000;
        const int feedback = white ? 0x12000 : 0x8000;
        for (size_t i = 0; i < bits.size(); ++i) {
            expected.push_back(lfsr & 1);
            lfsr = (lfsr & 1) ? (lfsr ^ feedback) >> 1 : lfsr >> 1;
        }
        EXPECT_EQ(bits, expected);
        if (!white) {
            int highs = 0;
            for (size_t i = 0; i < 150; ++i) highs += bits[i];
            EXPECT_EQ(highs, 10);
        }
    }
}

TEST_F(SoundTest, PsgRendererEdgeCases)
{
    Write_Psg({0x80 | 0x01, 0x00, 0x90 | 0x00});  // tone 1: step above 0x10000 at 44100 Hz
    ASSERT_GE(Psg_Step[0], 0x10000);
    const Rendered constant = Render_Psg(100);
    for (int32_t s : constant.left) EXPECT_EQ(s, Psg_Volume_Table[0]);

    Init_Chips(44100);
    Write_Psg({0x80 | 0x0E, 0x0F, 0x9F});  // volume 15: silent, the counter runs on
    const uint32_t before = Psg_Counter[0];
    const Rendered silent = Render_Psg(100);
    EXPECT_EQ(Rms(silent.left), 0);
    EXPECT_EQ(Psg_Counter[0], before + 100u * static_cast<uint32_t>(Psg_Step[0]));

    // The improved renderer plays a sine of the same pitch and level.
    Init_Chips(44100);
    Write_Psg({0x80 | 0x0E, 0x0F, 0x90});
    const Rendered square = Render_Psg(44100);
    Init_Chips(44100);
    Write_Psg({0x80 | 0x0E, 0x0F, 0x90});
    const Rendered sine = Render_Psg(44100, true);
    EXPECT_NEAR(Measure_Frequency(sine.left, 44100), Measure_Frequency(square.left, 44100), 1.0);
    EXPECT_NEAR(Rms(sine.left), 6826 / std::sqrt(2.0), 60);

    // A restore replays the registers through the port.
    Psg_Saved_Regs[4] = 0x3FF;
    Psg_Saved_Regs[5] = 0x1F;  // masked to the volume's four bits
    Psg_Restore_State();
    EXPECT_EQ(Psg_Regs[4], 0x3FF);
    EXPECT_EQ(Psg_Regs[5], 0xF);
}
