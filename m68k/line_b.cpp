// Line B: CMP, CMPA, CMPM and EOR.
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/logic.h"

namespace m68k {
namespace {

// CMP <ea>,Dx: 4 + EA, a long 6 + EA.
template <class Cpu, uint16_t Op> void cmp(uint32_t opcode)
{
    constexpr unsigned bytes = sized_operand_bytes<Op>;
    constexpr Ea source = ea_of(Op);
    const uint32_t value = read_ea<Cpu, source, bytes>(low_register(opcode));
    compare_with_flags<Cpu, bytes>(cx<Cpu>().Dreg[(Op >> 9) & 7], value);
    charge<Cpu>((bytes == 4 ? 6 : 4) + ea_time<source, bytes>);
}

// CMPA <ea>,Ax: the 32-bit Ax against the source, a word sign-extended; Ax is read after the
// source's (An)+ / -(An) step, so CMPA.L (A0)+,A0 compares with the stepped A0. 6 + EA.
template <class Cpu, uint16_t Op> void cmpa(uint32_t opcode)
{
    constexpr unsigned bytes = (Op & 0x0100) ? 4 : 2;
    constexpr Ea source = ea_of(Op);
    uint32_t value = read_ea<Cpu, source, bytes>(low_register(opcode));
    if constexpr (bytes == 2) value = sign_extend_word(value);
    compare_with_flags<Cpu, 4>(cx<Cpu>().Areg[(Op >> 9) & 7], value);
    charge<Cpu>(6 + ea_time<source, bytes>);
}

// CMPM (Ay)+,(Ax)+: the source is done, Ay stepped included, before Ax is looked at.
template <class Cpu, uint16_t Op> void cmpm(uint32_t opcode)
{
    constexpr unsigned bytes = sized_operand_bytes<Op>;
    const uint32_t source = read_ea<Cpu, Ea::Pi, bytes>(low_register(opcode));
    const uint32_t destination = read_ea<Cpu, Ea::Pi, bytes>((Op >> 9) & 7);
    compare_with_flags<Cpu, bytes>(destination, source);
    charge<Cpu>(bytes == 4 ? 20 : 12);
}

template <class Cpu, uint16_t Op> struct Line_B {
    static void run(uint32_t opcode)
    {
        constexpr Family family = classify(Op);
        if constexpr (family == Family::Cmp)
            cmp<Cpu, Op>(opcode);
        else if constexpr (family == Family::Cmpa)
            cmpa<Cpu, Op>(opcode);
        else if constexpr (family == Family::Cmpm)
            cmpm<Cpu, Op>(opcode);
        else {
            static_assert(family == Family::Eor);
            logic_to_operand<Cpu, Op, Logic_Eor>(opcode);
        }
    }
};

}  // namespace

template <class Cpu> void install_line_b(M68kOpcodeHandler* table) { install_line<Cpu, 0xB, Line_B>(table); }
template void install_line_b<Main68k>(M68kOpcodeHandler*);
template void install_line_b<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
