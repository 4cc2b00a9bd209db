// The PCM chip: its steps at the output rate, the register file with the inverted on/off
// register, loop markers met or jumped over, pan, the pitch of a played wave, and the sub
// CPU's view of it.
#include "tests/segacd/segacd_fixture.h"

#include "segacd/segacd.h"
#include "sound/sound.h"
#include "tests/sound/frequency.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

class PcmChip : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        saved_rate = Sound_Rate;
        Sound_Rate = 22050;
        Init_Pcm(22050);
    }
    void TearDown() override
    {
        Sound_Rate = saved_rate;
        Init_Pcm(Sound_Rate);
        SegaCdTest::TearDown();
    }
    // Channel n set up through the registers: full envelope, the pan, the step, start and loop.
    static void channel(int n, uint8_t pan, uint16_t fd, uint8_t start_page, uint16_t loop)
    {
        Write_Pcm_Register(7, 0xC0 | static_cast<uint32_t>(n));
        Write_Pcm_Register(0, 0xFF);
        Write_Pcm_Register(1, pan);
        Write_Pcm_Register(2, fd & 0xFF);
        Write_Pcm_Register(3, fd >> 8);
        Write_Pcm_Register(4, loop & 0xFF);
        Write_Pcm_Register(5, loop >> 8);
        Write_Pcm_Register(6, start_page);
    }
    // One line of n samples; the left and right buffers.
    static void mix(int n, std::vector<int32_t>& left, std::vector<int32_t>& right)
    {
        left.assign(n, 0);
        right.assign(n, 0);
        int32_t* buffers[2] = {left.data(), right.data()};
        Mix_Pcm(buffers, n);
    }
    int saved_rate = 0;
};

TEST_F(PcmChip, StepsFollowTheOutputRate)
{
    channel(0, 0xFF, 0x0800, 0, 0);
    EXPECT_EQ(Pcm.Channel[0].Step, 3024u);
    Set_Pcm_Rate(44100);
    EXPECT_EQ(Pcm.Channel[0].Step, 1512u);
    Set_Pcm_Rate(0);
    EXPECT_EQ(Pcm.Channel[0].Step, 1512u) << "a rate of 0 changes nothing";
    // The mix follows the output's rate by itself.
    Sound_Rate = 22050;
    Write_Pcm_Register(7, 0x80);
    std::vector<int32_t> left, right;
    mix(1, left, right);
    EXPECT_EQ(Pcm.Channel[0].Step, 3024u);
}

TEST_F(PcmChip, TheRegistersAndTheInvertedOnOffRegister)
{
    channel(3, 0x3C, 0x1234, 0x20, 0xABCD);
    const PcmChannel& c = Pcm.Channel[3];
    EXPECT_EQ(c.Env, 0xFFu);
    EXPECT_EQ(c.Mul_L, (0xFFu * 0xC) >> 5);
    EXPECT_EQ(c.Mul_R, (0xFFu * 0x3) >> 5);
    EXPECT_EQ(c.Step_B, 0x1234u);
    EXPECT_EQ(c.Loop_Addr, 0xABCDu);
    EXPECT_EQ(c.St_Addr, 0x20u << 19);
    // A CTRL write without bit 6 picks the wave bank; bit 7 is the chip's enable either way.
    Write_Pcm_Register(7, 0x85);
    EXPECT_EQ(Pcm.Bank, 0x5000);
    EXPECT_EQ(Pcm.Cur_Chan, 3);
    EXPECT_EQ(Pcm.Enable, 0xFF);
    Write_Pcm_Register(7, 0x41);
    EXPECT_EQ(Pcm.Cur_Chan, 1);
    EXPECT_EQ(Pcm.Enable, 0);

    // 0xFE: channel 0 on, the others off; every channel that was off starts from its start.
    for (int n = 0; n < 8; ++n) Pcm.Channel[n].Addr = 0x1111;
    Pcm.Channel[5].Enable = 1;
    Write_Pcm_Register(8, 0xFE);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(Pcm.Channel[n].Enable, n == 0 ? 1u : 0u) << n;
        EXPECT_EQ(Pcm.Channel[n].Addr, n == 5 ? 0x1111u : Pcm.Channel[n].St_Addr) << n;
    }

    // The sub CPU reaches register r at 0xFF0000 + 2r, and reads the play addresses' integer
    // parts, low byte then high byte, from 0xFF0021 on.
    Sub_Bus_Write_Byte(0xFF0001 + 2 * 7, 0xC2);
    Sub_Bus_Write_Byte(0xFF0001 + 2 * 0, 0x40);
    EXPECT_EQ(Pcm.Channel[2].Env, 0x40u);
    Pcm.Channel[1].Addr = 0x1234u << 11 | 0x7FF;
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF0025), 0x34);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF0027), 0x12);
}

