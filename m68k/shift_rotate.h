// Shifts and rotates of line E in closed form: one result for any count 0..63, equal to the
// count's one-bit steps, without loops and without a shift by the operand's width.
#pragma once

#include <cstdint>

namespace m68k {

// Order of the opcode's type and direction bits (tt * 2 + d), so kind = (op >> 8 & 1) | (tt << 1).
enum class ShiftKind : uint8_t { Asr, Asl, Lsr, Lsl, Roxr, Roxl, Ror, Rol };

struct ShiftOutcome {
    uint32_t result;    // at the operand size, upper bits clear
    uint32_t carry;     // 0 or 1
    uint32_t extend;    // 0 or 1: the X flag after the instruction
    uint32_t overflow;  // 0 or 1
};

// value: the operand (only its low Bits matter); count: 0..63; x_flag: 0 or 1.
template <ShiftKind Kind, unsigned Bits>
constexpr ShiftOutcome Shift_Closed_Form(uint32_t value, unsigned count, uint32_t x_flag)
{
    static_assert(Bits == 8 || Bits == 16 || Bits == 32);
    constexpr uint64_t mask = (uint64_t{1} << Bits) - 1;
    constexpr unsigned top = Bits - 1;
    const uint64_t v = value & mask;
    const unsigned n = count & 63;
    constexpr bool through_x = Kind == ShiftKind::Roxl || Kind == ShiftKind::Roxr;
    if (n == 0) return {uint32_t(v), through_x ? x_flag : 0u, x_flag, 0};

    if constexpr (Kind == ShiftKind::Asl || Kind == ShiftKind::Lsl) {
        // 64-bit lanes: a count up to 63 stays below the lane's width.
        const uint64_t shifted = n > Bits ? 0 : v << n;
        const uint32_t carry = n > Bits ? 0u : uint32_t(shifted >> Bits) & 1;
        uint32_t overflow = 0;
        if constexpr (Kind == ShiftKind::Asl) {
            // The top bit changed at some step unless the top n + 1 bits were all equal.
            if (n >= Bits) {
                overflow = v != 0;
            } else {
                const uint64_t span = ((uint64_t{2} << n) - 1) << (top - n);
                overflow = (v & span) != 0 && (v & span) != span;
            }
        }
        return {uint32_t(shifted & mask), carry, carry, overflow};
    } else if constexpr (Kind == ShiftKind::Asr) {
        const uint64_t sign = v >> top;
        if (n >= Bits) return {uint32_t(sign ? mask : 0), uint32_t(sign), uint32_t(sign), 0};
        const uint64_t filled = v | (sign ? ~mask : 0);  // sign copies above the operand
        const uint32_t carry = uint32_t(filled >> (n - 1)) & 1;
        return {uint32_t((filled >> n) & mask), carry, carry, 0};
    } else if constexpr (Kind == ShiftKind::Lsr) {
        if (n > Bits) return {0, 0, 0, 0};
        const uint32_t carry = uint32_t(v >> (n - 1)) & 1;
        return {uint32_t(v >> n), carry, carry, 0};
    } else if constexpr (Kind == ShiftKind::Rol || Kind == ShiftKind::Ror) {
        const unsigned r = Kind == ShiftKind::Rol ? n % Bits : (Bits - n % Bits) % Bits;
        const uint64_t rotated = ((v << r) | (v >> (Bits - r))) & mask;
        const uint32_t carry = Kind == ShiftKind::Rol ? uint32_t(rotated & 1) : uint32_t(rotated >> top);
        return {uint32_t(rotated), carry, x_flag, 0};
    } else {
        // X and the operand form a ring of Bits + 1 bits, X at its top.
        constexpr unsigned ring_bits = Bits + 1;
        constexpr uint64_t ring_mask = (uint64_t{1} << ring_bits) - 1;
        const uint64_t ring = (uint64_t{x_flag & 1} << Bits) | v;
        const unsigned r = Kind == ShiftKind::Roxl ? n % ring_bits : (ring_bits - n % ring_bits) % ring_bits;
        const uint64_t rotated = ((ring << r) | (ring >> (ring_bits - r))) & ring_mask;
        const uint32_t extend = uint32_t(rotated >> Bits) & 1;
        return {uint32_t(rotated & mask), extend, extend, 0};
    }
}

}  // namespace m68k
