// Starting a 32X game and its hard reset: the BIOS files, the timing by region and SH2 speed,
// the copies of the cartridge, and what a refused start leaves alone.
#include "tests/sega32x/sega32x_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <cstring>

namespace {

using Sega32xStart = Sega32xTest;

// Each row makes one of the three files missing. The state a start would change is first filled
// with marker values, so that the checks after the refusal can show it was left alone.
TEST_F(Sega32xStart, AMissingBiosNamesItselfAndStartsNothing)
{
    const struct {
        const char* which;
        std::string m68k, master, slave;
        const char* line;
    } cases[] = {
        {"68000", "no_such_68000.bin", "", "", "Genesis 32X bios not found."},
        {"master", "", "no_such_master.bin", "", "Master SH2 bios not found."},
        {"slave", "", "", "no_such_slave.bin", "Slave SH2 bios not found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        // Run_No_Frame stands in as the marker for the frame functions, since a successful start
        // installs Run_32X_Frame.
        Frame_Fn_Render = Frame_Fn_Skip = Run_No_Frame;
        std::memset(Master_Sh2_Bios, 0xA5, sizeof Master_Sh2_Bios);
        std::memset(Vector_Rom_32X, 0x5A, sizeof Vector_Rom_32X);
        // Boxes pile up over the cases, and the check below expects exactly one.
        Platform_Clear_Recorded_Message_Boxes();
        const uint32_t master_pc = Sh2_Get_Pc(Master_Sh2);
        EXPECT_EQ(Start(c.m68k, c.master, c.slave), 0);
        const auto& boxes = Platform_Recorded_Message_Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].text, std::string("Your 32X bios files aren't correctly configured :\n") + c.line +
                                     "\nGo to menu 'Option -> Bios/Misc Files' to set up them");
        // Nothing after the BIOS loads: no boot ROM half-loaded, no reset, no frame functions,
        // the cartridge still in file byte order.
        EXPECT_EQ(Master_Sh2_Bios[0], 0xA5);
        EXPECT_EQ(Vector_Rom_32X[0], 0x5A);
        EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), master_pc);
        EXPECT_EQ(Frame_Fn_Render, &Run_No_Frame);
        // 0x60 is the first byte of the loop in file order. After a swap to host word order 0xFE
        // would be here.
        EXPECT_EQ(Rom_Buffer[0x200], 0x60);
    }
}

TEST_F(Sega32xStart, CopiesTheCartridgeForBothSidesAndTheHeaderIntoTheMasterBootRom)
{
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(Frame_Fn_Render, &Run_32X_Frame);
    EXPECT_EQ(Frame_Fn_Skip, &Run_32X_Frame_No_Render);
    // Cartridge bytes 0x400-0x7FF land at 0x36C-0x76B of the boot ROM. As 0x400 is a multiple of
    // 256, the byte expected at index i is simply i & 0xFF.
    for (uint32_t i = 0; i < 0x400; ++i) ASSERT_EQ(Master_Sh2_Bios[0x36C + i], (0x400 + i) & 0xFF) << i;
    // The SH2s read the image in file order, the 68000 in host word order.
    EXPECT_EQ(Rom_32X[0x201], 0xFE);
    EXPECT_EQ(Rom_Buffer[0x200], 0xFE);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x02000200), 0x60FEu);
    // Both SH2s came out of reset into the boot ROM's start, the 68000 into the cartridge's.
    EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), Sh2_Read_Long(Master_Sh2, 0) + 4);
    // The 68000 has a 24-bit address bus, so the upper byte of the held value is masked off.
    EXPECT_EQ(Main68k_Context.Pc & 0xFFFFFF, 0x200u);
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - 32X (NTSC) : TEST CARTRIDGE");
    EXPECT_EQ(Vdp_Regs_32X.Bitmap_Mode & 0x8000, 0x8000u);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 0x2000, 0x2000u);
}

