// Line 0 through the jump table of both instances: immediates to a destination, to CCR and to
// SR (privilege, mode switch, interrupt re-check), bit instructions, MOVEP, illegal words.
#include "tests/m68k/cpu_fixture.h"

namespace {

using namespace imm_test;
using test_bus::Access;

class Line0 : public OneInstruction {
protected:
    void raise_level_3()
    {
        if (main())
            Main68k_Raise_Interrupt(3, -1);
        else
            Sub68k_Raise_Interrupt(3, -1);
    }
    // The frame is six bytes: SR at A7, then the high and low words of the PC. This holds only
    // while A7 still points at the frame, so call it before anything else is pushed or popped.
    uint32_t stacked_pc()
    {
        const uint32_t sp = cpu().Areg[7];
        return uint32_t{test_bus::Peek_Word(sp + 2)} << 16 | test_bus::Peek_Word(sp + 4);
    }
    uint32_t stacked_sr() { return test_bus::Peek_Word(cpu().Areg[7]); }
};

// The first word is the opcode and the rest are its extension words, immediate before address.
// want_a_reg counts only when the destination is not a data register.
struct Case {
    const char* why;
    std::initializer_list<uint16_t> words;
    uint32_t d0, a_reg, ccr_before;
    uint32_t want_d0, want_a_reg, want_ccr, want_cycles;
};

// Each case runs with D0 and one address register (A7 when the opcode names it, else A3 or
// A0) as given, the byte or word at that register holding 0x8C.
TEST_P(Line0, ImmediateToDestination)
{
    // Worked example: 0xFF + 1 is 0x100, so the byte becomes 0x00 with X, Z and C set and the
    // upper 24 bits of D0 stay. For the word 0x8000 - 1 = 0x7FFF there is overflow but no borrow,
    // so the preset X and C must be cleared.
    const Case cases[] = {
        {"ORI.B #imm,(A7)+ steps 2", {0x001F, 0x0001}, 0, 0x2000, 0, 0, 0x2002, N, 16},
        {"ANDI.B #imm,-(A7) steps 2", {0x0227, 0x00FF}, 0, 0x2002, 0, 0, 0x2000, N, 18},
        {"ORI.B #imm,(A3)+ steps 1", {0x001B, 0x0001}, 0, 0x2000, 0, 0, 0x2001, N, 16},
        {"ANDI.B #imm,-(A3) steps 1", {0x0223, 0x00FF}, 0, 0x2001, 0, 0, 0x2000, N, 18},
        {"ADDI.B #1,D0 carries out of the byte", {0x0600, 0x0001}, 0x123456FF, 0, 0, 0x12345600, 0, X | Z | C, 8},
        {"SUBI.W #1,D0 overflows", {0x0440, 0x0001}, 0x00008000, 0, X | C, 0x00007FFF, 0, V, 8},
        {"CMPI.L #imm,(A0)+ writes nothing, keeps X", {0x0C98, 0x0000, 0x008C}, 0, 0x2000, X, 0, 0x2004, X | N, 20},
        {"byte immediate 0xFF01 acts as 0x01", {0x0000, 0xFF01}, 0x100, 0, 0, 0x101, 0, 0, 8},
        {"ANDI.L #imm,D0 costs 14", {0x0280, 0xFFFF, 0x0000}, 0x12345678, 0, V | C, 0x12340000, 0, 0, 14},
        {"ORI.L #imm,D0 costs 16", {0x0080, 0x8000, 0x0000}, 1, 0, 0, 0x80000001, 0, N, 16},
        {"EORI.W #imm,(d16,A0)", {0x0A68, 0x008C, 0x0000}, 0, 0x2000, 0, 0, 0x2000, Z, 20},
        {"ADDI.L #imm,-(A0) costs 30", {0x06A0, 0x0000, 0x0001}, 0, 0x2004, 0, 0, 0x2000, N, 30},
        {"CMPI.L #imm,(xxx).L costs 28", {0x0CB9, 0x0000, 0x0000, 0x0000, 0x2000}, 0, 0x2000, 0, 0, 0x2000, N, 28},
        {"ORI.B #imm,(d8,A0,D0) costs 22", {0x0030, 0x0000, 0x0000}, 0, 0x2000, 0, 0, 0x2000, N, 22},
        {"SUBI.B #imm,D0 borrows", {0x0400, 0x0001}, 0, 0, 0, 0xFF, 0, X | N | C, 8},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.why);
        const uint16_t op = *t.words.begin();
        // In mode 7 the low three bits select the addressing kind, so the 1 in 0x0CB9 must not be
        // taken for A1.
        const unsigned reg = (op & 0x38) == 0x38 ? 0 : op & 7;  // absolute kinds: A0 for the data
        cpu().Dreg[0] = t.d0;
        for (unsigned r = 0; r < 8; ++r) cpu().Areg[r] = 0;
        cpu().Areg[reg] = t.a_reg;
        // Bits 7-6 hold the size: 0, 1 and 2 give 1, 2 and 4 bytes.
        const unsigned bytes = 1u << ((op >> 6) & 3);
        // A byte step on A7 is 2, which keeps the stack pointer even.
        const unsigned step = bytes == 1 && reg == 7 ? 2 : bytes;
        // A predecrement operand lies below the starting register: with A7 = 0x2002 the byte is at
        // 0x2000.
        const uint32_t data = (op & 0x38) == 0x20 ? t.a_reg - step : t.a_reg;
        // Clears what the previous case left around the operand. The address is made even because
        // a long is written.
        test_bus::Poke_Long(data & ~1u, 0);
        // The byte 0x8C and the long 0x8000008C are negative at their size, while the word 0x008C
        // is positive; the expected N flags depend on this.
        if (bytes == 1)
            set_byte(data, 0x8C);
        else if (bytes == 2)
            test_bus::Poke_Word(data, 0x008C);
        else
            test_bus::Poke_Long(data, 0x8000008C);
        set_ccr(t.ccr_before);
        // The operation field 0x0C is CMPI, the one operation in the table that must not write its
        // destination.
        const bool writes = (op & 0x0F00) != 0x0C00;
        const uint32_t cycles = run(t.words);
        EXPECT_EQ(cpu().Dreg[0], t.want_d0);
        if ((op & 0x38) != 0) {
            EXPECT_EQ(cpu().Areg[reg], t.want_a_reg);
        }
        EXPECT_EQ(ccr(), t.want_ccr);
        EXPECT_EQ(cycles, t.want_cycles);
        // The PC must end just past the last extension word, which shows that each was consumed
        // once.
        EXPECT_EQ(cpu().Pc, Code + 2 * t.words.size());
        if (!writes) {
            for (const Access& a : test_bus::Log) EXPECT_EQ(a.kind, 'r');
        }
    }
}

