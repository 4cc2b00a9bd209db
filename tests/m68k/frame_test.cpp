// The execution frame of both instances: slices and cycle accounting, callbacks from bus
// handlers, reset, fetch faults, interrupts, trace, STOP and the instance differences in bus order.
#include <gtest/gtest.h>

#include <cstring>

#include "core/main_bus.h"
#include "tests/m68k/test_bus.h"

namespace {

using test_bus::Access;
using test_bus::Poke_Long;
using test_bus::Poke_Words;

// One row per CPU, so a single test body can run against both. The context is held by reference:
// writing through c changes the live CPU state, not a copy.
struct Instance {
    const char* name;
    bool main;
    M68kContext& c;
    uint32_t (*execute)(uint32_t);
    uint32_t (*read_cycle_count)();
    uint32_t (*take_cycle_count)();
    // Takes a level and a vector; -1 selects the autovector, which is 24 plus the level, so level
    // 4 goes through vector 28.
    int (*raise)(int, int);
};
const Instance instances[] = {
    {"main", true, Main68k_Context, Main68k_Execute, Main68k_Read_Cycle_Count, Main68k_Take_Cycle_Count,
     Main68k_Raise_Interrupt},
    {"sub", false, Sub68k_Context, Sub68k_Execute, Sub68k_Read_Cycle_Count, Sub68k_Take_Cycle_Count,
     Sub68k_Raise_Interrupt},
};

// Costs 4 cycles and 2 bytes, which makes it the ruler for the cycle and PC sums in these tests.
constexpr uint16_t NOP = 0x4E71;

// The target is an absolute cycle count, and instructions are not split: a target of 10 runs three
// NOPs and ends at 12, with the PC at 0x1000 + 12 / 2 = 0x1006.
TEST(Frame, SliceArithmetic)
{
    struct Case {
        uint32_t target, count;
    } cases[] = {{10, 12}, {8, 8}, {1, 4}, {4, 4}};
    for (const Instance& cpu : instances)
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << cpu.name << " target " << k.target);
            test_bus::Set_Up(cpu.main);
            for (uint32_t a = 0x1000; a < 0x1100; a += 2) test_bus::Poke_Word(a, NOP);
            EXPECT_EQ(cpu.execute(k.target), M68K_EXEC_OK);
            EXPECT_EQ(cpu.c.Cycle_Count, k.count);
            EXPECT_EQ(cpu.c.Pc, 0x1000 + k.count / 2);
            // A target that has already been reached is not an error, but it runs nothing.
            EXPECT_EQ(cpu.execute(cpu.c.Cycle_Count), M68K_EXEC_NOTHING_TO_DO);
            EXPECT_EQ(cpu.execute(0), M68K_EXEC_NOTHING_TO_DO);
        }
}

TEST(Frame, CycleCountSeenFromABusHandlerAndTakenThere)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        test_bus::Set_Up(cpu.main);
        // NOP, NOP, MOVE.W (A0),D0, NOP...
        Poke_Words(0x1000, {NOP, NOP, 0x3010, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP});
        cpu.c.Areg[0] = 0x2000;
        // A non-zero start shows that the count seen in a handler includes what earlier slices
        // left behind: 100 + 2 * 4 = 108.
        cpu.c.Cycle_Count = 100;
        std::vector<uint32_t> seen;
        test_bus::On_Access = [&](const Access&) { seen.push_back(cpu.read_cycle_count()); };
        cpu.execute(140);
        // One entry means that opcode fetches do not go through the bus handler; only the data
        // read of the MOVE does.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], 108u) << "the third instruction sees the two NOPs, not itself";

        // Taken inside the handler: the rest of the slice counts from zero.
        test_bus::Set_Up(cpu.main);
        Poke_Words(0x1000, {NOP, 0x3010, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP});
        cpu.c.Areg[0] = 0x2000;
        test_bus::On_Access = [&](const Access&) { EXPECT_EQ(cpu.take_cycle_count(), 4u); };
        cpu.execute(40);
        // The slice was 40 cycles long and 4 were taken away in the handler, so 36 remain to be
        // counted at the end.
        EXPECT_EQ(cpu.c.Cycle_Count, 36u);
    }
}

