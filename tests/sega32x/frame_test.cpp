// The 32X frames with the counting boot ROM in both SH2s: the line targets, the slices (seen
// through the PWM, which takes a period after every one), the 32X H interrupt with and without
// HEN, the V interrupt and the frame select it follows.
#include "tests/sega32x/sega32x_fixture.h"

#include "core/core.h"
#include "core/settings.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <cstring>

namespace {

class Sega32xFrames : public Sega32xTest {
protected:
    void SetUp() override
    {
        Sega32xTest::SetUp();
        std::memset(Sdram_32X, 0, sizeof Sdram_32X);
        ASSERT_EQ(Start(), 1);
    }
};

TEST_F(Sega32xFrames, EveryProcessorEndsTheFrameAtItsLastLinesTarget)
{
    const struct {
        int master_speed;
        uint32_t master_per_line;
    } cases[] = {{100, 1464}, {50, 732}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.master_speed);
        Master_Sh2_Speed = c.master_speed;
        ASSERT_EQ(Start(), 1);
        Run_32X_Frame();
        EXPECT_EQ(Main68k_Line_Target, 262u * 488);
        EXPECT_EQ(Master_Sh2_Line_Target, 262u * c.master_per_line);
        EXPECT_EQ(Slave_Sh2_Line_Target, 262u * 1464);
        EXPECT_EQ(Pwm.Pwm_Clock, 262u * 488 * 3);
        // The boot ROM sleeps between interrupts: a sleeping SH2 is moved to its target exactly.
        EXPECT_EQ(Sh2_Read_Cycle_Count(Master_Sh2), Master_Sh2_Line_Target);
        EXPECT_EQ(Master_Sh2.Status & SH2_SLEEPING, SH2_SLEEPING);
    }
}

TEST_F(Sega32xFrames, ThePwmTakesAPeriodAfterEachOfTheSixSlicesOfALine)
{
    Sys_Regs_32X.Slave_Int_Mask = 0x01;
    Write_Pwm_Word(0x0, 0x0105, false);
    Write_Pwm_Word(0x2, 0x0010, false);  // 15 ticks: shorter than a slice
    Run_32X_Frame();
    const uint32_t first = Interrupts_Taken(1, 6);
    Run_32X_Frame();
    // 5 slices and the line's end, 262 lines; the frame's last one is taken in the next frame.
    EXPECT_EQ(Interrupts_Taken(1, 6) - first, 6u * 262);
    EXPECT_EQ(Interrupts_Taken(0, 6), 0u);
}

TEST_F(Sega32xFrames, HInterruptsInTheVBlankLinesOnlyWithHen)
{
    const struct {
        uint8_t h_count;
        uint8_t master_mask, slave_mask;
        uint32_t master_taken, slave_taken;
    } cases[] = {
        {0, 0x04, 0x84, 225, 262},  // every visible line and the V-blank line; HEN: every line
        {3, 0x04, 0x00, 56, 0},
        {0, 0x80, 0x00, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "H count " << int{c.h_count} << " masks " << int{c.master_mask} << "/"
                                        << int{c.slave_mask});
        std::memset(Sdram_32X, 0, sizeof Sdram_32X);
        ASSERT_EQ(Start(), 1);
        Run_32X_Frame();  // the boot ROMs set themselves up
        Sys_Regs_32X.H_Count = c.h_count;
        Sys_Regs_32X.Master_Int_Mask = c.master_mask;
        Sys_Regs_32X.Slave_Int_Mask = c.slave_mask;
        const uint32_t master_before = Interrupts_Taken(0, 10), slave_before = Interrupts_Taken(1, 10);
        Run_32X_Frame_No_Render();
        EXPECT_EQ(Interrupts_Taken(0, 10) - master_before, c.master_taken);
        EXPECT_EQ(Interrupts_Taken(1, 10) - slave_before, c.slave_taken);
    }
}

TEST_F(Sega32xFrames, TheFrameSelectTakesEffectAtVBlankBeforeTheVInterrupt)
{
    Run_32X_Frame();
    Sys_Regs_32X.Master_Int_Mask = 0x08;
    Sys_Regs_32X.Fm = 0x80;  // the SH2s own the VDP, so the interrupt can read the control word
    Update_32X_Frame_Buffer_Access();
    Vdp_Regs_32X.Bitmap_Mode = 1;
    Vdp_Regs_32X.Fb_Control &= ~0x8000u;  // as in the visible lines: the frame's start clears VBLK
    Sh2_Write_Word(Master_Sh2, 0x410A, 0x0001);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 1, 0u);  // a picture is shown: the select waits
    Run_32X_Frame();
    EXPECT_EQ(Interrupts_Taken(0, 12), 1u);
    EXPECT_EQ(Fb_Control_At_V_Interrupt(0) & 0x8001, 0x8001u);  // VBLK, and FS already 1
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 1, 1u);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 0x8000, 0x8000u);  // VBLK stays to the frame's end
    // The SH2s now draw into buffer 0.
    Sh2_Write_Word(Master_Sh2, 0x04000000, 0x7777);
    EXPECT_EQ(Frame_Buffers_32X[0][0], 0x7777);
    Run_32X_Frame();
    EXPECT_EQ(Interrupts_Taken(0, 12), 2u);
}

TEST_F(Sega32xFrames, TheFrameWithoutDrawingLeavesTheScreen)
{
    std::memset(Screen_Buffer, 0x5A, sizeof Screen_Buffer);
    Run_32X_Frame_No_Render();
    for (uint16_t p : Screen_Buffer) ASSERT_EQ(p, 0x5A5A);
    Run_32X_Frame();
    EXPECT_NE(Screen_Buffer[SCREEN_PICTURE_START], 0x5A5A);
}

}  // namespace