// ADDI.L #1,-(A0) in the main instance moves the long low word first; the sub keeps the
// plain order.
TEST_P(Line0, LongThroughPredecrementBusOrder)
{
    cpu().Areg[0] = 0x2004;
    // The two halves differ, so the log shows which word moved first, and ORing with zero writes
    // the same values back.
    test_bus::Poke_Long(0x2000, 0x0001FFFF);
    EXPECT_EQ(run({0x00A0, 0x0000, 0x0000}), 30u);  // ORI.L #0,-(A0)
    // An access is its direction, whether it is a word, its address and its value.
    const std::vector<Access> main_order = {{'r', true, 0x2002, 0xFFFF},
                                            {'r', true, 0x2000, 0x0001},
                                            {'w', true, 0x2002, 0xFFFF},
                                            {'w', true, 0x2000, 0x0001}};
    const std::vector<Access> sub_order = {{'r', true, 0x2000, 0x0001},
                                           {'r', true, 0x2002, 0xFFFF},
                                           {'w', true, 0x2000, 0x0001},
                                           {'w', true, 0x2002, 0xFFFF}};
    EXPECT_EQ(test_bus::Log, main() ? main_order : sub_order);
    EXPECT_EQ(cpu().Areg[0], 0x2000u);
}

TEST_P(Line0, ImmediateToCcr)
{
    // The three instructions build on each other's flags: 0x15 EOR 0x1F gives 0x0A (N and V), and
    // 0x0A AND 0x16 leaves 0x02 (V).
    set_ccr(X | Z | C);
    EXPECT_EQ(run({0x003C, 0x0020}), 20u);  // ORI #0x20,CCR: bits 7-5 are dropped
    EXPECT_EQ(ccr(), X | Z | C);
    EXPECT_EQ(run({0x0A3C, 0x001F}), 20u);  // EORI #0x1F,CCR
    EXPECT_EQ(ccr(), N | V);
    EXPECT_EQ(run({0x023C, 0xFFF6}), 20u);  // ANDI #0xF6,CCR
    EXPECT_EQ(ccr(), V);
    EXPECT_EQ(cpu().Sr & 0xFF00, 0x2700u);
}

