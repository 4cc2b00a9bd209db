// The I/O area: version register, the Z80 area and its bus arbitration, the Z80 reset line,
// SRAM control and the ROM bank registers.
#include "core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "z80/z80.h"

namespace {

class IoAreaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Start_Test_Cartridge({.size = 0x400000}, header);
    }
    // The 68000 is idle between these calls, so its count is what the handlers read as now.
    // The idle values are set here too: a context that has never executed starts all zero.
    static void at_main68k_cycle(uint32_t cycle)
    {
        Main68k_Context.Cycle_Count = cycle;
        Main68k_Context.Slice_Length = 0;
        Main68k_Context.Saved_Cycles_Left = -1;
        Main68k_Context.Held_Back_Cycles = 0;
    }
    RomHeader header;
};

TEST_F(IoAreaTest, VersionRegisterShowsTheRegion)
{
    const struct {
        uint32_t overseas, pal;
        uint8_t version;
    } cases[] = {{1, 1, 0xE0}, {0, 0, 0x20}, {1, 0, 0xA0}, {0, 1, 0x60}};
    for (const auto& c : cases) {
        Region_Overseas = c.overseas;
        Region_Pal = c.pal;
        EXPECT_EQ(Main_Bus_Read_Byte(0xA10000), c.version);
        EXPECT_EQ(Main_Bus_Read_Byte(0xA10001), c.version);
        EXPECT_EQ(Main_Bus_Read_Word(0xA10000), c.version);
    }
}

TEST_F(IoAreaTest, IoRegisterReadsAndControlRegisters)
{
    EXPECT_EQ(Main_Bus_Read_Byte(0xA10007), 0xFF);
    EXPECT_EQ(Main_Bus_Read_Word(0xA10006), 0xFF00);
    Main_Bus_Write_Byte(0xA10009, 0x40);
    Main_Bus_Write_Word(0xA1000A, 0x1234);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA10009), 0x40);
    EXPECT_EQ(Main_Bus_Read_Word(0xA1000A), 0x1234);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA1000D), 0);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA1000E), 0);  // serial registers
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11101), 0);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA130F1), 0);
}

TEST_F(IoAreaTest, BusRequestStatusWindowIsSixteenCycles)
{
    Z80_State = 3;  // running, owning its bus
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x81);
    at_main68k_cycle(100);
    Main_Bus_Write_Byte(0xA11100, 1);
    EXPECT_EQ(Bus_Request_Cycle, 100u);
    EXPECT_EQ(Bus_Request_Was_Running, 1);
    for (uint32_t cycle : {100u, 108u, 116u}) {
        at_main68k_cycle(cycle);
        EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x81) << cycle;
    }
    at_main68k_cycle(117);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x80);

    // A request while the 68000 already holds the bus reads 0x80 at once.
    at_main68k_cycle(200);
    Main_Bus_Write_Byte(0xA11100, 1);
    EXPECT_EQ(Bus_Request_Was_Running, 0);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x80);
    // The frame start's -1000 lies far outside the window.
    Bus_Request_Cycle = static_cast<uint32_t>(-1000);
    Bus_Request_Was_Running = 1;
    at_main68k_cycle(5);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x80);
}

TEST_F(IoAreaTest, BusRequestWordAccessesAndToggle)
{
    Main_Bus_Write_Word(0xA11100, 0x0001);  // bit 8 clear: release
    EXPECT_EQ(Z80_State & 2, 2u);
    Main_Bus_Write_Word(0xA11100, 0x0100);  // bit 8 set: request
    EXPECT_EQ(Z80_State & 2, 0u);
    Main_Bus_Write_Byte(0xA11101, 0x00);  // not the register
    EXPECT_EQ(Z80_State & 2, 0u);
    Bus_Read_Toggle = 0;
    EXPECT_EQ(Main_Bus_Read_Word(0xA11100) & 0xFF, 0xFF);
    EXPECT_EQ(Main_Bus_Read_Word(0xA11100) & 0xFF, 0x00);
    EXPECT_EQ(Main_Bus_Read_Word(0xA11100) & 0xFF, 0xFF);
    // Still within 16 cycles of a request made while the Z80 owned its bus.
    EXPECT_EQ(Main_Bus_Read_Word(0xA11100) >> 8, 0x81);
}

TEST_F(IoAreaTest, BusRequestCatchesTheRunningZ80UpToTheLinePosition)
{
    Main68k_Line_Target = 488;
    Z80_Line_Target = 228;
    const uint32_t target = 228 - 7 * (488 - 100) / 15;  // 47
    const struct {
        const char* why;
        uint32_t state;
        bool runs;
    } cases[] = {
        {"running", 3, true},
        {"held in reset", 7, false},
        {"switched off", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Z80_State = c.state;
        Z80_Set_Cycle_Count(Z80_Context, 0);
        at_main68k_cycle(100);
        Main_Bus_Write_Byte(0xA11100, 1);
        EXPECT_EQ(Z80_State & 2, 0u);
        if (c.runs) {
            EXPECT_GE(Z80_Read_Cycle_Count(Z80_Context), target);
            EXPECT_LT(Z80_Read_Cycle_Count(Z80_Context), target + 4);  // one instruction's overshoot
        } else {
            EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 0u);
        }
    }

    // A release re-bases the Z80 to the line position, bounded when the 68000 is past its line.
    Z80_State = 1;
    at_main68k_cycle(300);
    Main_Bus_Write_Byte(0xA11100, 0);
    EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 228u - 7 * 188 / 15);
    Main_Bus_Write_Byte(0xA11100, 1);
    at_main68k_cycle(600);
    Main_Bus_Write_Byte(0xA11100, 0);
    EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 228u);
    Main_Bus_Write_Byte(0xA11100, 1);
    Main68k_Line_Target = 5000;
    at_main68k_cycle(0);
    Main_Bus_Write_Byte(0xA11100, 0);
    EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 228u - 238);  // index bounded to 511
}

