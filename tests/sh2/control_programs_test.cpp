// Assembled programs of the control flow: delay slots, the idle-loop short cuts and their
// charges, interrupts taken while idling, sleeping and halted, an SR write ending the slice,
// TRAPA, and an exact cycle total over every cycle class.
#include <gtest/gtest.h>

#include "sh2_fixture.h"

namespace {

using namespace sh2_test;

constexpr uint32_t Stack_Top = 0x06001000;

class Sh2Control : public ProgramTest {
protected:
    void load(const char* program)
    {
        ProgramTest::load(program);
        c.R[15] = Stack_Top;
    }
};

TEST_F(Sh2Control, IllegalSlotSleepsAtTheTarget)
{
    load("delay_slots");
    start("illegal_slot");
    EXPECT_EQ(Sh2_Execute(c, 100), 0);
    EXPECT_EQ(c.Status, SH2_SLEEPING);
    EXPECT_EQ(Sh2_Get_Pc(c), at("illegal_slot_target") + 4);
    EXPECT_EQ(c.R[1], 0u);
    EXPECT_EQ(c.Cycle_Count, 100u);  // every cycle of the slice used
}

TEST_F(Sh2Control, SleepInASlotDropsTheBranch)
{
    load("delay_slots");
    start("sleep_slot");
    Sh2_Execute(c, 100);
    EXPECT_EQ(c.Status, SH2_SLEEPING);
    EXPECT_EQ(Sh2_Get_Pc(c), at("sleep_slot_after") + 4);
    EXPECT_EQ(c.R[3], 0u);
}

TEST_F(Sh2Control, RegisterBranchToNoRegionStopsBeforeTheSlot)
{
    load("delay_slots");
    start("jump_nowhere");
    EXPECT_EQ(Sh2_Execute(c, 100), 0);
    EXPECT_EQ(c.Status, SH2_NO_FETCH);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x10000004u);
    EXPECT_EQ(c.R[1], 0u);
    EXPECT_EQ(c.Cycle_Count, 100u);
    EXPECT_EQ(Sh2_Execute(c, 200), -1);  // stopped: nothing runs, nothing is counted
    EXPECT_EQ(c.Cycle_Count, 100u);
    Start_At(c, at("conditional_slots"));  // a PC with a region lets it run again
    EXPECT_EQ(Sh2_Execute(c, 200), 0);
}

TEST_F(Sh2Control, SlotOperandsUseTheSlotsOwnAddress)
{
    load("delay_slots");
    start("slot_operands");
    ASSERT_TRUE(Run_Until_Stopped(c, 1000));
    EXPECT_EQ(c.R[4], 0x12345678u);                 // MOV.L @(disp,PC) in BSR's slot
    EXPECT_EQ(c.R[6], at("slot_operands_return"));  // PR: the address after the slot
    EXPECT_EQ(c.R[0], at("slot_constant"));         // MOVA in RTS's slot
    EXPECT_EQ(c.R[5], 5u);

    // JMP into another region: the slot's load still reads beside the slot.
    Poke16(0x06000000, 0x001B);  // SLEEP
    start("far_jump");
    ASSERT_TRUE(Run_Until_Stopped(c, 1000));
    EXPECT_EQ(c.R[4], 0x12345678u);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x06000006u);
}

TEST_F(Sh2Control, ConditionalDelayedBranches)
{
    load("delay_slots");
    start("conditional_slots");
    // CLRT 1, BT/S not taken 1, ADD 1, BF/S taken 3 with its ADD 1, SLEEP 1.
    EXPECT_EQ(run_counting(), 8u);
    EXPECT_EQ(c.R[7], 3u);
}

