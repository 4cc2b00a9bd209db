// The handler shape of ABCD (line C) and SBCD (line 8), over the decimal operations.
#pragma once

#include "m68k/decimal.h"
#include "m68k/ea.h"

namespace m68k {

// ABCD, SBCD: Dy,Dx (bit 3 clear, 6 cycles) or -(Ay),-(Ax) (18 cycles). The memory form does the
// source completely, Ay stepped included, then reads the destination at Ax - step, writes the
// result there and steps Ax last. X = C, N from bit 7, Z only cleared, V = 0.
template <class Cpu, uint16_t Op, M68kDecimalResult (*Operation)(uint8_t, uint8_t, uint8_t)>
void decimal(uint32_t opcode)
{
    constexpr unsigned x = (Op >> 9) & 7;
    M68kContext& c = cx<Cpu>();
    const unsigned y = opcode & 7;
    auto set_flags = [&c](M68kDecimalResult r) {
        auto& f = ccr<Cpu>();
        c.X_Flag = f.C = r.carry ? 1 : 0;
        f.N = (r.value & 0x80) ? 1 : 0;
        if (r.value) f.Z = 0;
        f.V = 0;
    };
    if constexpr (!(Op & 0x0008)) {
        const M68kDecimalResult r =
            Operation(static_cast<uint8_t>(c.Dreg[x]), static_cast<uint8_t>(c.Dreg[y]), c.X_Flag);
        set_low<1>(c.Dreg[x], r.value);
        set_flags(r);
        charge<Cpu>(6);
    } else {
        const uint8_t source = static_cast<uint8_t>(read_ea<Cpu, Ea::Pd, 1>(y));
        const Ea_Operand<Cpu, Ea::Pd, 1> destination(x);
        const M68kDecimalResult r = Operation(static_cast<uint8_t>(destination.read()), source, c.X_Flag);
        set_flags(r);
        destination.write(r.value);
        charge<Cpu>(18);
    }
}

}  // namespace m68k
