// The main 68000's bus: handler-set selection, ROM, SRAM, work RAM and the VDP ports as the
// 68000, the Z80 window, the debugger and the patch codes reach them.
#include "core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "vdp/vdp.h"

namespace {

// Active_Handler_Set is constant-initialised, so this copy is the set before any selection.
const Main68kHandlerSet Unselected_Set = Active_Handler_Set;

TEST(MainBus, BeforeTheFirstSelectionEverythingReadsZero)
{
    Rom_Buffer[1] = 0x12;
    Main_Ram[0] = 0x34;
    for (int slot = 0; slot < 32; ++slot) {
        EXPECT_EQ(Unselected_Set.Read_Byte[slot](slot << 19), 0) << slot;
        EXPECT_EQ(Unselected_Set.Read_Word[slot](slot << 19), 0) << slot;
    }
    for (int slot = 0; slot < 16; ++slot) Unselected_Set.Write_Word[slot](slot << 20, 0xFFFF);
    EXPECT_EQ(Main_Ram[0], 0x34);
}

class MainBusTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Start_Test_Cartridge({.size = 0x600000}, header);
        Sram_Enabled = Sram_Writable = 1;
    }
    RomHeader header;
};

TEST_F(MainBusTest, RomReadsInHostWordOrderAndIgnoresWrites)
{
    EXPECT_EQ(Main_Bus_Read_Byte(0x000102), 0x02);
    EXPECT_EQ(Main_Bus_Read_Word(0x000102), 0x0203);
    EXPECT_EQ(Main_Bus_Read_Byte(0x5FFFFF), 0xFF);
    // Bits 24-31 play no part.
    EXPECT_EQ(Main_Bus_Read_Word(0x7F000102), 0x0203);
    Main_Bus_Write_Word(0x000102, 0xFFFF);
    Main_Bus_Write_Byte(0x000103, 0xFF);
    EXPECT_EQ(Main_Bus_Read_Word(0x000102), 0x0203);
    // Slots 12-19 are unmapped.
    EXPECT_EQ(Main_Bus_Read_Word(0x600000), 0);
    EXPECT_EQ(Main_Bus_Read_Byte(0x9FFFFF), 0);
}

TEST_F(MainBusTest, OddWordAccessesStayInsideTheirBlock)
{
    // Each of these would reach one byte past its block if the word were taken at the odd address.
    EXPECT_EQ(Main_Bus_Read_Word(0x5FFFFF), 0xFEFF);
    Main_Bus_Write_Word(0xFFFFFF, 0xA55A);
    EXPECT_EQ(Main_Bus_Read_Word(0xFFFFFE), 0xA55A);
    Sram_Start = 0x200000;
    Sram_End = 0x20FFFF;
    Sram_Read_Off = 0;
    Main_Bus_Write_Word(0x20FFFF, 0x1234);
    EXPECT_EQ(Main_Bus_Read_Word(0x20FFFF), 0x1234);
    EXPECT_EQ(Sram[0xFFFE], 0x12);
    EXPECT_EQ(Sram[0xFFFF], 0x34);
}

TEST_F(MainBusTest, SramWindowRules)
{
    Sram_Start = 0x200000;
    Sram_End = 0x20FFFF;
    Sram_Read_Off = 0;
    Main_Bus_Write_Word(0x200000, 0xABCD);
    EXPECT_EQ(Sram[0], 0xAB);
    EXPECT_EQ(Sram[1], 0xCD);
    EXPECT_EQ(Main_Bus_Read_Byte(0x200001), 0xCD);
    EXPECT_EQ(Main_Bus_Read_Word(0x200000), 0xABCD);
    // Past the window, slot 4 reads ROM bank 4.
    EXPECT_EQ(Main_Bus_Read_Word(0x210000), 0x0001);

    Sram_Read_Off = 1;
    EXPECT_EQ(Main_Bus_Read_Byte(0x200001), 0);
    EXPECT_EQ(Main_Bus_Read_Word(0x200000), 0);
    Main_Bus_Write_Byte(0x200002, 0x77);  // writes still land
    EXPECT_EQ(Sram[2], 0x77);
    Sram_Read_Off = 0;

    Sram_Writable = 0;
    Main_Bus_Write_Byte(0x200000, 0x11);
    EXPECT_EQ(Sram[0], 0xAB);
    Sram_Writable = 1;
    Sram_Enabled = 0;
    Main_Bus_Write_Byte(0x200000, 0x11);
    EXPECT_EQ(Sram[0], 0xAB);
    EXPECT_EQ(Main_Bus_Read_Byte(0x200000), 0x00);  // ROM offset 0x200000
    Sram_Enabled = 1;

    // A window placed outside slot 4 is written but reads ROM.
    Sram_Start = 0x300000;
    Sram_End = 0x30FFFF;
    Main_Bus_Write_Byte(0x300000, 0x5A);
    EXPECT_EQ(Sram[0], 0x5A);
    EXPECT_EQ(Main_Bus_Read_Byte(0x300000), 0x00);
    EXPECT_EQ(Main_Bus_Read_Byte(0x300003), 0x03);
}

