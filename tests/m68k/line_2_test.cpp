// Line 2 (MOVE.L, MOVEA.L) where the vectors cannot look: the word order of long -(An)
// operands per instance, the same-register cases, the cycle count a bus handler sees and the
// end of a slice.
#include <gtest/gtest.h>

#include <cstring>

#include "core/main_bus.h"

#include "tests/m68k/both_instances.h"

namespace {

using both_instances::Access;
using both_instances::peek_long;
using test_bus::Poke_Long;

class Line2 : public both_instances::Instance {};

// The main instance moves a long reached through -(An) low word first, the sub instance high
// word first; every other long goes high word first in both. Addresses lie outside work RAM.
TEST_P(Line2, LongPredecrementWordOrder)
{
    struct Case {
        const char* why;
        uint16_t opcode;
        std::vector<Access> main, sub;
    } cases[] = {
        {"MOVE.L -(A1),(A2): predecrement read, ascending write",
         0x24A1,
         {{'r', 0x200E}, {'r', 0x200C}, {'w', 0x3000}, {'w', 0x3002}},
         {{'r', 0x200C}, {'r', 0x200E}, {'w', 0x3000}, {'w', 0x3002}}},
        {"MOVE.L D0,-(A1)", 0x2300, {{'w', 0x200E}, {'w', 0x200C}}, {{'w', 0x200C}, {'w', 0x200E}}},
        {"MOVE.L -(A1),-(A1)",
         0x2321,
         {{'r', 0x200E}, {'r', 0x200C}, {'w', 0x200A}, {'w', 0x2008}},
         {{'r', 0x200C}, {'r', 0x200E}, {'w', 0x2008}, {'w', 0x200A}}},
        {"MOVEA.L -(A1),A4", 0x2861, {{'r', 0x200E}, {'r', 0x200C}}, {{'r', 0x200C}, {'r', 0x200E}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        load({k.opcode});
        c().Areg[1] = 0x2010;
        c().Areg[2] = 0x3000;
        c().Dreg[0] = 0x9ABCDEF0;
        Poke_Long(0x200C, 0x12345678);
        step();
        EXPECT_EQ(both_instances::accesses(), main() ? k.main : k.sub);
        // The value moved is the same whichever order the words took.
        if (k.opcode == 0x24A1) {
            EXPECT_EQ(peek_long(0x3000), 0x12345678u);
        } else if (k.opcode == 0x2300) {
            EXPECT_EQ(peek_long(0x200C), 0x9ABCDEF0u);
        } else if (k.opcode == 0x2861) {
            EXPECT_EQ(c().Areg[4], 0x12345678u);
        }
    }
}

// The source is complete, register update included, before the destination is formed.
TEST_P(Line2, SameRegisterAsSourceAndDestination)
{
    constexpr uint32_t a = 0x2010;
    struct Case {
        const char* why;
        std::vector<uint16_t> words;
        unsigned reg;  // A0 or A7
        uint32_t final_reg, check_address, check_long, cycles;
    } cases[] = {
        {"MOVE.L (A0)+,(A0)+ copies a to a+4", {0x20D8}, 0, a + 8, a + 4, 0x80003333, 20},
        {"MOVE.L -(A0),(A0)+ rewrites a-4", {0x20E0}, 0, a, a - 4, 0x11112222, 22},
        {"MOVE.L A0,(A0)+ stores the old A0", {0x20C8}, 0, a + 4, a, a, 12},
        {"MOVE.L (A0)+,-2(A0,A0.W) indexes with the new A0",
         {0x2198, 0x80FE},
         0,
         a + 4,
         2 * (a + 4) - 2,
         0x80003333,
         26},
        {"MOVEA.L (A0)+,A0: the long read wins", {0x2058}, 0, 0x80003333, a, 0x80003333, 12},
        {"MOVEA.L -(A0),A0", {0x2060}, 0, 0x11112222, a - 4, 0x11112222, 14},
        {"MOVE.L A7,-(A7) pushes the old A7", {0x2F0F}, 7, a - 4, a - 4, a, 12},
        {"MOVE.L (A7)+,-(A7) rewrites the top long", {0x2F1F}, 7, a, a, 0x80003333, 20},
        {"MOVE.L -(A7),-(A7) copies a-4 to a-8", {0x2F27}, 7, a - 8, a - 8, 0x11112222, 22},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        load(k.words);
        Poke_Long(a - 8, 0x0BAD0BAD);
        Poke_Long(a - 4, 0x11112222);
        Poke_Long(a, 0x80003333);
        Poke_Long(a + 4, 0x44445555);
        c().Areg[k.reg] = a;
        EXPECT_EQ(step(), k.cycles);
        EXPECT_EQ(c().Areg[k.reg], k.final_reg);
        EXPECT_EQ(peek_long(k.check_address), k.check_long);
    }
}

// Address registers keep all 32 bits; only the access is reduced to 24.
TEST_P(Line2, AddressRegistersKeepThirtyTwoBits)
{
    load({0x2018});  // MOVE.L (A0)+,D0 from the top long of the 24-bit space
    c().Areg[0] = 0x00FFFFFC;
    if (main()) {
        const uint16_t words[2] = {0x1234, 0x5678};  // work RAM, host word order
        std::memcpy(&Main_Ram[0xFFFC], words, 4);
    } else {
        Poke_Long(0xFFFFFC, 0x12345678);
    }
    step();
    EXPECT_EQ(c().Areg[0], 0x01000000u);
    EXPECT_EQ(c().Dreg[0], 0x12345678u);

    load({0x2300});  // MOVE.L D0,-(A1) with A1 = 0x01000004 writes at 24-bit address 0
    c().Areg[1] = 0x01000004;
    c().Dreg[0] = 0xCAFEF00D;
    step();
    EXPECT_EQ(c().Areg[1], 0x01000000u);
    EXPECT_EQ(peek_long(0), 0xCAFEF00Du);
}

TEST_P(Line2, ConditionCodes)
{
    // MOVEA.L changes no flag; MOVE.L sets N and Z from the long and keeps X.
    load({0x227C, 0x00FF, 0x0000}, 0x1F);  // MOVEA.L #0x00FF0000,A1
    EXPECT_EQ(step(), 12u);
    EXPECT_EQ(c().Areg[1], 0x00FF0000u);
    EXPECT_EQ(ccr(), 0x1F);

    load({0x2F3C, 0x8000, 0x0000}, 0x13);  // MOVE.L #0x80000000,-(A7)
    EXPECT_EQ(step(), 20u);
    EXPECT_EQ(ccr(), 0x18);
    EXPECT_EQ(peek_long(0x8000 - 4), 0x80000000u);

    load({0x2483}, 0x0B);  // MOVE.L D3,(A2) with D3 = 0
    c().Areg[2] = 0x2000;
    EXPECT_EQ(step(), 12u);
    EXPECT_EQ(ccr(), 0x04);
}

// A bus handler sees the count as it was when the instruction began; a slice with 4 cycles
// left ends after a 4-cycle MOVE.L, one with 5 left runs the next instruction too.
TEST_P(Line2, CycleCountSeenByTheBusAndSliceEnd)
{
    const std::vector<uint16_t> words = {0x2200, 0x2039, 0x0000, 0x2000};  // MOVE.L D0,D1; MOVE.L (0x2000).L,D0
    load(words);
    execute(4);
    EXPECT_EQ(c().Cycle_Count, 4u);
    EXPECT_EQ(c().Pc, one_instruction::Program + 2);

    load(words);
    std::vector<uint32_t> seen;
    test_bus::On_Access = [&](const test_bus::Access&) { seen.push_back(read_cycle_count()); };
    execute(5);
    test_bus::On_Access = nullptr;
    EXPECT_EQ(c().Cycle_Count, 24u);
    EXPECT_EQ(c().Pc, one_instruction::Program + 8);
    EXPECT_EQ(seen, (std::vector<uint32_t>{4, 4}));
}

TEST_P(Line2, UndefinedWords)
{
    for (uint16_t op : {0x25C0, 0x203D, 0x207D, 0x2FFF}) expect_illegal(op);
}

INSTANTIATE_TEST_SUITE_P(Instances, Line2, testing::Values(true, false), both_instances::instance_name);

}  // namespace
