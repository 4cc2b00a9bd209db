// Z80 arithmetic and logic with their flags. F receives S Z H P/V N C; F_XY the byte whose bits
// 3 and 5 become the undocumented flags.
#pragma once

#include <cstdint>

#include "z80/flag_tables.h"
#include "z80/z80.h"

namespace z80 {

inline void add8(Z80Context& z, uint8_t v, uint32_t carry)
{
    uint32_t a = z.A, r = a + v + carry;
    z.F = static_cast<uint8_t>((r & Flag_S) | ((r & 0xFF) ? 0 : Flag_Z) | ((a ^ v ^ r) & Flag_H) |
                               (((a ^ r) & (v ^ r) & 0x80) >> 5) | ((r >> 8) & Flag_C));
    z.F_XY = static_cast<uint8_t>(r);
    z.A = static_cast<uint8_t>(r);
}

// Returns the difference; the caller decides whether it goes to A (CP keeps A).
inline uint8_t sub8_flags(Z80Context& z, uint8_t v, uint32_t carry)
{
    uint32_t a = z.A, r = a - v - carry;
    z.F = static_cast<uint8_t>((r & Flag_S) | ((r & 0xFF) ? 0 : Flag_Z) | ((a ^ v ^ r) & Flag_H) |
                               (((a ^ v) & (a ^ r) & 0x80) >> 5) | Flag_N | ((r >> 8) & Flag_C));
    return static_cast<uint8_t>(r);
}

// The eight accumulator operations by their 3-bit code: ADD ADC SUB SBC AND XOR OR CP.
template <int Op> inline void alu8(Z80Context& z, uint8_t v)
{
    if constexpr (Op == 0) {
        add8(z, v, 0);
    } else if constexpr (Op == 1) {
        add8(z, v, z.F & Flag_C);
    } else if constexpr (Op == 2 || Op == 3) {
        z.A = sub8_flags(z, v, Op == 3 ? (z.F & Flag_C) : 0);
        z.F_XY = z.A;
    } else if constexpr (Op == 4) {
        z.A &= v;
        z.F = Szp_Table[z.A] | Flag_H;
        z.F_XY = z.A;
    } else if constexpr (Op == 5) {
        z.A ^= v;
        z.F = Szp_Table[z.A];
        z.F_XY = z.A;
    } else if constexpr (Op == 6) {
        z.A |= v;
        z.F = Szp_Table[z.A];
        z.F_XY = z.A;
    } else {
        sub8_flags(z, v, 0);
        z.F_XY = v;  // CP takes bits 3 and 5 from the operand, not from the difference
    }
}

inline uint8_t inc8(Z80Context& z, uint8_t v)
{
    z.F = static_cast<uint8_t>((z.F & Flag_C) | (Inc_Table[v] & 0xD7));
    uint8_t r = static_cast<uint8_t>(v + 1);
    z.F_XY = r;
    return r;
}

inline uint8_t dec8(Z80Context& z, uint8_t v)
{
    z.F = static_cast<uint8_t>((z.F & Flag_C) | (Dec_Table[v] & 0xD7));
    uint8_t r = static_cast<uint8_t>(v - 1);
    z.F_XY = r;
    return r;
}

inline uint32_t add16(Z80Context& z, uint32_t a, uint32_t v)
{
    uint32_t r = a + v;
    z.F = static_cast<uint8_t>((z.F & (Flag_S | Flag_Z | Flag_PV)) | (((a ^ v ^ r) >> 8) & Flag_H) | (r >> 16));
    z.F_XY = static_cast<uint8_t>(r >> 8);
    return r & 0xFFFF;
}

inline uint32_t adc16(Z80Context& z, uint32_t a, uint32_t v)
{
    uint32_t r = a + v + (z.F & Flag_C);
    z.F = static_cast<uint8_t>(((r >> 8) & Flag_S) | ((r & 0xFFFF) ? 0 : Flag_Z) | (((a ^ v ^ r) >> 8) & Flag_H) |
                               (((a ^ r) & (v ^ r) & 0x8000) >> 13) | ((r >> 16) & Flag_C));
    z.F_XY = static_cast<uint8_t>(r >> 8);
    return r & 0xFFFF;
}

inline uint32_t sbc16(Z80Context& z, uint32_t a, uint32_t v)
{
    uint32_t r = a - v - (z.F & Flag_C);
    z.F = static_cast<uint8_t>(((r >> 8) & Flag_S) | ((r & 0xFFFF) ? 0 : Flag_Z) | (((a ^ v ^ r) >> 8) & Flag_H) |
                               (((a ^ v) & (a ^ r) & 0x8000) >> 13) | Flag_N | ((r >> 16) & Flag_C));
    z.F_XY = static_cast<uint8_t>(r >> 8);
    return r & 0xFFFF;
}

// CB rotates and shifts by their 3-bit code: RLC RRC RL RR SLA SRA SLL SRL.
template <int Op> inline uint8_t rotate_shift(Z80Context& z, uint8_t v)
{
    uint32_t r, c;
    if constexpr (Op == 0) {
        r = (v << 1) | (v >> 7), c = v >> 7;
    } else if constexpr (Op == 1) {
        r = (v >> 1) | (v << 7), c = v & 1;
    } else if constexpr (Op == 2) {
        r = (v << 1) | (z.F & Flag_C), c = v >> 7;
    } else if constexpr (Op == 3) {
        r = (v >> 1) | ((z.F & Flag_C) << 7), c = v & 1;
    } else if constexpr (Op == 4) {
        r = v << 1, c = v >> 7;
    } else if constexpr (Op == 5) {
        r = (v >> 1) | (v & 0x80), c = v & 1;
    } else if constexpr (Op == 6) {
        // SLL: the flags describe the shift before bit 0 is set, and P/V is forced on.
        uint8_t shifted = static_cast<uint8_t>(v << 1);
        z.F = static_cast<uint8_t>(Szp_Table[shifted] | Flag_PV | (v >> 7));
        z.F_XY = shifted;
        return static_cast<uint8_t>(shifted | 1);
    } else {
        r = v >> 1, c = v & 1;
    }
    uint8_t result = static_cast<uint8_t>(r);
    z.F = static_cast<uint8_t>(Szp_Table[result] | c);
    z.F_XY = result;
    return result;
}

template <int Bit> inline void bit_test(Z80Context& z, uint8_t v)
{
    uint8_t f = (z.F & Flag_C) | Flag_H;
    if (v & (1u << Bit))
        f |= (Bit == 7 ? Flag_S : 0);
    else
        f |= Flag_Z | Flag_PV;
    z.F = f;
    z.F_XY = 0;
}

// The accumulator and flag operations of opcodes 07-3F: RLCA RRCA RLA RRA DAA CPL SCF CCF.
template <int Op> inline void accumulator_op(Z80Context& z)
{
    constexpr uint8_t kept = Flag_S | Flag_Z | Flag_PV;
    uint8_t a = z.A;
    if constexpr (Op == 0) {
        z.A = static_cast<uint8_t>((a << 1) | (a >> 7));
        z.F = static_cast<uint8_t>((z.F & kept) | (a >> 7));
    } else if constexpr (Op == 1) {
        z.A = static_cast<uint8_t>((a >> 1) | (a << 7));
        z.F = static_cast<uint8_t>((z.F & kept) | (a & 1));
    } else if constexpr (Op == 2) {
        z.A = static_cast<uint8_t>((a << 1) | (z.F & Flag_C));
        z.F = static_cast<uint8_t>((z.F & kept) | (a >> 7));
    } else if constexpr (Op == 3) {
        z.A = static_cast<uint8_t>((a >> 1) | ((z.F & Flag_C) << 7));
        z.F = static_cast<uint8_t>((z.F & kept) | (a & 1));
    } else if constexpr (Op == 4) {
        uint16_t entry = Daa_Table[a | ((z.F & Flag_C) << 8) | ((z.F & Flag_N) << 8) | ((z.F & Flag_H) << 6)];
        z.A = static_cast<uint8_t>(entry);
        z.F = static_cast<uint8_t>((entry >> 8) & 0xD7);
    } else if constexpr (Op == 5) {
        z.A = static_cast<uint8_t>(~a);
        z.F |= Flag_H | Flag_N;
    } else if constexpr (Op == 6) {
        z.F = static_cast<uint8_t>((z.F & kept) | Flag_C);
    } else {
        // CCF: H takes the old carry; bits 3 and 5 are left as they were.
        z.F = static_cast<uint8_t>(((z.F & (kept | Flag_C)) | ((z.F & Flag_C) << 4)) ^ Flag_C);
        return;
    }
    z.F_XY = z.A;
}

}  // namespace z80
