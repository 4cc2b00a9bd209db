// The 32X line composition: each bitmap mode with the priority bit and the shift.
#include <gtest/gtest.h>

#include <cstring>

#include "sega32x/sega32x.h"
#include "tests/vdp/scene.h"
#include "vdp/vdp.h"

namespace {

using namespace scene;

constexpr uint32_t PLANE_B = 0xE000, LINE_DATA = 0x100;

class Vdp32XCompose : public ::testing::Test {
protected:
    void SetUp() override
    {
        Start();
        std::memset(Frame_Buffers_32X, 0, sizeof Frame_Buffers_32X);
        std::memset(Palette_32X, 0, sizeof Palette_32X);
        Vdp_Regs_32X = VdpRegs32X{};
        Vdp_Write_Register(1, 0x44);
        Vdp_Write_Register(4, PLANE_B >> 13);
        Vdp_Write_Register(12, 0x81);
        // Plane B: opaque colour 3 in the left half (cells 0-19), transparent on the right.
        for (uint32_t c = 0; c < 20; ++c) Put_Name(PLANE_B, 32, c, 0, Entry(SOLID + 3, 0));
        Frame_Buffers_32X[0][0] = LINE_DATA;
        Palette_32X[5] = 0x001F;
        Palette_32X[6] = 0x83E0;  // priority bit set
        Rebuild_Color_Tables();
    }
    static uint16_t Pixel(uint32_t x) { return Screen_Buffer[SCREEN_PICTURE_START + x]; }
    static uint16_t Genesis(uint32_t index) { return Cram_Color_Table[Cram[index] & 0xFFF]; }
    static void Draw()
    {
        Vdp_State.Scan_Line = 0;
        Vdp_State.Vram_Dirty = 1;
        Draw_32X_Line();
    }
    static uint16_t* Line() { return &Frame_Buffers_32X[0][LINE_DATA]; }
};

TEST_F(Vdp32XCompose, BlankModeIsTheConsoleLine)
{
    Draw();
    EXPECT_EQ(Pixel(0), Genesis(3));
    EXPECT_EQ(Pixel(200), Genesis(0));
}

TEST_F(Vdp32XCompose, DirectColourPriority)
{
    Vdp_Regs_32X.Bitmap_Mode = 2;
    for (uint32_t x = 0; x < 320; ++x) Line()[x] = static_cast<uint16_t>(x % 2 ? 0x801F : 0x001F);
    Draw();
    EXPECT_EQ(Pixel(1), Color_Table_32X[0x801F]);    // bit 15: in front of the console pixel
    EXPECT_EQ(Pixel(0), Genesis(3));                 // bit 15 clear: the opaque console pixel
    EXPECT_EQ(Pixel(200), Color_Table_32X[0x001F]);  // transparent console pixel lets it through
    Vdp_Regs_32X.Bitmap_Mode = 0x82;                 // PRI swaps the role of bit 15
    Draw();
    EXPECT_EQ(Pixel(1), Genesis(3));
    EXPECT_EQ(Pixel(0), Color_Table_32X[0x001F]);
}

TEST_F(Vdp32XCompose, PackedPixelsAndShift)
{
    Vdp_Regs_32X.Bitmap_Mode = 1;
    for (uint32_t m = 0; m < 161; ++m) Line()[m] = 0x0605;
    Draw();
    EXPECT_EQ(Pixel(0), Palette_Colors_32X[6]);  // high byte first, priority colour in front
    EXPECT_EQ(Pixel(1), Genesis(3));             // colour 5 behind the opaque console pixel
    EXPECT_EQ(Pixel(201), Palette_Colors_32X[5]);
    Line()[0] = 0x0506;
    Vdp_Regs_32X.Bitmap_Mode = 0x10001;  // SFT: pixel 0 shows the second pixel of the first word
    Draw();
    EXPECT_EQ(Pixel(0), Palette_Colors_32X[6]);
}

TEST_F(Vdp32XCompose, RunLengthRunsAreCutAtTheLineEnd)
{
    Vdp_Regs_32X.Bitmap_Mode = 3;
    Line()[0] = 0x0305;  // four pixels of entry 5
    Line()[1] = 0xFF06;
    Line()[2] = 0xFF05;
    Draw();
    EXPECT_EQ(Pixel(3), Palette_Colors_32X[5]);
    EXPECT_EQ(Pixel(4), Palette_Colors_32X[6]);
    EXPECT_EQ(Pixel(260), Palette_Colors_32X[5]);
    Vdp_Write_Register(12, 0x00);  // H32: one run fills all 256 pixels and stops there
    Line()[0] = 0xFF05;
    Screen_Buffer[SCREEN_PICTURE_START + 256] = 0x1234;
    Draw();
    EXPECT_EQ(Pixel(255), Palette_Colors_32X[5]);
    EXPECT_EQ(Pixel(256), 0x1234);
}

TEST_F(Vdp32XCompose, DisplayOffStillComposes)
{
    Vdp_Regs_32X.Bitmap_Mode = 2;
    Line()[10] = 0x7C00;
    Vdp_Write_Register(1, 0x04);
    Draw();
    EXPECT_EQ(Pixel(10), Color_Table_32X[0x7C00]);
}

TEST_F(Vdp32XCompose, LineOffsetsWrapInsideTheBuffer)
{
    Vdp_Regs_32X.Bitmap_Mode = 2;
    Vdp_Regs_32X.Fb_Control = 1;
    Frame_Buffers_32X[1][0] = 0xFF40;  // 192 words before the end
    Frame_Buffers_32X[1][0xFF40 + 190] = 0x7C00;
    Frame_Buffers_32X[1][8] = 0x03E0;  // reached after the wrap, as pixel 200
    Draw();
    EXPECT_EQ(Pixel(190), Color_Table_32X[0x7C00]);
    EXPECT_EQ(Pixel(200), Color_Table_32X[0x03E0]);
}

TEST_F(Vdp32XCompose, InterlaceDoubleBitIsIgnored)
{
    Vdp_Write_Register(12, 0x85);
    Draw();
    EXPECT_EQ(Pixel(0), Genesis(3));  // 8 x 8 cells as in the normal variant
}

}  // namespace
