// The renderer's exact rules, checked at single pixels: scroll edges, the window split,
// interlace cells, the sprite budget and masking, collisions and the operators.
#include <gtest/gtest.h>

#include "tests/vdp/scene.h"
#include "vdp/vdp.h"

namespace {

using namespace scene;

constexpr uint32_t PLANE_A = 0xC000, PLANE_B = 0xE000, WINDOW = 0xB000, SPRITES = 0xBC00, H_SCROLL = 0xFC00;

class VdpLineRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        Start();
        // 64 distinct colours: CRAM word i shows nowhere else.
        for (uint16_t i = 0; i < 64; ++i)
            Cram[i] = static_cast<uint16_t>(((i & 7) << 1) | (((i >> 3) & 7) << 5) | 0x200);
        Vdp_Write_Register(1, 0x44);
        Vdp_Write_Register(2, PLANE_A >> 10);
        Vdp_Write_Register(3, WINDOW >> 10);
        Vdp_Write_Register(4, PLANE_B >> 13);
        Vdp_Write_Register(5, SPRITES >> 9);
        Vdp_Write_Register(12, 0x81);
        Vdp_Write_Register(13, H_SCROLL >> 10);
        Vdp_Write_Register(16, 0x01);  // 64 x 32
    }
    static uint16_t Colour(uint32_t index) { return Cram_Color_Table[Cram[index] & 0xFFF]; }
    static uint16_t Pixel(uint32_t line, uint32_t x)
    {
        return Screen_Buffer[line * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START + x];
    }
    // Plane B row r filled with solid colour (r % 15) + 1 of palette line 1.
    static void Rows_Of_Solid_Colours(uint32_t base)
    {
        for (uint32_t r = 0; r < 32; ++r)
            for (uint32_t c = 0; c < 64; ++c) Put_Name(base, 64, c, r, Entry(SOLID + 1 + r % 15, 1));
    }
    static void Draw(uint32_t lines = 1) { Draw_Frame(lines); }
    // A sprite of solid colour `colour` (palette line 0), 1 cell high.
    static void Solid_Sprite(uint32_t n, int x, int y, uint32_t width, uint32_t link, uint32_t colour,
                             bool high = false)
    {
        Put_Sprite(SPRITES, n, x, y, width, 1, link, Entry(SOLID + colour, 0, high));
    }
};

TEST_F(VdpLineRules, HScrollZeroPutsPlaneBLastColumnInTheMargin)
{
    Put_Name(PLANE_B, 64, 63, 0, Entry(SOLID + 5, 0));
    Put_Name(PLANE_B, 64, 0, 0, Entry(SOLID + 6, 0));
    Draw();
    EXPECT_EQ(Pixel(0, 0), Colour(6));
    EXPECT_EQ(Pixel(0, 7), Colour(6));
    EXPECT_EQ(Pixel(0, 8), Colour(0));
}

TEST_F(VdpLineRules, ColumnScrollPairs)
{
    Vdp_Write_Register(11, 0x04);
    Rows_Of_Solid_Colours(PLANE_B);
    for (uint16_t n = 0; n < 20; ++n) Vsram[2 * n + 1] = static_cast<uint16_t>(n * 8);  // pair n shows row n
    Draw();
    for (uint32_t x = 0; x < 320; ++x) ASSERT_EQ(Pixel(0, x), Colour(16 + 1 + (x / 16) % 15)) << x;
    Set_H_Scroll(H_SCROLL, 0, 0, 8);
    Draw();
    for (uint32_t x = 0; x < 24; ++x) ASSERT_EQ(Pixel(0, x), Colour(17)) << x;
    for (uint32_t x = 24; x < 312; ++x) ASSERT_EQ(Pixel(0, x), Colour(16 + 1 + ((x - 8) / 16) % 15)) << x;
}

TEST_F(VdpLineRules, WidthCode2ShowsRowZeroOnEveryLine)
{
    Vdp_Write_Register(16, 0x02);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 64; ++c) Put_Name(PLANE_B, 64, c, r, Entry(SOLID + 1 + r, 1));
    Draw(40);
    EXPECT_EQ(Pixel(39, 100), Colour(17));
}

