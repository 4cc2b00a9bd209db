// DMA from 68000 memory, fill and copy, with the line-by-line charges.
#include <gtest/gtest.h>

#include "core/main_bus.h"
#include "media/media.h"
#include "segacd/segacd.h"
#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

// Drives the VDP's DMA as a program would, with register writes and two-word commands through the
// control port, and checks both the data moved and the time charged for it. A transfer moves its
// data at once, while DMA_Lenght keeps the units still to be paid for, which Vdp_Charge_Dma_Line
// works off line by line. Transfers from 68000 memory cost the CPU cycles; fills and copies only
// keep the VDP busy. The Sega CD test changes globals outside the fixture and puts the console
// switch, word RAM mode and PRG bank back at its end.
extern int Console_Sega_Cd_On;
extern uint16_t Cell_Arrange_Table[0x10000];

namespace {

class VdpDma : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset_Vdp_Fixture();
        // With no ROM size set, a test that reads from ROM has to set one itself.
        Rom_Size = 0;
        Register(1, 0x54);  // display, DMA
        Register(15, 2);
    }
    static void Register(uint32_t r, uint32_t v) { Vdp_Write_Control(static_cast<uint16_t>(0x8000 | (r << 8) | v)); }
    // Source a 68000 byte address, length in words, then the command to start it.
    static void Setup_68000_Dma(uint32_t source, uint32_t length)
    {
        Register(19, length & 0xFF);
        Register(20, (length >> 8) & 0xFF);
        // The registers take a word address, hence the shifts start at 1: 0xFF0000 becomes 0x00,
        // 0x80 and 0x7F. The mask on register 23 keeps bit 7 clear, since that bit would select
        // fill or copy.
        Register(21, (source >> 1) & 0xFF);
        Register(22, (source >> 9) & 0xFF);
        Register(23, (source >> 17) & 0x7F);
    }
    // The code is split over both words: its low two bits top the first, the rest goes to bits 4
    // and up of the second. Code 0x21, a VRAM write with the DMA bit, at 0x1000 gives 0x5000 and
    // then 0x0080. The second word starts the transfer.
    static void Command(uint32_t address, uint32_t code)
    {
        Vdp_Write_Control(static_cast<uint16_t>(((code & 3) << 14) | (address & 0x3FFF)));
        Vdp_Write_Control(static_cast<uint16_t>(((code >> 2) << 4) | (address >> 14)));
    }
    // Fill mode with increment 1 and the length, armed by a VRAM write command at address.
    static void Arm_Fill(uint32_t address, uint32_t length)
    {
        Register(15, 1);
        Register(19, length & 0xFF);
        Register(20, (length >> 8) & 0xFF);
        Register(23, 0x80);
        // This only arms the fill; the next data port write supplies the value and runs it.
        Command(address, 0x21);
    }
    // The memories hold 68000 words low byte first, so tests can compare them with Vram words
    // without swapping.
    static void Put_Host_Word(uint8_t* memory, uint32_t offset, uint16_t w)
    {
        memory[offset] = static_cast<uint8_t>(w);
        memory[offset + 1] = static_cast<uint8_t>(w >> 8);
    }
};

TEST_F(VdpDma, RomToVramInActiveH40Lines)
{
    Register(12, 0x81);
    Rom_Size = 0x1000;
    for (uint16_t i = 0; i < 10; ++i) Put_Host_Word(Rom_Buffer, 0x200 + 2 * i, static_cast<uint16_t>(0x1100 + i));
    Setup_68000_Dma(0x200, 10);
    Vdp_State.Scan_Line = 10;
    Command(0x1000, 0x21);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Vram[0x800 + i], 0x1100 + i);
    EXPECT_EQ(Fake_Main68k.consumed_cycles, 488);
    // An active H40 line pays for 9 words, so 10 words use up one whole line of 488 cycles and
    // leave 1 to charge. Dma_Length, a separate field, is already 0 because all the words have
    // moved.
    EXPECT_EQ(Vdp_State.DMA_Lenght, 1u);
    EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_DMA_BUSY);
    EXPECT_EQ(Vdp_State.Address, 0x1014u);
    EXPECT_EQ(Vdp_State.Dma_Source, 0x100u + 10);
    EXPECT_EQ(Vdp_State.Registers[21], 0x00u);  // the registers keep what was written
    EXPECT_EQ(Vdp_State.Dma_Length, 0u);
    // The rest costs its share of a line: 488 * 1 / 9 = 54.
    EXPECT_EQ(Vdp_Charge_Dma_Line(), 54u);
    EXPECT_EQ(Vdp_State.DMA_Lenght, 0u);
    EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_DMA_BUSY);
}