TEST_P(Line0, AndiToSrEntersUserMode)
{
    M68kDataRegion user_list[1] = {{0xFFFFFFFFu, 0, 0, 0}};
    cpu().User_Read_Byte_Regions = user_list;
    cpu().Areg[7] = Stack;
    cpu().Inactive_Sp = 0x6000;
    set_ccr(N | C);
    // The mask 0xDFFF clears only the S bit, 0x2000, so SR goes from 0x2709 to 0x0709.
    EXPECT_EQ(run({0x027C, 0xDFFF}), 20u);
    EXPECT_EQ(cpu().Sr, 0x0700u | N | C);
    // Leaving supervisor mode swaps A7 with the inactive stack pointer and makes the user region
    // list the active one.
    EXPECT_EQ(cpu().Areg[7], 0x6000u);
    EXPECT_EQ(cpu().Inactive_Sp, Stack);
    EXPECT_EQ(cpu().Read_Byte_Regions, user_list);
}

TEST_P(Line0, SrWritesKeepOnlyTSAndMask)
{
    // 0x5800 covers bits 14, 12 and 11, which SR does not keep: 0x2700 EOR 0x5800 is 0x7F00, and
    // only 0x2700 of that remains.
    EXPECT_EQ(run({0x0A7C, 0x5800}), 20u);  // EORI #0x5800,SR
    EXPECT_EQ(cpu().Sr & 0xFF00, 0x2700u);
    run({0x007C, 0x5800});  // ORI #0x5800,SR
    EXPECT_EQ(cpu().Sr & 0xFF00, 0x2700u);
}

TEST_P(Line0, LoweredMaskTakesThePendingInterruptBeforeTheNextInstruction)
{
    raise_level_3();
    run({0x007C, 0x0700});  // ORI #0x0700,SR: the level waits
    EXPECT_EQ(cpu().Pc, Code + 4);
    test_bus::Poke_Words(Code + 4, {0x027C, 0xF8FF, 0x4E71});  // ANDI #0xF8FF,SR; NOP
    // 20 cycles for the ANDI and 44 for taking the interrupt, all in one step. The stacked PC is
    // that of the NOP, which has not run, and the mask rises from 0 to the accepted level 3.
    EXPECT_EQ(step(), 20u + 44u);
    EXPECT_EQ(cpu().Pc, 0x5000u);
    EXPECT_EQ(stacked_pc(), Code + 8);
    EXPECT_EQ(cpu().Sr & 0x0700, 0x0300u);
}

// The sub instance traces: a T bit set by ORI to SR takes effect on the next instruction,
// which the trace exception follows. The main instance keeps T and runs on.
TEST_P(Line0, TBitSetThroughSrTracesTheNextInstructionInTheSubInstance)
{
    // Vector 9 is the trace exception.
    test_bus::Poke_Long(9 * 4, 0x6000);
    test_bus::Poke_Words(Code, {0x007C, 0x8000, 0x4E71, 0x4E71});  // ORI #0x8000,SR; NOP; NOP
    cpu().Pc = Code;
    cpu().Cycle_Count = 0;
    // ORI takes 20 cycles and the first NOP 4, so one cycle is left and execution goes on: the
    // main instance starts the second NOP, while the sub instance has already gone to the trace
    // handler.
    if (main())
        Main68k_Execute(20 + 4 + 1);
    else
        Sub68k_Execute(20 + 4 + 1);
    if (main()) {
        EXPECT_EQ(cpu().Pc, Code + 8);
        EXPECT_EQ(cpu().Sr & 0x8000, 0x8000u);
    } else {
        EXPECT_EQ(cpu().Pc, 0x6000u);
        EXPECT_EQ(stacked_pc(), Code + 6);
        EXPECT_EQ(stacked_sr() & 0x8000, 0x8000u);
        // The stacked SR keeps T, but the live one loses it, so the handler itself is not traced.
        EXPECT_EQ(cpu().Sr & 0x8000, 0u);
    }
}

TEST_P(Line0, SrFormsInUserModeRaiseThePrivilegeViolation)
{
    for (uint16_t op : {0x007C, 0x027C, 0x0A7C}) {
        SCOPED_TRACE(testing::Message() << std::hex << op);
        // Every pass must return to user mode, because the one before ended in supervisor mode
        // with the stack pointers swapped.
        cpu().Sr = 0x0000;
        cpu().Areg[7] = 0x6000;
        cpu().Inactive_Sp = Stack;
        set_ccr(X | V);
        EXPECT_EQ(run({op, 0x0000}), 34u);
        EXPECT_EQ(cpu().Pc, 0x8800u);
        EXPECT_EQ(cpu().Sr & 0xFF00, 0x2000u);
        EXPECT_EQ(ccr(), X | V);
        EXPECT_EQ(cpu().Areg[7], Stack - 6);
        EXPECT_EQ(cpu().Inactive_Sp, 0x6000u);
        // The stacked PC is that of the refused instruction itself, not of the one after it.
        EXPECT_EQ(stacked_pc(), Code);
        EXPECT_EQ(stacked_sr(), X | V);
    }
}

