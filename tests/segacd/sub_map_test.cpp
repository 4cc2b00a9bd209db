// The sub 68000's map: PRG RAM's write protection, word RAM by mode, backup RAM, the PCM
// windows, and the gate array's sub-side registers with their interrupts.
#include "tests/segacd/segacd_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"

namespace {

// Drives the sub CPU's bus with byte and word accesses and compares what lands in the emulator's
// global state, or plants state there and reads it back through the bus. The fixture resets the
// add-on and clears the pending interrupts before each test, so a level seen by sub_pending was
// raised by the test itself. Many checks pair a byte access with a word access to the same
// register, because the two do not store the same bits. Expected values follow from the address
// arithmetic and masks of each window.
bool sub_pending(int level) { return Sub68k_Context.Interrupts[0] & (1u << level); }

class SegaCdSubMap : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        // Comes after the reset, so a request left pending by it or by an earlier test cannot pass
        // for one raised here.
        Sub68k_Context.Interrupts[0] = 0;
    }
};

TEST_F(SegaCdSubMap, WriteProtectionDropsWritesBelowItsSize)
{
    // The protected size counts in units of 0x100 bytes: 2 puts the border at 0x200, so 0x1FF is
    // dropped and 0x200 is stored.
    Gate_Array.Write_Protect = 2;
    struct Case {
        uint32_t address;
        bool word;
        bool stored;
    } cases[] = {
        {0x0001FF, false, false}, {0x000200, false, true}, {0x0001FE, true, false},
        {0x000200, true, true},   {0x000201, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Address 0x200 occurs in two cases. Without the clearing, a byte stored by the first
        // would make the second pass.
        std::memset(Prg_Ram, 0, 0x400);
        if (c.word)
            Sub_Bus_Write_Word(c.address, 0xA5A5);
        else
            Sub_Bus_Write_Byte(c.address, 0xA5);
        // Both halves of the word pattern are 0xA5, so one byte read judges word and byte cases
        // alike.
        EXPECT_EQ(Sub_Bus_Read_Byte(c.address) == 0xA5, c.stored);
    }
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8002), 2);
    Sub_Bus_Write_Byte(0xFF8002, 9);
    EXPECT_EQ(Gate_Array.Write_Protect, 2u) << "the protection is the main CPU's to set";
}

TEST_F(SegaCdSubMap, WordRamByModeAndTheDotImage)
{
    Sub_Bus_Write_Word(0x080010, 0x1234);
    EXPECT_EQ(Read_Host_Word(Word_Ram, 0x10), 0x1234) << "mode 0 does not block the sub CPU";
    EXPECT_EQ(Sub_Bus_Read_Word(0x0C0000), 0);
    Sub_Bus_Write_Word(0x0C0000, 0x5555);
    EXPECT_EQ(Read_Host_Word(Word_Ram_1M[0], 0), 0) << "nothing at 0x0C0000 in 2M";
    for (uint32_t mode : {2u, 3u}) {
        SCOPED_TRACE(mode);
        Word_Ram_Mode = mode;
        // The sub CPU has bank 1 in mode 2 and bank 0 in mode 3; the main CPU sees the other one.
        uint8_t* bank = Word_Ram_1M[mode == 2 ? 1 : 0];
        Sub_Bus_Write_Word(0x0C0010, 0xABCD);
        EXPECT_EQ(Read_Host_Word(bank, 0x10), 0xABCD);
        // In the dot image each address shows one nibble, so offset 0x20 is byte 0x20 / 2 = 0x10
        // of the bank. The 0xABCD stored there reads as 0x0A, 0x0B, 0x0C, 0x0D at successive
        // addresses.
        EXPECT_EQ(Sub_Bus_Read_Byte(0x080020), 0x0A) << "dot 0x20: the high nibble of byte 0x10";
        EXPECT_EQ(Sub_Bus_Read_Byte(0x080021), 0x0B);
        EXPECT_EQ(Sub_Bus_Read_Word(0x080022), 0x0C0D);
    }
}

TEST_F(SegaCdSubMap, BackupRamHoldsOneByteAWordAndItsLastWordStopsThere)
{
    Sub_Bus_Write_Word(0xFE0010, 0x1122);
    // Offset 0x10 / 2 gives cell 8. The word's low byte goes there and its high byte to the next
    // cell, 9.
    EXPECT_EQ(Backup_Ram[8], 0x22);
    EXPECT_EQ(Backup_Ram[9], 0x11);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFE0011), 0x22) << "both bytes of a word address one cell";
    EXPECT_EQ(Sub_Bus_Read_Word(0xFE0010), 0x1122);
    Backup_Ram[0x1FFF] = 0x77;
    // Offset 0x3FFE / 2 is cell 0x1FFF, the last one. The high byte would need cell 0x2000, so it
    // reads as 0 and is dropped by the write below.
    EXPECT_EQ(Sub_Bus_Read_Word(0xFE3FFE), 0x0077) << "no cell after the last";
    Sub_Bus_Write_Word(0xFE3FFE, 0x9988);
    EXPECT_EQ(Backup_Ram[0x1FFF], 0x88);
}