TEST(Frame, TakeCycleCountKeepsHeldBackCycles)
{
    // A masked request cuts the slice from the handler; the take must not lose those cycles.
    test_bus::Set_Up(false);
    Poke_Words(0x1000, {NOP, 0x3010, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP});
    Sub68k_Context.Areg[0] = 0x2000;
    test_bus::On_Access = [](const Access&) {
        // Result 0 means the request was accepted. Level 1 stays pending under the mask of 7, yet
        // raising it still shortens the running slice, and the cycles cut off have to be held back
        // and given back later.
        EXPECT_EQ(Sub68k_Raise_Interrupt(1, -1), 0);
        EXPECT_EQ(Sub68k_Take_Cycle_Count(), 4u);
    };
    EXPECT_EQ(Sub68k_Execute(40), M68K_EXEC_OK);
    // The same 36 as without the request: the cut changes when the slice is interrupted, not how
    // much is run or counted.
    EXPECT_EQ(Sub68k_Context.Cycle_Count, 36u);
}

TEST(Frame, ConsumeCyclesWhileIdleAndReentry)
{
    test_bus::Set_Up(true);
    // With no slice running there is nothing to charge, so the 50 cycles leave no trace; a
    // Saved_Cycles_Left of -1 is the idle mark.
    Main68k_Consume_Cycles(50);
    EXPECT_EQ(Main68k_Context.Saved_Cycles_Left, -1);
    EXPECT_EQ(Main68k_Read_Cycle_Count(), 0u);
    // Inside a handler: charged to the running instruction; Execute re-entered is refused.
    Poke_Words(0x1000, {0x3010, NOP, NOP, NOP});
    Main68k_Context.Areg[0] = 0x2000;
    uint32_t reentered = 0;
    test_bus::On_Access = [&](const Access&) {
        Main68k_Consume_Cycles(20);
        reentered = Main68k_Execute(1000);
    };
    Main68k_Execute(1);
    EXPECT_EQ(reentered, M68K_EXEC_NOTHING_TO_DO);
    // The MOVE's own 8 cycles plus the 20 consumed in its handler. The refused inner call adds
    // nothing.
    EXPECT_EQ(Main68k_Context.Cycle_Count, 28u);
}

TEST(Frame, IdleCounterBeforeTheFirstExecuteAndAfterSetContext)
{
    // Run alone (CTest starts a process per case) this sees the contexts as the program starts.
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        // Has to be checked before Set_Up touches the context, or the start-up values would no
        // longer be what is tested.
        EXPECT_EQ(cpu.c.Saved_Cycles_Left, -1);
        EXPECT_EQ(cpu.read_cycle_count(), cpu.c.Cycle_Count);
        test_bus::Set_Up(cpu.main);
        cpu.execute(40);
        // A state loaded into a context whose private part is zero, as a never-executed one was:
        M68kContext loaded{};
        // Copies the public part alone, so the private fields of loaded stay zero from its
        // initialiser.
        std::memcpy(&loaded, &cpu.c, M68k_Public_Context_Size);
        loaded.Cycle_Count = 500;
        // Zero is not the idle mark. If Set_Context left it in place, the count read back could be
        // derived from a slice that does not exist.
        cpu.c.Saved_Cycles_Left = 0;
        cpu.c.Slice_Length = 0;
        cpu.c.Held_Back_Cycles = 0;
        EXPECT_EQ(cpu.main ? Main68k_Set_Context(&loaded) : Sub68k_Set_Context(&loaded), 0);
        EXPECT_EQ(cpu.c.Saved_Cycles_Left, -1);
        EXPECT_EQ(cpu.read_cycle_count(), 500u);
        // Runs 8 cycles from the loaded count, which shows that the context is usable after the
        // load and not merely readable.
        EXPECT_EQ(cpu.execute(508), M68K_EXEC_OK);
        EXPECT_EQ(cpu.c.Cycle_Count, 508u);
    }
}

