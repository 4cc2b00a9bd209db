// The main 68000's side of the Sega CD: its handler set and fetch windows, the BIOS and PRG-RAM
// window, word RAM by mode with the cell image, the RAM cartridge, the gate array's registers
// and the Genesis I/O registers the set shares.
#include "tests/segacd/segacd_fixture.h"

#include "core/cartridge.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"

#include <vector>

namespace {

// Bit n stands for level n, so level 2 is 0x04.
bool sub_pending(int level) { return Sub68k_Context.Interrupts[0] & (1u << level); }

// The cell image's byte address within the bank for main address a, from the written table
// of ranges, evaluated afresh for every address.
uint32_t cell_image_byte(uint32_t a)
{
    // Each range is rearranged within itself: base is first less 0x220000, and columns is the
    // number of values j takes, which makes it the stride, in 4-byte units, from one i >> 2 to the
    // next. The first range has 256 by 64 units, exactly its 0x10000 bytes.
    struct Range {
        uint32_t first, last, i_mask, j_shift, base, columns;
    };
    static constexpr Range RANGES[] = {
        {0x220000, 0x22FFFF, 0x3FF, 10, 0x00000, 64}, {0x230000, 0x237FFF, 0x1FF, 9, 0x10000, 64},
        {0x238000, 0x23BFFF, 0xFF, 8, 0x18000, 64},   {0x23C000, 0x23DFFF, 0xFF, 8, 0x1C000, 32},
        {0x23E000, 0x23FFFF, 0xFF, 8, 0x1E000, 32},
    };
    for (const Range& r : RANGES) {
        if (a < r.first || a > r.last) continue;
        const uint32_t o = a - r.first;
        // For 0x230402 the second range gives o 0x402, i 2 and j 2, so the result is 0x10000 + (0
        // * 64 + 2) * 4 + 2 = 0x1000A. The low two bits of i pass through, which keeps the bytes
        // of a 4-byte unit in order.
        const uint32_t i = o & r.i_mask, j = o >> r.j_shift;
        return r.base + ((i >> 2) * r.columns + j) * 4 + (i & 3);
    }
    return 0xFFFFFFFF;
}

TEST(CellArrangeTable, EveryEntryIsTheWrittenRangeFormula)
{
    Build_Cell_Arrange_Table();
    // Index and entry both count words, hence 2 * w going in and >> 1 coming out: entry 2 stands
    // for 0x220004 and must hold 0x80. The last entry is 0x23FFFE, so the ranges cover them all.
    for (uint32_t w = 0; w < 0x10000; ++w)
        ASSERT_EQ(Cell_Arrange_Table[w], cell_image_byte(0x220000 + 2 * w) >> 1) << "entry " << w;
    // The written spot checks: the next 8-dot column, the next line of the first column.
    EXPECT_EQ(cell_image_byte(0x220000), 0u);
    EXPECT_EQ(cell_image_byte(0x220004), 0x100u);
    EXPECT_EQ(cell_image_byte(0x220400), 4u);
}

class SegaCdMainMap : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
    }
};

TEST_F(SegaCdMainMap, EveryCodeFromTwoSelectsTheSegaCdSet)
{
    Select_Main68k_Map(3);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[24], Handler_Set_Genesis.Read_Byte[24]);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[0], Handler_Set_Sega_Cd.Read_Byte[0]);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[20], Handler_Set_Sega_Cd.Read_Byte[20]);
}

