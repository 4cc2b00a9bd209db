// The Sega CD's part of the main 68000's map: its handler set, the PRG-RAM and word-RAM fetch
// windows of a reset, and the cell-image table of the 1M window.
#include "tests/core/core_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

#include <vector>

namespace {

TEST(CellArrangeTable, RowPairsMoveToColumnMajorPositions)
{
    Build_Cell_Arrange_Table();
    EXPECT_EQ(Cell_Arrange_Table[0], 0);
    EXPECT_EQ(Cell_Arrange_Table[1], 1);
    EXPECT_EQ(Cell_Arrange_Table[2], 0x80);
    EXPECT_EQ(Cell_Arrange_Table[3], 0x81);
    EXPECT_EQ(Cell_Arrange_Table[512], 2);
    EXPECT_EQ(Cell_Arrange_Table[513], 3);
    // A permutation of the bank: every word reached exactly once.
    std::vector<bool> seen(0x10000);
    for (uint32_t e = 0; e < 0x10000; ++e) {
        ASSERT_FALSE(seen[Cell_Arrange_Table[e]]) << e;
        seen[Cell_Arrange_Table[e]] = true;
    }
}

class SegaCdMapTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Connect_Sega_Cd();
    }
};

TEST_F(SegaCdMapTest, EveryCodeFromTwoSelectsTheSegaCdSet)
{
    Select_Main68k_Map(3);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[24], Handler_Set_Genesis.Read_Byte[24]);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[5], Handler_Set_Genesis.Read_Byte[12]);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[0], Handler_Set_Sega_Cd.Read_Byte[0]);
    Select_Main68k_Map(CONSOLE_GENESIS);
}

TEST_F(SegaCdMapTest, ResetMapsPrgRamBankZeroAndTheRamMirrors)
{
    Rom_Size = 0x20000;
    Prg_Ram_Bank_Offset = 0x40000;
    Prg_Ram[0x10] = 0x34;  // host word order: 68000 word 0x020010 of bank 0 is 0x1234
    Prg_Ram[0x11] = 0x12;
    Reset_Main68k_Console(CONSOLE_SEGA_CD);
    EXPECT_EQ(Prg_Ram_Bank_Offset, 0u);
    EXPECT_EQ(Main68k_Fetch_Word(0x020010), 0x1234u);
    EXPECT_NE(Main68k_Fetch_Word(0xF00000), 0xFFFFFFFFu);
    EXPECT_NE(Main68k_Fetch_Word(0xEFFFFE), 0xFFFFFFFFu);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[0], Handler_Set_Sega_Cd.Read_Byte[0]);
    Rom_Size = 0x100000;
}

}  // namespace
