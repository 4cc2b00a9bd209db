// Reset state and the fields derived from the registers.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

namespace {

class VdpRegisters : public ::testing::Test {
protected:
    void SetUp() override { Reset_Vdp_Fixture(); }
};

TEST_F(VdpRegisters, ResetGivesTheH32Geometry)
{
    // The memories get non-zero values first, so the zeros checked below can only come from the
    // reset.
    Vram[5] = 0x1234;
    Vsram[39] = 7;
    Vsram[40] = 0xBEEF;  // beyond the scroll words: kept
    Cram[3] = 0x0EEE;
    Vdp_Power_Reset();
    const VdpState& s = Vdp_State;
    EXPECT_EQ(s.Cells_Per_Line, 32u);
    EXPECT_EQ(s.Line_Pixels, 256u);
    // 256 pixels are centred in the 320 of the wide mode: (320 - 256) / 2 = 32.
    EXPECT_EQ(s.Line_Offset, 32u);
    EXPECT_EQ(s.Window_Row_Shift, 5u);
    // The bases are ORed together, so a single non-zero one fails the check.
    EXPECT_EQ(s.Scroll_A_Base | s.Scroll_B_Base | s.Window_Base | s.Sprite_Table_Base | s.H_Scroll_Base, 0u);
    EXPECT_EQ(s.Scroll_Shift, 5u);
    EXPECT_EQ(s.Scroll_H_Mask, 0x1Fu);
    EXPECT_EQ(s.Scroll_V_Mask, 0x1Fu);
    EXPECT_EQ(s.H_Scroll_Mask, 0u);
    EXPECT_EQ(s.Window_H, 0u);
    EXPECT_EQ(s.Status, 0x200u);
    EXPECT_EQ(s.Cram_Dirty, 1u);
    EXPECT_EQ(s.Vram_Dirty, 1u);
    EXPECT_EQ(Vram[5], 0);
    EXPECT_EQ(Vsram[39], 0);
    EXPECT_EQ(Vsram[40], 0xBEEF);
    EXPECT_EQ(Cram[3], 0);
}

TEST_F(VdpRegisters, Register23SurvivesReset)
{
    Vdp_Write_Register(23, 0xD5);
    Vdp_Power_Reset();
    EXPECT_EQ(Vdp_State.Registers[23], 0xD5u);
    // The low seven bits of 0xD5 remain as source bits 16-22, but the mode held in its top two
    // bits is cleared. After a reset the register and DMA_Mode therefore disagree until register
    // 23 is written again.
    EXPECT_EQ((Vdp_State.Dma_Source >> 16) & 0x7F, 0x55u);
    EXPECT_EQ(Vdp_State.DMA_Mode, 0u);
}

TEST_F(VdpRegisters, WindowWidthIsCappedByTheMode)
{
    // The width counts pairs of cells: 0x1F asks for 62 and is cut to the 32 or 40 cells of the
    // line. Writing register 12 works it out again without a new write to 17, and bit 7 does not
    // enter the width.
    Vdp_Write_Register(17, 0x1F);
    EXPECT_EQ(Vdp_State.Window_H, 32u);
    Vdp_Write_Register(12, 0x81);
    EXPECT_EQ(Vdp_State.Window_H, 40u);
    Vdp_Write_Register(17, 0x9F);
    EXPECT_EQ(Vdp_State.Window_H, 40u);
    EXPECT_EQ(Vdp_State.Cells_Per_Line, 40u);
    EXPECT_EQ(Vdp_State.Line_Pixels, 320u);
    EXPECT_EQ(Vdp_State.Line_Offset, 0u);
}

TEST_F(VdpRegisters, ScrollSizes)
{
    // Bits 0-1 choose the width and bits 4-5 the height, but a plane never exceeds 4096 cells
    // here: 0x30 gives 32 x 128, while 0x31 is held to 64 x 64 and 0x33 to 128 x 32. Width setting
    // 2 gives 64 cells and a row mask of 0.
    struct Case {
        uint32_t value, shift, h_mask, v_mask;
    } cases[] = {
        {0x00, 5, 0x1F, 0x1F}, {0x01, 6, 0x3F, 0x1F}, {0x02, 6, 0x3F, 0x00}, {0x03, 7, 0x7F, 0x1F},
        {0x11, 6, 0x3F, 0x3F}, {0x30, 5, 0x1F, 0x7F}, {0x31, 6, 0x3F, 0x3F}, {0x13, 7, 0x7F, 0x1F},
        {0x20, 5, 0x1F, 0x1F}, {0x33, 7, 0x7F, 0x1F}, {0x32, 6, 0x3F, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Vdp_Write_Register(16, c.value);
        EXPECT_EQ(Vdp_State.Scroll_Shift, c.shift);
        EXPECT_EQ(Vdp_State.Scroll_H_Mask, c.h_mask);
        EXPECT_EQ(Vdp_State.Scroll_V_Mask, c.v_mask);
    }
}

TEST_F(VdpRegisters, StoredValuesAndBases)
{
    // Writing 0xFF shows which bits count. Register 2 keeps 0x38, shifted by 10 to 0xE000;
    // register 4 keeps 0x07, shifted by 13 to the same address.
    Vdp_Write_Register(7, 0xFF);
    EXPECT_EQ(Vdp_State.Registers[7], 0x3Fu);
    Vdp_Write_Register(2, 0xFF);
    EXPECT_EQ(Vdp_State.Scroll_A_Base, 0xE000u);
    Vdp_Write_Register(4, 0xFF);
    EXPECT_EQ(Vdp_State.Scroll_B_Base, 0xE000u);
    Vdp_Write_Register(3, 0xFF);
    EXPECT_EQ(Vdp_State.Window_Base, 0xF800u);
    Vdp_Write_Register(13, 0xFF);
    EXPECT_EQ(Vdp_State.H_Scroll_Base, 0xFC00u);
    Vdp_Write_Register(11, 0x07);
    EXPECT_EQ(Vdp_State.H_Scroll_Mask, 0x1FFu);
    EXPECT_EQ(Vdp_State.V_Scroll_Mode, 0x7Eu);
    Vdp_Write_Register(11, 0x02);
    // Without bit 0 the low three bits of the line are masked off, so eight lines share one scroll
    // entry.
    EXPECT_EQ(Vdp_State.H_Scroll_Mask, 0x1F8u);
    EXPECT_EQ(Vdp_State.V_Scroll_Mode, 0u);
    Vdp_Write_Register(19, 0x34);
    Vdp_Write_Register(20, 0x12);
    EXPECT_EQ(Vdp_State.Dma_Length, 0x1234u);
    Vdp_Write_Register(21, 0x56);
    Vdp_Write_Register(22, 0x34);
    Vdp_Write_Register(23, 0xD2);
    // 0xD2 is split: 0x52 becomes the top of the source address and 0xC0 the mode.
    EXPECT_EQ(Vdp_State.Dma_Source, 0x523456u);
    EXPECT_EQ(Vdp_State.DMA_Mode, 0xC0u);
}

TEST_F(VdpRegisters, RegistersAbove23ChangeNothing)
{
    // The whole state is compared, so a stray write to any field, the stored registers included,
    // is noticed.
    const VdpState before = Vdp_State;
    Vdp_Write_Register(24, 0xFF);
    Vdp_Write_Register(31, 0xFF);
    EXPECT_EQ(std::memcmp(&before, &Vdp_State, sizeof before), 0);
}

TEST_F(VdpRegisters, SpriteTableMaskFollowsBit0WhileRegister12UsesBothBits)
{
    Vdp_Write_Register(12, 0x80);
    // Cleared so that the 2 checked below can only come from the register 5 write.
    Vdp_State.Vram_Dirty = 0;
    Vdp_Write_Register(5, 0x7F);
    EXPECT_EQ(Vdp_State.Sprite_Table_Base, 0xFE00u);
    EXPECT_EQ(Vdp_State.Vram_Dirty, 2u);
    // The same value again moves the table from 0xFE00 to 0xFC00. With 0x80, bit 7 set and bit 0
    // clear, the base depends on which of registers 5 and 12 was written last.
    Vdp_Write_Register(12, 0x80);
    EXPECT_EQ(Vdp_State.Sprite_Table_Base, 0xFC00u);
    Vdp_Write_Register(3, 0x3E);
    EXPECT_EQ(Vdp_State.Window_Base, 0xF800u);  // bit 0 clear: the H32 mask
}

TEST_F(VdpRegisters, HCounterTableEnds)
{
    // The first index is the cycle within the line, the second is 0 for H32 and 1 for H40. The
    // table runs on to 511, past the last cycle, 487.
    EXPECT_EQ(H_Counter_Table[0][0], 0xE8);
    EXPECT_EQ(H_Counter_Table[0][1], 0xE4);
    EXPECT_EQ(H_Counter_Table[487][0], 0x91);
    EXPECT_EQ(H_Counter_Table[244][1], 0x4A);
    EXPECT_EQ(H_Counter_Table[511][1], 0xBA);
}

}  // namespace
