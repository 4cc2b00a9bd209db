// The PWM: its FIFOs and their status, the period and the interrupt interval, the routing of the
// FIFOs to the outputs, the registers as each processor writes them, and the level it mixes.
#include "tests/sega32x/sega32x_fixture.h"

#include "core/main_bus.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"

namespace {

class Sega32xPwm : public Sega32xTest {
protected:
    void SetUp() override
    {
        Sega32xTest::SetUp();
        ASSERT_EQ(Start(), 1);
        Pwm.Pwm_Enabled = 1;
        Pwm.Pwm_Clock = 0;
        Reset_Pwm();
    }
};

TEST_F(Sega32xPwm, ResetLeavesEmptyFifosAndTheLongestPeriod)
{
    EXPECT_EQ(Pwm.Period, 4095u);
    EXPECT_EQ(Pwm.Interrupt_Count, 16);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15134), FIFO_EMPTY << 8);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15136), FIFO_EMPTY << 8);
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x4038), FIFO_EMPTY);
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x4039), 0u);
}

TEST_F(Sega32xPwm, AFifoHoldsThreeSamples)
{
    const uint8_t statuses[4] = {0, 0, FIFO_FULL, FIFO_FULL};
    for (int i = 0; i < 4; ++i) {
        Main_Bus_Write_Word(0xA15134, 0x100 + i);
        EXPECT_EQ(Main_Bus_Read_Byte(0xA15134), statuses[i]) << i;
    }
    Pwm.Control = 0x1;  // the left FIFO to the left output
    for (int i = 0; i < 4; ++i) Pop_Pwm_Fifos();
    EXPECT_EQ(Pwm.Left_Output, 0x102u);  // the fourth push was dropped; an empty pop keeps the output
    EXPECT_EQ(Pwm_Fifo_Status(0x4), FIFO_EMPTY);
}

TEST_F(Sega32xPwm, MonoPushesBothFifosAtTheLeftPosition)
{
    Main_Bus_Write_Word(0xA15134, 0x0AA);  // left only
    Sh2_Write_Word(Slave_Sh2, 0x4038, 0x0BB);
    Sh2_Write_Byte(Slave_Sh2, 0x4038, 0x01);  // the high byte waits in the latch ...
    Sh2_Write_Byte(Slave_Sh2, 0x4039, 0xCC);  // ... for the low byte
    EXPECT_EQ(Pwm.Left_Fifo[1], 0x0BB);
    EXPECT_EQ(Pwm.Right_Fifo[1], 0x0BB);
    EXPECT_EQ(Pwm.Left_Fifo[2], 0x1CC);
    EXPECT_EQ(Pwm.Right_Fifo[2], 0x1CC);
    EXPECT_EQ(Pwm.Left_Write, 3u);
    EXPECT_EQ(Pwm.Right_Write, 3u);
}

TEST_F(Sega32xPwm, TheRoutingOfEachControlValue)
{
    // Where the left FIFO's sample (0x111) and the right FIFO's (0x222) go: L, R or nowhere.
    const char* routes[16] = {"--", "L-", "R-", "--", "-L", "LR", "RL", "-L",
                              "-R", "LR", "RL", "-R", "--", "L-", "R-", "--"};
    for (uint32_t control = 0; control < 16; ++control) {
        SCOPED_TRACE(control);
        Reset_Pwm();
        Pwm.Left_Output = Pwm.Right_Output = 0;
        Write_Pwm_Word(0x4, 0x111, false);
        Write_Pwm_Word(0x6, 0x222, false);
        Pwm.Control = static_cast<uint16_t>(control);
        Pop_Pwm_Fifos();
        uint32_t left = 0, right = 0;
        if (routes[control][0] == 'L') left = 0x111;
        if (routes[control][0] == 'R') right = 0x111;
        if (routes[control][1] == 'L') left = 0x222;
        if (routes[control][1] == 'R') right = 0x222;
        EXPECT_EQ(Pwm.Left_Output, left);
        EXPECT_EQ(Pwm.Right_Output, right);
    }
}

TEST_F(Sega32xPwm, ControlWritesAndTheInterruptInterval)
{
    const struct {
        const char* what;
        bool from_main68k, byte;
        uint32_t reg, value;
        uint16_t control;
        uint8_t interval;
    } steps[] = {
        {"SH2 word", false, false, 0x0, 0x0305, 0x0305, 3},
        {"interval 0 means 16", false, false, 0x0, 0x0001, 0x0001, 16},
        {"SH2 high byte", false, true, 0x0, 0x0A, 0x0A01, 10},
        {"68000 word keeps the interval", true, false, 0x0, 0xFFFA, 0x0A0A, 10},
        {"68000 low byte, all 8 bits", true, true, 0x1, 0xF5, 0x0AF5, 10},
        {"68000 high byte ignored", true, true, 0x0, 0x03, 0x0AF5, 10},
        {"SH2 low byte", false, true, 0x1, 0x05, 0x0A05, 10},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.byte)
            Write_Pwm_Byte(s.reg, s.value, s.from_main68k);
        else
            Write_Pwm_Word(s.reg, s.value, s.from_main68k);
        EXPECT_EQ(Pwm.Control, s.control);
        EXPECT_EQ(Pwm.Interrupt_Count, s.interval);
    }
    // Through the buses: the 68000's word keeps the SH2s' interval there too.
    Sh2_Write_Word(Master_Sh2, 0x4030, 0x0705);
    Main_Bus_Write_Word(0xA15130, 0x0001);
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x4030), 0x0701u);
    Main_Bus_Write_Byte(0xA15132, 0x01);
    Main_Bus_Write_Byte(0xA15133, 0x01);
    EXPECT_EQ(Pwm.Cycle_Register, 0x0101);
    EXPECT_EQ(Pwm.Period, 0x100u);
    Sh2_Write_Word(Master_Sh2, 0x4032, 1);  // low 12 bits 1: the timer stops
    EXPECT_EQ(Pwm.Period, 0u);
}

