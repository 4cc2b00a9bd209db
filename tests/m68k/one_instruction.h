// Runs single instructions of lines 8, B and C on either instance over the flat test bus: the
// program sits at 0x1000, the stack at 0x8000, and each step is one instruction (a slice of one
// cycle), so the cycle count after it is that instruction's charge.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>

#include "m68k/m68k.h"
#include "tests/m68k/test_bus.h"

namespace one_instruction {

inline constexpr uint32_t Program = 0x1000;

inline M68kContext& Context(bool main) { return main ? Main68k_Context : Sub68k_Context; }
inline const char* Instance_Name(bool main) { return main ? "main" : "sub"; }

// A fresh instance in supervisor mode with all registers 0 and the words at Program.
inline M68kContext& Load(bool main, std::initializer_list<uint16_t> program)
{
    test_bus::Set_Up(main, 0x8000, Program);
    test_bus::Poke_Words(Program, program);
    M68kContext& c = Context(main);
    c.Sr = 0x2700;
    return c;
}

// One instruction; returns the cycles it charged (the accesses it made are in test_bus::Log).
inline uint32_t Step(bool main)
{
    M68kContext& c = Context(main);
    c.Cycle_Count = 0;
    test_bus::Log.clear();
    if (main)
        Main68k_Execute(1);
    else
        Sub68k_Execute(1);
    return c.Cycle_Count;
}

// A byte as the instance sees it: the main instance keeps 0xE00000-0xFFFFFF in work RAM.
inline uint8_t& Byte_At(bool main, uint32_t address)
{
    address &= 0xFFFFFF;
    if (main && address >= 0xE00000) return Main_Ram[(address & 0xFFFF) ^ 1];
    return test_bus::Memory[address ^ 1];
}
inline bool On_Bus(bool main, uint32_t address) { return !main || (address & 0xFFFFFF) < 0xE00000; }

inline uint32_t Ccr(const M68kContext& c) { return c.Sr & 0x1F; }
inline void Set_Ccr(M68kContext& c, uint32_t ccr) { c.Sr = static_cast<uint16_t>((c.Sr & 0xFF00) | ccr); }

// The CCR bits.
inline constexpr uint32_t X = 0x10, N = 0x08, Z = 0x04, V = 0x02, C = 0x01;

// ABCD or SBCD Dy,Dx over a table of (destination, source, X) cases, each with Z set and clear
// before: the result replaces the low byte only, X = C, N = bit 7, Z is only cleared, V = 0.
struct Decimal_Case {
    uint8_t d, s, x, result;
    bool carry;
};
inline void Expect_Decimal_Table(uint16_t opcode_d1_to_d2, std::span<const Decimal_Case> table)
{
    for (bool main : {true, false}) {
        M68kContext& c = Load(main, {opcode_d1_to_d2});
        for (const Decimal_Case& k : table) {
            for (uint32_t z_before : {0u, Z}) {
                SCOPED_TRACE(testing::Message() << Instance_Name(main) << std::hex << " d " << +k.d << " s " << +k.s
                                                << " x " << +k.x << " z " << z_before);
                c.Pc = Program;
                c.Dreg[1] = 0xAAAAAA00u | k.s;
                c.Dreg[2] = 0x55555500u | k.d;
                Set_Ccr(c, (k.x ? X : 0) | z_before | V);
                EXPECT_EQ(Step(main), 6u);
                EXPECT_EQ(c.Dreg[2], 0x55555500u | k.result);
                EXPECT_EQ(c.Dreg[1], 0xAAAAAA00u | k.s);
                EXPECT_EQ(Ccr(c), (k.carry ? X | C : 0) | (k.result & 0x80 ? N : 0) | (k.result ? 0 : z_before));
            }
        }
    }
}

}  // namespace one_instruction
