// Line C on both instances: AND, MULU and MULS with their bit-count cycles, ABCD over the whole
// table of the written decimal rules, and EXG.
#include <vector>

#include "tests/m68k/one_instruction.h"

namespace {

using namespace one_instruction;
using test_bus::Access;

// AND sets N and Z from the result, clears V and C and keeps X. X, V and C are all set before a
// table row runs, so both a flag that was not cleared and an X that was lost show up in ccr_after.
TEST(LineC, AndForms)
{
    struct Case {
        const char* why;
        std::initializer_list<uint16_t> program;
        // d2_or_d3 is loaded into D1 and matters just in the first row: 0xF0 & 0x8F = 0x80, so bit
        // 7 of the byte sets N and the upper 24 bits of D0 stay.
        uint32_t d0, d2_or_d3, d0_after;
        uint32_t ccr_after, cycles;
    };
    // D0 and one other register (D1 for AND.B D1,D0, D3 for the #imm word form, D2 for AND.L D2,D2).
    const Case cases[] = {
        {"AND.B D1,D0 keeps bits 8-31", {0xC001}, 0x123456F0, 0x8F, 0x12345680, X | N, 4},
        {"AND.B #imm ignores the high byte", {0xC03C, 0xFF0F}, 0x123456F0, 0, 0x12345600, X | Z, 8},
        {"AND.L #imm takes two words, 16 cycles", {0xC0BC, 0x1234, 0x5678}, 0xFFFFFFFF, 0, 0x12345678, X, 16},
        {"AND.W 0x8000.W reads 0xFF8000", {0xC078, 0x8000}, 0xFFFF, 0, 0, X | Z, 12},
    };
    for (bool main : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, k.program);
            c.Dreg[0] = k.d0;
            c.Dreg[1] = k.d2_or_d3;
            Set_Ccr(c, X | V | C);
            EXPECT_EQ(Step(main), k.cycles);
            EXPECT_EQ(c.Dreg[0], k.d0_after);
            EXPECT_EQ(Ccr(c), k.ccr_after);
            // Pc must end past the extension words too: 0x1002 after a one-word AND, 0x1006 after
            // AND.L #imm with its two immediate words.
            EXPECT_EQ(c.Pc, Program + 2 * k.program.size());
        }
        // AND.W #0x0F0F,D3 and AND.L D2,D2 (8 cycles, not 6).
        M68kContext& c = Load(main, {0xC67C, 0x0F0F, 0xC482});
        // 0xF0F0 & 0x0F0F = 0 sets Z although the upper word is not zero, because a word AND takes
        // its flags from the low word. Load left X clear, so the whole CCR equals Z.
        c.Dreg[3] = 0xABCDF0F0;
        c.Dreg[2] = 0x80000000;
        EXPECT_EQ(Step(main), 8u);
        EXPECT_EQ(c.Dreg[3], 0xABCD0000u);
        EXPECT_EQ(Ccr(c), Z);
        EXPECT_EQ(Step(main), 8u);
        EXPECT_EQ(c.Dreg[2], 0x80000000u);
        EXPECT_EQ(Ccr(c), N);
    }
}

TEST(LineC, AndLongPredecrementBusOrder)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        // AND.L -(A1),D0 then AND.L D0,-(A1).
        M68kContext& c = Load(main, {0xC0A1, 0xC1A1});
        c.Areg[1] = 0x3008;
        c.Dreg[0] = 0xFF00FF00;
        test_bus::Poke_Long(0x3004, 0xF0F0F0F0);
        test_bus::Poke_Long(0x3000, 0x12345678);
        // The main instance reads and writes the low word first.
        const std::vector<Access> read_main = {{'r', true, 0x3006, 0xF0F0}, {'r', true, 0x3004, 0xF0F0}};
        const std::vector<Access> read_sub = {{'r', true, 0x3004, 0xF0F0}, {'r', true, 0x3006, 0xF0F0}};
        const std::vector<Access> modify_main = {{'r', true, 0x3002, 0x5678},
                                                 {'r', true, 0x3000, 0x1234},
                                                 {'w', true, 0x3002, 0x5000},
                                                 {'w', true, 0x3000, 0x1000}};
        const std::vector<Access> modify_sub = {{'r', true, 0x3000, 0x1234},
                                                {'r', true, 0x3002, 0x5678},
                                                {'w', true, 0x3000, 0x1000},
                                                {'w', true, 0x3002, 0x5000}};
        EXPECT_EQ(Step(main), 16u);
        // The second AND takes this D0 as its source, so memory becomes 0x12345678 & 0xF000F000 =
        // 0x10005000.
        EXPECT_EQ(c.Dreg[0], 0xF000F000u);
        EXPECT_EQ(c.Areg[1], 0x3004u);
        // Step clears the log before it runs, so each comparison covers one instruction. The final
        // memory is the same on both instances; the log alone shows which half went first.
        EXPECT_EQ(test_bus::Log, main ? read_main : read_sub);
        EXPECT_EQ(Step(main), 22u);
        EXPECT_EQ(c.Areg[1], 0x3000u);
        EXPECT_EQ(test_bus::Peek_Word(0x3000), 0x1000u);
        EXPECT_EQ(test_bus::Peek_Word(0x3002), 0x5000u);
        EXPECT_EQ(test_bus::Log, main ? modify_main : modify_sub);
    }
}