TEST_F(SegaCdSubMap, ThePcmWindowsShowWaveRamThroughTheBankAndTheChannelsPlayAddresses)
{
    Pcm.Bank = 0x3000;
    Sub_Bus_Write_Word(0xFF2004, 0x1234);
    // Wave RAM shows one byte per word: offset 4 / 2 = 2, added to the bank's 0x3000, gives
    // 0x3002.
    EXPECT_EQ(Pcm_Wave_Ram[0x3002], 0x34) << "the low byte of the word";
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF2004), 0x0034);
    // The play address has 11 fraction bits below its whole part. The window shows only the whole
    // part, 0x1234, low byte first and then the high byte at the next odd address.
    Pcm.Channel[1].Addr = 0x1234u << 11;
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF0025), 0x34);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF0027), 0x12);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF0045), 0x34) << "repeating every 32 bytes";
    // Pcm is a global, so the bank and channel address set here are put back to their initial
    // values for later tests.
    Pcm = PcmState{};
}

TEST_F(SegaCdSubMap, TheCommFlagsAndWords)
{
    Sub_Bus_Write_Byte(0xFF800E, 0x81);
    // A byte write to the even address is the odd case: 0x81 is 1000 0001, and its lowest bit
    // moves to the top to give 1100 0000. The word and odd-byte writes below store their value
    // unrotated.
    EXPECT_EQ(Sega_Cd_Regs.Comm_Flag_Sub, 0xC0) << "rotated right by one bit";
    Sub_Bus_Write_Word(0xFF800E, 0x1234);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Flag_Sub, 0x34);
    Sub_Bus_Write_Byte(0xFF800F, 0x07);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Flag_Sub, 0x07);
    Sega_Cd_Regs.Comm_Flag_Main = 0x42;
    // The main CPU's flags come back in the high byte and the sub CPU's in the low byte.
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF800E), 0x4207);
    Sega_Cd_Regs.Comm_Command[2] = 0xCAFE;
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8014), 0xCAFE);
    Sub_Bus_Write_Word(0xFF8014, 0);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Command[2], 0xCAFE) << "the command words are the main CPU's";
    Sub_Bus_Write_Byte(0xFF8023, 0x5A);
    // Offset 0x23 lies in the second status word, from 0x22, and an odd address is that word's low
    // byte.
    EXPECT_EQ(Sega_Cd_Regs.Comm_Status[1], 0x005A);
}

TEST_F(SegaCdSubMap, TheTimerStopwatchLedsAndFont)
{
    Sub_Bus_Write_Byte(0xFF8031, 0x10);
    // The counter is held with 16 fraction bits: 0x10 << 16 is 0x100000.
    EXPECT_EQ(Gate_Array.Timer, 0x100000u);
    EXPECT_EQ(Gate_Array.Timer_Reload, 0x100000u);
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8030), 0x0010);
    Sub_Bus_Write_Word(0xFF8030, 0x1220);
    EXPECT_EQ(Gate_Array.Timer_Reload, 0x200000u) << "a word write takes its low byte";
    Sega_Cd_Regs.Stopwatch = 0x0123FFFF;
    // Only the part above the low 16 bits is visible. The write that follows clears the hidden
    // 0xFFFF as well.
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF800C), 0x0123);
    Sub_Bus_Write_Byte(0xFF800D, 0);
    EXPECT_EQ(Sega_Cd_Regs.Stopwatch, 0u);
    Sub_Bus_Write_Word(0xFF8000, 0x0300);
    EXPECT_EQ(Gate_Array.Reset_Led, 3u);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8001), 1);

    Sub_Bus_Write_Byte(0xFF804D, 0x5A);  // background 0xA, foreground 5
    // Each set bit becomes a foreground nibble, 5, and each clear bit a background nibble, 0xA.
    // The top bits 1011 therefore read as 5, A, 5, 5.
    Sub_Bus_Write_Word(0xFF804E, 0b1011'0000'0000'0001);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF804D), 0x5A);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8050), 0x5A) << "bits 15 and 14";
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8050), 0x5A55) << "bits 15 down to 12, the highest nibble first";
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8057), 0xA5) << "bits 1 and 0";
}