TEST_F(VdpLineRules, WindowSplits)
{
    for (uint32_t c = 0; c < 64; ++c) {
        Put_Name(WINDOW, 64, c, 0, Entry(SOLID + 2, 0));
        Put_Name(PLANE_A, 64, c, 0, Entry(SOLID + 3, 0));
    }
    struct Case {
        const char* why;
        uint32_t reg17, reg18;
        uint16_t left, right;
    } cases[] = {
        {"down with height 0: all window", 0x00, 0x80, 2, 2},
        {"up with height 0, width 0 left: no window", 0x00, 0x00, 3, 3},
        {"right with width 0: all window", 0x80, 0x00, 2, 2},
        {"left with full width: all window", 0x14, 0x00, 2, 2},
        {"left 10 cells", 0x05, 0x00, 2, 3},
        {"right from cell 10", 0x85, 0x00, 3, 2},
        {"rows above the bottom window", 0x00, 0x81, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Vdp_Write_Register(17, c.reg17);
        Vdp_Write_Register(18, c.reg18);
        Draw();
        EXPECT_EQ(Pixel(0, 0), Colour(c.left));
        EXPECT_EQ(Pixel(0, 319), Colour(c.right));
    }
}

TEST_F(VdpLineRules, PlaneAStopsAtARightWindowWithFineScroll)
{
    for (uint32_t c = 0; c < 64; ++c) Put_Name(PLANE_A, 64, c, 0, Entry(SOLID + 3, 0));
    Set_H_Scroll(H_SCROLL, 0, 3, 0);
    Vdp_Write_Register(17, 0x8A);  // window (empty tiles) from cell 20
    Draw();
    EXPECT_EQ(Pixel(0, 159), Colour(3));
    EXPECT_EQ(Pixel(0, 160), Colour(0));
    EXPECT_EQ(Pixel(0, 0), Colour(3));  // the first cell starts 5 pixels into the margin
}

TEST_F(VdpLineRules, HighPriorityPlaneBBeatsLowButNotHighA)
{
    Put_Name(PLANE_B, 64, 1, 0, Entry(SOLID + 4, 0, true));
    Put_Name(PLANE_A, 64, 1, 0, Entry(SOLID + 5, 0, false));
    Put_Name(PLANE_B, 64, 2, 0, Entry(SOLID + 4, 0, true));
    Put_Name(PLANE_A, 64, 2, 0, Entry(SOLID + 5, 0, true));
    Draw();
    EXPECT_EQ(Pixel(0, 8), Colour(4));
    EXPECT_EQ(Pixel(0, 16), Colour(5));
}

TEST_F(VdpLineRules, InterlaceDoubleReadsSixtyFourByteCells)
{
    Vdp_Write_Register(12, 0x85);
    Vram[(5 * 64 + 3 * 8) / 2] = 0x7777;
    Vram[(5 * 64 + 3 * 8) / 2 + 1] = 0x7777;
    for (uint32_t c = 0; c < 64; ++c) Put_Name(PLANE_B, 64, c, 0, Entry(5, 0));
    Draw(4);
    EXPECT_EQ(Pixel(3, 50), Colour(7));
    EXPECT_EQ(Pixel(2, 50), Colour(0));
}

TEST_F(VdpLineRules, ShadowHighlightLowPriorityShadowsEverything)
{
    Vdp_Write_Register(12, 0x89);
    for (uint32_t c = 0; c < 64; c += 2) Put_Name(PLANE_B, 64, c, 0, Entry(SOLID + 1, 0));
    Draw();
    const uint16_t half = 0x7BEF;
    EXPECT_EQ(Pixel(0, 0), (Colour(1) >> 1) & half);
    EXPECT_EQ(Pixel(0, 8), (Colour(0) >> 1) & half);  // the backdrop too
    Vdp_Write_Register(1, 0x04);                      // display off: the shadowed backdrop
    Draw();
    EXPECT_EQ(Pixel(0, 100), (Colour(0) >> 1) & half);
}

TEST_F(VdpLineRules, SpriteOperators)
{
    Vdp_Write_Register(12, 0x89);
    for (uint32_t c = 0; c < 64; ++c) Put_Name(PLANE_B, 64, c, 0, Entry(SOLID + 1, 0, c >= 10));
    const uint16_t op_shadow = Entry(SOLID + 15, 3), op_highlight = Entry(SOLID + 14, 3);
    Put_Sprite(SPRITES, 0, 100, 0, 1, 1, 1, op_shadow | 0x8000);  // over a normal plane pixel: shadows
    Put_Sprite(SPRITES, 1, 0, 0, 1, 1, 2, op_shadow);             // over a shadowed one: no change
    Put_Sprite(SPRITES, 2, 16, 0, 1, 1, 0, op_highlight);         // over a shadowed one: normal
    Draw();
    const uint16_t half = 0x7BEF;
    EXPECT_EQ(Pixel(0, 100), (Colour(1) >> 1) & half);
    EXPECT_EQ(Pixel(0, 0), (Colour(1) >> 1) & half);
    EXPECT_EQ(Pixel(0, 16), Colour(1));
    EXPECT_EQ(Pixel(0, 150), Colour(1));
}

TEST_F(VdpLineRules, SpriteBudgetInCells)
{
    // Ten 4-cell sprites fill H40's 40 cells; the 11th (alone at x 200) is not drawn.
    for (uint32_t n = 0; n < 10; ++n) Solid_Sprite(n, 0, 0, 4, n + 1, 1 + n);
    Solid_Sprite(10, 200, 0, 4, 0, 11);
    Draw();
    EXPECT_EQ(Pixel(0, 0), Colour(1));
    EXPECT_EQ(Pixel(0, 200), Colour(0));
    EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_SPRITE_OVERFLOW);

    // A sprite on the line but off the picture (X position 500) still spends its cells.
    Solid_Sprite(0, 500 - 128, 0, 4, 1, 1);
    Vdp_State.Status = 0;
    Draw();
    EXPECT_EQ(Pixel(0, 0), Colour(2));
    EXPECT_EQ(Pixel(0, 200), Colour(0));

    // Without the limit, 30 sprites on a line are all drawn and nothing overflows.
    Sprite_Limit = 0;
    for (uint32_t n = 0; n < 30; ++n)
        Solid_Sprite(n, static_cast<int>(n * 10), 0, 4, n + 1 < 30 ? n + 1 : 0, 1 + n % 15);
    Vdp_State.Status = 0;
    Draw();
    EXPECT_EQ(Pixel(0, 295), Colour(1 + 29 % 15));
    EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_SPRITE_OVERFLOW);
}