// A byte access through A7 moves it by 2 so that the stack pointer stays even, while A6 moves by
// 1.
TEST(LineC, AndByteStepsOnA7)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        // AND.B (A7)+,D0; AND.B (A6)+,D0; AND.B D0,-(A7).
        M68kContext& c = Load(main, {0xC01F, 0xC01E, 0xC127});
        c.Areg[7] = 0x3000;
        c.Areg[6] = 0x4000;
        Step(main);
        EXPECT_EQ(c.Areg[7], 0x3002u);
        Step(main);
        EXPECT_EQ(c.Areg[6], 0x4001u);
        EXPECT_EQ(Step(main), 14u);
        EXPECT_EQ(c.Areg[7], 0x3000u);
        EXPECT_EQ(test_bus::Log.back(), (Access{'w', false, 0x3000, 0}));
    }
}

// The number of counted bits of a source word, for MULU (1 bits) and MULS (changes between
// neighbouring bits, a 0 appended below bit 0).
struct BitCount {
    uint16_t source;
    unsigned mulu, muls;
};
// 0x5555 and 0xAAAA both have 8 one bits, but 0x5555 changes at all 16 places and 0xAAAA at 15,
// because its bit 0 equals the appended 0. In 0xFFFF the one change is from that 0 to bit 0.
const BitCount bit_counts[] = {
    {0x0000, 0, 0},  {0x0001, 1, 2},  {0x8000, 1, 1}, {0x7FFF, 15, 2}, {0xFFFF, 16, 1},
    {0x5555, 8, 16}, {0xAAAA, 8, 15}, {0x00FF, 8, 2}, {0xFF00, 8, 1},
};

TEST(LineC, MultiplyCyclesFollowTheSourceBits)
{
    for (bool main : {true, false}) {
        for (const BitCount& k : bit_counts) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << std::hex << " source " << k.source);
            // MULU.W D1,D0; MULS.W D1,D0; MULU.W #imm,D0; MULS.W (A0),D0.
            M68kContext& c = Load(main, {0xC0C1, 0xC1C1, 0xC0FC, k.source, 0xC1D0});
            // The upper word of D1 must not enter the count. D0 collects the products, but the
            // cycles depend on the source alone.
            c.Dreg[1] = 0xABCD0000u | k.source;
            c.Areg[0] = 0x3000;
            test_bus::Poke_Word(0x3000, k.source);
            // For source 0x5555 the register forms take 38 + 2 * 8 = 54 and 38 + 2 * 16 = 70
            // cycles. The immediate and (A0) forms add 4 for the extra word read.
            EXPECT_EQ(Step(main), 38 + 2 * k.mulu);
            EXPECT_EQ(Step(main), 38 + 2 * k.muls);
            EXPECT_EQ(Step(main), 42 + 2 * k.mulu);
            EXPECT_EQ(Step(main), 42 + 2 * k.muls);
        }
    }
}