TEST_F(Sega32xPwm, OnePeriodPerUpdateAndAnInterruptEveryInterval)
{
    Sys_Regs_32X.Master_Int_Mask = 0x01;
    Sys_Regs_32X.Slave_Int_Mask = 0x00;
    Sh2_Write_Word(Master_Sh2, 0x4030, 0x0105);  // L to L, R to R, every period
    Sh2_Write_Word(Master_Sh2, 0x4032, 0x0100);  // 255 ticks
    for (uint16_t s = 1; s <= 3; ++s) Sh2_Write_Word(Master_Sh2, 0x4038, 0x100 + s);
    Update_Pwm(252);  // the first update of the frame takes a sample at once
    EXPECT_EQ(Pwm.Left_Output, 0x101u);
    EXPECT_EQ(Pwm.Right_Output, 0x101u);
    EXPECT_EQ(Pwm.Next_Expiry, 255u);
    EXPECT_EQ(Master_Sh2.Pending_Level, 6);
    EXPECT_EQ(Slave_Sh2.Pending_Level, 0);
    Update_Pwm(252);  // not yet due
    EXPECT_EQ(Pwm.Left_Output, 0x101u);
    Update_Pwm(100000);  // long overdue, still one period
    EXPECT_EQ(Pwm.Left_Output, 0x102u);
    EXPECT_EQ(Pwm.Next_Expiry, 510u);

    // With interval 3 the interrupt comes every third period.
    Master_Sh2.Pending_Level = 0;
    std::fill(std::begin(Master_Sh2.Level_Vectors), std::end(Master_Sh2.Level_Vectors), 0);
    Sh2_Write_Byte(Master_Sh2, 0x4030, 0x03);
    int interrupts = 0;
    for (uint32_t clock = 600; clock < 600 + 9 * 255; clock += 255) {
        Update_Pwm(clock);
        if (Master_Sh2.Pending_Level == 6) {
            ++interrupts;
            Master_Sh2.Pending_Level = 0;
            Master_Sh2.Level_Vectors[6] = 0;
        }
    }
    EXPECT_EQ(interrupts, 3);
}

TEST_F(Sega32xPwm, NothingRunsWithNoChannelAndTheOutputOff)
{
    Sys_Regs_32X.Master_Int_Mask = 0x01;
    Pwm.Pwm_Enabled = 0;
    Write_Pwm_Word(0x0, 0x0100, false);  // an interrupt every period, no channel
    Set_Pwm_Cycle(0x100);
    Update_Pwm(1000);
    EXPECT_EQ(Pwm.Next_Expiry, 0u);
    EXPECT_EQ(Master_Sh2.Pending_Level, 0);
    // A channel selected: the timer runs and interrupts even with the output off.
    Pwm.Control = 0x0101;
    Update_Pwm(1000);
    EXPECT_EQ(Pwm.Next_Expiry, 255u);
    EXPECT_EQ(Master_Sh2.Pending_Level, 6);
}

TEST_F(Sega32xPwm, MixAddsTheOutputsLevelToEveryOfTheLinesSamples)
{
    const struct {
        uint32_t output;
        int32_t level;
    } cases[] = {{0x0200, 0}, {0x0000, -16384}, {0x0300, 8192}, {0x0100, -8192}, {0x0FFF, 0xFFE0 - 16384}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        int32_t left[4] = {1, 2, 3, 4}, right[4] = {0, 0, 0, 0};
        int32_t* buffers[2] = {left, right};
        Pwm.Left_Output = c.output;
        Pwm.Right_Output = 0x0200;
        Mix_Pwm(buffers, 3);
        EXPECT_EQ(left[0], 1 + c.level);
        EXPECT_EQ(left[2], 3 + c.level);
        EXPECT_EQ(left[3], 4);  // past the line's count
        EXPECT_EQ(right[1], 0);
    }
    int32_t left[1] = {5}, right[1] = {5};
    int32_t* buffers[2] = {left, right};
    Pwm.Pwm_Enabled = 0;
    Mix_Pwm(buffers, 1);
    EXPECT_EQ(left[0], 5);
}

}  // namespace
