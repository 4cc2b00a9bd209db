// A test fixture run once per instance, over the shared one-instruction helpers: the program
// at one_instruction::Program, data below the main instance's work RAM so that every access
// reaches the bus and its log.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/m68k/one_instruction.h"

namespace both_instances {

class Instance : public testing::TestWithParam<bool> {
protected:
    bool main() const { return GetParam(); }
    M68kContext& c() const { return one_instruction::Context(main()); }
    uint32_t execute(uint32_t target) const { return main() ? Main68k_Execute(target) : Sub68k_Execute(target); }
    uint32_t read_cycle_count() const { return main() ? Main68k_Read_Cycle_Count() : Sub68k_Read_Cycle_Count(); }

    // A fresh instance in supervisor mode with the CCR given and the words at the program.
    void load(const std::vector<uint16_t>& words, uint32_t ccr = 0)
    {
        one_instruction::Load(main(), {});
        for (size_t i = 0; i < words.size(); ++i)
            test_bus::Poke_Word(one_instruction::Program + 2 * static_cast<uint32_t>(i), words[i]);
        one_instruction::Set_Ccr(c(), ccr);
    }
    // One instruction with a clean bus log; the cycles it charged.
    uint32_t step() { return one_instruction::Step(main()); }
    uint32_t ccr() const { return one_instruction::Ccr(c()); }

    // An undefined word: vector 4 taken with the opcode's own address stacked, 34 cycles.
    void expect_illegal(uint16_t opcode)
    {
        SCOPED_TRACE(testing::Message() << "opcode " << std::hex << opcode);
        load({opcode});
        test_bus::Poke_Long(4 * 4, 0x4000);
        EXPECT_EQ(step(), 34u);
        EXPECT_EQ(c().Pc, 0x4000u);
        EXPECT_EQ(c().Areg[7], 0x8000u - 6);
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 4), one_instruction::Program >> 16);
        EXPECT_EQ(test_bus::Peek_Word(0x8000 - 2), one_instruction::Program & 0xFFFF);
    }
};

inline std::string instance_name(const testing::TestParamInfo<bool>& info) { return info.param ? "Main" : "Sub"; }

// The accesses of an instruction as (kind, address) pairs, word and byte alike.
struct Access {
    char kind;
    uint32_t address;
    bool operator==(const Access&) const = default;
};
inline std::vector<Access> accesses()
{
    std::vector<Access> out;
    for (const test_bus::Access& a : test_bus::Log) out.push_back({a.kind, a.address});
    return out;
}
inline uint32_t peek_long(uint32_t address)
{
    return (uint32_t{test_bus::Peek_Word(address)} << 16) | test_bus::Peek_Word(address + 2);
}

inline void PrintTo(const Access& a, std::ostream* os) { *os << a.kind << std::hex << a.address; }

}  // namespace both_instances
