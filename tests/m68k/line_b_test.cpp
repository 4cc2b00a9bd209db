// Line B on both instances: compare flags and cycles, the register steps of CMP, CMPA and
// CMPM, PC-relative and absolute sources, and EOR with its bus order.
#include <vector>

#include "tests/m68k/one_instruction.h"

namespace {

using namespace one_instruction;
using test_bus::Access;

// One row of the compare table: a program, the registers it starts from, and the flags and cycles
// one step must give. Both instances run the same rows with the same expected values, so a row may
// not depend on anything that differs between them.
struct Case {
    const char* why;
    // The list does not own its words; the array behind it lives only as long as the table object,
    // so rows are used by reference and a copy of a row must not outlive the table.
    std::initializer_list<uint16_t> program;
    // The three are loaded for every row, whichever register the opcode compares with. In the
    // CMP.W A0,D0 row A0 is the source, in the CMPA rows it is the destination.
    uint32_t d0, d1, a0;
    // Rows often preset flags that the result must clear, so stale bits show up. CMP.W #0 starts
    // with X, N and C and must end with X and Z.
    uint32_t ccr_before, ccr_after, cycles;
};

// Flags come from the difference at the operation size; X is preset and must stay.
const Case compare_cases[] = {
    {"CMP.B #imm: only the low byte of the word", {0xB03C, 0x12FF}, 0x000000FF, 0, 0, X, X | Z, 8},
    {"CMP.W #0 sees only the low word", {0xB07C, 0x0000}, 0x12340000, 0, 0, X | N | C, X | Z, 8},
    {"CMP.L #0 sees the whole register", {0xB0BC, 0x0000, 0x0000}, 0x12340000, 0, 0, X | Z, X, 14},
    {"byte signed overflow", {0xB001}, 0x80, 0x01, 0, 0, V, 4},
    {"byte borrow", {0xB001}, 0x00, 0x01, 0, X, X | N | C, 4},
    {"equal bytes", {0xB001}, 0x1234FF55, 0x55, 0, N | V | C, Z, 4},
    {"word 0x7FFF - 0xFFFF", {0xB041}, 0x7FFF, 0xFFFF, 0, 0, N | V | C, 4},
    {"long 0x80000000 - 1", {0xB081}, 0x80000000, 1, 0, 0, V, 6},
    {"long 0 - 0xFFFFFFFF", {0xB081}, 0, 0xFFFFFFFF, 0, X, X | C, 6},
    {"CMP.W A0,D0 takes the low word of A0", {0xB048}, 0x5678, 0, 0x12345678, 0, Z, 4},
    {"CMPA.W #0xFFFF is -1", {0xB0FC, 0xFFFF}, 0, 0, 0xFFFFFFFF, N | V | C, Z, 10},
    {"CMPA.W #0x8000 sign-extends", {0xB0FC, 0x8000}, 0, 0, 0x00008000, 0, C, 10},
    {"CMPA.W D0 uses the low word only", {0xB0C0}, 0x0001FFFF, 0, 0xFFFFFFFF, 0, Z, 6},
    {"CMPA.L #imm takes two words", {0xB1FC, 0xFFFF, 0xFFFF}, 0, 0, 0x7FFFFFFF, X, X | N | V | C, 14},
};

// Each row runs a single instruction and checks the whole condition code at once. The flags come
// from destination minus source: for the byte overflow row 0x80 - 0x01 = 0x7F, which is positive
// with no borrow, so V alone is set.
TEST(LineB, CompareFlagsAndCycles)
{
    for (bool main : {true, false}) {
        for (const Case& k : compare_cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, k.program);
            c.Dreg[0] = k.d0;
            c.Dreg[1] = k.d1;
            c.Areg[0] = k.a0;
            Set_Ccr(c, k.ccr_before);
            EXPECT_EQ(Step(main), k.cycles);
            EXPECT_EQ(Ccr(c), k.ccr_after);
            EXPECT_EQ(c.Dreg[0], k.d0);  // a compare writes nothing
            // Holds for the CMPA rows too, where A0 is the destination of the compare.
            EXPECT_EQ(c.Areg[0], k.a0);
            // The program counter must pass the opcode and its immediate words, two bytes each.
            // CMP.L #0 has three words and so ends at Program + 6.
            EXPECT_EQ(c.Pc, Program + 2 * k.program.size());
        }
    }
}

