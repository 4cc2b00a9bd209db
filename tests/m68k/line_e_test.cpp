// Line E through the jump table of both instances: every type, size, register count 0..63 and
// X value against the one-bit-step definition, the Parts' edge cases, the memory form, cycles.
#include "tests/m68k/cpu_fixture.h"
#include "tests/m68k/shift_steps.h"

namespace {

using namespace imm_test;
using m68k::ShiftKind;

// Register form: 1110 ccc d ss i tt yyy, kind = tt * 2 + d.
constexpr uint16_t shift_op(ShiftKind kind, unsigned size, bool count_in_register, unsigned count_field, unsigned dy)
{
    // k holds the type in its upper two bits and the direction, 1 for left, in bit 0; the opcode
    // wants them in bits 4-3 and in bit 8. Kind 3, size 2, count register 1 and D0 give 0xE3A8,
    // LSL.L D1,D0.
    const unsigned k = static_cast<unsigned>(kind);
    return static_cast<uint16_t>(0xE000 | (count_field << 9) | ((k & 1) << 8) | (size << 6) |
                                 (count_in_register ? 0x20 : 0) | ((k >> 1) << 3) | dy);
}

class LineE : public OneInstruction {};

// D0 is shifted by the count in D1: the handler agrees with the step definition in result,
// the bits above the size, N Z V C X, and 6 + 2n (8 + 2n long) cycles.
TEST_P(LineE, RegisterCountMatchesStepsForEveryCountAndX)
{
    const uint32_t values[] = {0x00000000, 0x80000001, 0x7FFF8040, 0xFFFFFFFF, 0x12345678};
    // The loops make 15360 runs per instance, so just the first five mismatches are printed, while
    // failures counts them all for the check at the end.
    unsigned failures = 0;
    for (unsigned k = 0; k < 8; ++k)
        for (unsigned size = 0; size < 3; ++size) {
            const unsigned bits = 8u << size;
            // Shifting 1u by 32 is undefined in C++, so the long mask is written out.
            const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
            const uint16_t op = shift_op(static_cast<ShiftKind>(k), size, true, 1, 0);
            test_bus::Poke_Word(Code, op);
            for (uint32_t value : values)
                for (unsigned count = 0; count < 64; ++count)
                    for (uint32_t x = 0; x < 2; ++x) {
                        // The opcode stays in memory for the whole inner loop; setting Pc back
                        // runs the same word again.
                        cpu().Pc = Code;
                        cpu().Dreg[0] = value;
                        cpu().Dreg[1] = count | 0xFFFFFF00u;  // only bits 5-0 count
                        // With x set all the flags go in as 1, so a stale N, Z, V or C would
                        // differ from the expected CCR.
                        set_ccr(x ? (X | N | Z | V | C) : 0);
                        const uint32_t cycles = step();
                        const auto want = shift_steps::by_steps(static_cast<ShiftKind>(k), bits, value, count, x);
                        const uint32_t want_ccr = (want.extend ? X : 0) | ((want.result >> (bits - 1)) & 1 ? N : 0) |
                                                  (want.result == 0 ? Z : 0) | (want.overflow ? V : 0) |
                                                  (want.carry ? C : 0);
                        const uint32_t want_d0 = (value & ~mask) | want.result;
                        // The charge follows the six-bit count without reducing it by the operand
                        // width: a long shift by 63 costs 8 + 2 * 63 = 134.
                        const uint32_t want_cycles = (size == 2 ? 8 : 6) + 2 * count;
                        if ((cpu().Dreg[0] != want_d0 || ccr() != want_ccr || cycles != want_cycles) && failures++ < 5)
                            ADD_FAILURE() << std::hex << "op " << op << " value " << value << std::dec << " count "
                                          << count << " x " << x << std::hex << ": D0 " << cpu().Dreg[0] << " ccr "
                                          << ccr() << std::dec << " cycles " << cycles << std::hex << ", want "
                                          << want_d0 << " " << want_ccr << std::dec << " " << want_cycles;
                    }
        }
    EXPECT_EQ(failures, 0u);
}

struct RegisterCase {
    const char* why;
    uint16_t op;
    uint32_t d0, d1, ccr_before;
    uint32_t want_d0, want_ccr, want_cycles;
};

// In the immediate rows a count field of 0 means 8, so LSR.B #8 moves bit 7 out on its last step
// and costs 6 + 16 = 22. ROXR.W by 63 turns a ring of 17 bits with X above the word: 63 - 51 = 12,
// which takes bit 0 to bit 5 and the old X to bit 4, giving 0x0030 with X clear. ASL.B #2 on 0x40
// sets V although the first and last signs agree, because the sign changed after one step.
TEST_P(LineE, RegisterEdgeCases)
{
    const RegisterCase cases[] = {
        {"LSR.B #8 on 0x80", 0xE008, 0xAA80, 0, 0, 0xAA00, X | Z | C, 22},
        {"LSL.B #8 on 0x01", 0xE108, 0x01, 0, 0, 0, X | Z | C, 22},
        {"ASR.B #8 costs 22", 0xE000, 0x80, 0, 0, 0xFF, X | N | C, 22},
        {"LSL.W D1,D0 by 17 keeps the high word", 0xE368, 0xABCD8001, 17, X, 0xABCD0000, Z, 40},
        {"LSL.L by 32: C = X = old bit 0", 0xE3A8, 0x00000001, 32, 0, 0, X | Z | C, 72},
        {"LSR.L by 32: C = X = old bit 31", 0xE2A8, 0x80000000, 32, 0, 0, X | Z | C, 72},
        {"LSL.L by 33 gives C = X = 0", 0xE3A8, 0xFFFFFFFF, 33, X, 0, Z, 74},
        {"LSR.L by 63 gives C = X = 0", 0xE2A8, 0xFFFFFFFF, 63, X, 0, Z, 134},
        {"ASR.L by 40 of a negative value", 0xE2A0, 0x80000000, 40, 0, 0xFFFFFFFF, X | N | C, 88},
        {"ASL.B #2 on 0x40", 0xE500, 0x40, 0, 0, 0, X | Z | V | C, 10},
        {"ROXL.B by 9 leaves D0 and X, C = X", 0xE330, 0x5A, 9, X, 0x5A, X | C, 24},
        {"ROXL.B by 9 with X clear", 0xE330, 0x5A, 9, 0, 0x5A, 0, 24},
        {"ROXR.W by 63 rotates by 12 through X", 0xE270, 0x0001, 63, X, 0x0030, 0, 132},
        {"ROL.B by 8: unchanged, C = bit 0", 0xE338, 0x81, 8, 0, 0x81, N | C, 22},
        {"ROR.L by 32: unchanged, C = bit 31", 0xE2B8, 0x80000001, 32, 0, 0x80000001, N | C, 72},
        {"count 64 acts as 0 and keeps X", 0xE3A8, 0x80000000, 64, X | V | C, 0x80000000, X | N, 8},
        {"ROXR count 64: C = X", 0xE270, 0x1234, 64, X, 0x1234, X | C, 6},
        {"ROL.W #1 keeps X", 0xE358, 0x8000, 0, X, 0x0001, X | C, 8},
        {"ASL.L #1: V when the sign changes", 0xE380, 0x40000000, 0, 0, 0x80000000, N | V, 10},
    };
    for (const RegisterCase& t : cases) {
        SCOPED_TRACE(t.why);
        cpu().Dreg[0] = t.d0;
        // Bits 5-0 of D1 are the count, so 64 acts as 0 and just the base cycles are charged. The
        // immediate rows do not use D1.
        cpu().Dreg[1] = t.d1;
        set_ccr(t.ccr_before);
        const uint32_t cycles = run({t.op});
        EXPECT_EQ(cpu().Dreg[0], t.want_d0);
        EXPECT_EQ(ccr(), t.want_ccr);
        EXPECT_EQ(cycles, t.want_cycles);
        EXPECT_EQ(cpu().Pc, Code + 2);
    }
}

TEST_P(LineE, CountRegisterIsReadBeforeTheShift)
{
    // D0 is count and operand at once: 4 << 4 = 64, in 8 + 2 * 4 = 16 cycles.
    cpu().Dreg[0] = 4;
    EXPECT_EQ(run({0xE1A8}), 16u);  // LSL.L D0,D0
    EXPECT_EQ(cpu().Dreg[0], 64u);
}

// A rotate through X takes the X held before the instruction as its first bit in.
TEST_P(LineE, RotateThroughXStartsFromTheOldX)
{
    for (unsigned count = 1; count < 64; ++count) {
        SCOPED_TRACE(count);
        cpu().Dreg[0] = 0;
        cpu().Dreg[1] = count;
        set_ccr(X);
        run({0xE370});  // ROXL.W D1,D0
        // D0 starts at 0, so X is the single 1 in the 17-bit ring. Count 1 puts it in bit 0, count
        // 16 in bit 15, count 17 back in X, and count 18 in bit 0 again.
        const unsigned r = count % 17;
        const uint32_t want = r == 0 ? 0 : (1u << (r - 1));
        EXPECT_EQ(cpu().Dreg[0], want);
        EXPECT_EQ(ccr() & X, r == 0 ? X : 0u);
    }
}

struct MemoryCase {
    const char* why;
    std::initializer_list<uint16_t> words;
    // The operand's location after any predecrement or displacement: 0x1FFE for -(A0), 0x2000 +
    // 0x10 for (d16,A0).
    uint32_t address;
    uint16_t before, after;
    uint32_t ccr_before, want_ccr, want_cycles, want_a0;
};

TEST_P(LineE, MemoryFormShiftsAWordByOne)
{
    const MemoryCase cases[] = {
        {"ASL.W (A0)+", {0xE1D8}, 0x2000, 0xC001, 0x8002, 0, X | N | C, 12, 0x2002},
        {"ASL.W -(A0)", {0xE1E0}, 0x1FFE, 0x4000, 0x8000, 0, N | V, 14, 0x1FFE},
        {"ROXL.W (xxx).L", {0xE5F9, 0x0000, 0x3000}, 0x3000, 0x8000, 0x0001, X, X | C, 20, 0x2000},
        {"LSR.W (A0)", {0xE2D0}, 0x2000, 0x0001, 0x0000, 0, X | Z | C, 12, 0x2000},
        {"ROR.W (d16,A0)", {0xE6E8, 0x0010}, 0x2010, 0x0001, 0x8000, X, X | N | C, 16, 0x2000},
        {"ASR.W (xxx).W", {0xE0F8, 0x3000}, 0x3000, 0x8001, 0xC000, 0, X | N | C, 16, 0x2000},
    };
    for (const MemoryCase& t : cases) {
        SCOPED_TRACE(t.why);
        cpu().Areg[0] = 0x2000;
        test_bus::Poke_Word(t.address, t.before);
        set_ccr(t.ccr_before);
        const uint32_t cycles = run(t.words);
        EXPECT_EQ(test_bus::Peek_Word(t.address), t.after);
        EXPECT_EQ(ccr(), t.want_ccr);
        EXPECT_EQ(cycles, t.want_cycles);
        EXPECT_EQ(cpu().Areg[0], t.want_a0);
        // One word read, then one word written back to the same address.
        ASSERT_EQ(test_bus::Log.size(), 2u);
        EXPECT_EQ(test_bus::Log[0], (test_bus::Access{'r', true, t.address, t.before}));
        EXPECT_EQ(test_bus::Log[1], (test_bus::Access{'w', true, t.address, t.after}));
    }
}

TEST_P(LineE, UnassignedWordsAreIllegal)
{
    // These have size field 3, the memory form, but either set bit 11 or name an operand that a
    // memory shift cannot write: Dn, An, PC-relative or immediate.
    for (uint16_t op : {0xE0C0, 0xE8C0, 0xE0C8, 0xE0FA, 0xE7FC, 0xFEC0 & 0xEFFF}) {
        SCOPED_TRACE(testing::Message() << std::hex << op);
        cpu().Areg[7] = Stack;
        cpu().Sr = 0x2700;
        EXPECT_EQ(run({op}), 34u);
        EXPECT_EQ(cpu().Pc, 0x4000u);
        // The exception frame is six bytes, with the SR at Stack - 6 and the PC above it, high
        // word first. The saved PC is the address of the illegal word itself, not of the next one.
        EXPECT_EQ(test_bus::Peek_Word(Stack - 4) << 16 | test_bus::Peek_Word(Stack - 2), Code);
    }
}

INSTANTIATE_TEST_SUITE_P(Instances, LineE, testing::Bool(),
                         [](const auto& info) { return info.param ? "Main" : "Sub"; });

}  // namespace
