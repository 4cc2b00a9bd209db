// The CB table (rotates and shifts, BIT, RES, SET on a register or (HL)) and the DDCB / FDCB
// tables (the same on (IX+d) / (IY+d), with the register copies of the undocumented forms).
#pragma once

#include <cstdint>

#include "z80/alu.h"
#include "z80/memory_access.h"

namespace z80 {

template <int Group, int Y> inline uint8_t bit_operation(Z80Context& z, uint8_t v)
{
    if constexpr (Group == 0)
        return rotate_shift<Y>(z, v);
    else if constexpr (Group == 2)
        return static_cast<uint8_t>(v & ~(1u << Y));
    else
        return static_cast<uint8_t>(v | (1u << Y));
}

template <class Mem, int Op> uint32_t cb_op(Z80Context& z, uint32_t pc)
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, zz = Op & 7;
    if constexpr (zz == 6) {
        uint8_t v = Mem::read8(z, z.Hl);
        if constexpr (x == 1) {
            bit_test<y>(z, v);
            charge(z, 12);
        } else {
            Mem::write8(z, z.Hl, bit_operation<x, y>(z, v));
            charge(z, 15);
        }
    } else {
        uint8_t v = get8<zz, 0>(z);
        if constexpr (x == 1)
            bit_test<y>(z, v);
        else
            set8<zz, 0>(z, bit_operation<x, y>(z, v));
        charge(z, 8);
    }
    return pc;
}

// Cycle counts here leave out the DD / FD prefix's 4.
template <class Mem, int Op> void indexed_cb_op(Z80Context& z, uint32_t address)
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, zz = Op & 7;
    if constexpr (x == 1) {
        if constexpr (zz == 6) {
            bit_test<y>(z, Mem::read8(z, address));
            charge(z, 16);
        } else {
            // These forms test the named register, not the byte at (IX+d).
            bit_test<y>(z, get8<zz, 0>(z));
            charge(z, 8);
        }
    } else {
        uint8_t r = bit_operation<x, y>(z, Mem::read8(z, address));
        Mem::write8(z, address, r);
        if constexpr (zz != 6) set8<zz, 0>(z, r);
        charge(z, x == 0 ? 23 : 19);
    }
}

}  // namespace z80