TEST(Frame, ResetResults)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        // An odd start address makes reset return -1. Both registers are loaded all the same, but
        // the CPU stays halted and uses no cycles.
        test_bus::Set_Up(cpu.main, 0x8000, 0x1001);
        EXPECT_EQ(cpu.main ? Main68k_Reset() : Sub68k_Reset(), -1);
        EXPECT_EQ(cpu.c.Areg[7], 0x8000u);
        EXPECT_EQ(cpu.c.Pc, 0x1001u);
        EXPECT_EQ(cpu.execute(100), M68K_EXEC_HALTED);
        EXPECT_EQ(cpu.c.Cycle_Count, 0u);

        test_bus::Set_Up(cpu.main);
        EXPECT_EQ(cpu.c.Sr, 0x2700);
        // Static, because the context keeps a pointer to the table. The entry with start
        // 0xFFFFFFFF ends the list.
        static M68kFetchRegion high_only[] = {{0x100, 0xFFFF, 0}, {0xFFFFFFFFu, 0, 0}};
        high_only[0].Offset = reinterpret_cast<uintptr_t>(test_bus::Memory);
        cpu.c.Supervisor_Fetch_Regions = high_only;
        // The region starts at 0x100, so the reset vectors at address 0 cannot be fetched. Reset
        // reports 1 and leaves an odd PC, which halts later calls like the case above.
        EXPECT_EQ(cpu.main ? Main68k_Reset() : Sub68k_Reset(), 1);
        EXPECT_EQ(cpu.c.Pc, 1u);
        EXPECT_EQ(cpu.execute(100), M68K_EXEC_HALTED);
    }
}

TEST(Frame, ResetInstructionWithoutCallback)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        test_bus::Set_Up(cpu.main);
        Poke_Words(0x1000, {NOP, 0x4E70, NOP});
        // Without a callback Execute stops at a RESET instruction and returns its address. Neither
        // the PC nor the count moves past it, so a repeated call returns the same value.
        EXPECT_EQ(cpu.execute(100), 0x1002u);
        EXPECT_EQ(cpu.c.Pc, 0x1002u);
        EXPECT_EQ(cpu.c.Cycle_Count, 4u);
        EXPECT_EQ(cpu.execute(200), 0x1002u);
        EXPECT_EQ(cpu.c.Cycle_Count, 4u);
        // Static so that the lambda below can reach it without a capture.
        static int calls;
        calls = 0;
        cpu.c.Reset_Callback = [] { ++calls; };
        // A target one above the current count gives a one-cycle slice, just enough to start a
        // single instruction.
        cpu.execute(cpu.c.Cycle_Count + 1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(cpu.c.Cycle_Count, 4u + 132u);
    }
}

TEST(Frame, FetchFaults)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        // JMP into unmapped space: the slice ends with the target in Pc; then fetch faults.
        test_bus::Set_Up(cpu.main);
        // Offset is added to the full 68000 address, not to the distance from the region's start,
        // so the base of Memory serves a region beginning anywhere.
        static M68kFetchRegion low[] = {{0, 0x1FFFF, 0}, {0xFFFFFFFFu, 0, 0}};
        low[0].Offset = reinterpret_cast<uintptr_t>(test_bus::Memory);
        cpu.c.Fetch_Regions = low;
        Poke_Words(0x1000, {0x4EF9, 0x0004, 0x0000});  // JMP $40000
        EXPECT_EQ(cpu.execute(1000), M68K_EXEC_OK);
        EXPECT_EQ(cpu.c.Pc, 0x40000u);
        // The JMP is charged its 12 cycles and the call returns OK far short of 1000. The fault is
        // reported by the next call, which charges nothing.
        EXPECT_EQ(cpu.c.Cycle_Count, 12u);
        EXPECT_EQ(cpu.execute(2000), M68K_EXEC_FETCH_FAULT);
        EXPECT_EQ(cpu.c.Cycle_Count, 12u);

        // Running off a region's end never reads past its block: the next word is a fault.
        test_bus::Set_Up(cpu.main);
        // The end address is inclusive: 0x1000 to 0x1003 holds two words. The third NOP lies in
        // memory at 0x1004 but outside the region, so it must not run.
        static M68kFetchRegion tiny[] = {{0x1000, 0x1003, 0}, {0xFFFFFFFFu, 0, 0}};
        tiny[0].Offset = reinterpret_cast<uintptr_t>(test_bus::Memory);
        cpu.c.Fetch_Regions = tiny;
        Poke_Words(0x1000, {NOP, NOP, NOP});
        EXPECT_EQ(cpu.execute(1000), M68K_EXEC_OK);
        EXPECT_EQ(cpu.c.Pc, 0x1004u);
        EXPECT_EQ(cpu.c.Cycle_Count, 8u);
        EXPECT_EQ(cpu.execute(2000), M68K_EXEC_FETCH_FAULT);
    }
}

