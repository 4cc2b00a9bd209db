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

// A line in shadow/highlight mode shows each cell's entry as the palette holds it, also where
// the banks are not what a refresh made of them: a refresh before the mode was set, the
// debugger's own colours written in, a pixel format changed without a refresh.
TEST_F(VdpPalette, ShadowHighlightLinesShowThePaletteAsItStands)
{
    struct Case {
        const char* why;
        void (*change)();
    } const cases[] = {
        {"as refreshed", [] {}},
        {"a shadow entry written", [] { Vdp_Palette[0x75] = 0x1234; }},
        {"a highlight entry written", [] { Vdp_Palette[0xB5] = 0x2345; }},
        {"an entry of both written", [] { Vdp_Palette[0xF5] = 0x3456; }},
        {"the pixel format changed", [] { Pixel_Format = 1; }},
    };
    // Plane B cells 0-3 of row 0 in colour 5 of palette line 3: cells 0 and 3 low-priority
    // (shadowed), 1 and 2 high; highlight operators over cells 2 (a high-priority one, which a
    // high plane pixel does not hide) and 3. Plane A is empty.
    constexpr uint32_t SHOWN[4] = {0x75, 0x35, 0xB5, 0xF5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        Rebuild_Color_Tables();
        for (uint16_t i = 0; i < 64; ++i) Cram[i] = static_cast<uint16_t>(i * 0x0422);
        for (uint32_t w = 0; w < 16; ++w) {
            Vram[16 + w] = 0x5555;  // tile 1: colour 5
            Vram[32 + w] = 0xEEEE;  // tile 2: colour 14
        }
        const uint32_t regs[][2] = {{1, 0x44}, {2, 0x30}, {4, 0x07}, {5, 0x78}, {12, 0x89}, {13, 0x3F}};
        for (const auto& r : regs) Vdp_Write_Register(r[0], r[1]);
        for (uint32_t cell = 0; cell < 4; ++cell)
            Vram[0x7000 + cell] = static_cast<uint16_t>(((cell == 1 || cell == 2) ? 0x8000 : 0) | 0x6000 | 1);
        for (uint32_t n = 0; n < 2; ++n) {  // sprites at x 16 and 24, palette line 3, tile 2
            uint16_t* sprite = &Vram[(0xF000 >> 1) + 4 * n];
            sprite[0] = 128;
            sprite[1] = static_cast<uint16_t>(n == 0 ? 1 : 0);
            sprite[2] = static_cast<uint16_t>((n == 0 ? 0x8000 : 0) | 0x6000 | 2);
            sprite[3] = static_cast<uint16_t>(128 + 16 + 8 * n);
        }
        Draw_Genesis_Line();
        c.change();
        Draw_Genesis_Line();
        for (uint32_t cell = 0; cell < 4; ++cell)
            EXPECT_EQ(Screen_Buffer[SCREEN_PICTURE_START + 8 * cell + 3], Vdp_Palette[SHOWN[cell]]) << cell;
    }
}

TEST_F(VdpPalette, Palette32XFollowsTheTable)
{
    Palette_32X[7] = 0x801F;
    Rebuild_Color_Tables();
    EXPECT_EQ(Palette_Colors_32X[7], Color_Table_32X[0x001F]);
    Palette_32X[7] = 0;
}

}  // namespace
