// The FM engine's and the PSG's tables at entries worked out from their formulas, the
// algorithm routing and the LFO steps.
#include "tests/sound/sound_fixture.h"

#include "sound/fm_engine.h"

namespace {

// Compares chosen entries of the FM engine's and the PSG's lookup tables with numbers worked out
// by hand. A Spot pairs an index with its expected value, and its label or index goes into the
// failure trace. The fixed FM tables are read after Build_Fm_Tables, while those that depend on
// the output rate are read after Init_Chips has set that rate. The LFO and routing checks write
// registers straight to a chip object of their own, so the glue's register cache plays no part in
// them.
struct Spot {
    const char* why;
    int index;
    long expected;
};

}  // namespace

TEST_F(SoundTest, FmTablesHoldTheirFormulasValues)
{
    Build_Fm_Tables();
    // An entry is an attenuation doubled, with the sign in bit 0, and 256 attenuation steps halve
    // the level. Entry 128 lies at 45 degrees, where the sine is 2 to the power -0.5, so its
    // attenuation is 0.5 * 256 = 128.
    const Spot sine[] = {
        {"peak of the positive half", 255, 2},
        {"quarter-wave start", 0, 2 * 2154},
        {"mirror of 0", 511, 2 * 2154},
        {"negative half carries the sign bit", 512, 2 * 2154 + 1},
        {"negative peak", 767, 2 * 1 + 1},
        {"mirror of 512", 1023, 2 * 2154 + 1},
        {"middle", 128, 2 * 128},
    };
    for (const Spot& s : sine) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(Sine_Log_Table[s.index], s.expected);
    }
    // Entry 0 is 2047 * 256 = 524032 and each octave of 256 steps shifts that right by one: entry
    // 2048 is down to 2047 and entry 2560 to 2047 >> 2 = 511.
    const Spot exponent[] = {
        {"full scale keeps 11 bits", 0, 524032},
        {"one step down", 1, 522752},
        {"just below one octave", 255, 262656},
        {"one octave down", 256, 262016},
        {"below 4096 all bits stay", 2048, 2047},
        {"ten octaves", 2560, 511},
        {"deep", 3000, 155},
        {"the last", 12287, 0},
    };
    for (const Spot& s : exponent) {
        SCOPED_TRACE(s.why);
        // Positive and negative levels alternate, so a sine entry's sign bit picks the right one
        // once attenuations are added to it in doubled units.
        EXPECT_EQ(Exp_Table[2 * s.index], s.expected);
        EXPECT_EQ(Exp_Table[2 * s.index + 1], -s.expected);
    }
    // The index is the block above the top four F-number bits: 1083 >> 7 is 8, which gives key
    // code 18.
    EXPECT_EQ(Key_Code_Table[4 << 4 | (1083 >> 7)], 4 * 4 + 2);
    EXPECT_EQ(Key_Code_Table[7 << 4 | 15], 31);
    // Rows hold 32 key codes each; row 7 is the negative of row 3, and row 4 detunes by nothing.
    EXPECT_EQ(Detune_Table[3 * 32 + 31], 44);
    EXPECT_EQ(Detune_Table[7 * 32 + 31], -44);
    EXPECT_EQ(Detune_Table[4 * 32 + 20], 0);
    EXPECT_EQ(Pm_Table[7][0], -1496);
    EXPECT_EQ(Pm_Table[7][128], 5);
    EXPECT_EQ(Pm_Table[7][255], 1531);
    EXPECT_EQ(Pm_Table[1][255], 63);
    EXPECT_EQ(Am_Table[0][255], 0);
    EXPECT_EQ(Am_Table[3][254], 1016);
    EXPECT_EQ(Lfo_Pm_Wave[0], 128);
    EXPECT_EQ(Lfo_Pm_Wave[63], 254);
    EXPECT_EQ(Lfo_Pm_Wave[191], 1);
    EXPECT_EQ(Lfo_Pm_Wave[255], 126);
    EXPECT_EQ(Lfo_Am_Wave[127], 254);
    EXPECT_EQ(Lfo_Am_Wave[128], 255);
    EXPECT_EQ(Lfo_Am_Wave[255], 1);
    // The largest attenuation, sine entry and AM value still index inside the table.
    EXPECT_LT(4309 + (1023 + 1023) * 8 + 1016, EXP_ENTRIES);
}

