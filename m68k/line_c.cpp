// Line C: AND, MULU, MULS, ABCD and EXG.
#include "m68k/abcd_sbcd.h"
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/logic.h"
#include "m68k/multiply_divide.h"

namespace m68k {
namespace {

// MULU.W, MULS.W <ea>,Dx: the 32-bit product replaces all of Dx. 38 + EA plus 2 per counted
// source bit, charged after the source read in one sum (nothing happens between the two parts).
template <class Cpu, uint16_t Op, bool Signed> void multiply(uint32_t opcode)
{
    constexpr Ea source = ea_of(Op);
    const uint16_t value = static_cast<uint16_t>(read_ea<Cpu, source, 2>(low_register(opcode)));
    uint32_t& dx = cx<Cpu>().Dreg[(Op >> 9) & 7];
    unsigned bits;
    if constexpr (Signed) {
        dx = M68k_Multiply_Signed(dx, value);
        bits = M68k_Muls_Bit_Count(value);
    } else {
        dx = M68k_Multiply_Unsigned(dx, value);
        bits = M68k_Mulu_Bit_Count(value);
    }
    set_logic_flags<Cpu, 4>(dx);
    charge<Cpu>(38 + 2 * bits + ea_time<source, 2>);
}

// EXG: Rx of bits 11-9 and Ry of bits 2-0, both read before either is written; no flags.
template <class Cpu, uint16_t Op> void exg(uint32_t opcode)
{
    constexpr unsigned form = (Op >> 3) & 0x1F;  // 01000 Dx,Dy; 01001 Ax,Ay; 10001 Dx,Ay
    M68kContext& c = cx<Cpu>();
    const unsigned y = opcode & 7;
    uint32_t& rx = form == 0x09 ? c.Areg[(Op >> 9) & 7] : c.Dreg[(Op >> 9) & 7];
    uint32_t& ry = form == 0x08 ? c.Dreg[y] : c.Areg[y];
    const uint32_t old_rx = rx;
    const uint32_t old_ry = ry;
    rx = old_ry;
    ry = old_rx;
    charge<Cpu>(6);
}

template <class Cpu, uint16_t Op> struct Line_C {
    static void run(uint32_t opcode)
    {
        constexpr Family family = classify(Op);
        if constexpr (family == Family::And_To_Dn)
            logic_to_register<Cpu, Op, Logic_And>(opcode);
        else if constexpr (family == Family::And_To_Ea)
            logic_to_operand<Cpu, Op, Logic_And>(opcode);
        else if constexpr (family == Family::Mulu)
            multiply<Cpu, Op, false>(opcode);
        else if constexpr (family == Family::Muls)
            multiply<Cpu, Op, true>(opcode);
        else if constexpr (family == Family::Abcd)
            decimal<Cpu, Op, M68k_Decimal_Add>(opcode);
        else {
            static_assert(family == Family::Exg);
            exg<Cpu, Op>(opcode);
        }
    }
};

}  // namespace

template <class Cpu> void install_line_c(M68kOpcodeHandler* table) { install_line<Cpu, 0xC, Line_C>(table); }
template void install_line_c<Main68k>(M68kOpcodeHandler*);
template void install_line_c<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