// want_z is either 0 or Z. D1 is input only, and want_a_step is the postincrement step, zero for
// the other modes.
struct BitCase {
    const char* why;
    std::initializer_list<uint16_t> words;
    uint32_t d0, d1, d2;
    uint8_t byte_before;
    uint32_t want_d0, want_d2;
    uint8_t want_byte;
    uint32_t want_z, want_cycles, want_a_step;
};

// The byte operand sits at A0 (or A3, A7 as the opcode names it) = 0x2000; N V C X start set
// and must stay so.
TEST_P(Line0, BitInstructions)
{
    // Z tells the state of the bit before the change. Bit number 33 modulo 32 is 1, and bit 1 of
    // 0x2 is set, so Z is clear; 9 modulo 8 is also 1, and setting that bit in 0x00 gives 0x02
    // with Z set.
    const BitCase cases[] = {
        {"BTST D1,D0 takes the bit number modulo 32", {0x0300}, 0x2, 33, 0, 0, 0x2, 0, 0, 0, 6, 0},
        {"BSET D1,(A0) takes it modulo 8", {0x03D0}, 0, 9, 0, 0x00, 0, 0, 0x02, Z, 12, 0},
        {"BSET D0,D0 reads the number first", {0x01C0}, 3, 0, 0, 0, 11, 0, 0, Z, 8, 0},
        {"BCLR #31,D2", {0x0882, 0x001F}, 0, 0, 0x80000001, 0, 0, 1, 0, 0, 14, 0},
        {"BTST D0,#imm", {0x013C, 0x0080}, 7, 0, 0, 0, 7, 0, 0, 0, 8, 0},
        {"BTST #3,#imm", {0x083C, 0xFF03, 0x0008}, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0},
        {"BCHG D0,(A7)+ steps 2", {0x015F}, 1, 0, 0, 0x02, 1, 0, 0x00, 0, 12, 2},
        {"BCHG D0,(A3)+ steps 1", {0x015B}, 1, 0, 0, 0x00, 1, 0, 0x02, Z, 12, 1},
        {"BCHG D0,-(A0) costs 14", {0x0160}, 0, 0, 0, 0x01, 0, 0, 0x00, 0, 14, 0},
        {"BSET #n,(xxx).L costs 24", {0x08F9, 0x0007, 0x0000, 0x2000}, 0, 0, 0, 0, 0, 0, 0x80, Z, 24, 0},
        {"BCLR D1,D0 charges the maximum", {0x0380}, 1, 0, 0, 0, 0, 0, 0, 0, 10, 0},
        {"BCHG D1,D0 charges the maximum", {0x0340}, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0},
        {"BSET #0,D0 charges the maximum", {0x08C0, 0x0000}, 0, 0, 0, 0, 1, 0, 0, Z, 12, 0},
        {"BTST #n,(A0)", {0x0810, 0x0004}, 0, 0, 0, 0x10, 0, 0, 0x10, 0, 12, 0},
    };
    for (const BitCase& t : cases) {
        SCOPED_TRACE(t.why);
        const uint16_t op = *t.words.begin();
        const unsigned reg = (op & 0x38) == 0x38 ? 0 : op & 7;
        cpu().Dreg[0] = t.d0;
        cpu().Dreg[1] = t.d1;
        cpu().Dreg[2] = t.d2;
        for (unsigned r = 0; r < 8; ++r) cpu().Areg[r] = 0;
        const bool predecrement = (op & 0x38) == 0x20;
        // A predecrement case starts one byte higher, so that every memory case works on the byte
        // at 0x2000.
        cpu().Areg[reg] = predecrement ? 0x2001 : 0x2000;
        set_byte(0x2000, t.byte_before);
        // Z starts as the opposite of the expected value, so an instruction that leaves it alone
        // fails.
        set_ccr(X | N | V | C | (t.want_z ? 0 : Z));
        const uint32_t cycles = run(t.words);
        EXPECT_EQ(cpu().Dreg[0], t.want_d0);
        EXPECT_EQ(cpu().Dreg[2], t.want_d2);
        if ((op & 0x38) != 0) {
            EXPECT_EQ(byte_at(0x2000), t.want_byte);
            EXPECT_EQ(cpu().Areg[reg], predecrement ? 0x2000u : 0x2000u + t.want_a_step);
        }
        EXPECT_EQ(ccr(), X | N | V | C | t.want_z);
        EXPECT_EQ(cycles, t.want_cycles);
        EXPECT_EQ(cpu().Pc, Code + 2 * t.words.size());
    }
}