TEST_F(Sh2Control, IdleBraSleepsAndABusyOneLoops)
{
    load("idle_loops");
    start("bra_self");
    Sh2_Execute(c, 100);
    EXPECT_EQ(c.Status, SH2_SLEEPING);
    EXPECT_EQ(Sh2_Get_Pc(c), at("bra_self") + 4);
    EXPECT_EQ(Sh2_Execute(c, 250), 0);  // sleeping: the count moves to the target
    EXPECT_EQ(c.Cycle_Count, 250u);
    EXPECT_EQ(Sh2_Get_Pc(c), at("bra_self") + 4);

    start("bra_self_busy");
    Sh2_Execute(c, 40);
    EXPECT_EQ(c.Status, 0u);
    EXPECT_EQ(c.R[1], 10u);  // 3 + 1 cycles a turn
    EXPECT_EQ(c.Cycle_Count, 40u);

    start("bra_before");
    Sh2_Execute(c, 100);
    EXPECT_EQ(c.Status, SH2_SLEEPING);
    EXPECT_EQ(Sh2_Get_Pc(c), at("bra_before") + 4);  // on the NOP before the BRA
}

TEST_F(Sh2Control, CountDownsFinishAtOnce)
{
    load("idle_loops");
    start("dt_bf");
    c.R[3] = 101;
    EXPECT_EQ(Sh2_Execute(c, 1), 0);  // DT: R3 = 100, T = 0
    EXPECT_EQ(c.R[3], 100u);
    EXPECT_EQ(Sh2_Execute(c, 2), 0);  // the BF charges 4 x 100 beyond its slice
    EXPECT_EQ(c.R[3], 0u);
    EXPECT_EQ(c.Sr_Bytes.T, 1);
    EXPECT_EQ(c.Cycle_Count, 401u);
    EXPECT_EQ(Sh2_Execute(c, 300), -1);
    Sh2_Execute(c, 402);
    EXPECT_EQ(c.Status, SH2_SLEEPING);

    start("dt_bfs");
    c.R[3] = 11;
    EXPECT_EQ(run_counting(), 1u + 5 * 10 + 1 + 1);  // DT, the BF/S for ten turns, the NOP, SLEEP
    EXPECT_EQ(c.R[3], 0u);
    EXPECT_EQ(c.Sr_Bytes.T, 1);
}

TEST_F(Sh2Control, InterruptWakesAnIdleLoopThatResumesAfterRte)
{
    load("interrupts");
    start("idle_main");
    Sh2_Execute(c, 100);
    ASSERT_EQ(c.Status, SH2_SLEEPING);
    Sh2_Execute(c, 200);
    EXPECT_EQ(c.R[10], 0u);

    Sh2_Raise_Interrupt(c, 12);
    EXPECT_EQ(Sh2_Execute(c, 300), 0);
    EXPECT_EQ(c.R[10], 1u);
    EXPECT_EQ(c.R[14], 0xC0u);  // the handler ran at IMASK 12
    EXPECT_EQ(c.Status, SH2_SLEEPING);
    EXPECT_EQ(Sh2_Get_Pc(c), at("idle_loop") + 4);
    EXPECT_EQ(c.R[15], Stack_Top);
    EXPECT_EQ(Peek32(Stack_Top - 8), at("idle_loop"));  // the PC saved: the loop's BRA
    EXPECT_EQ(Peek32(Stack_Top - 4), 0u);               // the SR saved
    EXPECT_EQ(c.Pending_Level, 0);
}

TEST_F(Sh2Control, InterruptWakesSleep)
{
    load("interrupts");
    start("sleep_main");
    Sh2_Execute(c, 100);
    ASSERT_EQ(c.Status, SH2_SLEEPING);
    Sh2_Raise_Interrupt(c, 12);
    Sh2_Execute(c, 200);
    EXPECT_EQ(c.R[10], 1u);
    EXPECT_EQ(c.R[11], 1u);  // resumed after the SLEEP, then slept again
    EXPECT_EQ(c.Status, SH2_SLEEPING);
}

