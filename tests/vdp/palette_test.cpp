// Colour tables: levels, both pixel formats, the colour settings, and the palette banks.
#include <gtest/gtest.h>

#include "sega32x/sega32x.h"
#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

namespace {

class VdpPalette : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset_Vdp_Fixture();
        Pixel_Format = 0;
        Brightness = Contrast = 100;
        Red_Max = Green_Max = Blue_Max = 255;
        Greyscale = Invert_Colors = 0;
    }
    void TearDown() override
    {
        SetUp();
        Rebuild_Color_Tables();
    }
    // The 6-bit green level of a 5:6:5 pixel.
    static int Green_565(uint16_t p) { return (p >> 5) & 0x3F; }
};

TEST_F(VdpPalette, DefaultGenesisLevels)
{
    Rebuild_Color_Tables();
    const int levels[8] = {0, 9, 18, 27, 36, 45, 54, 63};
    for (int g = 0; g < 8; ++g) EXPECT_EQ(Green_565(Cram_Color_Table[g << 5]), levels[g]) << g;
    EXPECT_EQ(Cram_Color_Table[0x0EEE], 0xFFFF);
    EXPECT_EQ(Cram_Color_Table[0x0000], 0);
    EXPECT_EQ(Cram_Color_Table[0x0FFF], 0xFFFF);  // the ignored bits
    Pixel_Format = 1;
    Rebuild_Color_Tables();
    EXPECT_EQ(Cram_Color_Table[0x0EEE], 0x7FFF);
    EXPECT_EQ(Cram_Color_Table[0x000E], 0x7C00);  // red in bits 10-14
}

TEST_F(VdpPalette, Default32XLevels)
{
    Rebuild_Color_Tables();
    EXPECT_EQ(Green_565(Color_Table_32X[31 << 5]), 63);
    EXPECT_EQ(Green_565(Color_Table_32X[1 << 5]), 2);
    EXPECT_EQ(Green_565(Color_Table_32X[16 << 5]), 32);
    EXPECT_EQ(Color_Table_32X[0x8000 | 0x7FFF], Color_Table_32X[0x7FFF]);
    EXPECT_EQ(Color_Table_32X[0x001F], 0xF800);  // 32X red is bits 0-4
}

TEST_F(VdpPalette, BrightnessContrastAndMaxima)
{
    struct Case {
        const char* why;
        int brightness, contrast, red_max;
        int level_of_green[8];
    } cases[] = {
        {"brightness 0", 0, 100, 255, {0, 0, 0, 0, 4, 13, 22, 31}},
        {"brightness 200", 200, 100, 255, {32, 41, 50, 59, 63, 63, 63, 63}},
        {"contrast 0", 100, 0, 255, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"contrast 150", 100, 150, 255, {0, 13, 27, 40, 54, 63, 63, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Brightness = c.brightness;
        Contrast = c.contrast;
        Rebuild_Color_Tables();
        for (int g = 0; g < 8; ++g) EXPECT_EQ(Green_565(Cram_Color_Table[g << 5]), c.level_of_green[g]) << g;
    }
    Brightness = Contrast = 100;
    Red_Max = 0;
    Rebuild_Color_Tables();
    for (int c = 0; c < 4096; ++c) ASSERT_EQ(Cram_Color_Table[c] >> 11, 0) << c;
    Red_Max = 128;  // 56 * (128 / 224) = 32 exactly in double precision
    Rebuild_Color_Tables();
    EXPECT_EQ(Cram_Color_Table[0x000E] >> 11, 32 >> 1);
}

TEST_F(VdpPalette, GreyscaleThenInvert)
{
    Greyscale = 1;
    Rebuild_Color_Tables();
    // Pure green 0x00E0: G6 = 63 -> (63 * 38666) >> 16 = 37.
    const uint16_t grey = Cram_Color_Table[0x00E0];
    EXPECT_EQ(grey, ((37 >> 1) << 11) | (37 << 5) | (37 >> 1));
    Invert_Colors = 1;
    Rebuild_Color_Tables();
    EXPECT_EQ(Cram_Color_Table[0x00E0], static_cast<uint16_t>(~grey));
    EXPECT_EQ(Cram_Color_Table[0], 0xFFFF);
}

TEST_F(VdpPalette, ShadowAndHighlightBanks)
{
    Rebuild_Color_Tables();
    Cram[5] = 0x0EEE;
    Vdp_Write_Register(12, 0x08);
    Refresh_Vdp_Palette();
    EXPECT_EQ(Vdp_Palette[5], 0xFFFF);
    EXPECT_EQ(Vdp_Palette[0x45], 0x7BEF);
    EXPECT_EQ(Vdp_Palette[0x85], 0xF7DE);
    EXPECT_EQ(Vdp_Palette[0xC5], 0xFFFF);
    EXPECT_EQ(Vdp_State.Cram_Dirty, 0u);
    Pixel_Format = 1;
    Rebuild_Color_Tables();
    Refresh_Vdp_Palette();
    EXPECT_EQ(Vdp_Palette[0x45], 0x3DEF);
    EXPECT_EQ(Vdp_Palette[0x85], 0x7BDE);
}

TEST_F(VdpPalette, BackdropReplacesEntryZero)
{
    Rebuild_Color_Tables();
    Cram[0] = 0x000E;
    Cram[0x25] = 0x0E00;
    Vdp_Write_Register(7, 0x25);
    Refresh_Vdp_Palette();
    EXPECT_EQ(Vdp_Palette[0], Cram_Color_Table[0x0E00]);
}

TEST_F(VdpPalette, Palette32XFollowsTheTable)
{
    Palette_32X[7] = 0x801F;
    Rebuild_Color_Tables();
    EXPECT_EQ(Palette_Colors_32X[7], Color_Table_32X[0x001F]);
    Palette_32X[7] = 0;
}

}  // namespace
