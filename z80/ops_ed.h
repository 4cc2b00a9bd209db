// The ED table: 16-bit arithmetic and loads, NEG, RETN/RETI, IM, the I and R transfers,
// RLD/RRD, the unconnected I/O instructions and the block instructions. Undefined ED opcodes
// are a 4-cycle NOP on the ED byte.
#pragma once

#include <cstdint>

#include "z80/alu.h"
#include "z80/memory_access.h"
#include "z80/z80_internal.h"

namespace z80 {

// The instruction's first byte: where a repeating block instruction leaves the PC.
inline void back_to_instruction(uint32_t& pc) { pc = (pc - 2) & 0xFFFF; }

// One step of LDI (+1) or LDD (-1).
template <class Mem, int Step> inline void block_load_step(Z80Context& z)
{
    Mem::write8(z, z.De, Mem::read8(z, z.Hl));
    z.Hl = (z.Hl + static_cast<uint32_t>(Step)) & 0xFFFF;
    z.De = (z.De + static_cast<uint32_t>(Step)) & 0xFFFF;
    z.Bc = (z.Bc - 1) & 0xFFFF;
    z.F = static_cast<uint8_t>((z.F & (Flag_S | Flag_Z | Flag_C)) | (z.Bc ? Flag_PV : 0));
}

// One step of CPI / CPD; returns whether A matched.
template <class Mem, int Step> inline bool block_compare_step(Z80Context& z)
{
    uint8_t v = Mem::read8(z, z.Hl);
    uint32_t r = static_cast<uint32_t>(z.A) - v;
    z.Hl = (z.Hl + static_cast<uint32_t>(Step)) & 0xFFFF;
    z.Bc = (z.Bc - 1) & 0xFFFF;
    z.F = static_cast<uint8_t>((z.F & Flag_C) | Flag_N | (r & Flag_S) | ((r & 0xFF) ? 0 : Flag_Z) |
                               ((z.A ^ v ^ r) & Flag_H) | (z.Bc ? Flag_PV : 0));
    return (r & 0xFF) == 0;
}

inline uint8_t decrement_b(Z80Context& z)
{
    uint8_t b = static_cast<uint8_t>((z.Bc >> 8) - 1);
    set_high(z.Bc, b);
    return b;
}

// INI / IND: the unconnected port reads 0, which goes to (HL).
template <class Mem, int Step> inline void block_in_step(Z80Context& z)
{
    Mem::write8(z, z.Hl, 0);
    z.Hl = (z.Hl + static_cast<uint32_t>(Step)) & 0xFFFF;
    z.F = Szp_Table[decrement_b(z)];
}

// OUTI / OUTD: the byte is read and goes nowhere; N and H/C come from it and the stepped L.
// Returns N | H | C for the repeating forms.
template <class Mem, int Step> inline uint8_t block_out_step(Z80Context& z)
{
    uint8_t v = Mem::read8(z, z.Hl);
    z.Hl = (z.Hl + static_cast<uint32_t>(Step)) & 0xFFFF;
    uint8_t b = decrement_b(z);
    uint8_t extra =
        static_cast<uint8_t>(((v & 0x80) ? Flag_N : 0) | ((v + (z.Hl & 0xFF)) > 0xFF ? Flag_H | Flag_C : 0));
    z.F = static_cast<uint8_t>(Szp_Table[b] | extra);
    return extra;
}

// Block instructions by opcode (A0-A3, A8-AB, B0-B3, B8-BB). The repeating forms loop here,
// charging each repeated iteration, until done or until the budget runs out; then the PC stays
// on the instruction so that the next slice resumes it.
template <class Mem, int Op> inline void block_op(Z80Context& z, uint32_t& pc)
{
    constexpr int step = (Op & 0x08) ? -1 : 1;
    constexpr bool repeat = Op & 0x10;
    constexpr int kind = Op & 3;
    if constexpr (kind == 0) {
        for (;;) {
            block_load_step<Mem, step>(z);
            if (!repeat) return charge(z, 16);
            z.F &= static_cast<uint8_t>(~Flag_PV);
            if (!z.Bc) return charge(z, 16);
            charge(z, 21);
            if (z.Cycles_Left < 0) return back_to_instruction(pc);
        }
    } else if constexpr (kind == 1) {
        for (;;) {
            bool match = block_compare_step<Mem, step>(z);
            if (!repeat) return charge(z, 16);
            if (!z.Bc || match) return charge(z, 18);
            charge(z, 21);
            if (z.Cycles_Left < 0) return back_to_instruction(pc);
        }
    } else if constexpr (kind == 2) {
        for (;;) {
            block_in_step<Mem, step>(z);
            if (!repeat) return charge(z, 16);
            uint8_t b = static_cast<uint8_t>(z.Bc >> 8);
            if (!b) {
                z.F = Flag_Z | Flag_PV;
                z.F_XY = 0;
                return charge(z, 16);
            }
            charge(z, 21);
            if (z.Cycles_Left < 0) {
                z.F = b & Flag_S;
                z.F_XY = b;
                return back_to_instruction(pc);
            }
        }
    } else {
        for (;;) {
            uint8_t extra = block_out_step<Mem, step>(z);
            if (!repeat) return charge(z, 16);
            uint8_t b = static_cast<uint8_t>(z.Bc >> 8);
            if (!b) {
                z.F = static_cast<uint8_t>(Flag_Z | Flag_PV | extra);
                z.F_XY = 0;
                return charge(z, 16);
            }
            charge(z, 21);
            if (z.Cycles_Left < 0) {
                z.F = static_cast<uint8_t>((b & Flag_S) | extra);
                z.F_XY = b;
                return back_to_instruction(pc);
            }
        }
    }
}

// The refresh register is not stepped per instruction: it is its base plus the cycle position
// at the start of LD A,R, divided by 4; bit 7 reads 0.
inline uint8_t refresh_value(const Z80Context& z)
{
    uint32_t position = z.Cycle_Count + static_cast<uint32_t>(z.Cycles_Asked - (z.Cycles_Left + z.Held_Back_Cycles));
    return static_cast<uint8_t>((z.R + (position >> 2)) & 0x7F);
}

template <class Mem, int Op> inline void ed_body(Z80Context& z, uint32_t& pc)
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, zz = Op & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 1 && zz == 0) {
        // IN r,(C) / IN F,(C): nothing answers, the value is 0.
        if constexpr (y != 6) set8<y, 0>(z, 0);
        z.F = static_cast<uint8_t>((z.F & Flag_C) | Flag_Z | Flag_PV);
        z.F_XY = 0;
        charge(z, 12);
    } else if constexpr (x == 1 && zz == 1) {
        charge(z, 12);  // OUT (C),r and OUT (C),0 write nowhere
    } else if constexpr (x == 1 && zz == 2) {
        z.Hl = q == 0 ? sbc16(z, z.Hl, get_rp<p, 0>(z)) : adc16(z, z.Hl, get_rp<p, 0>(z));
        charge(z, 15);
    } else if constexpr (x == 1 && zz == 3) {
        uint32_t a = fetch16<Mem>(z, pc);
        if constexpr (q == 0)
            Mem::write16(z, a, static_cast<uint16_t>(get_rp<p, 0>(z)));
        else
            set_rp<p, 0>(z, Mem::read16(z, a));
        charge(z, 20);
    } else if constexpr (x == 1 && zz == 4) {
        uint8_t v = z.A;
        z.A = 0;
        z.A = sub8_flags(z, v, 0);
        z.F_XY = z.A;
        charge(z, 8);
    } else if constexpr (x == 1 && zz == 5) {
        pc = pop16<Mem>(z);
        z.Iff2 = z.Iff1;
        charge(z, 14);
    } else if constexpr (x == 1 && zz == 6) {
        constexpr uint8_t modes[4] = {0, 0, 1, 2};
        z.Im = modes[y & 3];
        charge(z, 8);
    } else if constexpr (x == 1 && zz == 7 && y < 6) {
        if constexpr (y == 0) {
            z.I = z.A;
        } else if constexpr (y == 1) {
            z.R = z.A;
        } else if constexpr (y == 2 || y == 3) {
            uint8_t v = y == 2 ? z.I : refresh_value(z);
            z.A = v;
            z.F = static_cast<uint8_t>((z.F & Flag_C) | (v & Flag_S) | (v ? 0 : Flag_Z) | (z.Iff2 ? Flag_PV : 0));
            z.F_XY = v;
        } else {
            uint8_t m = Mem::read8(z, z.Hl);
            uint8_t written;
            if constexpr (y == 4) {  // RRD
                written = static_cast<uint8_t>((z.A << 4) | (m >> 4));
                z.A = static_cast<uint8_t>((z.A & 0xF0) | (m & 0x0F));
            } else {  // RLD
                written = static_cast<uint8_t>((m << 4) | (z.A & 0x0F));
                z.A = static_cast<uint8_t>((z.A & 0xF0) | (m >> 4));
            }
            Mem::write8(z, z.Hl, written);
            z.F = static_cast<uint8_t>((z.F & Flag_C) | Szp_Table[z.A]);
            z.F_XY = z.A;
            charge(z, 18);
            return;
        }
        charge(z, 9);
    } else if constexpr (x == 2 && zz <= 3 && y >= 4) {
        block_op<Mem, Op>(z, pc);
    } else {
        // Undefined: a NOP on the ED byte; the byte after it then runs as a main instruction.
        pc = (pc - 1) & 0xFFFF;
        charge(z, 4);
    }
}

template <class Mem, int Op> uint32_t ed_op(Z80Context& z, uint32_t pc)
{
    ed_body<Mem, Op>(z, pc);
    return pc;
}

}  // namespace z80