// One step of an address register and the bus address it leads to. The register keeps all 32 bits
// while the bus sees the low 24, so start 0 with a word predecrement gives 0xFFFFFFFE in the
// register and 0xFFFFFE on the bus.
struct StepCase {
    const char* why;
    uint16_t opcode;
    unsigned reg;         // the address register that steps
    uint32_t start, end;  // its value before and after
    uint32_t first_read;  // address of the first bus read
};

// With one register in both operands of CMPM, the second read uses the value left by the first, so
// the register moves twice: (A7)+,(A7)+ on bytes goes 0x3000, 0x3002, 0x3004.
TEST(LineB, AddressRegisterSteps)
{
    const StepCase cases[] = {
        {"CMP.B (A7)+ steps by 2", 0xB21F, 7, 0x3000, 0x3002, 0x3000},
        {"CMP.B (A6)+ steps by 1", 0xB21E, 6, 0x3000, 0x3001, 0x3000},
        {"CMP.B -(A7) lowers A7 by 2 first", 0xB227, 7, 0x3000, 0x2FFE, 0x2FFE},
        {"CMP.W -(A0) at 0 wraps", 0xB060, 0, 0, 0xFFFFFFFE, 0xFFFFFE},
        {"CMPA.W (A7)+ steps by 2", 0xB2DF, 7, 0x3000, 0x3002, 0x3000},
        {"CMPM.B (A0)+,(A0)+ reads the next byte", 0xB108, 0, 0x3000, 0x3002, 0x3000},
        {"CMPM.W (A0)+,(A0)+", 0xB148, 0, 0x3000, 0x3004, 0x3000},
        {"CMPM.L (A3)+,(A3)+", 0xB78B, 3, 0x3000, 0x3008, 0x3000},
        {"CMPM.B (A7)+,(A7)+", 0xBF0F, 7, 0x3000, 0x3004, 0x3000},
        {"CMPM.B from 0x00FFFFFF carries into bit 24", 0xB109, 1, 0x00FFFFFF, 0x01000000, 0xFFFFFF},
    };
    for (bool main : {true, false}) {
        for (const StepCase& k : cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, {k.opcode});
            c.Areg[k.reg] = k.start;
            // This is the one row that reads memory through two different address registers: A1 is
            // the source under test, and A0 needs an address of its own.
            if (k.opcode == 0xB109) c.Areg[0] = 0x3000;
            Step(main);
            EXPECT_EQ(c.Areg[k.reg], k.end);
            // An access that stays off the bus leaves nothing in the log, so the address check is
            // skipped there. The register check stands before this line and runs for every row.
            if (!On_Bus(main, k.first_read)) continue;
            ASSERT_FALSE(test_bus::Log.empty());
            EXPECT_EQ(test_bus::Log[0].address, k.first_read);
        }
    }
}

// The byte step belongs to the register, not to the operand position: A7 moves by 2 and A0 by 1
// both as source and as destination, which is why the second instruction swaps them.
TEST(LineB, CmpmStepsEachRegisterByItsOwnRule)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        // CMPM.B (A7)+,(A0)+ then CMPM.B (A0)+,(A7)+.
        M68kContext& c = Load(main, {0xB10F, 0xBF08});
        c.Areg[0] = 0x3000;
        c.Areg[7] = 0x4000;
        // Test memory holds the two bytes of each word swapped, so the byte at 0x4000 lies at
        // index 0x4001.
        test_bus::Memory[0x4000 ^ 1] = 0x01;
        test_bus::Memory[0x3000 ^ 1] = 0x80;
        EXPECT_EQ(Step(main), 12u);
        EXPECT_EQ(c.Areg[7], 0x4002u);
        EXPECT_EQ(c.Areg[0], 0x3001u);
        EXPECT_EQ(Ccr(c), V);  // 0x80 - 0x01
        // Continues from the registers the first compare left: A0 goes from 0x3001 to 0x3002, A7
        // from 0x4002 to 0x4004.
        Step(main);
        EXPECT_EQ(c.Areg[0], 0x3002u);
        EXPECT_EQ(c.Areg[7], 0x4004u);
    }
}

