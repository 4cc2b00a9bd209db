// The shifts and rotates defined as n one-bit steps: the reference the closed form and the
// line-E handlers are checked against.
#pragma once

#include <cstdint>

#include "m68k/shift_rotate.h"

namespace shift_steps {

using m68k::ShiftKind;
using m68k::ShiftOutcome;

// Computes the result and flags by repeating a one-bit shift or rotate n times. bits is the
// operand width, 1 to 32, and x must be 0 or 1, because the Roxl and Roxr steps put it into the
// value as a single bit.
inline ShiftOutcome by_steps(ShiftKind kind, unsigned bits, uint32_t value, unsigned n, uint32_t x)
{
    // Shifting a 32-bit 1 by 32 is undefined in C++, so the full width gets its own mask.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    uint32_t v = value & mask, c = 0, overflow = 0;
    const bool through_x = kind == ShiftKind::Roxl || kind == ShiftKind::Roxr;
    // With no step to set it, carry is X for Roxl and Roxr and 0 for the others; X itself stays.
    if (n == 0) return {v, through_x ? x : 0u, x, 0};
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t top = (v >> (bits - 1)) & 1, low = v & 1;
        switch (kind) {
            case ShiftKind::Asl:
                v = (v << 1) & mask;
                c = x = top;
                // Sticky: byte 0x40 shifted twice goes 0x80, 0x00, so the first and last signs
                // agree, yet overflow is 1.
                if (((v >> (bits - 1)) & 1) != top) overflow = 1;
                break;
            case ShiftKind::Lsl:
                v = (v << 1) & mask;
                c = x = top;
                break;
            case ShiftKind::Asr:
                v = (v >> 1) | (top << (bits - 1));
                c = x = low;
                break;
            case ShiftKind::Lsr:
                v >>= 1;
                c = x = low;
                break;
            case ShiftKind::Rol:
                v = ((v << 1) & mask) | top;
                c = top;
                break;
            case ShiftKind::Ror:
                v = (v >> 1) | (low << (bits - 1));
                c = low;
                break;
            case ShiftKind::Roxl:
                // The old X enters the value before the next line replaces it with the bit shifted
                // out.
                v = ((v << 1) & mask) | x;
                c = x = top;
                break;
            case ShiftKind::Roxr:
                v = (v >> 1) | (x << (bits - 1));
                c = x = low;
                break;
        }
    }
    return {v, c, x, overflow};
}

}  // namespace shift_steps
