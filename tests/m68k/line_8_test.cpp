// Line 8 on both instances: OR, DIVU and DIVS with their fixed charges, overflow and the
// zero-divide exception in every source form, and SBCD over the whole table of the written
// decimal rules.
#include <vector>

#include "tests/m68k/one_instruction.h"

namespace {

using namespace one_instruction;
using test_bus::Access;

TEST(Line8, OrForms)
{
    struct Case {
        const char* why;
        std::initializer_list<uint16_t> program;
        uint32_t d0, d1, d0_after;
        uint32_t ccr_after, cycles;
    };
    const Case cases[] = {
        {"OR.B D1,D0 keeps bits 8-31", {0x8001}, 0x1234560F, 0xF0, 0x123456FF, X | N, 4},
        {"OR.W #0 sees only the low word", {0x807C, 0x0000}, 0x00010000, 0, 0x00010000, X | Z, 8},
        {"OR.B #imm ignores the high byte", {0x803C, 0xFF80}, 0, 0, 0x80, X | N, 8},
        {"OR.L #imm takes two words, 16 cycles", {0x80BC, 0x8000, 0x0001}, 0, 0, 0x80000001, X | N, 16},
        {"OR.L D1,D0 charges 8", {0x8081}, 0, 0, 0, X | Z, 8},
        {"OR.W 4(PC),D0 counts from the extension word", {0x807A, 0x0004, 0x0000, 0x0040}, 0, 0, 0x40, X, 12},
    };
    for (bool main : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, k.program);
            c.Dreg[0] = k.d0;
            c.Dreg[1] = k.d1;
            Set_Ccr(c, X | V | C);
            EXPECT_EQ(Step(main), k.cycles);
            EXPECT_EQ(c.Dreg[0], k.d0_after);
            EXPECT_EQ(Ccr(c), k.ccr_after);
        }
    }
}

TEST(Line8, OrToMemoryAndPredecrementOrder)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        // OR.B D0,(A0)+; OR.L -(A1),D0; OR.L D0,-(A1); OR.L D0,0x00FF0000.L.
        M68kContext& c = Load(main, {0x8118, 0x80A1, 0x81A1, 0x81B9, 0x00FF, 0x0000});
        c.Areg[0] = 0x5001;
        c.Areg[1] = 0x3008;
        c.Dreg[0] = 0x01;
        test_bus::Memory[0x5001 ^ 1] = 0x80;
        test_bus::Poke_Long(0x3004, 0x00F000F0);
        test_bus::Poke_Long(0x3000, 0x12000000);
        EXPECT_EQ(Step(main), 12u);
        EXPECT_EQ(c.Areg[0], 0x5002u);
        EXPECT_EQ(test_bus::Log, (std::vector<Access>{{'r', false, 0x5001, 0x80}, {'w', false, 0x5001, 0x81}}));
        EXPECT_EQ(Step(main), 16u);
        EXPECT_EQ(c.Dreg[0], 0x00F000F1u);
        EXPECT_EQ(test_bus::Log[0].address, main ? 0x3006u : 0x3004u);
        EXPECT_EQ(Step(main), 22u);
        EXPECT_EQ(c.Areg[1], 0x3000u);
        std::vector<Access> expected;
        if (main)
            expected = {{'r', true, 0x3002, 0x0000},
                        {'r', true, 0x3000, 0x1200},
                        {'w', true, 0x3002, 0x00F1},
                        {'w', true, 0x3000, 0x12F0}};
        else
            expected = {{'r', true, 0x3000, 0x1200},
                        {'r', true, 0x3002, 0x0000},
                        {'w', true, 0x3000, 0x12F0},
                        {'w', true, 0x3002, 0x00F1}};
        EXPECT_EQ(test_bus::Log, expected);
        EXPECT_EQ(Step(main), 28u);
        EXPECT_EQ(Byte_At(main, 0xFF0001), 0xF0);
    }
}