TEST_F(VdpDma, WorkRamSourceWrapsWithin64K)
{
    Put_Host_Word(Main_Ram, 0xFFFE, 0xAAAA);
    Put_Host_Word(Main_Ram, 0x0000, 0xBBBB);
    Setup_68000_Dma(0xFFFFFE, 2);
    Command(0x0000, 0x21);
    EXPECT_EQ(Vram[0], 0xAAAA);
    EXPECT_EQ(Vram[1], 0xBBBB);
}

TEST_F(VdpDma, SegaCdSourcesReadInsideTheirMemories)
{
    Console_Sega_Cd_On = 1;
    Rom_Size = 0x20000;  // the BIOS
    Put_Host_Word(Word_Ram, 0, 0x1234);
    Put_Host_Word(Word_Ram, 2, 0x5678);
    Word_Ram_Mode = 0;
    // Word RAM reads lag the source by one word, so 0x200002 fetches offset 0 first.
    Setup_68000_Dma(0x200002, 2);  // one word behind: word RAM from its first word
    Command(0x0000, 0x21);
    EXPECT_EQ(Vram[0], 0x1234);
    EXPECT_EQ(Vram[1], 0x5678);

    // The last words of the 2M layout, then the wrap to its start.
    Put_Host_Word(Word_Ram, 0x3FFFC, 0x9998);
    Put_Host_Word(Word_Ram, 0x3FFFE, 0x9999);
    // With the lag, this starts at offset 0x3FFFC, and the third word comes from offset 0, still
    // holding 0x1234 from above.
    Setup_68000_Dma(0x23FFFE, 3);
    Command(0x0200, 0x21);
    EXPECT_EQ(Vram[0x100], 0x9998);
    EXPECT_EQ(Vram[0x101], 0x9999);
    EXPECT_EQ(Vram[0x102], 0x1234);

    // 1M cell image: each word through Cell_Arrange_Table.
    Word_Ram_Mode = 3;
    // The lag turns 0x220002 into the first word of the cell image. Its table entry 0xFFFF is a
    // word index, so the data comes from byte 0x1FFFE of the 1M bank.
    Cell_Arrange_Table[0] = 0xFFFF;
    Put_Host_Word(Word_Ram_1M[1], 0x1FFFE, 0x4242);
    Setup_68000_Dma(0x220002, 1);
    Command(0x0300, 0x21);
    EXPECT_EQ(Vram[0x180], 0x4242);

    // PRG RAM through the main CPU's bank.
    Prg_Ram_Bank_Offset = 0x60000;
    Put_Host_Word(Prg_Ram, 0x60000 + 0x1FFFE, 0x1111);
    Put_Host_Word(Prg_Ram, 0, 0x2222);
    // PRG RAM has no such lag: the source maps to 0x60000 + 0x1FFFE, the last word of the 512 KB.
    Setup_68000_Dma(0x03FFFE, 2);
    Command(0x0400, 0x21);
    EXPECT_EQ(Vram[0x200], 0x1111);
    EXPECT_EQ(Vram[0x201], 0x2222);  // wraps within the 512 KB

    // Word RAM given to the sub CPU: nothing moves, the busy bit is set anyway.
    Word_Ram_Mode = 1;
    // Cleared beforehand, so a busy bit left by the earlier transfers cannot satisfy the check.
    Vdp_State.Status &= ~VDP_STATUS_DMA_BUSY;
    Vram[0x280] = 0;
    Setup_68000_Dma(0x200000, 1);
    Command(0x0500, 0x21);
    EXPECT_EQ(Vram[0x280], 0);
    EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_DMA_BUSY);
    Console_Sega_Cd_On = 0;
    Word_Ram_Mode = 0;
    Prg_Ram_Bank_Offset = 0;
}

TEST_F(VdpDma, CramTargetWrapsAtWord63)
{
    Put_Host_Word(Main_Ram, 0, 0x0111);
    Put_Host_Word(Main_Ram, 2, 0x0222);
    Put_Host_Word(Main_Ram, 4, 0x0333);
    Setup_68000_Dma(0xFF0000, 3);
    Command(0x00FE, 0x23);
    EXPECT_EQ(Cram[63], 0x0111);
    EXPECT_EQ(Cram[0], 0x0222);
    EXPECT_EQ(Cram[1], 0x0333);
    // The start address is reduced to 0x7E, but the counter then runs on to 0x84; only the index
    // into Cram wraps.
    EXPECT_EQ(Vdp_State.Address, 0x7Eu + 2 * 3);
    EXPECT_EQ(Vdp_State.Dma_Type, 1u);
    EXPECT_EQ(Vdp_State.Cram_Dirty, 1u);
}

TEST_F(VdpDma, NothingHappensWithoutEnableOrLength)
{
    // A zero length moves nothing here, unlike in a fill, where it counts as 65536.
    Setup_68000_Dma(0xFF0000, 0);
    Command(0x0000, 0x21);
    EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_DMA_BUSY);
    EXPECT_EQ(Vdp_State.Dma_Source, 0xFF0000u >> 1);
    Register(1, 0x44);  // DMA disabled
    Setup_68000_Dma(0xFF0000, 4);
    Command(0x0000, 0x21);
    EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_DMA_BUSY);
    EXPECT_EQ(Vdp_State.Access, 9u);  // the command itself still took effect
}