// A PC-relative operand is a data read at the address of the d16 word plus d16.
TEST_P(Line0, BitTestPcRelativeReadsThroughTheDataRoutine)
{
    // The d16 word follows the opcode and the bit number word, so its own address, the base, is
    // Code + 4.
    set_byte(Code + 4 + 0x10, 0x00);
    EXPECT_EQ(run({0x083A, 0x0001, 0x0010}), 16u);  // BTST #1,(0x10,PC)
    ASSERT_EQ(test_bus::Log.size(), 1u);
    EXPECT_EQ(test_bus::Log[0], (Access{'r', false, Code + 4 + 0x10, 0}));
    EXPECT_EQ(ccr() & Z, Z);
}

TEST_P(Line0, MovepWritesEveryOtherByteInOrder)
{
    cpu().Areg[0] = 0x2000;
    cpu().Dreg[0] = 0x11223344;
    // The filler shows up any write to the bytes that MOVEP must skip.
    for (uint32_t a = 0x2000; a < 0x2008; ++a) set_byte(a, 0xEE);
    EXPECT_EQ(run({0x01C8, 0x0000}), 24u);  // MOVEP.L D0,(0,A0)
    const std::vector<Access> want = {
        {'w', false, 0x2000, 0x11}, {'w', false, 0x2002, 0x22}, {'w', false, 0x2004, 0x33}, {'w', false, 0x2006, 0x44}};
    EXPECT_EQ(test_bus::Log, want);
    for (uint32_t a = 0x2001; a < 0x2008; a += 2) EXPECT_EQ(byte_at(a), 0xEE);
    // The word form takes only the low word, 0x3344, high byte first, and 0xFFFE is a displacement
    // of -2, so the first byte goes to 0x1FFE.
    EXPECT_EQ(run({0x0188, 0xFFFE}), 16u);  // MOVEP.W D0,(-2,A0)
    EXPECT_EQ(test_bus::Log, (std::vector<Access>{{'w', false, 0x1FFE, 0x33}, {'w', false, 0x2000, 0x44}}));
    EXPECT_EQ(cpu().Areg[0], 0x2000u);
}

TEST_P(Line0, MovepReadsEveryOtherByteInOrder)
{
    cpu().Areg[0] = 0x2000;
    cpu().Dreg[0] = 0xAAAABBBB;
    set_byte(0x2001, 0x12);
    set_byte(0x2003, 0x34);
    set_ccr(Z | C);
    EXPECT_EQ(run({0x0108, 0x0001}), 16u);  // MOVEP.W (1,A0),D0
    // The word form replaces only the low half of D0; the upper 0xAAAA stays.
    EXPECT_EQ(cpu().Dreg[0], 0xAAAA1234u);
    EXPECT_EQ(test_bus::Log, (std::vector<Access>{{'r', false, 0x2001, 0x12}, {'r', false, 0x2003, 0x34}}));
    set_byte(0x2005, 0x56);
    set_byte(0x2007, 0x78);
    EXPECT_EQ(run({0x0348, 0x0001}), 24u);  // MOVEP.L (1,A0),D1
    EXPECT_EQ(cpu().Dreg[1], 0x12345678u);
    // Neither MOVEP changed the flags set before the first one.
    EXPECT_EQ(ccr(), Z | C);
}

TEST_P(Line0, UnassignedWordsAreIllegal)
{
    for (uint16_t op :
         {0x003A, 0x043C, 0x00BC, 0x0E00, 0x0E7F, 0x0EFF, 0x017A, 0x087C, 0x0008, 0x00C0, 0x0C3A, 0x013D, 0x0848}) {
        SCOPED_TRACE(testing::Message() << std::hex << op);
        // The previous exception pushed a frame, so the stack pointer and SR are restored for each
        // opcode.
        cpu().Areg[7] = Stack;
        cpu().Sr = 0x2700;
        EXPECT_EQ(run({op, 0x0000, 0x0000}), 34u);
        EXPECT_EQ(cpu().Pc, 0x4000u);
        EXPECT_EQ(stacked_pc(), Code);
    }
}

// The boolean parameter picks the instance, true for main, and also gives each test its name
// suffix.
INSTANTIATE_TEST_SUITE_P(Instances, Line0, testing::Bool(),
                         [](const auto& info) { return info.param ? "Main" : "Sub"; });

}  // namespace