// Both multiplies take the low words and replace all 32 bits of D0. N and Z follow the 32-bit
// product, V and C are cleared and X is kept. 0x8000 squared as signed is +0x40000000, so N stays
// clear, whereas 0xFFFF squared as unsigned has bit 31 set.
TEST(LineC, MultiplyProducts)
{
    struct Case {
        const char* why;
        uint16_t opcode;  // with D1 as the source and D0 as the destination
        uint32_t d0, d1, product, ccr;
    };
    const Case cases[] = {
        {"MULU clears the upper word", 0xC0C1, 0x12340003, 0xABCD0002, 6, X},
        {"MULU 0xFFFF squared", 0xC0C1, 0x0000FFFF, 0x0000FFFF, 0xFFFE0001, X | N},
        {"MULS 0x8000 squared", 0xC1C1, 0x8000, 0x8000, 0x40000000, X},
        {"MULS -1 times 1", 0xC1C1, 0xFFFF, 0x0001, 0xFFFFFFFF, X | N},
        {"MULS -1 times -1", 0xC1C1, 0x1234FFFF, 0xFFFF, 1, X},
        {"a zero source", 0xC1C1, 0x7FFF, 0, 0, X | Z},
    };
    for (bool main : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, {k.opcode});
            c.Dreg[0] = k.d0;
            c.Dreg[1] = k.d1;
            Set_Ccr(c, X | V | C);
            Step(main);
            EXPECT_EQ(c.Dreg[0], k.product);
            EXPECT_EQ(Ccr(c), k.ccr);
        }
        // MULU.W D0,D0 squares; (A7)+ and -(A7) sources step A7 by 2.
        M68kContext& c = Load(main, {0xC0C0, 0xC0DF, 0xC0E7});
        // D0 is source and destination at once, so both factors must be read before the product is
        // written. The upper word does not count: 3 * 3 = 9.
        c.Dreg[0] = 0xFFFF0003;
        c.Areg[7] = 0x3000;
        Step(main);
        EXPECT_EQ(c.Dreg[0], 9u);
        Step(main);
        EXPECT_EQ(c.Areg[7], 0x3002u);
        Step(main);
        EXPECT_EQ(c.Areg[7], 0x3000u);
    }
}

// The written decimal add, valid BCD and not.
const Decimal_Case abcd_table[] = {
    {0x12, 0x34, 0, 0x46, false}, {0x09, 0x09, 0, 0x18, false}, {0x05, 0x04, 1, 0x10, false},
    {0x00, 0x00, 1, 0x01, false}, {0x45, 0x55, 0, 0x00, true},  {0x99, 0x00, 1, 0x00, true},
    {0x99, 0x99, 1, 0x99, true},  {0x0A, 0x00, 0, 0x10, false}, {0x0A, 0x0A, 0, 0x1A, false},
    {0x1F, 0x00, 0, 0x25, false}, {0x8F, 0x00, 0, 0x95, false}, {0x9A, 0x00, 0, 0x00, true},
    {0x9F, 0x00, 0, 0x05, true},  {0xA0, 0x00, 0, 0x00, true},  {0xF0, 0x00, 0, 0x50, true},
    {0xFA, 0x00, 0, 0x60, true},  {0xAA, 0xAA, 0, 0xBA, true},  {0xFF, 0xFF, 1, 0x65, true},
    {0x78, 0x11, 0, 0x89, false},
};

// Rows need not hold decimal digits. For 0x9A + 0 the low digit A takes 6 more, giving 0xA0, and
// the high digit then takes 0x60 more, giving 0x00 with a carry. A zero result leaves Z as it was,
// so the helper runs each row with Z set and clear.
TEST(LineC, AbcdTable) { Expect_Decimal_Table(0xC501, abcd_table); }  // ABCD D1,D2