TEST_F(Sh2Control, HaltedSh2AcceptsAnInterruptButDoesNotRun)
{
    load("interrupts");
    start("halt_main");
    Sh2_Execute(c, 100);
    ASSERT_EQ(c.Status, SH2_HALTED);
    EXPECT_EQ(Sh2_Get_Pc(c), at("halt_here") + 4);

    Sh2_Raise_Interrupt(c, 12);
    EXPECT_EQ(Sh2_Execute(c, 200), 0);
    EXPECT_EQ(c.R[10], 0u);
    EXPECT_EQ(c.R[15], Stack_Top - 8);
    EXPECT_EQ(Peek32(Stack_Top - 8), at("halt_here"));
    EXPECT_EQ(Sh2_Get_Pc(c), at("handler") + 4);
    EXPECT_EQ(c.Cycle_Count, 200u);

    Sh2_Clear_Halt(c);
    Sh2_Execute(c, 300);
    EXPECT_EQ(c.R[10], 1u);
    EXPECT_EQ(c.Status, SH2_HALTED);  // back on the undefined opcode
    EXPECT_EQ(Sh2_Get_Pc(c), at("halt_here") + 4);
}

TEST_F(Sh2Control, SrWriteUnmaskingAPendingInterruptEndsTheSlice)
{
    load("interrupts");
    Sh2_Set_Sr(c, 0xF0);
    Sh2_Raise_Interrupt(c, 12);
    start("sr_main");
    Sh2_Execute(c, 100);
    EXPECT_EQ(c.R[10], 1u);
    EXPECT_EQ(c.R[13], 0u);  // taken after the LDC, before the ADD
    EXPECT_EQ(c.R[12], 1u);
}

TEST_F(Sh2Control, TrapaSavesTheNextAddressAndReturns)
{
    load("interrupts");
    Sh2_Set_Sr(c, 0xF0);
    start("trap_main");
    ASSERT_TRUE(Run_Until_Stopped(c, 1000));
    EXPECT_EQ(c.R[8], at("trap_here") + 2);
    EXPECT_EQ(c.R[9], 0xF0u);
    EXPECT_EQ(c.R[11], 1u);
    EXPECT_EQ(c.R[15], Stack_Top);
}

TEST_F(Sh2Control, CycleTotalOfEveryClass)
{
    load("cycles");
    Low_Memory_Waits[1] = 1;
    Low_Memory_Waits[2] = 2;
    Low_Memory_Waits[4] = 3;
    start("cycle_mix");
    const uint32_t expected = 2 + 2 + 1        // two MOV.L @(disp,PC) (no waits), MOV
                              + (2 + 3)        // MOV.L @R1 (a long on page 0)
                              + 2              // MOV.W to 0x06000000 (no waits)
                              + (2 + 1)        // MOV.B @R1
                              + 1 + 2 + 4 + 3  // ADD, CMP/STR, MUL.L, MULS.W
                              + (4 + 2)        // MAC.W: a page-0 word and a free one
                              + 1 + 1          // two ADD #imm
                              + (5 + 3)        // MAC.L
                              + (6 + 1 + 1)    // TAS.B: a byte read and a byte write
                              + (5 + 1 + 1)    // AND.B #imm,@(R0,GBR)
                              + (4 + 1)        // TST.B #imm,@(R0,GBR)
                              + (3 + 3)        // LDS.L @R1+,PR
                              + 3 + 3          // STS.L and STC.L to 0x06000000
                              + (4 + 3)        // LDC.L @R1+,GBR
                              + 5              // LDC.L @R1+,SR: its read's waits are not charged
                              + 1 + 4          // BT not taken, BF taken
                              + (3 + 1)        // BRA and its slot
                              + (3 + 1)        // BSR and its slot
                              + (3 + 1)        // RTS and its slot
                              + 2 + (3 + 1)    // MOV.L @(disp,PC), JSR and its slot
                              + (3 + 1)        // RTS and its slot
                              + 1;             // SLEEP in a one-cycle slice
    EXPECT_EQ(run_counting(), expected);
    EXPECT_EQ(c.Status, SH2_SLEEPING);
}

}  // namespace
