// MOVE and MOVEA of every size (lines 1, 2 and 3): one handler per destination and source kind,
// the source register read at run time.
#pragma once

#include "m68k/ea.h"

namespace m68k {

// 4 + source time + destination time, where a -(An) destination counts as (An).
template <Ea Source, Ea Destination, unsigned Bytes> inline constexpr uint32_t move_cycles =
    4 + ea_time<Source, Bytes> + ea_time<Destination == Ea::Pd ? Ea::Ind : Destination, Bytes>;

static_assert(move_cycles<Ea::Dn, Ea::Pd, 1> == 8 && move_cycles<Ea::Pd, Ea::Pd, 2> == 14);
static_assert(move_cycles<Ea::Pi, Ea::Pd, 4> == 20 && move_cycles<Ea::Al, Ea::Al, 4> == 36);

template <class Cpu, uint16_t Op, unsigned Bytes> void move(uint32_t opcode)
{
    constexpr Ea source = ea_of(Op);
    constexpr Ea destination = move_destination_of(Op);
    constexpr unsigned destination_register = (Op >> 9) & 7;
    const uint32_t value = read_ea<Cpu, source, Bytes>(low_register(opcode));
    if constexpr (destination == Ea::An) {
        // MOVEA: all 32 bits, a word sign-extended; no flag changes.
        cx<Cpu>().Areg[destination_register] = Bytes == 2 ? sign_extend_word(value) : value;
    } else {
        write_ea<Cpu, destination, Bytes>(destination_register, value);
        set_logic_flags<Cpu, Bytes>(value);
    }
    charge<Cpu>(move_cycles<source, destination, Bytes>);
}

}  // namespace m68k
