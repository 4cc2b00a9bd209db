// Every view set drawn from a fixed machine state, text and all, against pictures that were
// looked at. VESK_UPDATE_IMAGES=1 writes the pictures anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../core/core_fixture.h"
#include "../vdp/png_image.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "debugger/debugger.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sh2_stand_in.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

namespace {

// VRAM and word RAM cells whose pixels run through all 16 values in stripes that differ per
// cell, and a palette of distinct 5:6:5 colours.
void set_fixed_memories()
{
    for (uint32_t w = 0; w < 0x8000; ++w) {
        const uint32_t cell = w / 16;
        const uint32_t row = (w / 2) % 8;
        // A cell is 16 words and a row of 8 pixels is two, so both words of a row get the same
        // four pixels. Word 18 lies in cell 1, row 1, which gives v = 2 and the pixels 2, 3, 4, 5;
        // the masks wrap 15 round to 0.
        const uint32_t v = (cell + row) & 15;
        Vram[w] = static_cast<uint16_t>(v << 12 | ((v + 1) & 15) << 8 | ((v + 2) & 15) << 4 | ((v + 3) & 15));
    }
    for (uint32_t b = 0; b < sizeof Word_Ram; b += 2) {
        // Fills a 32-byte cell with a single colour: bytes 64 to 95 hold 0x22. Both bytes of the
        // word are alike, so the host's byte order doesn't show.
        const uint16_t word = static_cast<uint16_t>(((b / 32) & 15) * 0x1111);
        std::memcpy(&Word_Ram[b], &word, 2);
    }
    for (int i = 0; i < 256; ++i) {
        // The masks keep red and blue to 5 bits and green to 6. Entry 1 gets 7, 13 and 13, which
        // pack into 0x39AD.
        const int r = (i * 7) & 31, g = (i * 13) & 63, b = (i * 5 + 8) & 31;
        Vdp_Palette[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
    for (uint32_t b = 0; b < sizeof Main_Ram; ++b) Main_Ram[b] = static_cast<uint8_t>(b * 3);
    // Walks the two-dimensional array as one flat run of bytes, from the address of its first
    // element.
    for (uint32_t b = 0; b < sizeof Word_Ram_1M; ++b) (&Word_Ram_1M[0][0])[b] = static_cast<uint8_t>(b * 5 + 1);
    std::memset(Prg_Ram, 0, sizeof Prg_Ram);
}

// Registers with a different value in every field, so that a field shown in the wrong place
// shows.
void set_fixed_processors()
{
    // The sub 68000 gets the main one's values plus 1, so a view that reads the wrong context
    // shows it: D0 is 0x01010101 on the main and 0x01010102 on the sub.
    M68kContext* contexts[2] = {&Main68k_Context, &Sub68k_Context};
    for (uint32_t k = 0; k < 2; ++k) {
        M68kContext& c = *contexts[k];
        for (uint32_t n = 0; n < 8; ++n) {
            c.Dreg[n] = 0x01010101u * (n + 1) + k;
            c.Areg[n] = 0x10101010u * (n + 1) + k;
        }
        // The flags differ as well: 0x15 sets X, Z and C, while 0x04 sets Z alone.
        c.Sr = k ? 0x2704 : 0x2715;
        c.Cycle_Count = 123456 + k;
    }
    Main68k_Context.Pc = 0x000200;  // ROM byte x holds x & 0xFF
    Sub68k_Context.Pc = 0x001000;   // PRG RAM, cleared
    Z80_Bank_Base = 0xFF8000;
    Prg_Ram_Bank_Offset = 0x40000;

    // A short Z80 program: immediate, absolute, indexed, prefixed and relative forms.
    static const uint8_t z80_program[] = {0x3E, 0x05, 0xC3, 0x34, 0x12, 0xDD, 0x36, 0x05, 0x20, 0xED, 0xB0,
                                          0xCB, 0x07, 0xFD, 0x29, 0x21, 0x00, 0x40, 0x77, 0x10, 0xFE, 0xDD,
                                          0xCB, 0x05, 0x06, 0xED, 0x43, 0x34, 0x12, 0xE9, 0xC9};
    // Cleared first, so that the bytes after the program disassemble the same way whatever ran
    // before.
    std::memset(Z80_Ram, 0, sizeof Z80_Ram);
    std::memcpy(Z80_Ram + 0x100, z80_program, sizeof z80_program);
    Z80Context& z = Z80_Context;
    Z80_Write_Pc(z, 0x100);
    Z80_Write_Af(z, 0x12D7);
    Z80_Write_Alt_Af(z, 0x3456);
    z.Bc = 0x1234;
    z.De = 0x5678;
    z.Hl = 0x9ABC;
    z.Bc2 = 0x1111;
    z.De2 = 0x2222;
    z.Hl2 = 0x3333;
    z.Ix = 0x4444;
    z.Iy = 0x5555;
    z.Sp = 0x1FF0;
    z.Iff1 = z.Iff2 = 4;
    z.I = 0x3F;
    z.R = 0x42;
    z.Im = 1;

    // Has to come before the code and the byte pattern below, because it clears the SDRAM.
    sh2_stand_in::Set_Up_Sh2s();
    sh2_stand_in::Put_Code(0x06000100, {0x8BFE, 0x0009, 0xA000, 0xC710, 0xD203, 0x6012, 0x2102, 0x4F22, 0x0009, 0xAFFF,
                                        0xFFFF, 0x000B, 0x0009});
    // The bytes count from 0x00 to 0xFF, starting at the offset the master SH2's snapshot shows.
    for (uint32_t b = 0x2000; b < 0x2100; ++b) Sdram_32X[b] = static_cast<uint8_t>(b);
    // The SH2's PC is kept 4 ahead of the instruction it runs next, hence the + 4; the disassembly
    // starts at 0x06000100.
    Sh2_Set_Pc(Master_Sh2, 0x06000100 + 4);
    Sh2_Set_Pc(Slave_Sh2, 0x06000108 + 4);
    for (uint32_t n = 0; n < 16; ++n) {
        Master_Sh2.R[n] = 0x11111111u * (n & 7) + n;
        Slave_Sh2.R[n] = 0x01000000u * n + 0x5A;
    }
    Sh2_Set_Sr(Master_Sh2, 0x3F3);
    Sh2_Set_Gbr(Master_Sh2, 0x06001000);
    Sh2_Set_Vbr(Master_Sh2, 0x06000000);
    Sh2_Set_Pr(Master_Sh2, 0x0600ABCD);
    Sh2_Set_Mach(Master_Sh2, 0x000003FF);
    Sh2_Set_Macl(Master_Sh2, 0xFFFF0000);
    // Level 12 is below the interrupt mask of 15 set in SR above, so the interrupt stays pending.
    Sh2_Raise_Interrupt(Master_Sh2, 12);
}

void set_fixed_chips()
{
    VdpState& v = Vdp_State;
    // The multiplication comes before the mask. Register 23 gets 253, so the 24 values stay
    // distinct within a byte.
    for (uint32_t r = 0; r < 24; ++r) v.Registers[r] = r * 11 & 0xFF;
    v.Status = 0x3600 | VDP_STATUS_V_INTERRUPT | VDP_STATUS_V_BLANK | VDP_STATUS_PAL;
    v.Scan_Line = 123;
    v.Pending_Interrupts = 0x20;
    v.DMA_Lenght = 0x1234;
    v.Flag = 1;
    v.Data[0] = 0x4000;
    v.Data[1] = 0x0083;
    v.Write = 1;
    v.Access = 5;
    v.Address = 0xC000;
    v.DMA_Mode = 0x80;
    v.Dma_Source = 0x7F8000;
    v.Dma_Length = 0x0140;
    v.DMA = 4;
    // Positions run over the edges on purpose: X starts at -8, and Y falls from 100 to -8, so the
    // list also shows negative numbers.
    for (int k = 0; k < 10; ++k) {
        SpriteCacheEntry& sprite = Sprite_Cache[k];
        sprite.X = 16 * k - 8;
        sprite.Y = 100 - 12 * k;
        sprite.Width = static_cast<uint8_t>(1 + k % 4);
        sprite.Height_Code = static_cast<uint8_t>(k % 4);
        sprite.Attr = static_cast<uint16_t>(0x8000 | 0x111 * k);
    }
    // Starts from a default state, so that the fields not set below don't carry anything over from
    // an earlier test.
    Cdc = CdcRegs{};
    Cdc.COMIN = 0x12;
    Cdc.IFSTAT = 0x34;
    Cdc.DBC = 0x0567;
    Cdc.DAC = 0x89AB;
    Cdc.HEAD0 = 0x01;
    Cdc.HEAD1 = 0x02;
    Cdc.HEAD2 = 0x03;
    Cdc.HEAD3 = 0x04;
    Cdc.PT = 0x2345;
    Cdc.WA = 0x3456;
    Cdc.STAT0 = 0x80;
    Cdc.STAT3 = 0x08;
    Cdc.IFCTRL = 0x2E;
    Cdc.CTRL0 = 0x9F;
    Cdc.CTRL1 = 0x20;
    Cdc.Register_14 = 0x01;
}

// The gate array as both 68000s read it, through the Sega CD's map of the main 68000.
void set_fixed_sega_cd()
{
    Connect_Sega_Cd_Map();
    Select_Main68k_Map(CONSOLE_SEGA_CD);
    SegaCdRegs& r = Sega_Cd_Regs;
    r.Comm_Flag_Main = 0x5A;
    r.Comm_Flag_Sub = 0xA5;
    for (uint16_t k = 0; k < 8; ++k) {
        // Commands run from 0x1000 to 0x1777 and statuses from 0x2000 to 0x2777, so a word shown
        // in the wrong place can be recognized.
        r.Comm_Command[k] = static_cast<uint16_t>(0x1000 + 0x111 * k);
        r.Comm_Status[k] = static_cast<uint16_t>(0x2000 + 0x111 * k);
    }
    for (uint8_t k = 0; k < 10; ++k) r.Cdd_Status[k] = static_cast<uint8_t>(k);
    r.Cdd_Control = CDD_CONTROL_HOCK;
    r.Cdc_Mode = 0x0103;
    r.Cdc_Dma_Address = 0x1234;
    r.Stopwatch = 0x0ABC0000;
    Gate_Array.Reset_Led = 2;
    Gate_Array.Write_Protect = 0x10;
    Gate_Array.Timer = 0x420000;
    Gate_Array.Int_Mask = 0x34;
    Gate_Array.Font_Colors[0] = 1;
    Gate_Array.Font_Colors[2] = 14;
    Gate_Array.Font_Bits = 0x8421;
    Cd_Gfx = CdGfxState{};
    Cd_Gfx.Stamp_Size = 0x0003;
    Cd_Gfx.Stamp_Map_Base = 0x2000;
    Cd_Gfx.Image_V_Cells = 0x1F;
    Cd_Gfx.Image_Start = 0x3000;
    Cd_Gfx.Image_Offset = 0x7;
    Cd_Gfx.Image_H_Dots = 0x100;
    Cd_Gfx.Image_V_Dots = 0x60;
}

// Takes the whole buffer as 5:6:5 pixels, which holds only while Pixel_Format is 0, as SetUp
// leaves it.
RgbImage screen_picture() { return Rgb_From_565(Screen_Buffer, SCREEN_BUFFER_WIDTH, SCREEN_BUFFER_LINES); }

class DebugSnapshots : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        RomHeader header;
        // The console is started before the fixed state goes in, so that the values below replace
        // what the start left.
        Start_Test_Cartridge(TestCartridge{}, header);
        Pixel_Format = 0;  // 5:6:5, as the pictures were made
        // Text is drawn into the screen buffer and so becomes part of the compared picture.
        Debug_Text_Printer = Draw_Screen_Text;
        set_fixed_memories();
        set_fixed_processors();
        set_fixed_chips();
    }
    // Debug_Mode is a global, and a view left on would carry over into the next test.
    void TearDown() override { Debug_Mode = 0; }

    // Sets all four inputs of the view itself, so that a picture doesn't depend on the test run
    // before it. A picture that can't be read or written ends the check at once, while differences
    // in size and pixels are both reported.
    void check_view(int mode, int mem_offset, int pattern_address, int palette, const char* name)
    {
        Debug_Mode = mode;
        Debug_Mem_Offset = mem_offset;
        Debug_Pattern_Address = pattern_address;
        Debug_Pattern_Palette = palette;
        Draw_Debug_Views();
        const RgbImage picture = screen_picture();
        const std::string path = std::string(VESK_DEBUGGER_IMAGE_DIR) + "/" + name;
        // Tests whether the variable exists, not its value: setting it to 0 also overwrites the
        // pictures. In this mode nothing is compared, so the new files have to be looked at.
        if (std::getenv("VESK_UPDATE_IMAGES")) {
            ASSERT_TRUE(Write_Png(path, picture)) << path;
            return;
        }
        RgbImage expected;
        ASSERT_TRUE(Read_Png(path, expected)) << path;
        EXPECT_EQ(expected.width, picture.width);
        EXPECT_EQ(expected.height, picture.height);
        // Compares inside EXPECT_TRUE, so that a failure names the file instead of listing pixel
        // bytes.
        EXPECT_TRUE(expected.rgb == picture.rgb) << name << " differs from its picture";
    }
};

TEST_F(DebugSnapshots, MainCpuAndVdpStatus) { check_view(1, 0x100, 0, 0, "view_1_main_68000.png"); }
TEST_F(DebugSnapshots, Z80) { check_view(2, 0x100, 0, 0, "view_2_z80.png"); }
TEST_F(DebugSnapshots, VdpPatternsAndPalette) { check_view(3, 0, 0x0400, 1, "view_3_vdp_patterns.png"); }
TEST_F(DebugSnapshots, SubCpuAndSegaCdStatus)
{
    // Replaces the main 68000's map, so it is called in this test alone and not in SetUp.
    set_fixed_sega_cd();
    check_view(4, 0x2468, 0, 0, "view_4_sub_68000_sega_cd.png");
}
TEST_F(DebugSnapshots, SubCpuAndCdc) { check_view(5, 0x2468, 0, 0, "view_5_sub_68000_cdc.png"); }
TEST_F(DebugSnapshots, WordRamPatterns) { check_view(6, 0, 0x0800, 5, "view_6_word_ram_patterns.png"); }
TEST_F(DebugSnapshots, MasterSh2And32XStatus) { check_view(7, 0x2000, 0, 0, "view_7_master_sh2.png"); }

}  // namespace