// Countries 2 and 3 both give PAL timing. Each SH2's speed is a percentage of its full line
// budget: 50 turns 1464 cycles into 732 and the slice of 252 into 126, while 0 leaves that SH2 no
// cycles at all.
TEST_F(Sega32xStart, TimingByRegionAndSh2Speed)
{
    const struct {
        int country;
        int master_speed, slave_speed;
        uint32_t lines, main68k, z80, master, slave, master_slice, slave_slice;
        const char* title;
    } cases[] = {
        {1, 100, 100, 262, 488, 228, 1464, 1464, 252, 252, "Vesk Duo - 32X (NTSC) : TEST CARTRIDGE"},
        {2, 100, 100, 312, 487, 227, 1462, 1462, 252, 252, "Vesk Duo - 32X (PAL) : TEST CARTRIDGE"},
        {1, 50, 100, 262, 488, 228, 732, 1464, 126, 252, "Vesk Duo - 32X (NTSC) : TEST CARTRIDGE"},
        {3, 100, 0, 312, 487, 227, 1462, 0, 252, 0, "Vesk Duo - 32X (PAL) : TEST CARTRIDGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Region and speeds have to be set before Start, which derives the per-line cycle counts
        // from them.
        Country = c.country;
        Master_Sh2_Speed = c.master_speed;
        Slave_Sh2_Speed = c.slave_speed;
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(Vdp_State.Lines_Per_Frame, c.lines);
        EXPECT_EQ(Main68k_Cycles_Per_Line, c.main68k);
        EXPECT_EQ(Z80_Cycles_Per_Line, c.z80);
        EXPECT_EQ(Master_Sh2_Cycles_Per_Line, c.master);
        EXPECT_EQ(Slave_Sh2_Cycles_Per_Line, c.slave);
        EXPECT_EQ(Sh2_Slice_Cycles(Master_Sh2_Cycles_Per_Line), c.master_slice);
        EXPECT_EQ(Sh2_Slice_Cycles(Slave_Sh2_Cycles_Per_Line), c.slave_slice);
        EXPECT_EQ(Platform_Window_Title(), c.title);
        const bool pal = c.lines == 312;
        EXPECT_EQ((Vdp_State.Status & VDP_STATUS_PAL) != 0, pal);
        // This bit has the opposite sense to the VDP's PAL status bit: it is set for NTSC and
        // clear for PAL.
        EXPECT_EQ((Vdp_Regs_32X.Bitmap_Mode & 0x8000) == 0, pal);
    }
    // Sega32xTest::TearDown puts the two speeds back but not the region.
    Country = -1;
}

TEST_F(Sega32xStart, HardResetClearsTheAdapterAndRestartsTheSh2s)
{
    ASSERT_EQ(Start(), 1);
    Sega32x_Write_Io(0xA15101, 0x03);  // ADEN and RES
    Sega32x_Write_Io(0xA15100, 0x80);  // FM
    Sys_Regs_32X.Comm[0] = 0x12;
    // Moves the master into SDRAM, so that its return to the boot ROM's start can only come from
    // the reset.
    Sh2_Set_Pc(Master_Sh2, 0x06000104);
    Reset_32X_System();
    EXPECT_EQ(Sys_Regs_32X.Adapter_Enable, 0);
    EXPECT_EQ(Sys_Regs_32X.Fm, 0);
    EXPECT_EQ(Sys_Regs_32X.Sh2_Reset_Bit, 0);
    EXPECT_EQ(Sys_Regs_32X.Comm[0], 0);
    EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), Sh2_Read_Long(Master_Sh2, 0) + 4);
    // If ADEN had survived the reset, this address would read 0x0088 from the vector ROM.
    EXPECT_EQ(Main_Bus_Read_Word(0x000004), 0x0000u);  // the cartridge's vectors again, not the 32X's
    EXPECT_EQ(Main_Bus_Read_Word(0x000006), 0x0200u);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 0x2000, 0x2000u);
    for (uint32_t i = 0; i < 0x400; ++i) ASSERT_EQ(Master_Sh2_Bios[0x36C + i], (0x400 + i) & 0xFF) << i;
}

TEST_F(Sega32xStart, TheFixedChecksumReachesBothCopies)
{
    // The option must be on before Start, because the copy for the SH2s is made during it and has
    // to hold the corrected value.
    Auto_Fix_Checksum = 1;
    Current_Rom = &header;
    ASSERT_EQ(Start(), 1);
    const uint16_t checksum = Calc_Rom_Checksum();
    // The SH2s' copy is in file order, so the high byte comes first, at 0x18E.
    EXPECT_EQ(Rom_32X[0x18E], checksum >> 8);
    EXPECT_EQ(Rom_32X[0x18F], checksum & 0xFF);
    EXPECT_EQ(Main_Bus_Read_Word(0x18E), checksum);
    // header is a member of the fixture and dies with it, so the global pointer must not outlive
    // this test.
    Current_Rom = nullptr;
    Auto_Fix_Checksum = 0;
}

}  // namespace
