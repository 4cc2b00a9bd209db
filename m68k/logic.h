// The logic operations of lines 8, B and C (OR, EOR, AND): one shape per direction, the
// operation a type argument. <ea>,Dn reads the source completely and combines it into Dn;
// Dn,<ea> is the read-modify-write of the operand engine.
#pragma once

#include "m68k/ea.h"

namespace m68k {

struct Logic_And {
    static constexpr uint32_t apply(uint32_t a, uint32_t b) { return a & b; }
};
struct Logic_Or {
    static constexpr uint32_t apply(uint32_t a, uint32_t b) { return a | b; }
};
struct Logic_Eor {
    static constexpr uint32_t apply(uint32_t a, uint32_t b) { return a ^ b; }
};

// The size field of bits 7-6 (0, 1, 2) as the operand size in bytes.
template <uint16_t Op> inline constexpr unsigned sized_operand_bytes = 1u << ((Op >> 6) & 3);

// AND and OR <ea>,Dn: 4 + EA, a long 6 + EA, but 8 + EA for a long from Dn or #imm.
template <Ea Source, unsigned Bytes> inline constexpr uint32_t logic_to_register_cycles =
    (Bytes == 4 ? (Source == Ea::Dn || Source == Ea::Imm ? 8 : 6) : 4) + ea_time<Source, Bytes>;

// Dn,<ea> to memory: 8 + EA, a long 12 + EA; EOR Dx,Dy 4, a long 8.
template <Ea Destination, unsigned Bytes>
inline constexpr uint32_t logic_to_operand_cycles = Destination == Ea::Dn
                                                        ? (Bytes == 4 ? 8 : 4)
                                                        : (Bytes == 4 ? 12 : 8) + ea_time<Destination, Bytes>;

static_assert(logic_to_register_cycles<Ea::Dn, 4> == 8 && logic_to_register_cycles<Ea::Imm, 4> == 16);
static_assert(logic_to_register_cycles<Ea::Pd, 4> == 16 && logic_to_register_cycles<Ea::Al, 1> == 16);
static_assert(logic_to_operand_cycles<Ea::D8x, 4> == 26 && logic_to_operand_cycles<Ea::Al, 2> == 20);

// AND, OR <ea>,Dn: Dn is bits 11-9, the source bits 5-0.
template <class Cpu, uint16_t Op, class Operation> inline void logic_to_register(uint32_t opcode)
{
    constexpr unsigned bytes = sized_operand_bytes<Op>;
    constexpr Ea source = ea_of(Op);
    uint32_t& dn = cx<Cpu>().Dreg[(Op >> 9) & 7];
    const uint32_t value = read_ea<Cpu, source, bytes>(low_register(opcode));
    const uint32_t result = Operation::apply(dn, value) & size_mask<bytes>;
    set_low<bytes>(dn, result);
    set_logic_flags<Cpu, bytes>(result);
    charge<Cpu>(logic_to_register_cycles<source, bytes>);
}

// AND, OR, EOR Dn,<ea>: read, combine, flags, write back, then the (An)+ / -(An) step.
template <class Cpu, uint16_t Op, class Operation> inline void logic_to_operand(uint32_t opcode)
{
    constexpr unsigned bytes = sized_operand_bytes<Op>;
    constexpr Ea destination = ea_of(Op);
    const Ea_Operand<Cpu, destination, bytes> operand(low_register(opcode));
    const uint32_t result = Operation::apply(operand.read(), cx<Cpu>().Dreg[(Op >> 9) & 7]) & size_mask<bytes>;
    set_logic_flags<Cpu, bytes>(result);
    operand.write(result);
    charge<Cpu>(logic_to_operand_cycles<destination, bytes>);
}

}  // namespace m68k