struct Division {
    const char* why;
    bool is_signed;
    uint32_t dividend;
    uint16_t divisor;
    uint32_t result;  // the dividend itself on overflow
    uint32_t ccr;     // X is preset and must stay
};
const Division divisions[] = {
    {"DIVU quotient 0x10000 overflows", false, 0x00010000, 1, 0x00010000, X | V},
    {"DIVU quotient 0xFFFF sets N", false, 0x0000FFFF, 1, 0x0000FFFF, X | N},
    {"DIVU largest quotient", false, 0xFFFEFFFF, 0xFFFF, 0xFFFEFFFF, X | N},
    {"DIVU 0xFFFF0000 / 0xFFFF overflows", false, 0xFFFF0000, 0xFFFF, 0xFFFF0000, X | V},
    {"DIVU 0xFFFFFFFF / 0xFFFF overflows", false, 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF, X | V},
    {"DIVU remainder only", false, 5, 7, 0x00050000, X | Z},
    {"DIVS rounds toward zero", true, 0xFFFFFFFF, 2, 0xFFFF0000, X | Z},
    {"DIVS 7 / -2", true, 7, 0xFFFE, 0x0001FFFD, X | N},
    {"DIVS -7 / 2", true, 0xFFFFFFF9, 2, 0xFFFFFFFD, X | N},
    {"DIVS -7 / -2", true, 0xFFFFFFF9, 0xFFFE, 0xFFFF0003, X},
    {"DIVS -65536 / 2 fits", true, 0xFFFF0000, 2, 0x00008000, X | N},
    {"DIVS 65536 / 2 overflows", true, 0x00010000, 2, 0x00010000, X | V},
    {"DIVS -32768 / 1", true, 0xFFFF8000, 1, 0x00008000, X | N},
    {"DIVS -32768 / -1 overflows", true, 0xFFFF8000, 0xFFFF, 0xFFFF8000, X | V},
    {"DIVS 65536 / -32768", true, 0x00010000, 0x8000, 0x0000FFFE, X | N},
    {"DIVS 0x80000000 / -1 overflows, no host trap", true, 0x80000000, 0xFFFF, 0x80000000, X | V},
    {"DIVS 0x80000000 / 1 overflows", true, 0x80000000, 1, 0x80000000, X | V},
};

TEST(Line8, DivideResultsAndFixedCycles)
{
    for (bool main : {true, false}) {
        for (const Division& k : divisions) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            // DIVx.W D1,D0 and DIVx.W #imm,D2, the second with the same operands.
            const uint16_t reg_form = k.is_signed ? 0x81C1 : 0x80C1;        // DIVx.W D1,D0
            const uint16_t immediate_form = k.is_signed ? 0x85FC : 0x84FC;  // DIVx.W #imm,D2
            M68kContext& c = Load(main, {reg_form, immediate_form, k.divisor});
            c.Dreg[0] = c.Dreg[2] = k.dividend;
            c.Dreg[1] = 0xFFFF0000u | k.divisor;
            Set_Ccr(c, X | N | Z | V | C);
            EXPECT_EQ(Step(main), k.is_signed ? 150u : 133u);
            EXPECT_EQ(c.Dreg[0], k.result);
            EXPECT_EQ(Ccr(c), k.ccr);
            EXPECT_EQ(Step(main), k.is_signed ? 154u : 137u);
            EXPECT_EQ(c.Dreg[2], k.result);
            EXPECT_EQ(Ccr(c), k.ccr);
        }
        // DIVU.W D0,D0 divides by its own low word, as it was before.
        M68kContext& c = Load(main, {0x80C0});
        c.Dreg[0] = 7;
        Step(main);
        EXPECT_EQ(c.Dreg[0], 1u);
    }
}

