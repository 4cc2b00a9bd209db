// Lines 9 and D (SUB, SUBA, SUBX, ADD, ADDA, ADDX) where the vectors cannot look: the word
// order of long -(An) operands per instance, multi-precision chains, the cycle count a bus
// handler sees, the end of a slice, undefined words, and line 9 mirroring line D.
#include <gtest/gtest.h>

#include "m68k/add_sub.h"
#include "m68k/install.h"
#include "tests/m68k/both_instances.h"

namespace {

using both_instances::Access;
using both_instances::peek_long;
using test_bus::Poke_Long;

class Lines9D : public both_instances::Instance {};

// The main instance reads and writes a long reached through -(An) low word first, the sub
// instance high word first. Addresses lie below work RAM, so every word reaches the bus.
TEST_P(Lines9D, LongPredecrementWordOrder)
{
    struct Case {
        const char* why;
        uint16_t opcode;
        uint32_t a0, a1, a2;
        std::vector<Access> main, sub;
        unsigned reg;  // the address register checked afterwards
        uint32_t final_reg;
    } cases[] = {
        {"ADD.L D1,-(A0)",
         0xD3A0,
         0x2010,
         0,
         0,
         {{'r', 0x200E}, {'r', 0x200C}, {'w', 0x200E}, {'w', 0x200C}},
         {{'r', 0x200C}, {'r', 0x200E}, {'w', 0x200C}, {'w', 0x200E}},
         0,
         0x200C},
        {"SUB.L D0,-(A1)",
         0x91A1,
         0,
         0x2010,
         0,
         {{'r', 0x200E}, {'r', 0x200C}, {'w', 0x200E}, {'w', 0x200C}},
         {{'r', 0x200C}, {'r', 0x200E}, {'w', 0x200C}, {'w', 0x200E}},
         1,
         0x200C},
        {"ADDX.L -(A1),-(A2)",
         0xD589,
         0,
         0x1008,
         0x2008,
         {{'r', 0x1006}, {'r', 0x1004}, {'r', 0x2006}, {'r', 0x2004}, {'w', 0x2006}, {'w', 0x2004}},
         {{'r', 0x1004}, {'r', 0x1006}, {'r', 0x2004}, {'r', 0x2006}, {'w', 0x2004}, {'w', 0x2006}},
         2,
         0x2004},
        {"SUBX.L -(A0),-(A1)",
         0x9388,
         0x2008,
         0x3008,
         0,
         {{'r', 0x2006}, {'r', 0x2004}, {'r', 0x3006}, {'r', 0x3004}, {'w', 0x3006}, {'w', 0x3004}},
         {{'r', 0x2004}, {'r', 0x2006}, {'r', 0x3004}, {'r', 0x3006}, {'w', 0x3004}, {'w', 0x3006}},
         0,
         0x2004},
        {"ADD.L -(A1),D0",
         0xD0A1,
         0,
         0x2010,
         0,
         {{'r', 0x200E}, {'r', 0x200C}},
         {{'r', 0x200C}, {'r', 0x200E}},
         1,
         0x200C},
        {"SUB.L -(A1),D0",
         0x90A1,
         0,
         0x2010,
         0,
         {{'r', 0x200E}, {'r', 0x200C}},
         {{'r', 0x200C}, {'r', 0x200E}},
         1,
         0x200C},
        {"ADDA.L -(A1),A2",
         0xD5E1,
         0,
         0x2010,
         0,
         {{'r', 0x200E}, {'r', 0x200C}},
         {{'r', 0x200C}, {'r', 0x200E}},
         1,
         0x200C},
        {"SUBA.L -(A1),A2",
         0x95E1,
         0,
         0x2010,
         0,
         {{'r', 0x200E}, {'r', 0x200C}},
         {{'r', 0x200C}, {'r', 0x200E}},
         1,
         0x200C},
        {"ADD.L D1,(A0): every other long high word first",
         0xD390,
         0x2010,
         0,
         0,
         {{'r', 0x2010}, {'r', 0x2012}, {'w', 0x2010}, {'w', 0x2012}},
         {{'r', 0x2010}, {'r', 0x2012}, {'w', 0x2010}, {'w', 0x2012}},
         0,
         0x2010},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        load({k.opcode});
        c().Areg[0] = k.a0;
        c().Areg[1] = k.a1;
        c().Areg[2] = k.a2;
        step();
        EXPECT_EQ(both_instances::accesses(), main() ? k.main : k.sub);
        EXPECT_EQ(c().Areg[k.reg], k.final_reg);
    }
}

// A read-modify-write long through -(An) computes the same value in either word order.
TEST_P(Lines9D, PredecrementLongValues)
{
    load({0xD3A0});  // ADD.L D1,-(A0)
    c().Areg[0] = 0x2010;
    c().Dreg[1] = 0x0000FFFF;
    Poke_Long(0x200C, 0x7FFF0001);
    EXPECT_EQ(step(), 22u);
    EXPECT_EQ(peek_long(0x200C), 0x80000000u);
    EXPECT_EQ(ccr(), 0x0A);  // N, V

    load({0x9388});  // SUBX.L -(A0),-(A1)
    c().Areg[0] = 0x2008;
    c().Areg[1] = 0x3008;
    Poke_Long(0x2004, 0x00010000);
    Poke_Long(0x3004, 0x00010000);
    c().Sr |= 0x10;  // X set: 0x10000 - 0x10000 - 1
    EXPECT_EQ(step(), 30u);
    EXPECT_EQ(peek_long(0x3004), 0xFFFFFFFFu);
    EXPECT_EQ(ccr(), 0x19);  // X, N, C
}

// X carries from part to part and Z is only ever cleared, so a chain over a 64-bit number
// leaves Z set only when the whole result is zero. Numbers are stored high long first.
TEST_P(Lines9D, MultiPrecisionChainsKeepZSticky)
{
    struct Case {
        const char* why;
        uint16_t opcode;  // run twice: the low longs, then the high longs
        uint32_t source_high, source_low, destination_high, destination_low;
        uint32_t result_high, result_low;
        uint16_t ccr;
    } cases[] = {
        {"ADDX.L to a zero sum: Z stays set, carry out", 0xD388, 0x00000001, 0xFFFFFFFF, 0xFFFFFFFE, 0x00000001, 0, 0,
         0x15},
        {"ADDX.L: a non-zero low part clears Z for good", 0xD388, 0, 2, 0, 3, 0, 5, 0x00},
        {"ADDX.L: a non-zero high part clears Z", 0xD388, 1, 1, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0, 0x11},
        {"SUBX.L to a zero difference: Z stays set", 0x9388, 0x00000001, 0x00000001, 0x00000001, 0x00000001, 0, 0,
         0x04},
        {"SUBX.L with a borrow through the middle", 0x9388, 0, 1, 1, 0, 0, 0xFFFFFFFF, 0x00},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        load({k.opcode, k.opcode}, 0x04);  // Z set, X clear beforehand
        c().Areg[0] = 0x2008;
        c().Areg[1] = 0x3008;
        Poke_Long(0x2000, k.source_high);
        Poke_Long(0x2004, k.source_low);
        Poke_Long(0x3000, k.destination_high);
        Poke_Long(0x3004, k.destination_low);
        EXPECT_EQ(step() + step(), 60u);
        EXPECT_EQ(peek_long(0x3000), k.result_high);
        EXPECT_EQ(peek_long(0x3004), k.result_low);
        EXPECT_EQ(ccr(), k.ccr);
        EXPECT_EQ(c().Areg[0], 0x2000u);
        EXPECT_EQ(c().Areg[1], 0x3000u);
    }

    // SUB.L D2,D0 then SUBX.L D3,D1: 1:0 - 0:1 = 0:0xFFFFFFFF; the SUB clears Z, the zero high
    // part leaves it clear.
    load({0x9082, 0x9383}, 0x04);
    c().Dreg[0] = 0;
    c().Dreg[1] = 1;
    c().Dreg[2] = 1;
    c().Dreg[3] = 0;
    EXPECT_EQ(step() + step(), 16u);
    EXPECT_EQ(c().Dreg[0], 0xFFFFFFFFu);
    EXPECT_EQ(c().Dreg[1], 0u);
    EXPECT_EQ(ccr(), 0x00);
}

// The byte step of A7 is 2, source and destination alike; with x = y the destination lies
// one step below the source.
TEST_P(Lines9D, ExtendMemoryStepsAndSameRegister)
{
    struct Case {
        const char* why;
        uint16_t opcode;
        uint32_t a1, a7;
        std::vector<Access> accesses;
        uint32_t final_a1, final_a7;
    } cases[] = {
        {"ADDX.B -(A7),-(A7)", 0xDF0F, 0x3000, 0x2010, {{'r', 0x200E}, {'r', 0x200C}, {'w', 0x200C}}, 0x3000, 0x200C},
        {"SUBX.B -(A7),-(A1)", 0x930F, 0x3000, 0x2010, {{'r', 0x200E}, {'r', 0x2FFF}, {'w', 0x2FFF}}, 0x2FFF, 0x200E},
        {"ADDX.B -(A1),-(A7)", 0xDF09, 0x3000, 0x2010, {{'r', 0x2FFF}, {'r', 0x200E}, {'w', 0x200E}}, 0x2FFF, 0x200E},
        {"SUBX.W -(A1),-(A1)", 0x9349, 0x3000, 0x2010, {{'r', 0x2FFE}, {'r', 0x2FFC}, {'w', 0x2FFC}}, 0x2FFC, 0x2010},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        load({k.opcode});
        c().Areg[1] = k.a1;
        c().Areg[7] = k.a7;
        EXPECT_EQ(step(), 18u);
        EXPECT_EQ(both_instances::accesses(), k.accesses);
        EXPECT_EQ(c().Areg[1], k.final_a1);
        EXPECT_EQ(c().Areg[7], k.final_a7);
    }
}

// A bus handler sees the count as it was when the instruction began; a slice with 4 cycles
// left ends after a 4-cycle ADD.W, one with 5 left runs the next instruction too.
TEST_P(Lines9D, CycleCountSeenByTheBusAndSliceEnd)
{
    const std::vector<uint16_t> words = {0xD240, 0xD3A0};  // ADD.W D0,D1; ADD.L D1,-(A0)
    load(words);
    execute(4);
    EXPECT_EQ(c().Cycle_Count, 4u);
    EXPECT_EQ(c().Pc, one_instruction::Program + 2);

    load(words);
    c().Areg[0] = 0x2010;
    std::vector<uint32_t> seen;
    test_bus::On_Access = [&](const test_bus::Access&) { seen.push_back(read_cycle_count()); };
    execute(5);
    test_bus::On_Access = nullptr;
    EXPECT_EQ(c().Cycle_Count, 26u);
    EXPECT_EQ(c().Pc, one_instruction::Program + 4);
    EXPECT_EQ(seen, (std::vector<uint32_t>{4, 4, 4, 4}));
}

TEST_P(Lines9D, UndefinedWords)
{
    // Byte from An, mode 7 sub-modes 5-7, PC-relative and immediate destinations.
    for (uint16_t op : {0xD008, 0xD07D, 0xD13C, 0xD1BA, 0xD1FF, 0x9008, 0x903D, 0x91BC, 0x90FD}) expect_illegal(op);
}

INSTANTIATE_TEST_SUITE_P(Instances, Lines9D, testing::Values(true, false), both_instances::instance_name);

// Line 9 is line D with the subtraction: for every word o of line 9 the handler group of o
// and that of o ^ 0x4000 have the same shape, operand kinds, extension words and cycles, and
// both jump tables send them to handlers of the same kind.
TEST(Line9MirrorsLineD, EveryWord)
{
    using m68k::Add_Sub_Shape;
    using m68k::Family;
    test_bus::Set_Up(true);
    test_bus::Set_Up(false);
    unsigned defined = 0;
    for (uint32_t o = 0x9000; o < 0xA000; ++o) {
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << o);
        const uint32_t d = o ^ 0x4000;
        const Family fo = m68k::classify(o), fd = m68k::classify(d);
        ASSERT_EQ(fo == Family::Illegal, fd == Family::Illegal);
        EXPECT_EQ(Main68k_Jump_Table[o] == &m68k::op_illegal<m68k::Main68k>,
                  Main68k_Jump_Table[d] == &m68k::op_illegal<m68k::Main68k>);
        EXPECT_EQ(Sub68k_Jump_Table[o] == &m68k::op_illegal<m68k::Sub68k>,
                  Sub68k_Jump_Table[d] == &m68k::op_illegal<m68k::Sub68k>);
        if (fo == Family::Illegal) continue;
        ++defined;
        EXPECT_EQ(m68k::shape_of(fo), m68k::shape_of(fd));
        EXPECT_EQ(m68k::group_base(o) ^ 0x4000, m68k::group_base(d));
        const m68k::Add_Sub_Form form = m68k::add_sub_form(m68k::group_base(o));
        EXPECT_NE(form.shape, Add_Sub_Shape::None);
        EXPECT_TRUE(form == m68k::add_sub_form(m68k::group_base(d)));
    }
    EXPECT_EQ(defined, 3768u);
}

