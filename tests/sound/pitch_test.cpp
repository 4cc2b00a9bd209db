// Rendered sound measured: the pitch of an FM note and of a PSG tone against the frequency
// their registers give, at every rate and both clocks; a key off decaying to silence; panning.
#include "tests/sound/sound_fixture.h"

#include "core/core.h"

namespace {

struct RateCase {
    int rate;
    bool pal;
    int improvement;
};

const RateCase RATES[] = {
    {11025, false, 0}, {22050, false, 0}, {44100, false, 0}, {11025, true, 0},  {22050, true, 0},
    {44100, true, 0},  {22050, false, 1}, {44100, true, 1},  {11025, false, 1},
};

std::string Name(const RateCase& c)
{
    return std::to_string(c.rate) + (c.pal ? " PAL" : " NTSC") + (c.improvement ? " interpolated" : "");
}

}  // namespace

TEST_F(SoundTest, FmNotePitchMatchesItsRegisters)
{
    struct Note {
        int block, fnum;
    } notes[] = {{4, 1083}, {3, 1300}, {5, 700}};
    for (const RateCase& c : RATES)
        for (const Note& n : notes) {
            SCOPED_TRACE(Name(c) + " block " + std::to_string(n.block) + " fnum " + std::to_string(n.fnum));
            Init_Chips(c.rate, c.pal, c.improvement);
            Key_Sine_Note(0, n.block, n.fnum);
            const Rendered out = Render_Ym(c.rate);
            const double fm_clock = (c.pal ? YM2612_CLOCK_PAL : YM2612_CLOCK_NTSC) / 144.0;
            const double expected = n.fnum * std::pow(2.0, n.block) * fm_clock / (1 << 21);
            EXPECT_NEAR(Measure_Frequency(out.left, c.rate), expected, expected * 0.005);
            EXPECT_GT(Rms(out.left), 1000);
        }
}

TEST_F(SoundTest, PsgTonePitchMatchesItsRegister)
{
    for (const RateCase& c : RATES) {
        if (c.improvement) continue;
        for (int n : {254, 127, 600}) {
            SCOPED_TRACE(Name(c) + " N " + std::to_string(n));
            Init_Chips(c.rate, c.pal);
            Psg_Write_Port(static_cast<uint32_t>(0xA0 | (n & 0xF)));  // tone 1
            Psg_Write_Port(static_cast<uint32_t>(n >> 4));
            Psg_Write_Port(0xB0);
            const double expected = (c.pal ? PSG_CLOCK_PAL : PSG_CLOCK_NTSC) / (32.0 * n);
            for (bool improved : {false, true}) {
                const Rendered out = Render_Psg(c.rate, improved);
                EXPECT_NEAR(Measure_Frequency(out.right, c.rate), expected, expected * 0.005) << improved;
            }
        }
    }
}

TEST_F(SoundTest, KeyOffDecaysToSilenceAndPanningPicksASide)
{
    Key_Sine_Note(1, 4, 1083, 0x80);  // left only
    const Rendered held = Render_Ym(4410);
    EXPECT_GT(Rms(held.left), 1000);
    EXPECT_EQ(Rms(held.right), 0);
    Write_Ym(0, 0x28, 0x01);  // key off channel 2
    const Rendered released = Render_Ym(44100);
    EXPECT_GT(Rms(released.left, 0, 100), Rms(released.left, 4410, 4410));
    EXPECT_EQ(Rms(released.left, 22050), 0) << "RR 15 reaches off well within half a second";

    Init_Chips(44100);
    Key_Sine_Note(4, 4, 1083, 0x40);  // bank 1, right only
    const Rendered right = Render_Ym(4410);
    EXPECT_EQ(Rms(right.left), 0);
    EXPECT_GT(Rms(right.right), 1000);

    Init_Chips(44100);
    Key_Sine_Note(2, 4, 1083, 0x00);  // computed, then discarded
    EXPECT_EQ(Rms(Render_Ym(1000).left), 0);
}

TEST_F(SoundTest, ChannelThreeSpecialModeAndLfo)
{
    // Special mode: S4 plays at Fnum[2]; the other slots take 0xA8-0xAE.
    Key_Sine_Note(2, 4, 1083);
    Write_Ym(0, 0xAD, 4 << 3 | 2);  // Fnum3[1] for S1: silent here anyway
    Write_Ym(0, 0xA9, 0x00);
    Write_Ym(0, 0x27, 0x40);
    const Rendered special = Render_Ym(22050);
    const double expected = 1083 * 16 * (YM2612_CLOCK_NTSC / 144.0) / (1 << 21);
    EXPECT_NEAR(Measure_Frequency(special.left, 44100), expected, expected * 0.005);

    // The LFO off: a PMS 7 channel renders exactly as without LFO.
    Init_Chips(44100);
    Key_Sine_Note(0, 4, 1083);
    const Rendered plain = Render_Ym(4000);
    Init_Chips(44100);
    Key_Sine_Note(0, 4, 1083);
    Write_Ym(0, 0xB4, 0xC7);
    Write_Ym(0, 0x22, 0x07);
    EXPECT_EQ(Render_Ym(4000).left, plain.left);

    // On at its fastest with PMS 7: the pitch wobbles, so the samples differ.
    Init_Chips(44100);
    Key_Sine_Note(0, 4, 1083);
    Write_Ym(0, 0xB4, 0xC7);
    Write_Ym(0, 0x22, 0x0F);
    EXPECT_NE(Render_Ym(4000).left, plain.left);
}