TEST_F(VdpDma, FillByteOrder)
{
    Arm_Fill(0x1000, 2);
    EXPECT_EQ(Vdp_State.DMA, 5u);
    Vdp_Write_Data_Word(0xAB12);
    EXPECT_EQ(Vram[0x800], 0xABAB);           // 0x1000 got 0x12 first, then 0xAB over it
    // The data write moves the address to 0x1001, and the two filled bytes then land with the low
    // address bit flipped: 0x1001 goes to 0x1000 and 0x1002 to 0x1003. That leaves 0x1002
    // untouched and the address at 0x1003.
    EXPECT_EQ(Vram[0x801] & 0x00FF, 0x00AB);  // byte 0x1003
    EXPECT_EQ(Vram[0x801] & 0xFF00, 0);
    EXPECT_EQ(Vdp_State.Address, 0x1003u);
    EXPECT_EQ(Vdp_State.DMA, 0u);
    EXPECT_EQ(Vdp_State.Dma_Type, 2u);
    EXPECT_EQ(Fake_Main68k.consumed_cycles, 0);
}

TEST_F(VdpDma, FillByteWriteAndZeroLength)
{
    Arm_Fill(0x0000, 0);
    Vdp_Write_Data_Byte(0x5A);
    for (int i = 0; i < 0x8000; ++i) ASSERT_EQ(Vram[i], 0x5A5A) << i;
    // All 65536 bytes are filled, but the charge is held at 0xFFFF.
    EXPECT_EQ(Vdp_State.DMA_Lenght, 0xFFFFu);
}

TEST_F(VdpDma, CopyMovesHostBytes)
{
    Register(15, 1);
    Vram[0] = 0x00CD;  // VDP byte 0x0001 is 0xCD
    Register(19, 1);
    Register(20, 0);
    Register(21, 0);
    Register(22, 0);
    Register(23, 0xC0);
    Command(0x0100, 0x30);
    // The copy takes the low byte of the host word, although VDP byte 0 is the high one. Going by
    // VDP byte order, it would have moved 0x00.
    EXPECT_EQ(Vram[0x80], 0x00CD);
    EXPECT_EQ(Vdp_State.Address, 0x101u);
    EXPECT_EQ(Vdp_State.Dma_Type, 3u);
    EXPECT_EQ(Fake_Main68k.consumed_cycles, 0);
}

TEST_F(VdpDma, FillChargesByBlankLines)
{
    Register(12, 0x81);
    Arm_Fill(0x0000, 1000);
    Vdp_Write_Data_Word(0);
    Vdp_State.Scan_Line = 230;  // blank
    int lines = 0;
    while (Vdp_State.DMA_Lenght != 0) {
        EXPECT_EQ(Vdp_Charge_Dma_Line(), 0u);
        ++lines;
    }
    // A blank H40 line pays for 204 fill bytes; four lines cover 816, so the fifth finishes the
    // 1000.
    EXPECT_EQ(lines, 5);
    EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_DMA_BUSY);
}

TEST_F(VdpDma, UnitsPerLineTable)
{
    struct Case {
        uint32_t type;
        bool h40;
        bool active;
        uint32_t units;
    } cases[] = {
        {0, false, false, 83},  {0, true, false, 102}, {0, false, true, 8},   {0, true, true, 9},
        {1, false, false, 167}, {1, true, true, 18},   {2, true, false, 204}, {2, false, true, 15},
        {3, true, false, 102},  {3, false, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.h40 << " " << c.active);
        Vdp_Write_Register(12, c.h40 ? 1 : 0);
        Vdp_State.Scan_Line = c.active ? 0 : 230;
        Vdp_State.Dma_Type = c.type;
        // The charge state is set directly, without a transfer. 1000 exceeds the largest allowance
        // of 204, so the difference is always a full line's units.
        Vdp_State.DMA_Lenght = 1000;
        Vdp_Charge_Dma_Line();
        EXPECT_EQ(1000 - Vdp_State.DMA_Lenght, c.units);
    }
    // Display off: every line counts as blank.
    Vdp_Write_Register(1, 0x10);
    Vdp_Write_Register(12, 0);
    Vdp_State.Scan_Line = 0;
    Vdp_State.Dma_Type = 0;
    Vdp_State.DMA_Lenght = 1000;
    // More than 83 units are owed, so the CPU loses the entire line.
    EXPECT_EQ(Vdp_Charge_Dma_Line(), 488u);
    EXPECT_EQ(Vdp_State.DMA_Lenght, 1000u - 83);
}

}  // namespace