// A few groups against the published tables, one per shape and size.
TEST(AddSubForms, PublishedTimes)
{
    using m68k::Ea;
    struct Case {
        uint32_t op;
        Ea ea;
        unsigned bytes, extension_words;
        uint32_t cycles;
    } cases[] = {
        {0xD03C, Ea::Imm, 1, 1, 8},  {0xD07B, Ea::Pcx, 2, 1, 14}, {0xDEBC, Ea::Imm, 4, 2, 16},
        {0xD080, Ea::Dn, 4, 0, 8},   {0xD0B9, Ea::Al, 4, 2, 22},  {0xD0C8, Ea::An, 2, 0, 8},
        {0xD0F9, Ea::Al, 2, 2, 20},  {0xD1C0, Ea::Dn, 4, 0, 8},   {0xD1D0, Ea::Ind, 4, 0, 14},
        {0xD130, Ea::D8x, 1, 1, 18}, {0xD1B9, Ea::Al, 4, 2, 28},  {0xD100, Ea::Dn, 1, 0, 4},
        {0xD180, Ea::Dn, 4, 0, 8},   {0xD148, Ea::Pd, 2, 0, 18},  {0xD188, Ea::Pd, 4, 0, 30},
        {0x9EE0, Ea::Pd, 2, 0, 14},  {0x90FC, Ea::Imm, 2, 1, 12}, {0x91B0, Ea::D8x, 4, 1, 26},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << k.op);
        const m68k::Add_Sub_Form f = m68k::add_sub_form(k.op);
        EXPECT_EQ(f.ea, k.ea);
        EXPECT_EQ(f.bytes, k.bytes);
        EXPECT_EQ(f.extension_words, k.extension_words);
        EXPECT_EQ(f.cycles, k.cycles);
    }
}

}  // namespace
