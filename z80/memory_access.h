// The two memories the interpreter runs over, and the instruction-level helpers built on them:
// instruction fetch, data access, the stack, register fields.
#pragma once

#include <cstdint>

#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace z80 {

// The console: RAM below 0x4000 reached directly (mirrored every 8 KB), every other data access
// through the page handlers, instruction bytes through the per-page fetch memory.
struct ConsoleMemory {
    // Addresses are masked here as well: register pairs restored from a save state are written
    // into the record directly and may carry bits above 15.
    static uint8_t fetch(const Z80Context& z, uint32_t pc) { return z.Fetch_Base[(pc >> 8) & 0xFF][pc & 0xFF]; }
    static uint8_t read8(Z80Context& z, uint32_t a)
    {
        a &= 0xFFFF;
        if (a < 0x4000) return Z80_Ram[a & 0x1FFF];
        return z.Read_Byte[a >> 8](a);
    }
    static void write8(Z80Context& z, uint32_t a, uint8_t v)
    {
        a &= 0xFFFF;
        if (a < 0x4000)
            Z80_Ram[a & 0x1FFF] = v;
        else
            z.Write_Byte[a >> 8](a, v);
    }
    static uint16_t read16(Z80Context& z, uint32_t a)
    {
        a &= 0xFFFF;
        if (a < 0x4000) return static_cast<uint16_t>(Z80_Ram[a & 0x1FFF] | (Z80_Ram[(a + 1) & 0x1FFF] << 8));
        return z.Read_Word[a >> 8](a);
    }
    static void write16(Z80Context& z, uint32_t a, uint16_t v)
    {
        a &= 0xFFFF;
        if (a < 0x4000) {
            Z80_Ram[a & 0x1FFF] = static_cast<uint8_t>(v);
            Z80_Ram[(a + 1) & 0x1FFF] = static_cast<uint8_t>(v >> 8);
        } else {
            z.Write_Word[a >> 8](a, v);
        }
    }
};

// 64 KB of plain memory for the vector runner and the CP/M harness; a word at 0xFFFF wraps.
struct FlatMemory {
    static uint8_t fetch(const Z80Context&, uint32_t pc) { return Z80_Flat_Memory[pc & 0xFFFF]; }
    static uint8_t read8(Z80Context&, uint32_t a) { return Z80_Flat_Memory[a & 0xFFFF]; }
    static void write8(Z80Context&, uint32_t a, uint8_t v) { Z80_Flat_Memory[a & 0xFFFF] = v; }
    static uint16_t read16(Z80Context&, uint32_t a)
    {
        return static_cast<uint16_t>(Z80_Flat_Memory[a & 0xFFFF] | (Z80_Flat_Memory[(a + 1) & 0xFFFF] << 8));
    }
    static void write16(Z80Context&, uint32_t a, uint16_t v)
    {
        Z80_Flat_Memory[a & 0xFFFF] = static_cast<uint8_t>(v);
        Z80_Flat_Memory[(a + 1) & 0xFFFF] = static_cast<uint8_t>(v >> 8);
    }
};

// While a slice runs, the PC lives in a host register: every handler receives it and returns
// it moved past its instruction (Z80Context::Pc is written back at the slice's end).
template <class Mem> inline uint8_t fetch8(const Z80Context& z, uint32_t& pc)
{
    uint8_t b = Mem::fetch(z, pc);
    pc = (pc + 1) & 0xFFFF;
    return b;
}

template <class Mem> inline uint16_t fetch16(const Z80Context& z, uint32_t& pc)
{
    uint16_t lo = fetch8<Mem>(z, pc);
    return static_cast<uint16_t>(lo | (fetch8<Mem>(z, pc) << 8));
}

inline void charge(Z80Context& z, int cycles) { z.Cycles_Left -= cycles; }

template <class Mem> inline void push16(Z80Context& z, uint32_t value)
{
    z.Sp = (z.Sp - 2) & 0xFFFF;
    Mem::write16(z, z.Sp, static_cast<uint16_t>(value));
}

template <class Mem> inline uint32_t pop16(Z80Context& z)
{
    uint32_t v = Mem::read16(z, z.Sp);
    z.Sp = (z.Sp + 2) & 0xFFFF;
    return v;
}