TEST_F(PcmChip, LoopMarkersMetOrJumpedOverLoop)
{
    // Bytes 0x100.. 10, 20, 30, marker; the loop at 0x101.
    const uint8_t wave[] = {10, 20, 30, 0xFF};
    std::memcpy(Pcm_Wave_Ram + 0x100, wave, sizeof wave);
    // At about the chip's own rate a step of 0x800 is one byte a sample.
    Sound_Rate = 32563;
    Set_Pcm_Rate(32563);
    channel(0, 0x0F, 0x0800, 1, 0x101);
    ASSERT_EQ(Pcm.Channel[0].Step, 1u << 11);
    Write_Pcm_Register(8, 0xFE);
    Write_Pcm_Register(7, 0x80);
    std::vector<int32_t> left, right;
    mix(8, left, right);
    const int32_t m = static_cast<int32_t>(Pcm.Channel[0].Mul_L);
    const std::vector<int32_t> one_byte_steps = {10 * m, 20 * m, 30 * m, 20 * m, 30 * m, 20 * m, 30 * m, 20 * m};
    EXPECT_EQ(left, one_byte_steps) << "no sample lost at the marker";
    EXPECT_EQ(right, std::vector<int32_t>(8, 0)) << "PAN 0x0F: the left side only";

    // Two bytes a sample: from 0x102 to 0x104 jumps over the marker, which still loops.
    Pcm.Channel[0].Addr = 0x100 << 11;
    Pcm.Channel[0].Step = 2 << 11;
    Pcm_Wave_Ram[0x104] = 40;
    mix(4, left, right);
    EXPECT_EQ(left, (std::vector<int32_t>{10 * m, 30 * m, 20 * m, 20 * m})) << "never 40, the byte past the marker";

    // A loop onto a marker: silent from the marker for the rest of the line and after it.
    Pcm.Channel[0].Step = 1 << 11;
    Pcm.Channel[0].Addr = 0x100 << 11;
    Pcm.Channel[0].Loop_Addr = 0x103;
    mix(6, left, right);
    EXPECT_EQ(left, (std::vector<int32_t>{10 * m, 20 * m, 30 * m, 0, 0, 0}));
    mix(3, left, right);
    EXPECT_EQ(left, std::vector<int32_t>(3, 0));
    EXPECT_EQ(Pcm.Channel[0].Addr, 0x103u << 11);

    // Sign and magnitude: 0x85 is -5; the chip off mixes nothing and moves nothing.
    Pcm_Wave_Ram[0x200] = 0x85;
    Pcm_Wave_Ram[0x201] = 0xFF;
    Pcm.Channel[0].Addr = 0x200 << 11;
    Pcm.Channel[0].Loop_Addr = 0x200;
    mix(1, left, right);
    EXPECT_EQ(left[0], -5 * m);
    Write_Pcm_Register(7, 0x00);
    const uint32_t at = Pcm.Channel[0].Addr;
    mix(4, left, right);
    EXPECT_EQ(left, std::vector<int32_t>(4, 0));
    EXPECT_EQ(Pcm.Channel[0].Addr, at);
}

TEST_F(PcmChip, AnUnheardLineMovesTheChannelsAsAMixedOne)
{
    // Three channels over a wave with markers: under a byte a sample, over two (jumping over
    // markers), and one looping onto a marker; the same lines mixed and passed end alike.
    for (int k = 0; k < 0x400; ++k) Pcm_Wave_Ram[0x1000 + k] = static_cast<uint8_t>(k * 7 % 0xFF);
    Pcm_Wave_Ram[0x1100] = Pcm_Wave_Ram[0x1201] = Pcm_Wave_Ram[0x1300] = Pcm_Wave_Ram[0x1040] = 0xFF;
    channel(0, 0x3F, 0x0800, 0x10, 0x1010);
    channel(1, 0xF3, 0x1300, 0x10, 0x1080);
    channel(2, 0xFF, 0x0400, 0x10, 0x1040);
    Write_Pcm_Register(8, 0xF8);
    Write_Pcm_Register(7, 0x80);
    const PcmState start = Pcm;
    std::vector<int32_t> left, right;
    for (int line = 0; line < 262; ++line) mix(line % 3 + 1, left, right);
    const PcmState mixed = Pcm;
    Pcm = start;
    for (int line = 0; line < 262; ++line) Pass_Pcm(line % 3 + 1);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Pcm.Channel[n].Addr, mixed.Channel[n].Addr);
        EXPECT_EQ(Pcm.Channel[n].Data, mixed.Channel[n].Data);
    }
    EXPECT_NE(mixed.Channel[0].Addr, start.Channel[0].Addr);
}

TEST_F(PcmChip, APlayedWaveHasItsPitch)
{
    // A 64-byte sine at one byte per chip sample (32563.2 / 64 = 508.8 Hz at the chip's rate), heard at 44100 Hz.
    for (int i = 0; i < 64; ++i) {
        const int v = static_cast<int>(std::lround(100 * std::sin(2 * M_PI * i / 64)));
        Pcm_Wave_Ram[i] = static_cast<uint8_t>(v < 0 ? 0x80 | -v : v);
    }
    Pcm_Wave_Ram[64] = 0xFF;
    Sound_Rate = 44100;
    channel(4, 0xF0, 0x0800, 0, 0);
    Write_Pcm_Register(8, 0xEF);
    Write_Pcm_Register(7, 0x80);
    std::vector<int32_t> right_all, left, right;
    for (int line = 0; line < 300; ++line) {
        mix(30, left, right);
        ASSERT_EQ(left, std::vector<int32_t>(30, 0));
        right_all.insert(right_all.end(), right.begin(), right.end());
    }
    // The loop starts again at byte 0 exactly, so a period is a whole number of output
    // samples: the 87th sample meets the marker (87 x 1512 >> 11 = 64).
    EXPECT_EQ(Pcm.Channel[4].Step, 1512u);
    EXPECT_NEAR(Measure_Frequency(right_all, 44100), 44100.0 / 87, 0.5);
}

}  // namespace