TEST_F(SegaCdMainMap, ResetMapsPrgRamBankZeroWordRamAndTheRamMirrors)
{
    // A stale bank 2 offset that the reset has to clear; otherwise 0x020010 would be fetched from
    // Prg_Ram 0x40010 and not from the bytes planted at 0x10.
    Prg_Ram_Bank_Offset = 0x40000;
    Prg_Ram[0x10] = 0x34;  // host word order: 68000 word 0x020010 of bank 0 is 0x1234
    Prg_Ram[0x11] = 0x12;
    Word_Ram[0x100] = 0x78;
    Word_Ram[0x101] = 0x56;
    Reset_Main68k_Console(CONSOLE_SEGA_CD);
    EXPECT_EQ(Prg_Ram_Bank_Offset, 0u);
    EXPECT_EQ(Main68k_Fetch_Word(0x020010), 0x1234u);
    EXPECT_EQ(Main68k_Fetch_Word(0x200100), 0x5678u);
    // 0xFFFFFFFF is no 16-bit value, so it can only mean that no fetch window covers the address.
    // The contents are not checked, just that there is a window on both sides of 0xF00000.
    EXPECT_NE(Main68k_Fetch_Word(0xF00000), 0xFFFFFFFFu);
    EXPECT_NE(Main68k_Fetch_Word(0xEFFFFE), 0xFFFFFFFFu);
}