// -(Ay),-(Ax): read source, read destination, write destination; Ay steps before the
// destination is formed, Ax after the write.
TEST(LineC, AbcdMemoryOrder)
{
    struct Case {
        const char* why;
        uint16_t opcode;
        // ax is the destination register and ay the source; the addresses below are those expected
        // after the predecrements.
        unsigned ax, ay;
        uint32_t source, destination;
    };
    const Case cases[] = {
        {"ABCD -(A1),-(A2)", 0xC509, 2, 1, 0x2FFF, 0x3FFF},
        {"ABCD -(A3),-(A3) takes the two bytes below", 0xC70B, 3, 3, 0x2FFF, 0x2FFE},
        {"ABCD -(A7),-(A7) steps by 2 twice", 0xCF0F, 7, 7, 0x2FFE, 0x2FFC},
        {"ABCD -(A7),-(A0)", 0xC10F, 0, 7, 0x2FFE, 0x3FFF},
        {"ABCD -(A0),-(A7)", 0xCF08, 7, 0, 0x2FFF, 0x3FFE},
    };
    for (bool main : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << Instance_Name(main) << ": " << k.why);
            M68kContext& c = Load(main, {k.opcode});
            c.Areg[k.ay] = 0x3000;
            // With one shared register this assignment would replace the start value 0x3000, and
            // the expected addresses would no longer fit.
            if (k.ax != k.ay) c.Areg[k.ax] = 0x4000;
            // The test memory keeps words in host order, so the byte at address 0x2FFF lies at
            // index 0x2FFE.
            test_bus::Memory[k.source ^ 1] = 0x11;
            test_bus::Memory[k.destination ^ 1] = 0x78;
            EXPECT_EQ(Step(main), 18u);
            const std::vector<Access> expected = {
                {'r', false, k.source, 0x11}, {'r', false, k.destination, 0x78}, {'w', false, k.destination, 0x89}};
            EXPECT_EQ(test_bus::Log, expected);
            EXPECT_EQ(c.Areg[k.ax], k.destination);
            // A shared register holds the source address just between its two decrements, so its
            // final value can be compared with the destination alone.
            if (k.ax != k.ay) {
                EXPECT_EQ(c.Areg[k.ay], k.source);
            }
        }
    }
}

// The registers start at 0, and a predecrement must wrap through all 32 bits although the bus
// address has 24.
TEST(LineC, AbcdMemoryWrapsAtZero)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        M68kContext& c = Load(main, {0xC109, 0xCF0F});  // ABCD -(A1),-(A0); ABCD -(A7),-(A7)
        Step(main);
        EXPECT_EQ(c.Areg[0], 0xFFFFFFFFu);
        EXPECT_EQ(c.Areg[1], 0xFFFFFFFFu);
        c.Areg[7] = 0;
        Step(main);
        EXPECT_EQ(c.Areg[7], 0xFFFFFFFCu);
        // The main instance serves 0xE00000-0xFFFFFF from work RAM, so these accesses do not reach
        // the test bus log. The sub instance logs them cut to 24 bits.
        if (!main) {
            ASSERT_EQ(test_bus::Log.size(), 3u);
            EXPECT_EQ(test_bus::Log[0].address, 0xFFFFFEu);
            EXPECT_EQ(test_bus::Log[1].address, 0xFFFFFCu);
        }
    }
}

// The registers hold distinct patterns, so a lost half or a wrong register shows up. A register
// exchanged with itself must keep its value.
TEST(LineC, Exg)
{
    for (bool main : {true, false}) {
        SCOPED_TRACE(Instance_Name(main));
        // EXG D1,D2; EXG D3,D3; EXG A5,A5; EXG D0,A7; EXG A7,A0.
        M68kContext& c = Load(main, {0xC342, 0xC743, 0xCB4D, 0xC18F, 0xCF48});
        c.Dreg[0] = 0xD0D0D0D0;
        c.Dreg[1] = 0x11111111;
        c.Dreg[2] = 0x22222222;
        c.Dreg[3] = 0x33333333;
        c.Areg[0] = 0xA0A0A0A0;
        c.Areg[5] = 0x55555555;
        c.Areg[7] = 0x00007000;
        c.Inactive_Sp = 0x00001234;
        Set_Ccr(c, X | Z | C);
        EXPECT_EQ(Step(main), 6u);
        EXPECT_EQ(c.Dreg[1], 0x22222222u);
        EXPECT_EQ(c.Dreg[2], 0x11111111u);
        EXPECT_EQ(Step(main), 6u);
        EXPECT_EQ(c.Dreg[3], 0x33333333u);
        EXPECT_EQ(Step(main), 6u);
        EXPECT_EQ(c.Areg[5], 0x55555555u);
        EXPECT_EQ(Step(main), 6u);
        EXPECT_EQ(c.Areg[7], 0xD0D0D0D0u);
        EXPECT_EQ(c.Dreg[0], 0x00007000u);
        EXPECT_EQ(Step(main), 6u);
        EXPECT_EQ(c.Areg[7], 0xA0A0A0A0u);
        EXPECT_EQ(c.Areg[0], 0xD0D0D0D0u);
        // Only the active stack pointer moves; the flags are as they were.
        EXPECT_EQ(c.Inactive_Sp, 0x00001234u);
        EXPECT_EQ(Ccr(c), X | Z | C);
    }
}

}  // namespace