TEST(Frame, MainInterruptAcceptance)
{
    test_bus::Set_Up(true);
    Poke_Long(28 * 4, 0x3000);  // level 4 autovector
    Poke_Long(30 * 4, 0x3100);
    Poke_Words(0x1000, {NOP, NOP});
    Poke_Words(0x3000, {NOP, NOP});
    // Supervisor mode with mask 3 and two flags set. Level 4 gets past the mask, and the flags
    // show that entry leaves the condition codes alone: 0x2305 becomes 0x2405.
    Main68k_Context.Sr = 0x2305;
    Main68k_Raise_Interrupt(6, -1);
    Main68k_Raise_Interrupt(4, -1);  // replaces the level-6 request
    test_bus::Vdp_Answer = 0;
    EXPECT_EQ(Main68k_Execute(1), M68K_EXEC_OK);
    EXPECT_EQ(Main68k_Context.Pc, 0x3000u) << "only entered: the one-cycle slice is spent";
    EXPECT_EQ(Main68k_Context.Cycle_Count, 44u);
    EXPECT_EQ(Main68k_Context.Sr, 0x2405);
    EXPECT_EQ(test_bus::Vdp_Acknowledges, 1);
    EXPECT_EQ(Main68k_Context.Interrupts[0], 0);
    // The frame is 6 bytes: SR at 0x7FFA, then the PC at 0x7FFC, high word first. The stacked PC
    // is 0x1000 because the request was taken before any instruction ran.
    EXPECT_EQ(Main68k_Context.Areg[7], 0x8000u - 6);
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 6), 0x2305);
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1000);

    // From user mode the stacks are exchanged first; a level not above the mask waits.
    test_bus::Set_Up(true);
    Poke_Long(28 * 4, 0x3000);
    Poke_Words(0x1000, {NOP, NOP, NOP, NOP});
    Poke_Words(0x3000, {NOP, NOP, NOP, NOP});
    // User mode, so A7 is the user stack and Inactive_Sp holds the supervisor one. Entry swaps
    // them before stacking, so the frame lands below 0x8000 and 0x6000 is kept aside.
    Main68k_Context.Sr = 0x0004;
    Main68k_Context.Inactive_Sp = 0x8000;
    Main68k_Context.Areg[7] = 0x6000;
    Main68k_Raise_Interrupt(4, -1);
    Main68k_Execute(45);
    EXPECT_EQ(Main68k_Context.Sr & 0xFF00, 0x2400);
    EXPECT_EQ(Main68k_Context.Inactive_Sp, 0x6000u);
    EXPECT_EQ(Main68k_Context.Areg[7], 0x8000u - 6);
}

