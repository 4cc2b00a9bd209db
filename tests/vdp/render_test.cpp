// Whole pictures from hand-built scenes, compared pixel for pixel with checked-in images
// that were looked at; the exact rules behind them are pinned in line_rules_test.cpp.
#include <gtest/gtest.h>

#include "tests/vdp/scene.h"
#include "vdp/vdp.h"

namespace {

using namespace scene;

constexpr uint32_t PLANE_A = 0xC000, PLANE_B = 0xE000, WINDOW = 0xB000, SPRITES = 0xBC00, H_SCROLL = 0xFC00;

void Registers_H40(uint32_t reg11 = 0, uint32_t reg16 = 0x01)
{
    Vdp_Write_Register(1, 0x44);
    Vdp_Write_Register(2, PLANE_A >> 10);
    Vdp_Write_Register(3, WINDOW >> 10);
    Vdp_Write_Register(4, PLANE_B >> 13);
    Vdp_Write_Register(5, SPRITES >> 9);
    Vdp_Write_Register(11, reg11);
    Vdp_Write_Register(12, 0x81);
    Vdp_Write_Register(13, H_SCROLL >> 10);
    Vdp_Write_Register(15, 2);
    Vdp_Write_Register(16, reg16);
}

// Plane B: solid blocks of two colours; plane A: glyphs in every flip, transparent between.
void Fill_Two_Planes(uint32_t width_cells, uint32_t rows)
{
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < width_cells; ++c) {
            Put_Name(PLANE_B, width_cells, c, r, Entry(SOLID + 1 + ((c / 2 + r) % 3), 1));
            const uint32_t k = (c + r) % 4;
            Put_Name(PLANE_A, width_cells, c, r, Entry(GLYPH + 1 + (c % 15), r % 4 == 1 ? 3 : 0, false, k & 1, k & 2));
        }
    }
}

TEST(VdpRender, PlanesWithLineScroll)
{
    Start();
    Registers_H40(0x03);  // per-line H scroll
    Fill_Two_Planes(64, 32);
    for (uint32_t line = 0; line < 64; ++line)
        Set_H_Scroll(H_SCROLL, line, static_cast<uint16_t>(-(static_cast<int>(line) / 2)), static_cast<uint16_t>(line));
    Vsram[0] = 4;
    Vsram[1] = 0x3FF;  // plane B scrolled up by one line
    Draw_Frame(64);
    EXPECT_EQ(Compare_With_Expected("planes_line_scroll", Capture(64)), "");
}

TEST(VdpRender, ColumnScrollH32)
{
    Start();
    Registers_H40(0x04);  // two-cell column V scroll, whole-screen H scroll
    Vdp_Write_Register(12, 0x00);
    Fill_Two_Planes(64, 32);
    for (uint32_t n = 0; n < 20; ++n) {
        Vsram[2 * n] = static_cast<uint16_t>(n * 2);
        Vsram[2 * n + 1] = static_cast<uint16_t>(n * 3);
    }
    Set_H_Scroll(H_SCROLL, 0, 8, 0);
    Draw_Frame(48);
    EXPECT_EQ(Compare_With_Expected("column_scroll_h32", Capture(48)), "");
}

TEST(VdpRender, WindowLeftRightAndBottom)
{
    Start();
    Registers_H40();
    Fill_Two_Planes(64, 32);
    for (uint32_t r = 0; r < 32; ++r)
        for (uint32_t c = 0; c < 64; ++c) Put_Name(WINDOW, 64, c, r, Entry((c + r) % 2 ? CHECKER + 4 : GLYPH + 7, 2));
    Set_H_Scroll(H_SCROLL, 0, 3, 0);  // plane A fine scroll 3 against the window edge
    Vdp_Write_Register(18, 0x86);     // rows 6 and below are all window
    Draw_Frame(64, [](uint32_t line) {
        if (line == 0) Vdp_Write_Register(17, 0x04);   // window on the left, 8 cells
        if (line == 24) Vdp_Write_Register(17, 0x8A);  // window on the right from cell 20
    });
    EXPECT_EQ(Compare_With_Expected("window_left_right_bottom", Capture(64)), "");
}

// Columns of 40 pixels, one per combination of plane B, plane A and sprite priority.
TEST(VdpRender, PriorityMatrix)
{
    Start();
    Registers_H40();
    for (uint32_t combo = 0; combo < 8; ++combo) {
        const bool b_high = combo & 1, a_high = combo & 2, s_high = combo & 4;
        for (uint32_t c = 0; c < 5; ++c) {
            for (uint32_t r = 0; r < 4; ++r) {
                Put_Name(PLANE_B, 64, combo * 5 + c, r, Entry(SOLID + 2, 0, b_high));
                Put_Name(PLANE_A, 64, combo * 5 + c, r, Entry(CHECKER + 3, 0, a_high));
            }
        }
        const uint32_t next = combo < 7 ? combo + 1 : 0;
        Put_Sprite(SPRITES, combo, static_cast<int>(combo * 40 + 4), 4, 4, 3, next, Entry(GLYPH + 5, 1, s_high));
    }
    Draw_Frame(32);
    EXPECT_EQ(Compare_With_Expected("priority_matrix", Capture(32)), "");
}