// Every source form of a zero divisor: the source is read and its register step stored, then
// vector 5 is taken with the next instruction's address and the untouched flags stacked, and
// 38 + EA is charged. The vector points at 0x5000.
TEST(Line8, ZeroDivideInEverySourceForm)
{
    struct Form {
        const char* why;
        uint16_t opcode;  // DIVU with destination D0; DIVS is opcode | 0x0100
        std::initializer_list<uint16_t> extension;
        unsigned ea_cycles;
        uint32_t a0_after;  // A0 starts at 0x3000
    };
    const Form forms[] = {
        {"Dn", 0x80C1, {}, 0, 0x3000},
        {"(An)", 0x80D0, {}, 4, 0x3000},
        {"(An)+", 0x80D8, {}, 4, 0x3002},
        {"-(An)", 0x80E0, {}, 6, 0x2FFE},
        {"d16(An)", 0x80E8, {0x0010}, 8, 0x3000},
        {"d8(An,Xn)", 0x80F0, {0x1010}, 10, 0x3000},
        {"abs.W", 0x80F8, {0x3000}, 8, 0x3000},
        {"abs.L", 0x80F9, {0x0000, 0x3000}, 12, 0x3000},
        {"d16(PC)", 0x80FA, {0x0100}, 8, 0x3000},
        {"d8(PC,Xn)", 0x80FB, {0x1010}, 10, 0x3000},
        {"#imm", 0x80FC, {0x0000}, 4, 0x3000},
    };
    for (bool main : {true, false}) {
        for (bool is_signed : {false, true}) {
            for (const Form& k : forms) {
                SCOPED_TRACE(testing::Message() << Instance_Name(main) << (is_signed ? " DIVS " : " DIVU ") << k.why);
                std::vector<uint16_t> program = {static_cast<uint16_t>(k.opcode | (is_signed ? 0x0100 : 0))};
                program.insert(program.end(), k.extension.begin(), k.extension.end());
                M68kContext& c = Load(main, {});
                for (size_t i = 0; i < program.size(); ++i) test_bus::Poke_Word(Program + 2 * i, program[i]);
                test_bus::Poke_Long(5 * 4, 0x5000);
                c.Areg[0] = 0x3000;
                c.Dreg[0] = 0x12345678;
                c.Dreg[1] = 0x00010000;  // a zero low word, and a zero index for the indexed forms
                Set_Ccr(c, X | N | C);
                EXPECT_EQ(Step(main), 38 + k.ea_cycles);
                EXPECT_EQ(c.Pc, 0x5000u);
                EXPECT_EQ(c.Dreg[0], 0x12345678u);
                EXPECT_EQ(c.Areg[0], k.a0_after);
                EXPECT_EQ(Ccr(c), X | N | C);
                EXPECT_EQ(c.Areg[7], 0x8000u - 6);
                EXPECT_EQ(test_bus::Peek_Word(0x8000 - 6), 0x2700u | X | N | C);
                EXPECT_EQ((uint32_t{test_bus::Peek_Word(0x8000 - 4)} << 16) | test_bus::Peek_Word(0x8000 - 2),
                          Program + 2 * program.size());
            }
        }
    }
}

// From user mode the frame goes on the supervisor stack; a -(A7) source moves the user stack
// pointer, which is then set aside.
TEST(Line8, ZeroDivideFromUserMode)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        M68kContext& c = Load(main, {0x80E7});  // DIVU.W -(A7),D0
        test_bus::Poke_Long(5 * 4, 0x5000);
        c.Sr = 0x0000;
        c.Areg[7] = 0x6000;
        c.Inactive_Sp = 0x8000;
        EXPECT_EQ(Step(main), 44u);
        EXPECT_EQ(c.Inactive_Sp, 0x5FFEu);
        EXPECT_EQ(c.Areg[7], 0x8000u - 6);
        EXPECT_EQ(c.Sr & 0x2000, 0x2000);
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 6), 0x0000u);
    }
}