TEST(Frame, InterruptRaisedFromABusHandlerIsTakenAfterTheInstruction)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        test_bus::Set_Up(cpu.main);
        Poke_Long(28 * 4, 0x3000);
        Poke_Words(0x1000, {0x3080, NOP, NOP, NOP});  // MOVE.W D0,(A0)
        Poke_Words(0x3000, {NOP, NOP, NOP, NOP});
        cpu.c.Sr = 0x2300;
        cpu.c.Areg[0] = 0x2000;
        cpu.c.Dreg[0] = 0x1234;
        test_bus::On_Access = [&](const Access& a) {
            // Raised in the middle of the MOVE, on its write. The instruction still finishes, and
            // the interrupt is entered at the boundary after it.
            if (a.kind == 'w') cpu.raise(4, -1);
        };
        EXPECT_EQ(cpu.execute(100), M68K_EXEC_OK);
        EXPECT_EQ(test_bus::Peek_Word(0x2000), 0x1234);
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1002) << "stacked PC: the next instruction";
        // An instruction may overrun the target but not by a whole NOP here, so an entry counted
        // twice, or a remainder dropped at the cut, would fall outside 100 to 103.
        EXPECT_GE(cpu.c.Cycle_Count, 100u);
        EXPECT_LT(cpu.c.Cycle_Count, 104u) << "no cycles lost or doubled across the cut";
    }
}

TEST(Frame, SubRequestsAndLevels)
{
    test_bus::Set_Up(false);
    EXPECT_EQ(Sub68k_Raise_Interrupt(5, -1), 0);
    // The same level asked for twice is reported as 1, already pending. Levels outside 1 to 7 and
    // the vectors 256 and -3 below are refused with 2.
    EXPECT_EQ(Sub68k_Raise_Interrupt(5, -1), 1);
    for (auto [level, vector] : {std::pair{0, -1}, {8, -1}, {3, 256}, {3, -3}})
        EXPECT_EQ(Sub68k_Raise_Interrupt(level, vector), 2);
    // Different levels wait side by side on the sub instance, whereas a new request replaces the
    // old one on the main instance. This one brings its own vector, 0x40.
    EXPECT_EQ(Sub68k_Raise_Interrupt(2, 0x40), 0);
    Poke_Long(29 * 4, 0x3000);
    Poke_Long(0x40 * 4, 0x3400);
    Poke_Words(0x1000, {NOP, NOP});
    Poke_Words(0x3000, {0x46FC, 0x2000, NOP, NOP, NOP, NOP});  // MOVE #$2000,SR
    Poke_Words(0x3400, {NOP, NOP});
    Sub68k_Context.Sr = 0x2300;
    // Level 5 first, and its handler's first instruction runs although the slice is spent; its
    // SR write drops the mask below 2, so level 2 is taken at that end of slice.
    EXPECT_EQ(Sub68k_Execute(1), M68K_EXEC_OK);
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1000) << "level 5 frame";
    // The second frame lies directly under the first, at 0x7FF4 to 0x7FF9, so its PC low word is
    // at 0x8000 - 8.
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 8), 0x3004) << "level 2 frame, after the SR write";
    EXPECT_EQ(Sub68k_Context.Pc, 0x3400u);
    EXPECT_EQ(Sub68k_Context.Interrupts[0], 0);
    // Level 5 entry 44, the MOVE to SR 16, level 2 entry 44: 104 cycles from a slice of one.
    EXPECT_EQ(Sub68k_Context.Cycle_Count, 44u + 16u + 44u);
}

TEST(Frame, SubTrace)
{
    test_bus::Set_Up(false);
    Poke_Long(9 * 4, 0x3000);
    Poke_Words(0x1000, {0x46FC, 0xA700, NOP, NOP, NOP});  // MOVE #$A700,SR
    Poke_Words(0x3000, {NOP, NOP, NOP, NOP});
    Sub68k_Execute(100);
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 6), 0xA700) << "the traced SR is stacked";
    // The instruction that sets T is not traced itself. The NOP at 0x1004 runs next, and the trace
    // exception follows it with 0x1006 stacked.
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1006) << "after the one instruction that ran";

    // The main instance stores T but never traces.
    test_bus::Set_Up(true);
    Poke_Long(9 * 4, 0x3000);
    Poke_Words(0x1000, {0x46FC, 0xA700, NOP, NOP, NOP});
    // The MOVE costs 16 cycles and two NOPs 8, so the PC reaches 0x1008. The vector is filled in
    // so that a trace, if one happened, would move the PC to 0x3000.
    Main68k_Execute(24);
    EXPECT_EQ(Main68k_Context.Pc, 0x1008u);
    EXPECT_EQ(Main68k_Context.Sr, 0xA700);
}

