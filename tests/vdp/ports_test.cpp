// Data and control ports, status toggles, counters and the interrupt sequence.
#include <gtest/gtest.h>

#include "m68k/m68k.h"
#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

// Together with Fake_Main68k.cycle_count this places a counter read within a line: the line ends
// at the target and starts 488 cycles before it.
extern uint32_t Main68k_Line_Target;

namespace {

class VdpPorts : public ::testing::Test {
protected:
    void SetUp() override { Reset_Vdp_Fixture(); }
    // Sends both words of a command. No first word may be pending, or the port would take this
    // first word as the second half of the earlier command.
    static void Command(uint16_t first, uint16_t second)
    {
        Vdp_Write_Control(first);
        Vdp_Write_Control(second);
    }
    // Builds the register write word, so Register(15, 2) sends 0x8F02. It too counts as a register
    // write only when no first word is pending.
    static void Register(uint32_t r, uint32_t v) { Vdp_Write_Control(static_cast<uint16_t>(0x8000 | (r << 8) | v)); }
};

TEST_F(VdpPorts, StatusHighByteTogglesAndDisplayOffShowsVBlank)
{
    // Each read flips the whole high byte for the next one: 0x02, then 0xFD, then 0x02 again.
    EXPECT_EQ(Vdp_Read_Status(), 0x0208);  // display off forces bit 3
    EXPECT_EQ(Vdp_Read_Status(), 0xFD08);
    Register(1, 0x40);
    EXPECT_EQ(Vdp_Read_Status(), 0x0200);
}

TEST_F(VdpPorts, StatusReadClearsSpriteBitsAndVInterruptOutsideVBlank)
{
    // The display is switched on because bit 3 would otherwise be forced in the value read, hiding
    // the difference between the two cases.
    Register(1, 0x40);
    Vdp_State.Status = 0x02E8;  // V-blank, collision, overflow, V-interrupt
    // The read returns the bits as they were and clears them afterwards: 0xE8 loses 0x60 and
    // leaves 0x88.
    EXPECT_EQ(Vdp_Read_Status(), 0x02E8);
    EXPECT_EQ(Vdp_State.Status, 0xFD88u);  // bit 7 survives while bit 3 stays set
    Vdp_State.Status = 0x0280;
    EXPECT_EQ(Vdp_Read_Status(), 0x0280);
    EXPECT_EQ(Vdp_State.Status, 0xFD00u);
}

TEST_F(VdpPorts, DataWrites)
{
    Register(15, 2);
    Command(0x4101, 0x0000);  // VRAM write at 0x0101
    EXPECT_EQ(Vdp_State.Access, 9u);
    // A byte fills both halves of the word, and the odd address 0x101 lands on the word at 0x100.
    // The increment is added to the unrounded address, giving 0x103.
    Vdp_Write_Data_Byte(0x12);
    EXPECT_EQ(Vram[0x100 / 2], 0x1212);
    EXPECT_EQ(Vdp_State.Address, 0x0103u);
    Vdp_Write_Data_Word(0xABCD);  // odd address: bytes swapped, stored at 0x0102
    EXPECT_EQ(Vram[0x102 / 2], 0xCDAB);

    Command(0xC000 | 0x0040, 0x0000);  // CRAM write at 0x40 (word 32)
    Vdp_Write_Data_Word(0xFFFF);
    EXPECT_EQ(Cram[32], 0xFFFF);  // all 16 bits kept
    Command(0xC000, 0x0002);      // CRAM write at 0x8000: & 0x7E lands on word 0
    Vdp_State.Address = 0x80;
    Vdp_Write_Data_Word(0x0123);
    EXPECT_EQ(Cram[0], 0x0123);

    Command(0x4000 | 0x007E, 0x0010);  // VSRAM write at 0x7E (word 63)
    EXPECT_EQ(Vdp_State.Access, 11u);
    Vdp_Write_Data_Word(0xF00D);
    EXPECT_EQ(Vsram[63], 0xF00D);
}

TEST_F(VdpPorts, IncrementZeroKeepsTheAddress)
{
    // Register 15 is not written here; the test relies on the fixture leaving it 0. All three
    // words go to byte address 0x200, so the last one remains.
    Command(0x4200, 0x0000);
    for (uint16_t w = 1; w <= 3; ++w) Vdp_Write_Data_Word(w);
    EXPECT_EQ(Vram[0x100], 3);
    EXPECT_EQ(Vdp_State.Address, 0x0200u);
}

TEST_F(VdpPorts, LoneFirstWordsReuseThePreviousCommand)
{
    Command(0x4000, 0x0003);
    EXPECT_EQ(Vdp_State.Address, 0xC000u);
    EXPECT_EQ(Vdp_State.Access, 9u);
    // A first word takes effect at once: it replaces the low 14 address bits and keeps the top two
    // from the last command, so 0xC000 becomes 0xC010.
    Vdp_Write_Control(0x4010);
    EXPECT_EQ(Vdp_State.Flag, 1u);
    EXPECT_EQ(Vdp_State.Address, 0xC010u);
    EXPECT_EQ(Vdp_State.Access, 9u);
    Vdp_Write_Data_Word(0);  // a data access cancels the pending second word
    Vdp_Write_Control(0xC000);
    EXPECT_EQ(Vdp_State.Access, 10u);
    EXPECT_EQ(Vdp_State.Address, 0xC000u);
}

TEST_F(VdpPorts, SecondWordWithRegisterBitsIsNotARegisterWrite)
{
    Vdp_Write_Control(0x4000);
    Vdp_Write_Control(0x8F02);  // looks like register 15 = 2
    EXPECT_EQ(Vdp_State.Registers[15], 0u);
    EXPECT_EQ(Vdp_State.Flag, 0u);
    // The low two bits of the second word are address bits 14 and 15, so the 2 in 0x8F02 gives
    // 0x8000.
    EXPECT_EQ(Vdp_State.Address, 0x8000u);
    EXPECT_EQ(Vdp_State.Access, 9u);  // code 0x01: the first word's VRAM write
}

TEST_F(VdpPorts, RegisterWriteResetsAccessAndAddress)
{
    Command(0x4123, 0x0000);
    // The register write discards the address set up before it, which is why the tests here set
    // register 15 first and send the command afterwards.
    Register(15, 2);
    EXPECT_EQ(Vdp_State.Access, 5u);
    EXPECT_EQ(Vdp_State.Address, 0u);
    EXPECT_EQ(Vdp_State.Registers[15], 2u);
}

TEST_F(VdpPorts, DataReads)
{
    Register(15, 2);
    Vram[0x10] = 0xBEEF;
    Command(0x0021, 0x0000);  // VRAM read at 0x21: word at 0x20, never swapped
    EXPECT_EQ(Vdp_Read_Data(), 0xBEEF);
    EXPECT_EQ(Vdp_State.Address, 0x23u);
    Cram[1] = 0x0E0E;
    // Bits 4 and up of the second word carry the rest of the access code: 0x20 selects a CRAM
    // read, 0x10 below a VSRAM read.
    Command(0x0082, 0x0020);  // CRAM read at 0x82 -> word 1
    EXPECT_EQ(Vdp_Read_Data(), 0x0E0E);
    Vsram[2] = 0x0155;
    Command(0x0004, 0x0010);  // VSRAM read at 4 -> word 2
    EXPECT_EQ(Vdp_Read_Data(), 0x0155);
    Command(0x4000, 0x0000);  // a write code: reads give 0, the address stays
    EXPECT_EQ(Vdp_Read_Data(), 0);
    EXPECT_EQ(Vdp_State.Address, 0u);
}

TEST_F(VdpPorts, HCounterAtTheStartOfALine)
{
    // With the target at the end of the fifth line, 488 * 4 cycles is position 0 of that line and
    // 244 more is its middle.
    Main68k_Line_Target = 488 * 5;
    Fake_Main68k.cycle_count = 488 * 4;
    EXPECT_EQ(Vdp_Read_H_Counter(), 0xE8);
    Register(12, 0x81);
    EXPECT_EQ(Vdp_Read_H_Counter(), 0xE4);
    Fake_Main68k.cycle_count = 488 * 4 + 244;
    EXPECT_EQ(Vdp_Read_H_Counter(), 0x4A);
}

TEST_F(VdpPorts, VCounterSteps)
{
    // Late in a line the counter already shows the next one, so 0xEA at cycle 470 counts as 0xEB
    // and jumps back to 0xE5. In interlace the line is doubled and bit 8 moves to bit 0: 0x80
    // becomes 0x100 and reads as 0x01.
    struct Case {
        const char* why;
        bool pal;
        uint32_t reg12;
        uint32_t line;
        uint32_t cycles_in;
        uint8_t v;
    } cases[] = {
        {"NTSC early line 0xEA", false, 0, 0xEA, 0, 0xEA},
        {"NTSC early line 0xEB jumps back", false, 0, 0xEB, 0, 0xE5},
        {"NTSC late in 0xEA counts the next line", false, 0, 0xEA, 470, 0xE5},
        {"PAL early line 0x103", true, 0, 0x103, 0, 0xCB},
        {"PAL early line 0x102", true, 0, 0x102, 0, 0x02},
        {"interlace line 0x10", false, 2, 0x10, 0, 0x20},
        {"interlace line 0x80 rotates bit 7", false, 2, 0x80, 0, 0x01},
        {"H40 late in line 5", false, 0x81, 5, 470, 6},
        {"H40 before the threshold", false, 0x81, 5, 100, 5},
    };
    Main68k_Line_Target = 488;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Vdp_State.Status = c.pal ? 1 : 0;
        Vdp_Write_Register(12, c.reg12);
        Vdp_State.Scan_Line = c.line;
        Fake_Main68k.cycle_count = c.cycles_in;
        EXPECT_EQ(Vdp_Read_V_Counter(), c.v);
    }
}