TEST_F(SegaCdSubMap, HockAndTheLevelFourMaskReportTheDrivesStatus)
{
    Sega_Cd_Regs.Cdd_Response[0] = 0x0400;
    // Mask bit n enables level n, so 0x10 is level 4.
    Gate_Array.Int_Mask = 0x10;
    Sub_Bus_Write_Byte(0xFF8037, 0x04);
    EXPECT_TRUE(sub_pending(4)) << "one report as HOCK is set";
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Status[0], 0x04);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8037), 0x04);
    Sub68k_Context.Interrupts[0] = 0;
    Sub_Bus_Write_Byte(0xFF8037, 0x00);
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_HOCK, CDD_CONTROL_HOCK) << "never cleared here";
    EXPECT_FALSE(sub_pending(4));

    // Set directly, not through the register, so that the write below turns bit 4 from 0 to 1
    // while HOCK is still held.
    Gate_Array.Int_Mask = 0;
    Sub_Bus_Write_Byte(0xFF8033, 0x10);
    EXPECT_TRUE(sub_pending(4)) << "level 4 enabled while HOCK is held";
    Sub68k_Context.Interrupts[0] = 0;
    // Makes sure HOCK is held, so the missing interrupt can only be due to the mask not changing.
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_HOCK;
    Sub_Bus_Write_Byte(0xFF8033, 0x10);
    EXPECT_FALSE(sub_pending(4)) << "the same mask again";
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8033), 0x10);
}

TEST_F(SegaCdSubMap, TheGraphicsRegistersKeepTheirBits)
{
    Cd_Gfx.Stamp_Size = CD_GFX_BUSY;
    Sub_Bus_Write_Byte(0xFF8059, 0xFF);
    EXPECT_EQ(Cd_Gfx.Stamp_Size, CD_GFX_BUSY | 7) << "a byte write keeps busy";
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8058), 0x80);
    // Bit 15 is written as 1 here, yet busy ends up clear: the bit is not taken from the written
    // value.
    Sub_Bus_Write_Word(0xFF8058, 0x8007);
    EXPECT_EQ(Cd_Gfx.Stamp_Size, 7u) << "a word write clears it";
    struct Case {
        uint32_t address;
        bool word;
        uint32_t value;
        const uint32_t* field;
        uint32_t stored;
    } cases[] = {
        {0xFF805A, false, 0x12, &Cd_Gfx.Stamp_Map_Base, 0x1200},
        {0xFF805A, true, 0x1234, &Cd_Gfx.Stamp_Map_Base, 0x1220},
        {0xFF805D, false, 0xFF, &Cd_Gfx.Image_V_Cells, 0x1F},
        {0xFF805F, false, 0x1F, &Cd_Gfx.Image_Start, 0x1F18},
        {0xFF8061, false, 0xFF, &Cd_Gfx.Image_Offset, 0x3F},
        {0xFF8063, false, 0x81, &Cd_Gfx.Image_H_Dots, 0x181},
        {0xFF8064, false, 0x77, &Cd_Gfx.Image_V_Dots, 0x77},
        {0xFF8066, true, 0x1235, &Cd_Gfx.Trace_Base, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        if (c.word)
            Sub_Bus_Write_Word(c.address, c.value);
        else
            Sub_Bus_Write_Byte(c.address, c.value);
        EXPECT_EQ(*c.field, c.stored);
    }
}

TEST_F(SegaCdSubMap, TheControllersModeRegisterAndItsRegisterFile)
{
    Sega_Cd_Regs.Cdc_Mode = 0xC000;
    Sega_Cd_Regs.Cdc_Dma_Address = 0x1234;
    Sub_Bus_Write_Byte(0xFF8004, 0xFF);
    // Only the low three bits of the byte, 7, enter the high half. The write also zeroes the DMA
    // address.
    EXPECT_EQ(Sega_Cd_Regs.Cdc_Mode, 0xC700u) << "the destination, DSR and EDT kept";
    EXPECT_EQ(Sega_Cd_Regs.Cdc_Dma_Address, 0u);
    Sub_Bus_Write_Word(0xFF8004, 0xFFFF);
    EXPECT_EQ(Sega_Cd_Regs.Cdc_Mode, 0xC70Fu);
    Sub_Bus_Write_Word(0xFF800A, 0xBEEF);
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF800A), 0xBEEF);
    // The register index through 0xFF8005, the register through 0xFF8007.
    Cdc.DBC = 0x1234;
    // Only the low nibble selects a register, so 0xF2 gives index 2, the low byte of DBC.
    Sub_Bus_Write_Byte(0xFF8005, 0xF2);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8005), 0x02);
    EXPECT_EQ(Sub_Bus_Peek_Word(0xFF8006), 0x0034) << "a peek leaves the index";
    // A real read moves the index on: this one takes register 2 and steps to 3, the next takes
    // DBC's high byte 0x12 and steps to 4. The order of these reads therefore matters.
    EXPECT_EQ(Sub_Bus_Read_Word(0xFF8006), 0x0034);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8007), 0x12);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8005), 0x04);
}

}  // namespace