TEST(Frame, SrWriteThatUnmasksTakesTheInterruptBeforeTheNextInstruction)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        test_bus::Set_Up(cpu.main);
        Poke_Long(28 * 4, 0x3000);
        Poke_Words(0x1000, {0x46FC, 0x2000, NOP, NOP});  // MOVE #$2000,SR
        Poke_Words(0x3000, {NOP, NOP, NOP, NOP});
        // The mask is still 7 here, so the request waits until the program lowers it.
        cpu.raise(4, -1);
        // One cycle more than the MOVE needs. The NOP at 0x1004 could still start in it, so the
        // stacked PC proves that the interrupt came first.
        EXPECT_EQ(cpu.execute(17), M68K_EXEC_OK);
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 6), 0x2000) << "stacked SR: the new mask";
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1004) << "stacked PC: the instruction after";
        // The SR write's 16, then the entry's 44; the sub also runs the handler's first instruction.
        EXPECT_EQ(cpu.c.Cycle_Count, cpu.main ? 60u : 64u);
        EXPECT_EQ(cpu.c.Pc, cpu.main ? 0x3000u : 0x3002u);
    }
}

TEST(Frame, SubTracesTheInstructionAnRteReturnsTo)
{
    test_bus::Set_Up(false);
    Poke_Long(9 * 4, 0x3000);
    Poke_Words(0x1000, {0x4E73});                      // RTE
    // A hand-built exception frame, with A7 pointed at it below. RTE pops it, which sets T and
    // continues at 0x2000.
    Poke_Words(0x8000 - 6, {0xA700, 0x0000, 0x2000});  // frame: SR with T, PC $2000
    Sub68k_Context.Areg[7] = 0x8000 - 6;
    Poke_Words(0x2000, {NOP, NOP, NOP});
    Poke_Words(0x3000, {NOP, NOP, NOP});
    Sub68k_Execute(100);
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 6), 0xA700) << "trace frame where the RTE frame was";
    // This is the telling check: the SR slot held 0xA700 before the trace as well, while the PC
    // slot changes from 0x2000 to 0x2002.
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x2002) << "after the one returned-to instruction";
    EXPECT_GE(Sub68k_Context.Pc, 0x3000u);
}

// Level 7 cannot be masked: the other levels need to be above the mask, but this one is taken even
// with the mask at 7.
TEST(Frame, SubLevelSevenIgnoresMaskSeven)
{
    test_bus::Set_Up(false);
    Poke_Long(31 * 4, 0x3000);
    Poke_Words(0x1000, {NOP, NOP});
    Poke_Words(0x3000, {NOP, NOP});
    EXPECT_EQ(Sub68k_Context.Sr, 0x2700);
    EXPECT_EQ(Sub68k_Raise_Interrupt(7, -1), 0);
    Sub68k_Execute(1);
    EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1000);
    EXPECT_EQ(Sub68k_Context.Sr & 0x0700, 0x0700);
    EXPECT_EQ(Sub68k_Context.Pc, 0x3002u) << "entered, and the handler's first instruction ran";
}

