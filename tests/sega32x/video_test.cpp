// The 32X VDP's registers as both sides see them (FEN, the deferred frame select, the fill),
// its reset, and the debugger's view of a frame buffer.
#include "tests/sega32x/sega32x_fixture.h"

#include "core/main_bus.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <cstring>

namespace {

class Sega32xVideo : public Sega32xTest {
protected:
    void SetUp() override
    {
        Sega32xTest::SetUp();
        ASSERT_EQ(Start(), 1);
    }
};

TEST_F(Sega32xVideo, EveryReadOfTheControlRegistersLowByteTogglesFen)
{
    const uint32_t fen_before = Vdp_Regs_32X.Fb_Control & 2;
    const uint16_t first = Main_Bus_Read_Word(0xA1518A);
    const uint16_t second = Main_Bus_Read_Word(0xA1518A);
    EXPECT_NE(first & 2, second & 2);
    EXPECT_NE(first & 2, fen_before);
    const uint8_t odd = Main_Bus_Read_Byte(0xA1518B);
    EXPECT_NE(odd & 2, second & 2);
    const uint32_t now = Vdp_Regs_32X.Fb_Control & 2;
    EXPECT_EQ(Main_Bus_Read_Byte(0xA1518A), (Vdp_Regs_32X.Fb_Control >> 8) & 0xFF);  // VBLK, HBLK, PEN
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 2, now);
    EXPECT_EQ(Main_Bus_Peek_Word(0xA1518A) & 2, now);  // the debugger's read leaves it
    Main_Bus_Write_Byte(0xA15100, 0x80);
    const uint16_t sh2_first = Sh2_Read_Word(Master_Sh2, 0x410A);
    EXPECT_NE(Sh2_Read_Word(Slave_Sh2, 0x2000410A) & 2, sh2_first & 2);
}

TEST_F(Sega32xVideo, TheFrameSelectWaitsForVBlankWhileABitmapIsShown)
{
    const struct {
        const char* what;
        uint32_t mode;
        bool v_blank;
        uint32_t fs_after;
    } cases[] = {
        {"packed, in the picture", 1, false, 0},
        {"blank mode", 0, false, 1},
        {"packed, in V-blank", 1, true, 1},
        {"direct colour, in the picture", 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vdp_Regs_32X.Bitmap_Mode = (Vdp_Regs_32X.Bitmap_Mode & ~3u) | c.mode;
        Vdp_Regs_32X.Fb_Control = c.v_blank ? 0x8000 : 0;
        Main_Bus_Write_Word(0xA1518A, 0x0001);
        EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 1, c.fs_after);
        EXPECT_EQ((Vdp_Regs_32X.Fb_Control >> 16) & 0xFF, 1u);  // the request, kept
    }
}

TEST_F(Sega32xVideo, TheFillWrapsInsideItsBlockOf256Words)
{
    const struct {
        uint32_t length, start;
        std::vector<uint32_t> written;
        uint32_t next;
    } cases[] = {
        {0, 0x0040, {0x0040}, 0x0041},
        {7, 0x12FC, {0x12FC, 0x12FD, 0x12FE, 0x12FF, 0x1200, 0x1201, 0x1202, 0x1203}, 0x1204},
        {255, 0xFF80, {}, 0xFF80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        std::memset(Frame_Buffers_32X, 0, sizeof Frame_Buffers_32X);
        Main_Bus_Write_Word(0xA15184, c.length);
        Main_Bus_Write_Word(0xA15186, c.start);
        Main_Bus_Write_Word(0xA15188, 0xBEEF);  // the data runs the fill into buffer 1 (FS 0)
        EXPECT_EQ(Main_Bus_Read_Word(0xA15186), c.next);
        int count = 0;
        for (uint32_t w = 0; w < 0x10000; ++w) count += Frame_Buffers_32X[1][w] == 0xBEEF;
        EXPECT_EQ(count, static_cast<int>(c.length + 1));
        for (uint32_t w : c.written) EXPECT_EQ(Frame_Buffers_32X[1][w], 0xBEEF) << w;
        for (uint32_t w = 0; w < 0x10000; ++w) ASSERT_EQ(Frame_Buffers_32X[0][w], 0) << w;
    }
    // Byte writes of the fill address and data do nothing; the even byte of the length neither.
    Main_Bus_Write_Byte(0xA15189, 0x11);
    Main_Bus_Write_Byte(0xA15187, 0x22);
    Main_Bus_Write_Byte(0xA15184, 0x33);
    EXPECT_EQ(Vdp_Regs_32X.Fill_Data, 0xBEEFu);
    EXPECT_EQ(Vdp_Regs_32X.Fill_Address, 0xFF80u);
    EXPECT_EQ(Vdp_Regs_32X.Fill_Length, 255u);
}

TEST_F(Sega32xVideo, RegisterBytesAndTheNtscBit)
{
    Main_Bus_Write_Word(0xA15180, 0xFF81);  // bits 8-15 are not written
    EXPECT_EQ(Main_Bus_Read_Word(0xA15180), 0x8081u);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA15180), 0x80u);
    Main_Bus_Write_Byte(0xA15183, 0x01);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15182), 0x0001u);
    EXPECT_EQ((Vdp_Regs_32X.Bitmap_Mode >> 16) & 1, 1u);
    Main_Bus_Write_Byte(0xA15100, 0x80);  // the SH2s take the VDP: the 68000 reads 0 there
    EXPECT_EQ(Main_Bus_Read_Word(0xA15180), 0u);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x4100), 0x8081u);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x4110), 0x8081u);  // the block repeats every 16 bytes
}

