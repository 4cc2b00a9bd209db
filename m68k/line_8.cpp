// Line 8: OR, DIVU, DIVS and SBCD.
#include "m68k/abcd_sbcd.h"
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/logic.h"
#include "m68k/multiply_divide.h"

namespace m68k {
namespace {

// DIVU.W, DIVS.W <ea>,Dx. The source is read (and its (An)+ / -(An) step stored) first; a zero
// divisor then takes vector 5 with the flags untouched and the next instruction's address
// stacked, 38 + EA. Otherwise a fixed 133 + EA (DIVU) or 150 + EA (DIVS) whatever the operands;
// an overflow leaves Dx and sets V with N = Z = C = 0.
template <class Cpu, uint16_t Op, bool Signed> void divide(uint32_t opcode)
{
    constexpr Ea source = ea_of(Op);
    const uint16_t divisor = static_cast<uint16_t>(read_ea<Cpu, source, 2>(low_register(opcode)));
    if (divisor == 0) {
        raise_exception<Cpu>(5, 38 + ea_time<source, 2>);
        return;
    }
    uint32_t& dx = cx<Cpu>().Dreg[(Op >> 9) & 7];
    const M68kDivideResult r = Signed ? M68k_Divide_Signed(dx, divisor) : M68k_Divide_Unsigned(dx, divisor);
    auto& f = ccr<Cpu>();
    if (r.overflow) {
        f.N = 0;
        f.Z = 0;
        f.V = 1;
        f.C = 0;
    } else {
        dx = r.value;
        set_logic_flags<Cpu, 2>(r.value);  // N and Z from the quotient word
    }
    charge<Cpu>((Signed ? 150 : 133) + ea_time<source, 2>);
}

template <class Cpu, uint16_t Op> struct Line_8 {
    static void run(uint32_t opcode)
    {
        constexpr Family family = classify(Op);
        if constexpr (family == Family::Or_To_Dn)
            logic_to_register<Cpu, Op, Logic_Or>(opcode);
        else if constexpr (family == Family::Or_To_Ea)
            logic_to_operand<Cpu, Op, Logic_Or>(opcode);
        else if constexpr (family == Family::Divu)
            divide<Cpu, Op, false>(opcode);
        else if constexpr (family == Family::Divs)
            divide<Cpu, Op, true>(opcode);
        else {
            static_assert(family == Family::Sbcd);
            decimal<Cpu, Op, M68k_Decimal_Subtract>(opcode);
        }
    }
};

}  // namespace

template <class Cpu> void install_line_8(M68kOpcodeHandler* table) { install_line<Cpu, 0x8, Line_8>(table); }
template void install_line_8<Main68k>(M68kOpcodeHandler*);
template void install_line_8<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