TEST_F(SoundTest, RateTablesFollowTheRatio)
{
    Init_Chips(44100);  // without interpolation: ratio 4947
    ASSERT_EQ(Fm_Ratio, 4947u);
    // The multiplier of the ratio is (4 + rate % 4) << (rate / 4 + 1), with the exceptions named
    // below. Rate 13 gives 5 << 4 = 80, and 80 * 4947 = 395760. Rate 47 gives 7 << 12, while rates
    // 60 to 63 share 8 << 12.
    const Spot rates[] = {
        {"rates 0 and 1 never step", 0, 0},
        {"", 1, 0},
        {"rate 2", 2, 59364},
        {"3 steps like 2", 3, 59364},
        {"rate 4", 4, 79152},
        {"5 like 4", 5, 79152},
        {"rate 8", 8, 158304},
        {"rate 13", 13, 395760},
        {"shift capped at 11", 47, 141840384},
        {"row 15", 60, 162103296},
        {"the last", 63, 162103296},
    };
    for (const Spot& s : rates) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(Eg_Rate_Table[s.index], static_cast<uint32_t>(s.expected));
    }
    EXPECT_EQ(Multiple_Table[0], 4947u / 2);
    EXPECT_EQ(Multiple_Table[15], 4947u * 15);

    Init_Chips(44100, false, 1);
    EXPECT_EQ(Fm_Ratio, 4096u) << "interpolating at the chip's own rate";
    Init_Chips(22050, false, 1);
    // 4096 stands for one chip sample per output sample, so interpolation at 22050 Hz takes
    // exactly two, where the plain ratio would be about 9895.
    EXPECT_EQ(Fm_Ratio, 8192u);
}

TEST_F(SoundTest, LfoStepsAndAlgorithmRouting)
{
    Ym2612Chip chip;
    chip.Init(YM2612_CLOCK_NTSC, 44100, false);
    const uint32_t steps[8] = {363, 507, 549, 582, 628, 879, 4397, 6596};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(chip.Lfo_Step_Table[i], steps[i]) << i;
    chip.Write_Chip_Reg(0x22, 0x0C);
    // Bit 3 enables the LFO and the low three bits select the step: 0x0C picks entry 4, and 0x05
    // lacks the enable bit.
    EXPECT_EQ(chip.Lfo_Step, 628u);
    chip.Write_Chip_Reg(0x22, 0x05);
    EXPECT_EQ(chip.Lfo_Step, 0u) << "LFO off";
    EXPECT_EQ(chip.Lfo_Count, 0u);

    // Operator 1, 2, 3 input and output buffers per algorithm.
    const int routing[8][6] = {{0, 1, 1, 2, 2, 3}, {1, 0, 0, 1, 1, 2}, {1, 1, 1, 0, 0, 2}, {0, 1, 2, 1, 1, 2},
                               {0, 1, 2, 2, 2, 1}, {0, 1, 0, 1, 0, 1}, {0, 1, 2, 1, 2, 1}, {1, 0, 1, 0, 1, 0}};
    for (int a = 0; a < 8; ++a) {
        SCOPED_TRACE(a);
        // 0x38 puts 7 into the feedback field, which must survive every algorithm change as a
        // shift of 1.
        chip.Write_Chip_Reg(0xB1, a | 0x38);
        const FmChannel& ch = chip.Channels[1];
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ch.Input[i], routing[a][2 * i]);
            EXPECT_EQ(ch.Output[i], routing[a][2 * i + 1]);
        }
        EXPECT_EQ(ch.Feedback_Shift, 1);
    }
    EXPECT_EQ(chip.Timer_Step, static_cast<int>(65536000000LL / 53267));

    // The low F-number byte takes the high byte latched before it, however long ago.
    chip.Write_Chip_Reg(0x1A5, 0x22);
    chip.Write_Chip_Reg(0x1A1, 0x10);
    EXPECT_EQ(chip.Fnum[4], 0x2210u);
    chip.Write_Chip_Reg(0x1A1, 0x11);
    EXPECT_EQ(chip.Fnum[4], 0x2211u);
    // 0x22 holds block 4 and the F-number's top bits 2, so the low byte 0x11 completes 0x211,
    // shifted left by the block.
    EXPECT_EQ(chip.Channels[4].Ops[0].Phase_Base, 0x211u << 4);
}

TEST_F(SoundTest, PsgTablesHoldTheirFormulasValues)
{
    Init_Chips(44100);
    // A step is 332467 divided by the tone period and truncated: 332467 / 254 gives 1308. Period 0
    // takes the entry of 1, which avoids a division by zero.
    const Spot steps[] = {{"tone 0 plays like 1", 0, 332467},
                          {"1", 1, 332467},
                          {"2", 2, 166233},
                          {"440 Hz", 254, 1308},
                          {"lowest", 1023, 324}};
    for (const Spot& s : steps) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(Psg_Step_Table[s.index], s.expected);
    }
    const Spot volumes[] = {{"loudest", 0, 6826}, {"2 dB", 1, 5422}, {"", 7, 1362}, {"", 14, 271}, {"off", 15, 0}};
    for (const Spot& s : volumes) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(Psg_Volume_Table[s.index], s.expected);
    }
    // The noise steps are the tone step of period 1 divided by 32, 64 and 128.
    EXPECT_EQ(Psg_Noise_Step_Table[0], 10389);
    EXPECT_EQ(Psg_Noise_Step_Table[1], 5194);
    EXPECT_EQ(Psg_Noise_Step_Table[2], 2597);
}
