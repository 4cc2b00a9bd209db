// The Z80 record's set-up, reset and accessors.
#include <gtest/gtest.h>

#include "fake_console_map.h"
#include "z80/z80.h"

namespace {

// Serves as a handler address distinct from the default. The tests compare pointers and do not
// call it.
uint8_t read_ff(uint32_t) { return 0xFF; }

TEST(Z80Context, ClearPutsDefaultsOnEveryPage)
{
    Z80Context& z = Z80_Context;
    Z80_Clear_Context(z);
    for (int page = 0; page < 256; ++page) {
        ASSERT_EQ(z.Read_Byte[page], Z80_Default_Read_Byte);
        ASSERT_EQ(z.Write_Word[page], Z80_Default_Write_Word);
        // An unmapped page fetches from the scratch page at its own offset, so page 0x13 starts at
        // scratch offset 0x1300.
        ASSERT_EQ(z.Fetch_Base[page], Z80_Scratch_Page + page * 256);
    }
    // The default word handlers stay inside the scratch page at 0xFFFF.
    Z80_Default_Write_Word(0xFFFF, 0xBEEF);
    EXPECT_EQ(Z80_Default_Read_Word(0xFFFF), 0xBEEF);
    // The low byte is stored first, so 0xFFFF holds 0xEF.
    EXPECT_EQ(Z80_Default_Read_Byte(0xFFFF), 0xEF);
}

TEST(Z80Context, MapSettersStoreInclusiveRangesAndNothingWhenReversed)
{
    Z80Context& z = Z80_Context;
    Z80_Clear_Context(z);
    // First page above last: the setter must leave the whole table alone, not wrap round from 0x20
    // to 0x10.
    Z80_Map_Read_Byte(z, 0x20, 0x10, read_ff);
    for (int page = 0; page < 256; ++page) ASSERT_EQ(z.Read_Byte[page], Z80_Default_Read_Byte);
    Z80_Map_Read_Byte(z, 0x140, 0x141, read_ff);  // page numbers taken & 0xFF
    // 0x140 and 0x141 become 0x40 and 0x41. The pages on either side are checked to catch a range
    // that is one too long.
    EXPECT_EQ(z.Read_Byte[0x3F], Z80_Default_Read_Byte);
    EXPECT_EQ(z.Read_Byte[0x40], read_ff);
    EXPECT_EQ(z.Read_Byte[0x41], read_ff);
    EXPECT_EQ(z.Read_Byte[0x42], Z80_Default_Read_Byte);
}

TEST(Z80Context, MapFetchIsLinearOverTheRange)
{
    static uint8_t memory[0x300];
    Z80Context& z = Z80_Context;
    Z80_Clear_Context(z);
    // Three pages of 256 bytes use exactly the 0x300 bytes of memory; page 0x12 is two pages in,
    // hence + 0x200.
    Z80_Map_Fetch(z, 0x10, 0x12, memory);
    EXPECT_EQ(z.Fetch_Base[0x10], memory);
    EXPECT_EQ(z.Fetch_Base[0x12], memory + 0x200);
    EXPECT_EQ(z.Fetch_Base[0x13], Z80_Scratch_Page + 0x1300);
}

TEST(Z80Context, AfGoesThroughFAndFxy)
{
    Z80Context& z = Z80_Context;
    Set_Up_Fake_Console_Map();
    // F is kept in two parts: 0xFF & 0xD7 goes to F, and bits 3 and 5 go to F_XY. Reading AF joins
    // them again. F_XY is masked with 0x28 below because only those two bits of it count.
    Z80_Write_Af(z, 0x12FF);
    EXPECT_EQ(Z80_Read_Af(z), 0x12FFu);
    EXPECT_EQ(z.F, 0xD7);
    EXPECT_EQ(z.F_XY & 0x28, 0x28);
    // The low byte 0x28 has only bits 3 and 5 set, so this fails if the alternate pair loses them.
    Z80_Write_Alt_Af(z, 0x3428);
    EXPECT_EQ(Z80_Read_Alt_Af(z), 0x3428u);
}

TEST(Z80Context, ResetKeepsTheCycleCount)
{
    Z80Context& z = Z80_Context;
    Set_Up_Fake_Console_Map();
    Z80_Set_Cycle_Count(z, 1234);
    // Each field starts with a value different from its reset value, so the checks below prove
    // that the reset wrote it.
    z.Bc = 0x1111, z.Iff1 = z.Iff2 = 4, z.ILine = Z80_ILINE_IRQ, z.Status = Z80_HALTED, z.Im = 2;
    Z80_Write_Pc(z, 0x1234);
    Z80_Reset_Registers(z);
    EXPECT_EQ(z.Cycle_Count, 1234u);
    // A is 0 and Z is the only flag set.
    EXPECT_EQ(Z80_Read_Af(z), 0x0040u);
    EXPECT_EQ(z.Ix, 0xFFFFu);
    EXPECT_EQ(z.Iy, 0xFFFFu);
    EXPECT_EQ(z.Bc, 0u);
    EXPECT_EQ(Z80_Read_Pc(z), 0u);
    EXPECT_EQ(z.Iff2, 0);
    EXPECT_EQ(z.ILine, 0);
    EXPECT_EQ(z.Status, 0u);
    EXPECT_EQ(z.Im, 0);
    EXPECT_EQ(z.Read_Byte[0x40], z.Read_Byte[0xFF]);  // tables untouched
}

TEST(Z80Context, NmiReplacesAPendingIrq)
{
    Z80Context& z = Z80_Context;
    Set_Up_Fake_Console_Map();
    Z80_Raise_Irq(z, 0xFF);
    EXPECT_EQ(z.ILine, Z80_ILINE_IRQ);
    EXPECT_EQ(z.IVect, 0xFF);
    // ILine and IVect hold a single request, so the NMI overwrites both the waiting IRQ and its
    // data byte. 0x66 is the NMI entry address.
    Z80_Raise_Nmi(z);
    EXPECT_EQ(z.ILine, Z80_ILINE_NMI);
    EXPECT_EQ(z.IVect, 0x66);
}

TEST(Z80Context, WritePcMasksTo16Bits)
{
    Z80Context& z = Z80_Context;
    Set_Up_Fake_Console_Map();
    Z80_Write_Pc(z, 0x12345);
    EXPECT_EQ(Z80_Read_Pc(z), 0x2345u);
}

TEST(Z80Context, CycleCountOutsideARun)
{
    Z80Context& z = Z80_Context;
    Set_Up_Fake_Console_Map();
    Z80_Set_Cycle_Count(z, 100);
    // Adds to the stored count, 100 + 28, whereas the setter replaces it.
    Z80_Add_To_Cycle_Count(z, 28);
    EXPECT_EQ(Z80_Read_Cycle_Count(z), 128u);
    Z80_Clear_Cycle_Count(z);
    EXPECT_EQ(Z80_Read_Cycle_Count(z), 0u);
}

}  // namespace