TEST(VdpRender, ShadowHighlightOperators)
{
    Start();
    Registers_H40();
    Vdp_Write_Register(12, 0x89);
    for (uint32_t r = 0; r < 8; ++r) {
        for (uint32_t c = 0; c < 40; ++c) {
            Put_Name(PLANE_B, 64, c, r, Entry(SOLID + 1 + (c / 5) % 7, 0, c >= 20));
            if (r >= 4) Put_Name(PLANE_A, 64, c, r, Entry(CHECKER + 9, 2, (c / 10) % 2 == 1));
        }
    }
    // Operators (palette 3 colours 14 and 15) and an ordinary sprite, low and high priority.
    const uint16_t highlight = Entry(SOLID + 14, 3), shadow = Entry(SOLID + 15, 3), plain = Entry(GLYPH + 6, 1);
    Put_Sprite(SPRITES, 0, 8, 4, 4, 2, 1, highlight);
    Put_Sprite(SPRITES, 1, 168, 4, 4, 2, 2, highlight | 0x8000);
    Put_Sprite(SPRITES, 2, 48, 4, 4, 2, 3, shadow);
    Put_Sprite(SPRITES, 3, 208, 4, 4, 2, 4, shadow | 0x8000);
    Put_Sprite(SPRITES, 4, 88, 36, 4, 2, 5, plain);
    Put_Sprite(SPRITES, 5, 248, 36, 4, 2, 6, plain | 0x8000);
    Put_Sprite(SPRITES, 6, 120, 20, 4, 4, 0, shadow);  // shadow over highlight over planes
    Put_Sprite(SPRITES, 7, 0, 0, 1, 1, 0, 0);
    Draw_Frame(64);
    EXPECT_EQ(Compare_With_Expected("shadow_highlight", Capture(64)), "");
}

TEST(VdpRender, SpriteSizesAndFlips)
{
    Start();
    Registers_H40();
    uint32_t number = 0;
    for (uint32_t w = 1; w <= 4; ++w) {
        for (uint32_t h = 1; h <= 4; ++h) {
            for (uint32_t flips = 0; flips < 2; ++flips) {
                const int x = static_cast<int>((h - 1) * 80 + flips * 40) - 4;  // the first column starts in the margin
                const int y = static_cast<int>((w - 1) * 36);
                const uint32_t link = number + 1 < 32 ? number + 1 : 0;
                Put_Sprite(SPRITES, number, x, y, w, h, link,
                           Entry(GLYPH + 1 + (number % 15), number % 4, false, flips, flips));
                ++number;
            }
        }
    }
    Draw_Frame(144);
    EXPECT_EQ(Compare_With_Expected("sprite_sizes_flips", Capture(144)), "");
}

TEST(VdpRender, InterlaceDoubleCells)
{
    Start();
    Registers_H40();
    Vdp_Write_Register(12, 0x85);
    // 8 x 16 cells: tile n is 64 bytes; put distinct rows so the even rows show.
    for (uint32_t t = 0; t < 8; ++t)
        for (uint32_t row = 0; row < 16; ++row)
            for (uint32_t w = 0; w < 2; ++w)
                Vram[0x2000 / 2 + t * 32 + row * 2 + w] =
                    static_cast<uint16_t>(((row & 1) ? 0x1111 : 0x2222) * (1 + (row / 2 + t) % 7));
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = 0; c < 40; ++c)
            Put_Name(PLANE_A, 64, c, r, Entry(0x2000 / 64 + (c + r) % 8, 0, false, false, c % 3 == 0));
    Vsram[0] = 6;  // halved: 3 lines
    Put_Sprite(SPRITES, 0, 40, 0, 2, 2, 0, Entry(0x2000 / 64, 2));
    Write_Vram_Word(SPRITES, (16 + 128) << 1);  // Y in bits 1-9: line 16
    Draw_Frame(64);
    EXPECT_EQ(Compare_With_Expected("interlace_double", Capture(64)), "");
}

TEST(VdpRender, DisplayOffShowsBackdrop)
{
    Start();
    Registers_H40();
    Fill_Two_Planes(64, 32);
    Vdp_Write_Register(7, 0x25);
    Vdp_Write_Register(1, 0x04);
    Draw_Frame(8);
    for (uint32_t x = 0; x < 320; ++x)
        ASSERT_EQ(Screen_Buffer[3 * SCREEN_BUFFER_WIDTH + 8 + x], Cram_Color_Table[Cram[0x25] & 0xFFF]);
}

}  // namespace