TEST_F(VdpPorts, VInterruptThenHInterrupt)
{
    Register(0, 0x10);
    Register(1, 0x20);
    EXPECT_TRUE(Fake_Main68k.raised_levels.empty());
    // Bit 3 is the V interrupt (level 6, enabled by 0x20 in register 1), bit 2 the H interrupt
    // (level 4, enabled by 0x10 in register 0).
    Vdp_State.Pending_Interrupts = 0x0C;
    Vdp_Update_Main68k_Irq();
    ASSERT_EQ(Fake_Main68k.raised_levels.size(), 1u);
    EXPECT_EQ(Fake_Main68k.raised_levels[0], 6);
    // Acknowledging returns the level still waiting: the V interrupt is dropped and the H
    // interrupt's 4 comes back, then 0 when nothing is left.
    EXPECT_EQ(Vdp_Acknowledge_Interrupt(), 4);
    EXPECT_EQ(Vdp_State.Pending_Interrupts, 4u);
    EXPECT_EQ(Vdp_Acknowledge_Interrupt(), 0);
    EXPECT_EQ(Vdp_State.Pending_Interrupts, 0u);
}

TEST_F(VdpPorts, HInterruptWithVDisabledClearsEverything)
{
    Register(0, 0x10);
    Vdp_State.Pending_Interrupts = 0x0C;
    Vdp_Update_Main68k_Irq();
    EXPECT_EQ(Fake_Main68k.raised_levels.back(), 4);
    // Only the H interrupt was raised, yet the pending V bit goes with it, so no V interrupt from
    // before is left to be raised later.
    EXPECT_EQ(Vdp_Acknowledge_Interrupt(), 0);
    EXPECT_EQ(Vdp_State.Pending_Interrupts, 0u);
}

TEST_F(VdpPorts, RegisterWritesRaiseAndLowerTheLine)
{
    Main68k_Context.Interrupts[0] = 0x86;  // a high flag bit that must survive
    Vdp_State.Pending_Interrupts = 0x08;
    Register(1, 0x00);
    // The pending bit stays set while the interrupt is disabled; only the level in the low bits
    // drops, and enabling it brings level 6 back.
    EXPECT_EQ(Main68k_Context.Interrupts[0], 0x80);
    Register(1, 0x20);
    EXPECT_EQ(Main68k_Context.Interrupts[0], 0x86);
}

}  // namespace