TEST(Frame, StopConsumesTheSliceAndWakes)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        test_bus::Set_Up(cpu.main);
        Poke_Words(0x1000, {0x4E72, 0x2700, NOP, NOP});  // STOP #$2700
        EXPECT_EQ(cpu.execute(100), M68K_EXEC_OK);
        // STOP uses up the rest of its slice rather than its own 4 cycles. While stopped, later
        // calls also advance the count to the target, but return STOPPED.
        EXPECT_EQ(cpu.c.Cycle_Count, 100u);
        EXPECT_EQ(cpu.execute(300), M68K_EXEC_STOPPED);
        EXPECT_EQ(cpu.c.Cycle_Count, 300u);
        cpu.raise(1, -1);  // masked, but it wakes the CPU
        EXPECT_EQ(cpu.execute(304), M68K_EXEC_OK);
        // Four cycles after waking, one NOP has run: STOP takes 4 bytes, so the PC goes from
        // 0x1004 to 0x1006.
        EXPECT_EQ(cpu.c.Pc, 0x1006u);

        // With 2 cycles left STOP is charged its 4.
        test_bus::Set_Up(cpu.main);
        Poke_Words(0x1000, {NOP, 0x4E72, 0x2700});
        cpu.execute(6);
        // The NOP uses 4 of the 6 cycles and STOP's minimum brings the count to 8, past the
        // target.
        EXPECT_EQ(cpu.c.Cycle_Count, 8u);

        // STOP #$2000 with a level-4 request pending enters it before the call returns.
        test_bus::Set_Up(cpu.main);
        Poke_Long(28 * 4, 0x3000);
        Poke_Words(0x1000, {0x4E72, 0x2000});
        Poke_Words(0x3000, {NOP, NOP});
        cpu.c.Sr = 0x2700;
        cpu.raise(4, -1);
        cpu.execute(100);
        // STOP first spends the whole slice of 100, then the entry adds 44. The request was masked
        // until STOP loaded SR with mask 0.
        EXPECT_EQ(cpu.c.Cycle_Count, 144u);
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), 0x1004);
    }
}

TEST(Frame, ALongRequestRunsInSlicesOfAtMostTwoToTheThirty)
{
    // STOP spends the rest of its slice: the count after it shows how long the slice was. A
    // request above 2^31 would otherwise start with a negative counter.
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        test_bus::Set_Up(cpu.main);
        Poke_Words(0x1000, {0x4E72, 0x2700});  // STOP #$2700
        EXPECT_EQ(cpu.execute(0xC0000000u), M68K_EXEC_OK);
        // The request is three times 2^30. The first call covers a single slice, so STOP can spend
        // no more than 0x40000000.
        EXPECT_EQ(cpu.c.Cycle_Count, 0x40000000u);
        EXPECT_EQ(cpu.execute(0xC0000000u), M68K_EXEC_STOPPED);
        // Once stopped there is no instruction to run, so the remaining 2^31 cycles are skipped in
        // one call.
        EXPECT_EQ(cpu.c.Cycle_Count, 0xC0000000u);
    }
}

// The main instance transfers the low word of a long first, the sub the high word first, except
// for MOVEM, where both go high first. The order matters to devices that react to single word
// accesses.
TEST(Frame, LongWordOrderPerInstance)
{
    struct Case {
        const char* what;
        std::initializer_list<uint16_t> program;
        std::vector<Access> main, sub;
    } cases[] = {
        {"BSR.B",
         {0x6102},
         {{'w', true, 0x1FFE, 0x1002}, {'w', true, 0x1FFC, 0x0000}},
         {{'w', true, 0x1FFC, 0x0000}, {'w', true, 0x1FFE, 0x1002}}},
        {"PEA (A1)",
         {0x4851},
         {{'w', true, 0x1FFE, 0x2000}, {'w', true, 0x1FFC, 0x0000}},
         {{'w', true, 0x1FFC, 0x0000}, {'w', true, 0x1FFE, 0x2000}}},
        {"MOVEM.L D0,-(A1) stays high first",
         {0x48E1, 0x8000},
         {{'w', true, 0x1FFC, 0x1122}, {'w', true, 0x1FFE, 0x3344}},
         {{'w', true, 0x1FFC, 0x1122}, {'w', true, 0x1FFE, 0x3344}}},
        {"NEG.L -(A1)",
         {0x44A1},
         {{'r', true, 0x1FFE, 0}, {'r', true, 0x1FFC, 0}, {'w', true, 0x1FFE, 0}, {'w', true, 0x1FFC, 0}},
         {{'r', true, 0x1FFC, 0}, {'r', true, 0x1FFE, 0}, {'w', true, 0x1FFC, 0}, {'w', true, 0x1FFE, 0}}},
    };
    for (const Case& k : cases)
        for (const Instance& cpu : instances) {
            SCOPED_TRACE(testing::Message() << k.what << " " << cpu.name);
            // With the stack and A1 both at 0x2000, pushes and -(A1) accesses hit the same two
            // words, 0x1FFC and 0x1FFE.
            test_bus::Set_Up(cpu.main, 0x2000);
            Poke_Words(0x1000, k.program);
            cpu.c.Dreg[0] = 0x11223344;
            cpu.c.Areg[1] = 0x2000;
            cpu.c.Saved_Cycles_Left = -1;
            test_bus::Log.clear();
            cpu.execute(1);
            EXPECT_EQ(test_bus::Log, cpu.main ? k.main : k.sub);
        }
}

