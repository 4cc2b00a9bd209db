// Running single instructions of lines 0 and E on either instance over the flat test bus.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "m68k/m68k.h"
#include "tests/m68k/test_bus.h"

namespace imm_test {

inline constexpr uint32_t Code = 0x1000;
inline constexpr uint32_t Stack = 0x8000;

// Parameter: true runs the main instance, false the sub instance.
class OneInstruction : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        test_bus::Set_Up(GetParam(), Stack, Code);
        // Exception vectors 4 (illegal) and 8 (privilege) point at handlers of their own.
        test_bus::Poke_Long(4 * 4, 0x4000);
        test_bus::Poke_Long(8 * 4, 0x8000 + 0x800);
        test_bus::Poke_Long((24 + 3) * 4, 0x5000);
    }
    bool main() const { return GetParam(); }
    M68kContext& cpu() { return main() ? Main68k_Context : Sub68k_Context; }

    // Places the words at the PC and runs exactly one instruction; returns its cycles.
    uint32_t run(std::initializer_list<uint16_t> words, uint32_t at = Code)
    {
        test_bus::Poke_Words(at, words);
        cpu().Pc = at;
        return step();
    }
    uint32_t step()
    {
        cpu().Cycle_Count = 0;
        test_bus::Log.clear();
        if (main())
            Main68k_Execute(1);
        else
            Sub68k_Execute(1);
        return cpu().Cycle_Count;
    }
    uint32_t ccr() { return cpu().Sr & 0x1F; }
    void set_ccr(uint32_t ccr) { cpu().Sr = static_cast<uint16_t>((cpu().Sr & 0xFF00) | ccr); }
    uint8_t byte_at(uint32_t a) { return test_bus::Memory[a ^ 1]; }
    void set_byte(uint32_t a, uint8_t v) { test_bus::Memory[a ^ 1] = v; }
};

inline constexpr uint32_t X = 0x10, N = 0x08, Z = 0x04, V = 0x02, C = 0x01;

}  // namespace imm_test
