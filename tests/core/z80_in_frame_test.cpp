// The Z80 running inside a frame against the real map: its window reaches the main bus and
// the I/O area's lines act on the Z80 itself.
#include "core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "platform/platform.h"
#include "z80/z80.h"

#include <vector>

namespace {

class Z80InFrameTest : public CoreTest {};

TEST_F(Z80InFrameTest, ResetThroughItsOwnWindowTakesEffectWhenTheWriteReturns)
{
    std::vector<uint8_t> program;
    ASSERT_TRUE(Platform_Read_File(Z80_RESETS_ITSELF_BIN, program, sizeof Z80_Ram));
    Country = 0;
    RomHeader header;
    Start_Test_Cartridge({}, header);
    std::copy(program.begin(), program.end(), Z80_Ram);
    Main_Bus_Write_Byte(0xA11100, 0);  // the 68000 gives the Z80 its bus
    ASSERT_EQ(Z80_State, 3u);

    Run_Genesis_Frame_No_Render();
    EXPECT_EQ(Z80_Bank_Base, 0xA10000u);
    EXPECT_EQ(Z80_State & 4, 4u);                              // held in reset from then on
    EXPECT_EQ(Z80_Read_Pc(Z80_Context), 0u);                   // the registers were reset after the write
    EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 262u * 228);  // and it only kept step

    // Released, it starts its program again from 0.
    Main_Bus_Write_Byte(0xA11200, 1);
    Run_Genesis_Frame_No_Render();
    EXPECT_EQ(Z80_State & 4, 4u);
    EXPECT_EQ(Z80_Read_Pc(Z80_Context), 0u);
}

}  // namespace