// Index selection: 0 HL, 1 IX, 2 IY.
template <int X> inline uint32_t& index_pair(Z80Context& z)
{
    if constexpr (X == 0)
        return z.Hl;
    else if constexpr (X == 1)
        return z.Ix;
    else
        return z.Iy;
}

// 8-bit registers by their 3-bit code (B C D E H L - A); with X, H and L stand for the index
// register's halves.
template <int R, int X> inline uint8_t get8(Z80Context& z)
{
    static_assert(R != 6);
    if constexpr (R == 0) return static_cast<uint8_t>(z.Bc >> 8);
    if constexpr (R == 1) return static_cast<uint8_t>(z.Bc);
    if constexpr (R == 2) return static_cast<uint8_t>(z.De >> 8);
    if constexpr (R == 3) return static_cast<uint8_t>(z.De);
    if constexpr (R == 4) return static_cast<uint8_t>(index_pair<X>(z) >> 8);
    if constexpr (R == 5) return static_cast<uint8_t>(index_pair<X>(z));
    if constexpr (R == 7) return z.A;
}

inline void set_high(uint32_t& pair, uint8_t v) { pair = (pair & 0x00FF) | (static_cast<uint32_t>(v) << 8); }
inline void set_low(uint32_t& pair, uint8_t v) { pair = (pair & 0xFF00) | v; }

template <int R, int X> inline void set8(Z80Context& z, uint8_t v)
{
    static_assert(R != 6);
    if constexpr (R == 0) set_high(z.Bc, v);
    if constexpr (R == 1) set_low(z.Bc, v);
    if constexpr (R == 2) set_high(z.De, v);
    if constexpr (R == 3) set_low(z.De, v);
    if constexpr (R == 4) set_high(index_pair<X>(z), v);
    if constexpr (R == 5) set_low(index_pair<X>(z), v);
    if constexpr (R == 7) z.A = v;
}

// Register pairs by their 2-bit code: BC DE HL SP (rp) or BC DE HL AF (rp2, for PUSH and POP).
template <int P, int X> inline uint32_t get_rp(Z80Context& z)
{
    if constexpr (P == 0) return z.Bc;
    if constexpr (P == 1) return z.De;
    if constexpr (P == 2) return index_pair<X>(z);
    if constexpr (P == 3) return z.Sp;
}

template <int P, int X> inline void set_rp(Z80Context& z, uint32_t v)
{
    v &= 0xFFFF;
    if constexpr (P == 0) z.Bc = v;
    if constexpr (P == 1) z.De = v;
    if constexpr (P == 2) index_pair<X>(z) = v;
    if constexpr (P == 3) z.Sp = v;
}

inline uint32_t read_af(const Z80Context& z)
{
    return static_cast<uint32_t>(z.A << 8) | (z.F & 0xD7) | (z.F_XY & 0x28);
}
inline void write_af(Z80Context& z, uint32_t af)
{
    z.A = static_cast<uint8_t>(af >> 8);
    z.F = static_cast<uint8_t>(af & 0xD7);
    z.F_XY = static_cast<uint8_t>(af);
}

// (HL), or (IX+d) / (IY+d) with the displacement read from the instruction.
template <class Mem, int X> inline uint32_t memory_operand(Z80Context& z, uint32_t& pc)
{
    if constexpr (X == 0) {
        return z.Hl;
    } else {
        int8_t d = static_cast<int8_t>(fetch8<Mem>(z, pc));
        return (index_pair<X>(z) + static_cast<uint32_t>(static_cast<int32_t>(d))) & 0xFFFF;
    }
}

inline bool condition(const Z80Context& z, int cc)
{
    switch (cc & 7) {
        case 0: return !(z.F & 0x40);
        case 1: return z.F & 0x40;
        case 2: return !(z.F & 0x01);
        case 3: return z.F & 0x01;
        case 4: return !(z.F & 0x04);
        case 5: return z.F & 0x04;
        case 6: return !(z.F & 0x80);
        default: return z.F & 0x80;
    }
}

}  // namespace z80