// A zero divide whose vector lies in no fetch region ends the slice at once: the handler's
// lookup fails and nothing is fetched from the missing region; the next call reports the fault.
TEST(Line8, ZeroDivideIntoUnmappedVectorEndsTheSlice)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        M68kContext& c = Load(main, {0x80FC, 0x0000, 0x4E71});  // DIVU.W #0,D0; NOP
        static M68kFetchRegion lower_half[] = {{0, 0x7FFFFF, reinterpret_cast<uintptr_t>(test_bus::Memory)},
                                               {0xFFFFFFFFu, 0xFFFFFFFFu, 0}};
        c.Fetch_Regions = c.Supervisor_Fetch_Regions = c.User_Fetch_Regions = lower_half;
        const uint32_t unmapped = 0x800000;
        test_bus::Poke_Long(5 * 4, unmapped);
        c.Cycle_Count = 0;
        if (main)
            Main68k_Execute(1000);
        else
            Sub68k_Execute(1000);
        EXPECT_EQ(c.Pc, unmapped);
        EXPECT_EQ(c.Cycle_Count, 42u);
        const uint32_t next = main ? Main68k_Execute(2000) : Sub68k_Execute(2000);
        EXPECT_EQ(next, M68K_EXEC_FETCH_FAULT);
        EXPECT_EQ(c.Cycle_Count, 42u);
    }
}

// The written decimal subtract, valid BCD and not.
const Decimal_Case sbcd_table[] = {
    {0x46, 0x12, 0, 0x34, false}, {0x10, 0x01, 0, 0x09, false}, {0x10, 0x01, 1, 0x08, false},
    {0x00, 0x00, 0, 0x00, false}, {0x00, 0x01, 0, 0x99, true},  {0x00, 0x00, 1, 0x99, true},
    {0x45, 0x46, 0, 0x99, true},  {0x99, 0x99, 1, 0x99, true},  {0x00, 0x99, 1, 0x00, true},
    {0x0A, 0x00, 0, 0x04, false}, {0x0F, 0x00, 0, 0x09, false}, {0x0A, 0x0A, 0, 0x00, false},
    {0x20, 0x0A, 0, 0x10, false}, {0x00, 0x0A, 0, 0x90, true},  {0x10, 0x0B, 0, 0xFF, true},
    {0x10, 0x0A, 1, 0xFF, true},  {0x15, 0x0F, 0, 0x00, false}, {0x9A, 0x00, 0, 0x34, true},
    {0x9F, 0x00, 0, 0x39, true},  {0xA0, 0x00, 0, 0x40, true},  {0xAA, 0x00, 0, 0x44, true},
    {0xFF, 0x00, 0, 0x99, true},  {0x00, 0xFF, 0, 0x9B, true},  {0x00, 0x50, 0, 0x50, true},
    {0x78, 0x11, 0, 0x67, false},
};

TEST(Line8, SbcdTable) { Expect_Decimal_Table(0x8501, sbcd_table); }  // SBCD D1,D2

// A multi-byte decimal subtract with -(Ay),-(Ax), started with Z set and X clear, ends with Z
// set only when every result byte was zero.
TEST(Line8, SbcdChainKeepsZSticky)
{
    for (bool main : {true, false}) {
        for (uint8_t low : {uint8_t{0x00}, uint8_t{0x01}}) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << " low byte difference " << +low);
            M68kContext& c = Load(main, {0x8308, 0x8308});  // SBCD -(A0),-(A1), twice
            c.Areg[0] = 0x3002;
            c.Areg[1] = 0x4002;
            test_bus::Poke_Word(0x3000, 0x1234);
            test_bus::Poke_Word(0x4000, static_cast<uint16_t>(0x1234 + low));
            Set_Ccr(c, Z);
            EXPECT_EQ(Step(main), 18u);
            EXPECT_EQ(Step(main), 18u);
            EXPECT_EQ(test_bus::Peek_Word(0x4000), low);
            EXPECT_EQ(Ccr(c), low ? 0u : Z);
            EXPECT_EQ(c.Areg[0], 0x3000u);
            EXPECT_EQ(c.Areg[1], 0x4000u);
        }
    }
}

}  // namespace