TEST_F(MainBusTest, WorkRamMirrorsEvery64KbThroughTheHandlers)
{
    Main_Bus_Write_Byte(0xE00001, 0x42);
    EXPECT_EQ(Main_Ram[0], 0x42);
    EXPECT_EQ(Main_Bus_Read_Byte(0xFF0001), 0x42);
    Main_Bus_Write_Word(0xF12344, 0xBEEF);
    EXPECT_EQ(Main_Bus_Read_Word(0xFF2344), 0xBEEF);
    EXPECT_EQ(Main_Bus_Read_Byte(0xEE2344), 0xBE);
}

TEST_F(MainBusTest, VdpPortsDecodeOnlyTheirAddresses)
{
    Main_Bus_Write_Word(0xC00004, 0x8144);  // register 1 = 0x44
    EXPECT_EQ(Vdp_State.Registers[1], 0x44u);
    Main_Bus_Write_Byte(0xC00004, 0x81);  // byte writes to the control port do nothing
    Main_Bus_Write_Byte(0xC00005, 0x00);
    Main_Bus_Write_Word(0xC00010, 0x8100);
    Main_Bus_Write_Word(0xC80004, 0x8100);  // no mirrors
    EXPECT_EQ(Vdp_State.Registers[1], 0x44u);

    Vdp_State.Status = 0x3488;
    EXPECT_EQ(Main_Bus_Read_Byte(0xC00004), 0x34);
    // The first read inverted the high byte; the second sees the low byte of that.
    const uint32_t after_first = Vdp_State.Status;
    EXPECT_EQ(Main_Bus_Read_Byte(0xC00005), after_first & 0xFF);
    EXPECT_NE(Vdp_State.Status, after_first);
    EXPECT_EQ(Main_Bus_Read_Byte(0xC00000), 0);
    EXPECT_EQ(Main_Bus_Read_Word(0xC00012), 0);
    EXPECT_EQ(Main_Bus_Read_Word(0xC80004), 0);
}

TEST_F(MainBusTest, GenesisSetCoversItsSlots)
{
    Select_Main68k_Map(CONSOLE_GENESIS);
    EXPECT_EQ(Main_Bus_Read_Word(0x000102), 0x0203);
}

TEST_F(MainBusTest, AddOnCodesRunTheGenesisMapUntilTheAddOnConnects)
{
    for (int console : {int{CONSOLE_32X}, int{CONSOLE_SEGA_CD}, 3}) {
        SCOPED_TRACE(console);
        Select_Main68k_Map(console);
        for (int slot = 0; slot < 32; ++slot)
            EXPECT_EQ(Active_Handler_Set.Read_Byte[slot], Handler_Set_Genesis.Read_Byte[slot]) << slot;
    }
    Select_Main68k_Map(CONSOLE_GENESIS);
}

}  // namespace

namespace {

class FetchRegionTest : public CoreTest {};

TEST_F(FetchRegionTest, RomRegionNeverCoversMemoryOutsideTheImage)
{
    const struct {
        uint32_t rom_size;
        uint32_t fetchable_end;
    } cases[] = {{0, 0}, {2048, 2048}, {0x600000, 0x600000}, {0x700000, 0x600000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rom_size);
        Rom_Size = c.rom_size;
        Reset_Main68k_Console(CONSOLE_GENESIS);
        if (c.fetchable_end) {
            EXPECT_NE(Main68k_Fetch_Word(c.fetchable_end - 2), 0xFFFFFFFFu);
        }
        EXPECT_EQ(Main68k_Fetch_Word(c.fetchable_end), 0xFFFFFFFFu);
        EXPECT_NE(Main68k_Fetch_Word(0xFF0000), 0xFFFFFFFFu);
        EXPECT_NE(Main68k_Fetch_Word(0xEF0000), 0xFFFFFFFFu);
        EXPECT_EQ(Main68k_Fetch_Word(0xE00000), 0xFFFFFFFFu);  // only three RAM mirrors are fetchable
    }
    Rom_Size = 0x100000;
}

}  // namespace
