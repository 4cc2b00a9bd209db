// The Z80's address map as the Z80 core and the debugger reach it.
#include "core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

namespace {

class Z80MapTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Start_Test_Cartridge({}, header);
    }
    // Takes the path of the Z80 core: the high address byte picks a handler from the page table,
    // and the handler gets the full address. The Z80_Bus functions used elsewhere in these tests
    // are the other way into the same map.
    static uint8_t page_read(uint32_t address) { return Z80_Context.Read_Byte[address >> 8](address); }
    static void page_write(uint32_t address, uint32_t data) { Z80_Context.Write_Byte[address >> 8](address, data); }
    RomHeader header;
};

TEST_F(Z80MapTest, RamMirrorsAndWordsWrapInside)
{
    Z80_Ram[5] = 0xA5;
    EXPECT_EQ(Z80_Bus_Read_Byte(0x2005), 0xA5);
    Z80_Bus_Write_Byte(0x3FFF, 0x3C);
    EXPECT_EQ(Z80_Ram[0x1FFF], 0x3C);
    Z80_Ram[0] = 0x12;
    EXPECT_EQ(Z80_Bus_Read_Word(0x1FFF), 0x123C);  // high byte from 0x0000
    // The 8 KB of RAM repeats, so 0x3FFF is offset 0x1FFF. The low byte 0xEF goes there and the
    // high byte 0xBE wraps to offset 0.
    Z80_Bus_Write_Word(0x3FFF, 0xBEEF);
    EXPECT_EQ(Z80_Ram[0x1FFF], 0xEF);
    EXPECT_EQ(Z80_Ram[0x0000], 0xBE);
    // Fetch reaches the RAM through both 8 KB halves.
    EXPECT_EQ(Z80_Context.Fetch_Base[0x20][0x05], Z80_Ram[5]);
    EXPECT_EQ(Z80_Context.Fetch_Base[0x3F][0xFF], 0xEF);
}

TEST_F(Z80MapTest, BankRegisterShiftsInOneBitPerWrite)
{
    Main_Ram[0x8000] = 0x77;  // 68000 0xFF8001
    EXPECT_EQ(page_read(0x8001), 0x77);
    // The bank register holds nine bits, 68000 address bits 15 to 23, so nine writes replace it
    // completely.
    for (int i = 0; i < 9; ++i) page_write(0x6000, 0);
    EXPECT_EQ(Z80_Bank_Base, 0u);
    EXPECT_EQ(page_read(0x8102), 0x02);  // ROM byte 0x102
    // The first bit written ends up lowest. The ones land in bits 16, 21 and 23: 0x010000 +
    // 0x200000 + 0x800000 = 0xA10000.
    for (uint32_t bit : {0, 1, 0, 0, 0, 0, 1, 0, 1}) page_write(0x6000, bit);
    EXPECT_EQ(Z80_Bank_Base, 0xA10000u);
    // A write to page 0x61 must not shift the register. The word write to page 0x60 does: 0xA10000
    // moves right to 0x508000, and the new 1 enters at bit 23, giving 0xD08000.
    page_write(0x6100, 1);
    EXPECT_EQ(Z80_Bank_Base, 0xA10000u);
    Z80_Context.Write_Word[0x60](0x60FF, 0x0001);  // word writes take the low byte's bit
    EXPECT_EQ(Z80_Bank_Base, 0xD08000u);
    EXPECT_EQ(page_read(0x6000), 0);
    EXPECT_EQ(Z80_Context.Read_Word[0x60](0x6000), 0);
    Reset_Z80_System();
    EXPECT_EQ(Z80_Bank_Base, 0xFF8000u);
}

TEST_F(Z80MapTest, WindowWordAtTheTopTakesItsSecondByteBeyondTheWindow)
{
    Main_Ram[0xFFFE] = 0x5C;  // 68000 0xFFFFFF
    const uint16_t word = Z80_Context.Read_Word[0xFF](0xFFFF);
    EXPECT_EQ(word & 0xFF, 0x5C);
    EXPECT_EQ(word >> 8, 0x00);  // ROM byte 0 at 68000 0x1000000 & 0xFFFFFF
    // The low byte 0x12 goes to 68000 address 0xFF8010 and the high byte to 0xFF8011. Main RAM is
    // held with the bytes of a word swapped, so they appear at indexes 0x8011 and 0x8010.
    Z80_Context.Write_Word[0x80](0x8010, 0x3412);
    EXPECT_EQ(Main_Ram[0x8011], 0x12);
    EXPECT_EQ(Main_Ram[0x8010], 0x34);
}

TEST_F(Z80MapTest, VdpAreaReachesOnlyStatusCountersDataAndPsg)
{
    Vdp_State.Status = 0x3488;
    EXPECT_EQ(page_read(0x7F04), 0x34);
    EXPECT_EQ(page_read(0x7F05), Vdp_State.Status & 0xFF);  // a second status read
    EXPECT_EQ(page_read(0x7F00), 0);
    // Saved first, because the read itself changes the status.
    const uint32_t before = Vdp_State.Status;
    EXPECT_EQ(Z80_Bus_Read_Byte(0x7F06), (before >> 8) & 0xFF);
    EXPECT_NE(Vdp_State.Status, before);  // the debugger's read is a status read too

    // Register 1 gets a known value first. The bytes 0x81 and 0x00 written next would set it to 0
    // if they reached the control port.
    Vdp_Write_Register(1, 0x44);
    page_write(0x7F04, 0x81);
    page_write(0x7F05, 0x00);
    EXPECT_EQ(Vdp_State.Registers[1], 0x44u);  // the control port is out of reach

    Vdp_Write_Control(0x4000);  // VRAM write at 0
    Vdp_Write_Control(0x0000);
    page_write(0x7000, 0x12);
    // A byte written to the data port fills both halves of the VRAM word.
    EXPECT_EQ(Vram[0], 0x1212);
}

TEST_F(Z80MapTest, SlotTablesMatchThePageTables)
{
    // Pages below 0x40 are RAM and are left out. A slot covers 16 pages, or 4 KB, so page 0x7F
    // must agree with slot 7.
    for (uint32_t page = 0x40; page < 0x100; ++page) {
        EXPECT_EQ(Z80_Context.Read_Byte[page], Z80_Read_Byte_Slots[page >> 4]) << page;
        EXPECT_EQ(Z80_Context.Read_Word[page], Z80_Read_Word_Slots[page >> 4]) << page;
        EXPECT_EQ(Z80_Context.Write_Byte[page], Z80_Write_Byte_Slots[page >> 4]) << page;
        EXPECT_EQ(Z80_Context.Write_Word[page], Z80_Write_Word_Slots[page >> 4]) << page;
    }
    EXPECT_EQ(Z80_Read_Byte_Slots[4], Z80_Read_Byte_Slots[5]);
    EXPECT_EQ(Z80_Bus_Read_Byte(0x4000), Z80_Bus_Read_Byte(0x4003));
}

}  // namespace