TEST_F(SegaCdMainMap, ThePrgRamWindowFollowsRunControlForDataButNotForFetches)
{
    Prg_Ram[0x20000 + 0x10] = 0xCD;  // bank 1, 68000 word 0x020010 = 0xABCD
    Prg_Ram[0x20000 + 0x11] = 0xAB;
    Main_Bus_Write_Byte(0xA12003, 0x40);  // bank 1
    EXPECT_EQ(Prg_Ram_Bank_Offset, 0x20000u);
    struct Case {
        const char* why;
        uint8_t run_control;
        uint16_t read;
        bool write_lands;
    } cases[] = {
        {"held in reset", 0, 0xABCD, true},
        {"running alone: the window is the sub CPU's", 1, 0, false},
        {"bus requested", 2, 0xABCD, true},
        {"reset and bus requested", 3, 0xABCD, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set directly, as a write to 0xA12001 that raises bit 0 would also reset the sub CPU.
        Sub68k_Run_Control = c.run_control;
        EXPECT_EQ(Main_Bus_Read_Word(0x020010), c.read);
        EXPECT_EQ(Main68k_Fetch_Word(0x020010), 0xABCDu);
        Main_Bus_Write_Word(0x020020, 0x5555);
        // With bank 1 the window's 0x020020 has the same number in Prg_Ram, 0x20000 + 0x20. The
        // word is cleared after the check, or a 0x5555 left by one case would pass for a write in
        // the next.
        EXPECT_EQ(Read_Host_Word(Prg_Ram, 0x20020) == 0x5555, c.write_lands);
        Write_Host_Word(Prg_Ram, 0x20020, 0);
    }
}

TEST_F(SegaCdMainMap, RunControlResetsTheSubCpuOnARisingSresOnly)
{
    Put_Sub_Program({0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // SSP 0x80000, PC 0x400
    // Only bit 0 going from 0 to 1 resets: 0 to 3 and 0 to 1 do, 3 to 1 and 1 to 1 keep it up, and
    // 2 leaves it low. The order matters, as each step starts from the state the one before left.
    struct Step {
        uint8_t write;
        bool resets;
        uint8_t reads;
    } steps[] = {{3, true, 3}, {1, false, 1}, {1, false, 1}, {0, false, 0}, {1, true, 1}, {2, false, 2}};
    Sub68k_Run_Control = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.write);
        Sub68k_Context.Pc = 0x1234;
        Main_Bus_Write_Byte(0xA12001, s.write);
        EXPECT_EQ(Sub68k_Context.Pc, s.resets ? 0x400u : 0x1234u);
        EXPECT_EQ(Main_Bus_Read_Byte(0xA12001), s.reads);
    }
    // A word write applies the low byte's rule, then the high byte's interrupt request.
    Gate_Array.Int_Mask = 0x04;
    Sub68k_Context.Interrupts[0] = 0;
    Main_Bus_Write_Word(0xA12000, 0x0103);
    EXPECT_EQ(Sub68k_Run_Control, 3);
    EXPECT_TRUE(sub_pending(2));
    // The high byte does not echo the 0x01 written: 0x80 shows the mask's bit 2, and the low byte
    // is the run control.
    EXPECT_EQ(Main_Bus_Read_Word(0xA12000), 0x8003);
}

TEST_F(SegaCdMainMap, TheLevelTwoRequestReachesTheSubCpuOnlyWhileItsMaskAllowsIt)
{
    for (uint32_t mask : {0x00u, 0x04u}) {
        SCOPED_TRACE(mask);
        Gate_Array.Int_Mask = mask;
        Sub68k_Context.Interrupts[0] = 0;
        Main_Bus_Write_Byte(0xA12000, 0x01);
        EXPECT_EQ(sub_pending(2), mask != 0);
        EXPECT_EQ(Main_Bus_Read_Byte(0xA12000), mask ? 0x80 : 0x00);
    }
}

TEST_F(SegaCdMainMap, TheRegistersReadAndWriteAsTheirTableSays)
{
    // The halves of these values differ, to show which one a register exposes: the upper 16 bits
    // of the stopwatch, and the high byte of Cdc_Mode alone, as 0xA12005 reads 0 and not 0x05.
    Sega_Cd_Regs.Stopwatch = 0x0ABC1234;
    Sega_Cd_Regs.Cdc_Mode = 0xC305;
    Sega_Cd_Regs.Comm_Status[3] = 0xBEEF;
    Main_Bus_Write_Byte(0xA12002, 0x22);
    EXPECT_EQ(Gate_Array.Write_Protect, 0x22u);
    EXPECT_EQ(Main_Bus_Read_Word(0xA12002), 0x2201) << "write protect high, the mode bits (RET) low";
    EXPECT_EQ(Main_Bus_Read_Byte(0xA12004), 0xC3) << "destination, DSR and EDT";
    EXPECT_EQ(Main_Bus_Read_Byte(0xA12005), 0x00);
    EXPECT_EQ(Main_Bus_Read_Word(0xA1200C), 0x0ABC) << "the stopwatch's counter";
    EXPECT_EQ(Main_Bus_Read_Word(0xA12026), 0xBEEF);
    Main_Bus_Write_Word(0xA12026, 0x1111);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Status[3], 0xBEEF) << "the status words are the sub CPU's";
    Main_Bus_Write_Word(0xA12012, 0x1357);
    Main_Bus_Write_Byte(0xA12015, 0x99);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Command[1], 0x1357);
    // The odd address sets only the low half, so 0x0099 also relies on the word being 0 after the
    // reset.
    EXPECT_EQ(Sega_Cd_Regs.Comm_Command[2], 0x0099);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA12012), 0x13);

    // The comm flags: the main CPU's own byte, and its write to the sub CPU's byte rotated.
    Main_Bus_Write_Byte(0xA1200F, 0x81);
    // 0x81 rotated left by one is 0x03: bit 7 comes round to bit 0.
    EXPECT_EQ(Sega_Cd_Regs.Comm_Flag_Main, 0x03);
    Sega_Cd_Regs.Comm_Flag_Sub = 0x5A;
    // Only the high byte of a word write counts: 0x77 reaches neither the sub CPU's flag nor,
    // rotated to 0xEE, the main one.
    Main_Bus_Write_Word(0xA1200E, 0x4277);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Flag_Main, 0x42);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Flag_Sub, 0x5A);
    EXPECT_EQ(Main_Bus_Read_Word(0xA1200E), 0x425A);
}