// The source address is stepped before the destination register is read. With (A0)+ the long read
// is 0x3004 and A0 is by then 0x3004, giving Z; the old value 0x3000 would give N and C instead.
TEST(LineB, CmpaComparesWithTheSteppedRegister)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        // CMPA.L (A0)+,A0 with the long at A0 equal to A0 + 4.
        M68kContext& c = Load(main, {0xB1D8});
        c.Areg[0] = 0x3000;
        test_bus::Poke_Long(0x3000, 0x3004);
        EXPECT_EQ(Step(main), 14u);
        EXPECT_EQ(c.Areg[0], 0x3004u);
        EXPECT_EQ(Ccr(c), Z);
        // CMPA.W -(A0),A0: the word at A0 - 2 against A0 - 2.
        M68kContext& d = Load(main, {0xB0E0});
        d.Areg[0] = 0x3002;
        test_bus::Poke_Word(0x3000, 0x3000);
        EXPECT_EQ(Step(main), 12u);
        EXPECT_EQ(d.Areg[0], 0x3000u);
        EXPECT_EQ(Ccr(d), Z);
    }
}

// Displacements count from the extension word at 0x1002: 0x1002 + 6 = 0x1008, and an index word of
// 2 makes it 0x100A. The long index 0xFFFF0002 gives 0xFFFF100A, cut to 0xFF100A on the bus.
TEST(LineB, PcRelativeAndAbsoluteSources)
{
    struct Source {
        const char* why;
        std::initializer_list<uint16_t> program;
        uint32_t d1, address;
        uint32_t cycles;
    };
    const Source sources[] = {
        {"d16(PC) counts from the extension word", {0xB07A, 0x0006}, 0, 0x1008, 12},
        {"d8(PC,D1.W) sign-extends the index", {0xB07B, 0x1006}, 0xFFFF0002, 0x100A, 14},
        {"d8(PC,D1.L) takes the whole index", {0xB07B, 0x1806}, 0xFFFF0002, 0xFF100A, 14},
        {"abs.W 0x8000 is 0xFFFF8000", {0xB078, 0x8000}, 0, 0xFF8000, 12},
        {"abs.L", {0xB079, 0x0012, 0x3456}, 0, 0x123456, 16},
    };
    for (const Source& k : sources) {
        SCOPED_TRACE(k.why);
        // The sub instance sends every access to the bus, so the address is in the log.
        M68kContext& c = Load(false, k.program);
        c.Dreg[1] = k.d1;
        EXPECT_EQ(Step(false), k.cycles);
        // Exactly one entry also shows that fetching the opcode and extension words is not logged.
        ASSERT_EQ(test_bus::Log.size(), 1u);
        // The second field is true for a word access. The value is 0 because the test stores
        // nothing at these addresses.
        EXPECT_EQ(test_bus::Log[0], (Access{'r', true, k.address, 0}));
    }
}

// Three instructions run in a row on one context, so X, set once at the start, must survive them
// all, while V and C are cleared. Bits above the operation size stay: 0x78 ^ 0xFF = 0x87 changes
// only the low byte of D1.
TEST(LineB, EorRegisterForms)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        M68kContext& c = Load(main, {0xB101, 0xB141, 0xB582});  // EOR.B D0,D1; EOR.W D0,D1; EOR.L D2,D2
        c.Dreg[0] = 0x000000FF;
        c.Dreg[1] = 0xABCDEF78;
        c.Dreg[2] = 0x80000001;
        Set_Ccr(c, X | V | C);
        EXPECT_EQ(Step(main), 4u);
        EXPECT_EQ(c.Dreg[1], 0xABCDEF87u);
        EXPECT_EQ(Ccr(c), X | N);
        // The low word equals that of D1, so the result is zero and Z is set; the 0x1111 above it
        // must not reach the upper half of D1.
        c.Dreg[0] = 0x1111EF87;
        EXPECT_EQ(Step(main), 4u);
        EXPECT_EQ(c.Dreg[1], 0xABCD0000u);
        EXPECT_EQ(Ccr(c), X | Z);
        EXPECT_EQ(Step(main), 8u);
        EXPECT_EQ(c.Dreg[2], 0u);
        EXPECT_EQ(Ccr(c), X | Z);
    }
}

