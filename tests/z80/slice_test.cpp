// Slices, budgets, EI/DI/HALT, interrupt acceptance and the calls a running Z80's own
// handlers make, over the fake console map.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "fake_console_map.h"
#include "z80/z80.h"

namespace {

class Z80Slice : public ::testing::Test {
protected:
    void SetUp() override { Set_Up_Fake_Console_Map(); }
    void load(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) Z80_Ram[address++ & 0x1FFF] = b;
    }
    Z80Context& z = Z80_Context;
};

TEST_F(Z80Slice, NopSliceOvershootsAndTheNextAsksForLess)
{
    EXPECT_EQ(Z80_Run(z, 10), 0);
    EXPECT_EQ(z.Cycle_Count, 12u);  // three NOPs
    EXPECT_EQ(Z80_Read_Pc(z), 3u);
    EXPECT_EQ(Z80_Run(z, 20), 0);  // 8 asked: two NOPs
    EXPECT_EQ(z.Cycle_Count, 20u);
    EXPECT_EQ(Z80_Read_Pc(z), 5u);
}

TEST_F(Z80Slice, TargetNotAboveTheCountRunsNothing)
{
    Z80_Set_Cycle_Count(z, 50);
    EXPECT_EQ(Z80_Run(z, 50), -1);
    EXPECT_EQ(Z80_Run(z, 10), -1);
    EXPECT_EQ(z.Cycle_Count, 50u);
    EXPECT_EQ(Z80_Read_Pc(z), 0u);
}