TEST_F(SegaCdMainMap, TheHInterruptVectorRegisterWritesTheBiosLevelFourVector)
{
    // The register reads the BIOS image itself, so bytes planted there show at 0xA12006. 0x72 is
    // the low word of the vector at 0x70, and ^ 1 follows the host word order.
    Rom_Buffer[0x72 ^ 1] = 0xFF;
    Rom_Buffer[0x73 ^ 1] = 0xFF;
    EXPECT_EQ(Main_Bus_Read_Word(0xA12006), 0xFFFF);
    Main_Bus_Write_Word(0xA12006, 0x1234);
    EXPECT_EQ(Main_Bus_Read_Word(0x000072), 0x1234);
    Main_Bus_Write_Byte(0xA12007, 0x56);
    EXPECT_EQ(Main_Bus_Read_Word(0x000072), 0x1256);
    EXPECT_EQ(Main_Bus_Read_Word(0xA12006), 0x1256);
}

TEST_F(SegaCdMainMap, TheMemoryModeHandShakeOfTheMainCpu)
{
    EXPECT_EQ(Main_Bus_Read_Byte(0xA12003), 0x01) << "mode 0 reads RET";
    Main_Bus_Write_Byte(0xA12003, 0xC2);
    EXPECT_EQ(Word_Ram_Mode, 1u) << "DMNA gives word RAM to the sub CPU";
    EXPECT_EQ(Main_Bus_Read_Byte(0xA12003), 0xC2) << "DMNA 1, RET 0, bank 3";
    Word_Ram_Mode = 2;
    Main_Bus_Write_Byte(0xA12003, 0x40);
    // 0x46 is bank 1 (0x40), the 1M bit (0x04) and the DMNA bit (0x02), still set although 0 was
    // written.
    EXPECT_EQ(Main_Bus_Read_Byte(0xA12003), 0x46) << "in 1M a DMNA of 0 reads 1 until the sub CPU answers";
    EXPECT_EQ(Word_Ram_Mode, 2u) << "a main write never converts";
    Gate_Array_Mode_Bits[2] = 4;
    Gate_Array_Mode_Bits[3] = 5;
}

TEST_F(SegaCdMainMap, WordRamByModeWithTheCellImageInOneMegabit)
{
    Main_Bus_Write_Word(0x200010, 0xA1B2);
    EXPECT_EQ(Read_Host_Word(Word_Ram, 0x10), 0xA1B2);
    Word_Ram_Mode = 1;
    EXPECT_EQ(Main_Bus_Read_Word(0x200010), 0xA1B2) << "the 2M modes do not block the main CPU";
    EXPECT_EQ(Main_Bus_Read_Word(0x240000), 0) << "nothing past word RAM";

    // Mode 2 gives the main CPU bank 0 and mode 3 gives it bank 1, hence mode - 2 below.
    for (uint32_t mode : {2u, 3u}) {
        SCOPED_TRACE(mode);
        Word_Ram_Mode = mode;
        uint8_t* bank = Word_Ram_1M[mode - 2];
        std::memset(bank, 0, sizeof Word_Ram_1M[0]);
        Main_Bus_Write_Word(0x200020, 0x7788);
        EXPECT_EQ(Read_Host_Word(bank, 0x20), 0x7788);
        // These land at 0, 0x100, 0x1000A and 0x1FF82. The last is in the fifth range with i 0xFE
        // and j 0: 0x1E000 + 63 * 32 * 4 + 2.
        for (uint32_t a : {0x220000u, 0x220004u, 0x230402u, 0x23E0FEu}) {
            SCOPED_TRACE(a);
            const uint32_t at = cell_image_byte(a);
            Main_Bus_Write_Word(a, 0x1357);
            EXPECT_EQ(Read_Host_Word(bank, at), 0x1357);
            Main_Bus_Write_Byte(a, 0xAA);
            Main_Bus_Write_Byte(a + 1, 0xBB);
            EXPECT_EQ(Read_Host_Word(bank, at), 0xAABB) << "the even byte is the word's high byte";
            EXPECT_EQ(Main_Bus_Read_Byte(a + 1), 0xBB);
            EXPECT_EQ(Main_Bus_Read_Word(a), 0xAABB);
        }
    }
}