TEST_F(VdpLineRules, XPositionZeroMasksOnlyAfterTheFirstSpriteOnTheLine)
{
    Solid_Sprite(0, 40, 0, 1, 1, 1);
    Solid_Sprite(1, -128, 0, 1, 2, 2);  // X position 0, second on the line: masks the rest
    Solid_Sprite(2, 80, 0, 1, 0, 3);
    Draw();
    EXPECT_EQ(Pixel(0, 40), Colour(1));
    EXPECT_EQ(Pixel(0, 80), Colour(0));
    Solid_Sprite(0, 40, 50, 1, 1, 1);  // now off the line: the masking sprite is the first
    Draw();
    EXPECT_EQ(Pixel(0, 80), Colour(3));
}

TEST_F(VdpLineRules, LoopingLinkChainStopsAfterEightyEntries)
{
    Solid_Sprite(0, 0, 100, 1, 1, 1);
    Solid_Sprite(1, 0, 100, 1, 0, 1);
    Write_Vram_Word(SPRITES + 8 + 2, 0x0001);  // sprite 1 links to itself
    Draw();
    EXPECT_EQ(Sprite_Cache_Count, 80u);
}

TEST_F(VdpLineRules, CollisionsAndHiddenSprites)
{
    Solid_Sprite(0, 10, 0, 1, 1, 1);
    Solid_Sprite(1, 14, 0, 1, 0, 2);
    Draw();
    EXPECT_EQ(Pixel(0, 14), Colour(1));  // the earlier sprite in the chain is in front
    EXPECT_EQ(Pixel(0, 20), Colour(2));
    EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_SPRITE_COLLISION);

    // Transparent overlaps collide with nothing.
    Vdp_State.Status = 0;
    Put_Sprite(SPRITES, 0, 10, 0, 1, 1, 1, Entry(CHECKER + 1, 0));
    Put_Sprite(SPRITES, 1, 11, 0, 1, 1, 0, Entry(CHECKER + 2, 0));
    Draw();
    EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_SPRITE_COLLISION);

    // A low sprite under a high plane pixel is hidden and still hides the high sprite behind.
    Vdp_State.Status = 0;
    Put_Name(PLANE_A, 64, 2, 0, Entry(SOLID + 5, 0, true));
    Solid_Sprite(0, 16, 0, 1, 1, 1, false);
    Solid_Sprite(1, 16, 0, 1, 0, 2, true);
    Draw();
    EXPECT_EQ(Pixel(0, 16), Colour(5));
    EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_SPRITE_COLLISION);
}