TEST_F(Sega32xVideo, ClearingTheVideoKeepsThePalette)
{
    Palette_32X[9] = 0x1234;
    Frame_Buffers_32X[0][5] = 0x5555;
    Vdp_Regs_32X.Fill_Data = 7;
    Clear_32X_Video();
    EXPECT_EQ(Palette_32X[9], 0x1234);
    EXPECT_EQ(Frame_Buffers_32X[0][5], 0);
    EXPECT_EQ(Vdp_Regs_32X.Fill_Data, 0u);
    EXPECT_EQ(Vdp_Regs_32X.Bitmap_Mode, 0u);
}

TEST_F(Sega32xVideo, TheFrameBufferViewDrawsItsLinesAndThePalette)
{
    for (int i = 0; i < 256; ++i) Write_32X_Palette(i, static_cast<uint16_t>(i * 0x0101 & 0x7FFF));
    uint16_t* buffer = Frame_Buffers_32X[1];
    std::memset(Frame_Buffers_32X, 0, sizeof Frame_Buffers_32X);
    for (int line = 0; line < 256; ++line) buffer[line] = static_cast<uint16_t>(0x100 + line * 160);
    buffer[0x100] = 0x0102;  // line 0: palette entries 1 and 2
    buffer[219] = 0xFFF0;    // the last line starts 16 words before the end: it wraps
    buffer[0xFFF0] = 0x0304;
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
    auto pixel = [](int row, int x) { return Screen_Buffer[row * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START + x]; };

    Vdp_Regs_32X.Bitmap_Mode = 0;
    Draw_32X_Frame_Buffer(1);
    for (uint16_t p : Screen_Buffer) ASSERT_EQ(p, 0);  // blank mode draws nothing at all

    Vdp_Regs_32X.Bitmap_Mode = 1;
    Draw_32X_Frame_Buffer(3);  // bit 0 picks the buffer
    EXPECT_EQ(pixel(0, 0), Palette_Colors_32X[1]);
    EXPECT_EQ(pixel(0, 1), Palette_Colors_32X[2]);
    EXPECT_EQ(pixel(219, 0), Palette_Colors_32X[3]);
    EXPECT_EQ(pixel(219, 1), Palette_Colors_32X[4]);
    EXPECT_EQ(pixel(219, 2), Palette_Colors_32X[0]);
    EXPECT_EQ(pixel(219, 32), Palette_Colors_32X[0x01]);  // word 0, the line table's 0x0100
    EXPECT_EQ(pixel(219, 33), Palette_Colors_32X[0x00]);
    // Rows 220-223: the 256 entries as 2 x 2 blocks, 128 to a pair of rows.
    EXPECT_EQ(pixel(220, 0), Palette_Colors_32X[0]);
    EXPECT_EQ(pixel(221, 3), Palette_Colors_32X[1]);
    EXPECT_EQ(pixel(220, 255), Palette_Colors_32X[127]);
    EXPECT_EQ(pixel(222, 0), Palette_Colors_32X[128]);
    EXPECT_EQ(pixel(223, 255), Palette_Colors_32X[255]);

    // Run lengths: a run of 0x0305 is four pixels of entry 5; the run crossing 320 is cut.
    buffer[0x100] = 0x0305;
    buffer[0x101] = 0xFF06;
    buffer[0x102] = 0xFF07;
    Vdp_Regs_32X.Bitmap_Mode = 3;
    Draw_32X_Frame_Buffer(1);
    EXPECT_EQ(pixel(0, 3), Palette_Colors_32X[5]);
    EXPECT_EQ(pixel(0, 4), Palette_Colors_32X[6]);
    EXPECT_EQ(pixel(0, 259), Palette_Colors_32X[6]);
    EXPECT_EQ(pixel(0, 260), Palette_Colors_32X[7]);
    EXPECT_EQ(pixel(0, 319), Palette_Colors_32X[7]);
    EXPECT_EQ(Screen_Buffer[SCREEN_PICTURE_START + 320], 0);

    Vdp_Regs_32X.Bitmap_Mode = 2;
    buffer[0x100] = 0x801F;
    Draw_32X_Frame_Buffer(1);
    EXPECT_EQ(pixel(0, 0), Color_Table_32X[0x801F]);
}

}  // namespace