TEST_F(SegaCdMainMap, TheRamCartridgeAnswersOnlyWhenPluggedAndWritesOnlyWithControlOne)
{
    Ram_Cart_Size = 3;
    EXPECT_EQ(Main_Bus_Read_Byte(0x400001), 3);
    EXPECT_EQ(Main_Bus_Read_Word(0x400000), 3);
    EXPECT_EQ(Main_Bus_Read_Byte(0x400003), 0);
    std::memset(Ram_Cart, 0, sizeof Ram_Cart);
    // Cell n answers at 0x600001 + 2n, so cell 0x10 is the low byte of the word at 0x600020.
    Ram_Cart[0x10] = 0x11;
    Ram_Cart[0x11] = 0x22;
    // Bit 8 of control means present; the low byte is the register at 0x7FFFFF, which reads back
    // even when the cartridge is absent. The one case that writes comes last, so the others find
    // their target cells still clear.
    struct Case {
        const char* why;
        uint32_t control;
        uint16_t word;
        bool written;
    } cases[] = {
        {"absent", 0x001, 0, false},
        {"present, control 3: refused", 0x103, 0x2211, false},
        {"present, control 1", 0x101, 0x2211, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Ram_Cart_Control = c.control;
        EXPECT_EQ(Main_Bus_Read_Word(0x600020), c.word) << "cell n low, cell n + 1 high";
        EXPECT_EQ(Main_Bus_Read_Byte(0x600021), c.word & 0xFF);
        Main_Bus_Write_Word(0x600040, 0x3344);
        EXPECT_EQ(Ram_Cart[0x20] == 0x44 && Ram_Cart[0x21] == 0x33, c.written);
        EXPECT_EQ(Main_Bus_Read_Byte(0x7FFFFF), c.control & 0xFF);
    }
    // The last cell: its word reads 0 for the cell that is not there, and a word write keeps to it.
    Ram_Cart[0xFFFF] = 0x5A;
    EXPECT_EQ(Main_Bus_Read_Word(0x61FFFE), 0x005A);
    // Needs the control value 0x101 that the last case left, or the write would be refused.
    // 0x1FFFE / 2 is cell 0xFFFF, which takes 0x66; 0x77 has no cell to go to.
    Main_Bus_Write_Word(0x61FFFE, 0x7766);
    EXPECT_EQ(Ram_Cart[0xFFFF], 0x66);
    Main_Bus_Write_Word(0x7FFFFE, 0x1203);
    EXPECT_EQ(Ram_Cart_Control, 0x103u) << "the control byte is written, the present bit stays";
}

TEST_F(SegaCdMainMap, TheSharedGenesisRegistersWithTheSegaCdsTwoDifferences)
{
    EXPECT_EQ(Main_Bus_Read_Byte(0xA10007), 0) << "port 3's data reads 0";
    EXPECT_EQ(Main_Bus_Read_Word(0xA10006), 0);
    EXPECT_EQ(Main_Bus_Read_Byte(0xA10001), Version_Register());
    // 20 cycles after a request the Sega CD set still shows the Z80 running; the Genesis set not.
    Z80_State = Z80_STATE_ENABLED;
    Bus_Request_Was_Running = 1;
    // Bit 0 set means the Z80 still runs. The reads at 20 and 33 cycles bracket the end of the
    // Sega CD set's delay, while the Genesis set's is over by 20.
    Bus_Request_Cycle = Main68k_Read_Cycle_Count() - 20;
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x81);
    EXPECT_EQ(Genesis_Read_Io(0xA11100), 0x80);
    Bus_Request_Cycle = Main68k_Read_Cycle_Count() - 33;
    EXPECT_EQ(Main_Bus_Read_Byte(0xA11100), 0x80);
    // The SRAM and bank registers are not decoded here.
    Sram_Enabled = 0;
    Main_Bus_Write_Byte(0xA130F1, 1);
    EXPECT_EQ(Sram_Enabled, 0u);
    Z80_State = Z80_STATE_ENABLED;
}

}  // namespace