TEST(Frame, MovemChargesAsItGoes)
{
    for (const Instance& cpu : instances) {
        SCOPED_TRACE(cpu.name);
        // Each form stores D0 to D2. The register mask is bit-reversed for -(A0), so the same
        // three registers are 0x0007 in one form and 0xE000 in the other.
        for (auto [opcode, expected] : {std::pair{uint16_t{0x48D0}, std::vector<uint32_t>{0, 8, 16}},      // (A0)
                                        std::pair{uint16_t{0x48E0}, std::vector<uint32_t>{8, 16, 24}}}) {  // -(A0)
            test_bus::Set_Up(cpu.main);
            Poke_Words(0x1000, {opcode, static_cast<uint16_t>(opcode == 0x48E0 ? 0xE000 : 0x0007)});
            cpu.c.Areg[0] = 0x2000;
            std::vector<uint32_t> seen;
            test_bus::On_Access = [&](const Access& a) {
                // Samples once per long, at its high word; counting both halves would give every
                // register two entries.
                if (a.address % 4 == 0) seen.push_back(cpu.read_cycle_count());
            };
            cpu.execute(1);
            EXPECT_EQ(seen, expected) << std::hex << opcode;
            // Both forms end at the same total, 8 plus 8 per register, or 32, even though -(A0)
            // shows 8 more at each sample on the way.
            EXPECT_EQ(cpu.c.Cycle_Count, 8u + 3 * 8u);
        }
    }
}

TEST(Frame, WorkRamFastPath)
{
    test_bus::Set_Up(true);
    // ADDQ.L #1,$FFFFFE ; MOVE.W $E00000,D4
    Poke_Words(0x1000, {0x52B9, 0x00FF, 0xFFFE, 0x3839, 0x00E0, 0x0000});
    // Together they form the long 0xAABBCCDC, with its high word at the end of RAM and its low
    // word wrapped round to the start. Adding 1 changes the low word alone.
    uint16_t w0 = 0xCCDC, wlast = 0xAABB;
    std::memcpy(&Main_Ram[0], &w0, 2);
    std::memcpy(&Main_Ram[0xFFFE], &wlast, 2);
    // Exactly the two instructions: 28 cycles for the ADDQ and 16 for the MOVE.
    Main68k_Execute(28 + 16);
    std::memcpy(&w0, &Main_Ram[0], 2);
    std::memcpy(&wlast, &Main_Ram[0xFFFE], 2);
    EXPECT_EQ(wlast, 0xAABB);
    EXPECT_EQ(w0, 0xCCDD) << "a long at the last word wraps inside the 64 KB";
    EXPECT_EQ(Main68k_Context.Dreg[4] & 0xFFFF, 0xCCDDu) << "mirror at $E00000";
    EXPECT_TRUE(test_bus::Log.empty()) << "work RAM never reaches the bus";

    test_bus::Set_Up(true);
    // MOVE.B D1,$FF0001 and then MOVE.B D2,$FF0000, two separate byte writes into one word.
    Poke_Words(0x1000, {0x13C1, 0x00FF, 0x0001, 0x13C2, 0x00FF, 0x0000});
    Main68k_Context.Dreg[1] = 0x12;
    Main68k_Context.Dreg[2] = 0x34;
    Main68k_Execute(40);
    std::memcpy(&w0, &Main_Ram[0], 2);
    // The even address is the high byte of the word, so 0x34 ends up above 0x12, and neither write
    // disturbs the other's byte.
    EXPECT_EQ(w0, 0x3412);
}

}  // namespace