TEST_F(Z80Slice, SingleStepRunsOneInstructionOrTwoAfterEiOrDi)
{
    struct Case {
        const char* why;
        std::initializer_list<uint8_t> program;
        uint32_t pc, cycles;
    } cases[] = {
        {"one NOP", {0x00, 0x00}, 1, 4},
        {"a prefixed instruction is one", {0xDD, 0x21, 0x34, 0x12, 0x00}, 4, 14},
        {"DI runs the next one too", {0xF3, 0x01, 0x00, 0x00, 0x00}, 4, 14},
        {"EI runs the next one too", {0xFB, 0x00, 0x00}, 2, 8},
        {"a DDCB form is one", {0xDD, 0xCB, 0x05, 0x06, 0x00}, 4, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Set_Up_Fake_Console_Map();
        load(0, c.program);
        Z80_Clear_Cycle_Count(z);
        Z80_Run(z, 1);
        EXPECT_EQ(Z80_Read_Pc(z), c.pc);
        EXPECT_EQ(z.Cycle_Count, c.cycles);
    }
}

TEST_F(Z80Slice, SingleStepFirstTakesAPendingEnabledInterrupt)
{
    z.Iff1 = z.Iff2 = 4;
    z.Im = 1;
    z.Sp = 0x1000;
    Z80_Write_Pc(z, 0x0100);
    Z80_Raise_Irq(z, 0xFF);
    Z80_Run(z, 1);
    EXPECT_EQ(Z80_Read_Pc(z), 0x0039u);  // accepted, then the NOP at 0x38
    EXPECT_EQ(z.Cycle_Count, 13u + 4u);
    EXPECT_EQ(z.Sp, 0x0FFEu);
    EXPECT_EQ(Z80_Ram[0x0FFE] | Z80_Ram[0x0FFF] << 8, 0x0100);
    EXPECT_EQ(z.Iff2, 0);
    EXPECT_EQ(z.ILine, 0);
}

TEST_F(Z80Slice, HaltHoldsTheCountOneShortOfEachTarget)
{
    load(0x10, {0x76});
    Z80_Write_Pc(z, 0x00);  // 16 NOPs, then HALT
    z.Im = 1;
    z.Sp = 0x1000;
    EXPECT_EQ(Z80_Run(z, 228), 0);
    EXPECT_EQ(z.Cycle_Count, 227u);
    EXPECT_EQ(Z80_Read_Pc(z), 0x11u);
    EXPECT_TRUE(z.Status & Z80_HALTED);
    for (uint32_t k = 2; k <= 4; ++k) {
        Z80_Run(z, 228 * k);
        EXPECT_EQ(z.Cycle_Count, 228 * k - 1);
    }
    // A raise while IRQs are off leaves it halted; EI has to come from somewhere: enable directly.
    Z80_Raise_Irq(z, 0xFF);
    Z80_Run(z, 228 * 5);
    EXPECT_EQ(z.Cycle_Count, 228u * 5 - 1);
    z.Iff1 = z.Iff2 = 4;
    Z80_Run(z, 228 * 6);
    EXPECT_FALSE(z.Status & Z80_HALTED);
    EXPECT_EQ(Z80_Ram[0x0FFE] | Z80_Ram[0x0FFF] << 8, 0x11);  // the address after the HALT
}

TEST_F(Z80Slice, DiAtTheSliceEndLetsTheNextInstructionFinishFirst)
{
    load(0, {0x00, 0xF3, 0xDD, 0x21, 0x00, 0x00, 0x00});  // NOP, DI, LD IX,0
    Z80_Run(z, 8);
    EXPECT_EQ(Z80_Read_Pc(z), 6u);
    EXPECT_EQ(z.Cycle_Count, 4u + 4u + 14u);
}

TEST_F(Z80Slice, EiNopThenThePendingIrq)
{
    load(0, {0xFB, 0x00, 0x00});
    z.Im = 1;
    z.Sp = 0x1000;
    Z80_Raise_Irq(z, 0xFF);  // pending while IRQs are off
    Z80_Run(z, 1000);
    // EI, NOP, then the interrupt: the pushed address is the one after the NOP.
    EXPECT_EQ(Z80_Ram[0x0FFE] | Z80_Ram[0x0FFF] << 8, 0x0002);
    EXPECT_EQ(z.ILine, 0);
}

TEST_F(Z80Slice, IrqRaisedLongBeforeEiIsStillTaken)
{
    load(0x200, {0xFB, 0x00, 0x76});
    load(0, {0xC3, 0x00, 0x00});  // JP 0, until the test patches it
    z.Im = 1;
    z.Sp = 0x1000;
    Z80_Raise_Irq(z, 0xFF);
    for (uint32_t line = 1; line <= 50; ++line) Z80_Run(z, line * 228);
    EXPECT_EQ(z.ILine, Z80_ILINE_IRQ);
    load(0, {0xC3, 0x00, 0x02});  // JP 0x0200: EI, NOP, HALT
    Z80_Run(z, 51 * 228);
    EXPECT_EQ(z.ILine, 0);
    EXPECT_EQ(Z80_Ram[0x0FFE] | Z80_Ram[0x0FFF] << 8, 0x0202);
}

TEST_F(Z80Slice, InterruptModesAndNmi)
{
    struct Case {
        const char* why;
        uint8_t im, vector_data;
        bool nmi;
        uint32_t pc, cycles;
    } cases[] = {
        {"IM 0 takes the data byte as RST", 0, 0xD7, false, 0x10, 13},
        {"IM 1", 1, 0x00, false, 0x38, 13},
        {"IM 2 reads the vector at I:data", 2, 0x41, false, 0x1234, 19},
        {"NMI costs nothing", 1, 0, true, 0x66, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Set_Up_Fake_Console_Map();
        load(0x0041 | 0x1000, {0x34, 0x12});
        z.I = 0x10;
        z.Im = c.im;
        z.Iff1 = z.Iff2 = 4;
        z.Sp = 0x1F00;
        Z80_Write_Pc(z, 0x0500);
        if (c.nmi)
            Z80_Raise_Nmi(z);
        else
            Z80_Raise_Irq(z, c.vector_data);
        // Accepted first, then the NOP at the entry point.
        Z80_Run(z, 1);
        EXPECT_EQ(Z80_Read_Pc(z), c.pc + 1);
        EXPECT_EQ(z.Cycle_Count, c.cycles + 4);
        EXPECT_EQ(Z80_Ram[0x1EFE] | Z80_Ram[0x1EFF] << 8, 0x0500);
        EXPECT_EQ(z.Iff2, 0);
        EXPECT_EQ(z.Iff1, c.nmi ? 4 : 0);  // NMI keeps the copy for RETN
    }
}

TEST_F(Z80Slice, NmiIgnoresTheEnableAndRetnRestoresIt)
{
    load(0x66, {0xED, 0x45});  // RETN
    load(0x0500, {0x76});
    z.Iff1 = z.Iff2 = 4;
    z.Sp = 0x1F00;
    Z80_Write_Pc(z, 0x0500);
    Z80_Raise_Nmi(z);
    Z80_Run(z, 14);  // NMI (0 cycles), RETN (14)
    EXPECT_EQ(Z80_Read_Pc(z), 0x0500u);
    EXPECT_EQ(z.Iff2, 4);
}

TEST_F(Z80Slice, RefreshRegisterComesFromTheCyclePosition)
{
    load(0, {0xED, 0x5F});  // LD A,R
    z.R = 0x7F;
    Z80_Set_Cycle_Count(z, 0x203);
    Z80_Run(z, 0x204);
    EXPECT_EQ(z.A, 0x7F);  // (0x7F + 0x80) & 0x7F
    EXPECT_EQ(z.Cycle_Count, 0x203u + 9);
}

TEST_F(Z80Slice, WordAtTheEndOfRamWrapsToItsStart)
{
    Z80_Ram[0x1FFF] = 0x34;
    Z80_Ram[0x0000] = 0x2A;  // the program itself: LD HL,(0x1FFF)
    load(1, {0xFF, 0x1F});
    Z80_Run(z, 1);
    EXPECT_EQ(z.Hl, 0x2A34u);
    EXPECT_EQ(Fake_Handler_Calls, 0);  // RAM needs no handler
}

TEST_F(Z80Slice, DataAboveRamGoesThroughThePageHandlers)
{
    Fake_High_Memory[0x8000] = 0x5A;
    load(0, {0x3A, 0x00, 0x80, 0x32, 0xFF, 0xFF, 0x2A, 0xFF, 0xFF});  // LD A,(8000); LD (FFFF),A; LD HL,(FFFF)
    Z80_Run(z, 13 + 13 + 16);
    EXPECT_EQ(z.A, 0x5A);
    EXPECT_EQ(Fake_High_Memory[0xFFFF], 0x5A);
    EXPECT_EQ(z.Hl, 0x005Au);  // page 0xFF's word handler got 0xFFFF; the fake wraps to 0x0000
    EXPECT_EQ(Fake_Handler_Calls, 3);
}

TEST_F(Z80Slice, FetchWrapsAtTheTopAndRunsIntoRamThroughTheMirror)
{
    // Code outside RAM comes from the scratch page: LD A,n at 0xFFFF takes its operand from
    // address 0x0000, which is Z80_Ram.
    Z80_Scratch_Page[0xFFFF] = 0x3E;
    Z80_Ram[0] = 0x99;
    Z80_Write_Pc(z, 0xFFFF);
    Z80_Run(z, 1);
    EXPECT_EQ(z.A, 0x99);
    EXPECT_EQ(Z80_Read_Pc(z), 1u);
    // Execution past 0x1FFF continues at RAM offset 0 through the 0x2000 mirror.
    Set_Up_Fake_Console_Map();
    Z80_Ram[0] = 0x3C;  // INC A
    Z80_Write_Pc(z, 0x1FFF);
    Z80_Run(z, 8);
    EXPECT_EQ(Z80_Read_Pc(z), 0x2001u);
    EXPECT_EQ(z.A, 1);
}

TEST_F(Z80Slice, PrefixFloodStillEndsTheSlice)
{
    for (uint8_t fill : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        Set_Up_Fake_Console_Map();
        std::memset(Z80_Ram, fill, sizeof Z80_Ram);
        std::memset(Z80_Scratch_Page, fill, sizeof Z80_Scratch_Page);
        EXPECT_EQ(Z80_Run(z, 100000), 0);
        EXPECT_EQ(z.Cycle_Count, 100000u);  // 4 cycles a prefix, ending right at the target
    }
    // Alternating DD ED: the ED then runs its table (ED DD is undefined: a 4-cycle NOP).
    Set_Up_Fake_Console_Map();
    for (int i = 0; i < 0x2000; i += 2) Z80_Ram[i] = 0xDD, Z80_Ram[i + 1] = 0xED;
    for (int i = 0; i < 0x10000; i += 2) Z80_Scratch_Page[i] = 0xDD, Z80_Scratch_Page[i + 1] = 0xED;
    EXPECT_EQ(Z80_Run(z, 100000), 0);
    EXPECT_GE(z.Cycle_Count, 100000u);
    EXPECT_LT(z.Cycle_Count, 100010u);
}

TEST_F(Z80Slice, PairsWrittenDirectlyWithHighBitsStayInsideMemory)
{
    // A save-state loader writes the record's fields directly; bits above 15 must not reach
    // beyond the page tables or RAM.
    load(0, {0x7E, 0x02, 0xC5, 0xE1, 0x36, 0x11, 0x76});  // LD A,(HL); LD (BC),A; PUSH BC; POP HL; LD (HL),n; HALT
    z.Hl = 0xFFFF4000;
    z.Bc = 0x12345678;
    z.Sp = 0xABCDE;
    Fake_High_Memory[0x4000] = 0x42;
    Z80_Run(z, 1000);
    EXPECT_EQ(z.A, 0x42);
    EXPECT_EQ(z.Sp, 0xBCDEu);
    EXPECT_EQ(z.Hl, 0x5678u);  // the pushed BC, through page 0xBC's word handlers
    EXPECT_EQ(Fake_High_Memory[0x5678], 0x11);
    EXPECT_TRUE(z.Status & Z80_HALTED);
}

TEST_F(Z80Slice, HandlersSeeTheRunningSlice)
{
    uint32_t seen_count = 0, seen_pc = 0, seen_af = 0;
    int nested = 99;
    Fake_Write_Hook = [&](uint32_t, uint32_t) {
        seen_count = Z80_Read_Cycle_Count(Z80_Context);
        seen_pc = Z80_Read_Pc(Z80_Context);
        seen_af = Z80_Read_Af(Z80_Context);
        nested = Z80_Run(Z80_Context, Z80_Context.Cycle_Count + 1000);  // the 68000 bus-request path
        Z80_Write_Pc(Z80_Context, 0x1234);                              // ignored while running
    };
    load(0, {0x00, 0x00, 0x32, 0x00, 0x40, 0x00});  // NOP NOP LD (4000),A NOP
    Z80_Set_Cycle_Count(z, 500);
    Z80_Run(z, 500 + 21);
    EXPECT_EQ(seen_count, 508u);  // the start of the LD
    EXPECT_EQ(seen_pc, 0xFFFFFFFFu);
    EXPECT_EQ(seen_af, 0xFFFFFFFFu);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(z.Cycle_Count, 500u + 4 + 4 + 13);
    EXPECT_EQ(Z80_Read_Pc(z), 5u);
}

TEST_F(Z80Slice, IrqRaisedByAHandlerIsTakenAfterTheInstruction)
{
    Fake_Write_Hook = [](uint32_t, uint32_t) { Z80_Raise_Irq(Z80_Context, 0xFF); };
    load(0, {0x32, 0x00, 0x40, 0x00, 0x00});  // LD (4000),A, then NOPs
    load(0x38, {0x76});
    z.Iff1 = z.Iff2 = 4;
    z.Im = 1;
    z.Sp = 0x1000;
    Z80_Run(z, 1000);
    EXPECT_EQ(Z80_Ram[0x0FFE] | Z80_Ram[0x0FFF] << 8, 0x0003);
    EXPECT_EQ(Z80_Read_Pc(z), 0x39u);
    EXPECT_EQ(z.Cycle_Count, 999u);  // halted at 0x38
}

TEST_F(Z80Slice, ShorteningFromAHandlerEndsTheSliceSooner)
{
    Fake_Write_Hook = [](uint32_t, uint32_t) { Z80_Add_To_Cycle_Count(Z80_Context, 100); };
    load(0, {0x32, 0x00, 0x40});  // LD (4000),A, then NOPs
    Z80_Run(z, 110);
    EXPECT_EQ(z.Cycle_Count, 113u);  // 13 + 100 charged: the slice is over after the LD
    EXPECT_EQ(Z80_Read_Pc(z), 3u);
}

TEST_F(Z80Slice, ALongRequestRunsInSlicesOfAtMostTwoToTheThirty)
{
    // Each store charges 2^28 more, so a slice of 2^30 is spent after the fourth. Without the
    // cap, the budget of a request this long would be negative and end the slice after one.
    int stores = 0;
    Fake_Write_Hook = [&stores](uint32_t, uint32_t) {
        ++stores;
        Z80_Add_To_Cycle_Count(Z80_Context, 0x10000000);
    };
    load(0, {0x32, 0x00, 0x40, 0x18, 0xFB});  // LD (4000),A; JR back to it
    Z80_Run(z, 0xF0000000u);
    EXPECT_EQ(stores, 4);
    EXPECT_EQ(z.Cycle_Count, 0x40000000u + 4 * 13 + 3 * 12);
    Z80_Run(z, 0xF0000000u);  // the rest of the request is again more than 2^30
    EXPECT_EQ(stores, 8);
    EXPECT_EQ(z.Cycle_Count, 0x80000000u + 8 * 13 + 7 * 12);
}

TEST_F(Z80Slice, ResetAskedWhileRunningIsAppliedAtTheSliceEnd)
{
    Fake_Write_Hook = [](uint32_t, uint32_t) { Z80_Reset_Registers(Z80_Context); };
    load(0, {0x3E, 0x05, 0x32, 0x00, 0x40, 0x00, 0x00});  // LD A,5; LD (4000),A; NOPs
    Z80_Run(z, 1000);
    EXPECT_EQ(Z80_Read_Pc(z), 0u);
    EXPECT_EQ(z.A, 0);
    EXPECT_EQ(z.Status, 0u);
    EXPECT_EQ(z.Cycle_Count, 7u + 13u);
    Fake_Write_Hook = nullptr;
    Z80_Run(z, 1007);  // and it runs again from 0
    EXPECT_EQ(z.A, 5);
}

TEST_F(Z80Slice, BlockRepeatResumesInTheNextSlice)
{
    for (int i = 0; i < 4; ++i) Z80_Ram[0x1000 + i] = static_cast<uint8_t>(0x10 + i);
    load(0, {0x21, 0x00, 0x10, 0x11, 0x00, 0x11, 0x01, 0x04, 0x00, 0xED, 0xB0, 0x76});
    Z80_Run(z, 30 + 21);  // the loads, then one repeated iteration
    EXPECT_EQ(Z80_Read_Pc(z), 9u);
    EXPECT_EQ(z.Bc, 3u);
    EXPECT_EQ(z.F & 0x04, 0);  // P/V reads 0 also in the middle
    Z80_Run(z, 1000);
    EXPECT_EQ(z.Bc, 0u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Z80_Ram[0x1100 + i], 0x10 + i);
    EXPECT_TRUE(z.Status & Z80_HALTED);
}

}  // namespace
