// Line 4 where the instances part: TAS on memory. The main instance reads its operand and sets
// the flags but never writes the byte back (the console's bus does not complete the
// read-modify-write); the sub instance writes the byte with bit 7 set. On a data register both
// set bit 7.
#include <gtest/gtest.h>

#include "core/main_bus.h"

#include "tests/m68k/both_instances.h"

namespace {

using both_instances::Access;
using one_instruction::N;
using one_instruction::V;
using one_instruction::Z;

class Line4 : public both_instances::Instance {};

TEST_P(Line4, TasOnMemory)
{
    struct Case {
        const char* why;
        uint16_t opcode;
        uint8_t value;
        uint32_t flags;
        uint32_t cycles;
    } cases[] = {
        {"TAS (A0), zero byte", 0x4AD0, 0x00, Z, 18},
        {"TAS (A0), byte with bit 7 already set", 0x4AD0, 0x85, N, 18},
        {"TAS (A0)+, plain byte", 0x4AD8, 0x41, 0, 18},
        {"TAS -(A0), plain byte", 0x4AE0, 0x01, 0, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        load({k.opcode}, V);
        const uint32_t address = k.opcode == 0x4AE0 ? 0x2FFF : 0x3000;
        c().Areg[0] = 0x3000;
        one_instruction::Byte_At(main(), address) = k.value;
        EXPECT_EQ(step(), k.cycles);
        EXPECT_EQ(ccr(), k.flags) << "N and Z from the byte read, V and C cleared";
        const uint8_t expected = main() ? k.value : static_cast<uint8_t>(k.value | 0x80);
        EXPECT_EQ(one_instruction::Byte_At(main(), address), expected);
        std::vector<Access> bus = {{'r', address}};
        if (!main()) bus.push_back({'w', address});
        EXPECT_EQ(both_instances::accesses(), bus);
    }
}

TEST(Line4Main, TasLeavesWorkRamUntouched)
{
    // TAS $FF1234.L
    one_instruction::Load(true, {0x4AF9, 0x00FF, 0x1234});
    Main_Ram[0x1234 ^ 1] = 0x12;
    EXPECT_EQ(one_instruction::Step(true), 26u);
    EXPECT_EQ(Main_Ram[0x1234 ^ 1], 0x12);
    EXPECT_TRUE(test_bus::Log.empty());
}

TEST_P(Line4, TasOnADataRegisterSetsBitSeven)
{
    // TAS D3
    load({0x4AC3});
    c().Dreg[3] = 0xABCDEF00;
    EXPECT_EQ(step(), 4u);
    EXPECT_EQ(c().Dreg[3], 0xABCDEF80u);
    EXPECT_EQ(ccr(), Z);
}

INSTANTIATE_TEST_SUITE_P(Instances, Line4, testing::Values(true, false), both_instances::instance_name);

}  // namespace