TEST(LineB, EorMemoryForms)
{
    struct MemoryCase {
        const char* why;
        std::initializer_list<uint16_t> program;
        uint32_t a0, a0_after, address;
        uint32_t cycles;
    };
    const MemoryCase cases[] = {
        {"EOR.B D0,-(A7) steps A7 by 2", {0xB127}, 0x3000, 0x2FFE, 0x2FFE, 14},
        {"EOR.B D0,(A7)+ steps A7 by 2", {0xB11F}, 0x3000, 0x3002, 0x3000, 12},
        {"EOR.B D0,-(A0) steps A0 by 1", {0xB120}, 0x3000, 0x2FFF, 0x2FFF, 14},
        {"EOR.B D0,(A0)+ from 0xFFFFFFFF wraps to 0", {0xB118}, 0xFFFFFFFF, 0, 0xFFFFFF, 12},
        {"EOR.B D0,d8(A0,D0.W)", {0xB130, 0x0010}, 0x3000, 0x3000, 0x3011, 18},
        {"EOR.B D0,abs.L", {0xB139, 0x0000, 0x3001}, 0, 0, 0x3001, 20},
    };
    for (bool main : {true, false}) {
        for (const MemoryCase& k : cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, k.program);
            // The low three opcode bits name the address register. For abs.L they hold 1, which
            // falls to A0, and that row expects A0 to stay 0.
            const unsigned reg = (k.program.begin()[0] & 7) == 7 ? 7 : 0;
            c.Areg[reg] = k.a0;
            // D0 is both operand and index: the d8(A0,D0.W) row reaches 0x3000 + 0x10 + 1 =
            // 0x3011, and the data becomes 0x81 ^ 0x01 = 0x80.
            c.Dreg[0] = 0x01;
            Byte_At(main, k.address) = 0x81;
            EXPECT_EQ(Step(main), k.cycles);
            EXPECT_EQ(Byte_At(main, k.address), 0x80);
            EXPECT_EQ(c.Areg[reg], k.a0_after);
            EXPECT_EQ(Ccr(c), N);
            // Stays empty when the address is off the bus, so the comparison below then demands
            // that nothing was logged.
            std::vector<Access> expected;
            if (On_Bus(main, k.address)) expected = {{'r', false, k.address, 0x81}, {'w', false, k.address, 0x80}};
            EXPECT_EQ(test_bus::Log, expected);
        }
    }
}

// The main instance moves a long reached through -(An) low word first, the sub one high first.
TEST(LineB, EorLongPredecrementBusOrder)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        M68kContext& c = Load(main, {0xB1A1});  // EOR.L D0,-(A1)
        c.Areg[1] = 0x3004;
        c.Dreg[0] = 0xFFFF0001;
        test_bus::Poke_Long(0x3000, 0x12345678);
        // 0x12345678 ^ 0xFFFF0001 = 0xEDCB5679. The two halves differ, so a swapped word shows in
        // the logged values as well as in the addresses.
        EXPECT_EQ(Step(main), 22u);
        EXPECT_EQ(c.Areg[1], 0x3000u);
        std::vector<Access> expected;
        if (main)
            expected = {{'r', true, 0x3002, 0x5678},
                        {'r', true, 0x3000, 0x1234},
                        {'w', true, 0x3002, 0x5679},
                        {'w', true, 0x3000, 0xEDCB}};
        else
            expected = {{'r', true, 0x3000, 0x1234},
                        {'r', true, 0x3002, 0x5678},
                        {'w', true, 0x3000, 0xEDCB},
                        {'w', true, 0x3002, 0x5679}};
        EXPECT_EQ(test_bus::Log, expected);
    }
}

TEST(LineB, LongPredecrementReadOrderOfCmpAndCmpa)
{
    for (bool main : {true, false}) {
        for (uint16_t opcode : {uint16_t{0xB0A1}, uint16_t{0xB1E1}}) {  // CMP.L -(A1),D0; CMPA.L -(A1),A0
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << std::hex << " opcode " << opcode);
            M68kContext& c = Load(main, {opcode});
            c.Areg[1] = 0x3004;
            // Loading both destinations lets one setup serve CMP.L and CMPA.L, and equal operands
            // make Z the expected result for either.
            c.Dreg[0] = c.Areg[0] = 0x12345678;
            test_bus::Poke_Long(0x3000, 0x12345678);
            EXPECT_EQ(Step(main), 16u);
            EXPECT_EQ(Ccr(c), Z);
            // Two word reads and no write, since a compare stores nothing; checking the size first
            // also keeps the index below valid.
            ASSERT_EQ(test_bus::Log.size(), 2u);
            EXPECT_EQ(test_bus::Log[0].address, main ? 0x3002u : 0x3000u);
        }
    }
}

}  // namespace