TEST_F(IoAreaTest, BusRequestWritesRestartThePadHandshakes)
{
    Pad_Port_1.Th_Count = 3;
    Pad_Port_2.Tr_Count = 5;
    Pad_Port_1.Age = 12;
    Main_Bus_Write_Byte(0xA11100, 0);
    EXPECT_EQ(Pad_Port_1.Th_Count, 0);
    EXPECT_EQ(Pad_Port_2.Tr_Count, 0);
    EXPECT_EQ(Pad_Port_1.Age, 0);
}

TEST_F(IoAreaTest, Z80AreaIsOpenOnlyWhileTheBusIsHeldAndOutOfReset)
{
    Z80_State = 1;  // 68000 holds the bus, reset released
    Z80_Ram[0x11] = 0x99;
    Main_Bus_Write_Word(0xA00010, 0x1234);
    EXPECT_EQ(Z80_Ram[0x10], 0x34);
    EXPECT_EQ(Z80_Ram[0x11], 0x99);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA00010), 0x34);
    EXPECT_EQ(Main_Bus_Read_Word(0xA00010), 0x0034);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA08010), 0x34);  // 0xA08000-0xA0FFFF mirrors
    Main_Bus_Write_Byte(0xA06000, 0);               // the bank register through the area
    EXPECT_EQ(Z80_Bank_Base, 0x7F8000u);

    Main_Bus_Write_Byte(0xA11200, 0);  // Z80 held in reset
    EXPECT_EQ(Z80_State & 4, 4u);
    Main_Bus_Write_Byte(0xA00010, 0x55);
    EXPECT_EQ(Z80_Ram[0x10], 0x34);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA00010), 0);
    Main_Bus_Write_Byte(0xA11200, 1);
    Main_Bus_Write_Byte(0xA11100, 0);  // the Z80 owns its bus
    EXPECT_EQ(Main_Bus_Read_Byte(0xA00010), 0);
}

TEST_F(IoAreaTest, Z80ResetLineResetsRegistersEveryTime)
{
    for (int i = 0; i < 2; ++i) {
        Z80_Write_Pc(Z80_Context, 0x1234);
        Main_Bus_Write_Byte(0xA11200, 0);
        EXPECT_EQ(Z80_Read_Pc(Z80_Context), 0u);
        EXPECT_EQ(Z80_State & 4, 4u);
    }
    Main_Bus_Write_Word(0xA11200, 0x0100);
    EXPECT_EQ(Z80_State & 4, 0u);
    Main_Bus_Write_Word(0xA11200, 0x0001);  // bit 8 clear: reset again
    EXPECT_EQ(Z80_State & 4, 4u);
}

TEST_F(IoAreaTest, SramControlRegister)
{
    Main_Bus_Write_Byte(0xA130F0, 0x03);
    EXPECT_EQ(Sram_Enabled, 0u);
    Main_Bus_Write_Byte(0xA130F1, 0x03);
    EXPECT_EQ(Sram_Enabled, 1u);
    EXPECT_EQ(Sram_Writable, 0u);
    Main_Bus_Write_Word(0xA130F0, 0x0001);
    EXPECT_EQ(Sram_Enabled, 1u);
    EXPECT_EQ(Sram_Writable, 1u);
    Main_Bus_Write_Word(0xA130F0, 0x0300);  // the word's low byte counts
    EXPECT_EQ(Sram_Enabled, 0u);
}

TEST_F(IoAreaTest, BankRegistersBringRomBanksIntoReadSlots)
{
    const struct {
        const char* why;
        bool word;
        uint32_t address, data;
        uint32_t slot_address, rom_offset;
    } cases[] = {
        {"byte 5 to slot 1", false, 0xA130F3, 0x05, 0x080000, 0x280000},
        {"word with bank in the high byte", true, 0xA130F2, 0x0500, 0x080000, 0x280000},
        {"word with 5 in the low byte is bank 0", true, 0xA130F2, 0x0005, 0x080000, 0x000000},
        {"bank number masked to 5 bits", false, 0xA130F3, 0x25, 0x080000, 0x280000},
        {"0xA130FF selects slot 7", false, 0xA130FF, 0x02, 0x380000, 0x100000},
    };
    // A mark in each 512 KB bank of the image tells the banks apart.
    for (uint32_t bank = 0; bank < 8; ++bank)
        Rom_Buffer[(bank * 0x80000 + 0x12) ^ 1] = static_cast<uint8_t>(0x40 + bank);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Select_Main68k_Map(CONSOLE_GENESIS);
        if (c.word)
            Main_Bus_Write_Word(c.address, c.data);
        else
            Main_Bus_Write_Byte(c.address, c.data);
        EXPECT_EQ(Main_Bus_Read_Byte(c.slot_address + 0x12), 0x40 + (c.rom_offset >> 19));
        EXPECT_EQ(Main_Bus_Read_Word(c.slot_address + 0x12) >> 8, 0x40 + (c.rom_offset >> 19));
    }
    // Bank 12 and up read 0; work RAM decodes by its own rules in any slot.
    Main_Bus_Write_Byte(0xA130F5, 12);
    EXPECT_EQ(Main_Bus_Read_Word(0x100080), 0);
    Main_Ram[0x0081] = 0x66;
    Main_Bus_Write_Byte(0xA130F5, 28);
    EXPECT_EQ(Main_Bus_Read_Byte(0x100080), 0x66);
    // Writes are not banked.
    EXPECT_EQ(Active_Handler_Set.Write_Byte[1], Handler_Set_Genesis.Write_Byte[1]);
}

}  // namespace
