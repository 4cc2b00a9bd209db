// The 32X's part of the main 68000's map: its handler set with the slots it keeps apart, and
// the ROM bank a reset clears.
#include "tests/core/core_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "sega32x/sega32x.h"

namespace {

class Sega32xMapTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Connect_32X();
    }
};

TEST_F(Sega32xMapTest, SetCoversItsSlots)
{
    Select_Main68k_Map(CONSOLE_32X);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[15], Handler_Set_32X.Read_Byte[12]);
    EXPECT_EQ(Active_Handler_Set.Write_Word[9], Handler_Set_32X.Write_Word[6]);
    EXPECT_EQ(Active_Handler_Set.Read_Word[17], Handler_Set_Genesis.Read_Word[0]);
    EXPECT_EQ(Active_Handler_Set.Write_Byte[2], Handler_Set_Genesis.Write_Byte[0]);
    EXPECT_EQ(Active_Handler_Set.Write_Byte[0], Handler_Set_Genesis.Write_Byte[11]);
    Select_Main68k_Map(CONSOLE_GENESIS);
}

TEST_F(Sega32xMapTest, ResetClearsTheRomBankAndFetchesOnlyTheImage)
{
    Rom_Size = 0x20000;
    Rom_Bank_32X = 3;
    Reset_Main68k_Console(CONSOLE_32X);
    EXPECT_EQ(Rom_Bank_32X, 0u);
    EXPECT_EQ(Main68k_Fetch_Word(0x020010), 0xFFFFFFFFu);  // past the 128 KB image
    Rom_Size = 0x100000;
}

}  // namespace