TEST_F(VdpLineRules, ASpriteOverTheEdgeDoesNotMeetItsLastFrame)
{
    // The planes leave some cells beside the picture unwritten (plane B scrolled by 7 on the
    // left, nothing past the 320th pixel on the right); a sprite reaching into them must not
    // find its own pixels of the frame before there.
    struct Case {
        const char* why;
        int x;
        uint16_t plane_b_scroll;
    } const cases[] = {{"left edge", -3, 7}, {"right edge", 318, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Set_H_Scroll(H_SCROLL, 0, 0, c.plane_b_scroll);
        Solid_Sprite(0, c.x, 0, 1, 0, 1);
        Draw();
        Vdp_State.Status = 0;
        Draw();
        EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_SPRITE_COLLISION);
        EXPECT_EQ(Pixel(0, c.x < 0 ? 0 : 319), Colour(1));
    }
}

TEST_F(VdpLineRules, VerticalFlipOfATwoByThreeSprite)
{
    // Tiles 100-105: solid colours 1-6, column-major (column 0 = 100-102, column 1 = 103-105).
    for (uint32_t t = 0; t < 6; ++t)
        for (uint32_t w = 0; w < 16; ++w) Vram[(100 + t) * 16 + w] = static_cast<uint16_t>(0x1111 * (1 + t));
    Vram[102 * 16 + 14] = 0x7777;  // row 7 of tile 102, left half
    Put_Sprite(SPRITES, 0, 0, 0, 2, 3, 0, static_cast<uint16_t>(Entry(100, 0, false, false, true)));
    Draw();
    EXPECT_EQ(Pixel(0, 0), Colour(7));  // tile + 2 at row 7
    EXPECT_EQ(Pixel(0, 8), Colour(6));  // tile + 5
}

TEST_F(VdpLineRules, MovedSpriteTableKeepsTheOldYPositions)
{
    constexpr uint32_t OTHER = 0xA000;
    Solid_Sprite(0, 10, 0, 1, 0, 1);
    Put_Sprite(OTHER, 0, 50, 30, 1, 1, 0, Entry(SOLID + 2, 0));
    Draw_Frame(2, [](uint32_t line) {
        if (line == 1) Vdp_Write_Register(5, OTHER >> 9);
    });
    EXPECT_EQ(Pixel(0, 10), Colour(1));
    EXPECT_EQ(Pixel(1, 50), Colour(2));  // new X and tile, old Y (line 0-7)
}

TEST_F(VdpLineRules, BackdropFromRegister7)
{
    Vdp_Write_Register(7, 0x25);
    Draw();
    EXPECT_EQ(Pixel(0, 10), Colour(0x25));
    EXPECT_NE(Colour(0x25), Colour(0));
}

TEST_F(VdpLineRules, H32PictureIs256Pixels)
{
    Vdp_Write_Register(12, 0x00);
    Rows_Of_Solid_Colours(PLANE_B);
    Screen_Buffer[SCREEN_PICTURE_START + 256] = 0xABCD;  // beyond the picture: not converted
    Draw();
    EXPECT_EQ(Pixel(0, 255), Colour(17));
    EXPECT_EQ(Vdp_State.Line_Pixels, 256u);
}

}  // namespace
