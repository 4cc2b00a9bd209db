// Constant flag tables of the Z80: S/Z/P of a byte, INC and DEC results, DAA.
#pragma once

#include <array>
#include <cstdint>

namespace z80 {

inline constexpr uint8_t Flag_S = 0x80, Flag_Z = 0x40, Flag_H = 0x10, Flag_PV = 0x04, Flag_N = 0x02, Flag_C = 0x01;

constexpr uint8_t sign_zero_parity(uint8_t value)
{
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) ones += (value >> bit) & 1;
    return static_cast<uint8_t>((value & Flag_S) | (value == 0 ? Flag_Z : 0) | ((ones & 1) ? 0 : Flag_PV));
}

inline constexpr std::array<uint8_t, 256> Szp_Table = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = sign_zero_parity(static_cast<uint8_t>(v));
    return t;
}();

// Indexed by the operand before the operation; the F of the result with its bits 3 and 5 (C is
// not part of it: INC and DEC keep it).
inline constexpr std::array<uint8_t, 256> Inc_Table = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        uint8_t r = static_cast<uint8_t>(v + 1);
        t[v] = static_cast<uint8_t>((r & (Flag_S | 0x28)) | (r == 0 ? Flag_Z : 0) | ((v & 0x0F) == 0x0F ? Flag_H : 0) |
                                    (v == 0x7F ? Flag_PV : 0));
    }
    return t;
}();

inline constexpr std::array<uint8_t, 256> Dec_Table = [] {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        uint8_t r = static_cast<uint8_t>(v - 1);
        t[v] = static_cast<uint8_t>((r & (Flag_S | 0x28)) | (r == 0 ? Flag_Z : 0) | ((v & 0x0F) == 0 ? Flag_H : 0) |
                                    (v == 0x80 ? Flag_PV : 0) | Flag_N);
    }
    return t;
}();

// Indexed by A + 256 C + 512 N + 1024 H: the corrected A in the low byte, the new F (bits 3
// and 5 of the result included) in the high byte.
inline constexpr std::array<uint16_t, 2048> Daa_Table = [] {
    std::array<uint16_t, 2048> t{};
    for (int index = 0; index < 2048; ++index) {
        int a = index & 0xFF, c = (index >> 8) & 1, n = (index >> 9) & 1, h = (index >> 10) & 1;
        int correction = 0, carry = c;
        if (h || (a & 0x0F) > 9) correction |= 0x06;
        if (c || a > 0x99) {
            correction |= 0x60;
            carry = 1;
        }
        uint8_t r = static_cast<uint8_t>(n ? a - correction : a + correction);
        bool half = n ? (h && (a & 0x0F) < 6) : ((a & 0x0F) > 9);
        uint8_t f = static_cast<uint8_t>(Szp_Table[r] | (r & 0x28) | (half ? Flag_H : 0) | (n ? Flag_N : 0) | carry);
        t[index] = static_cast<uint16_t>(r | (f << 8));
    }
    return t;
}();

static_assert(Szp_Table[0x00] == (Flag_Z | Flag_PV) && Szp_Table[0x80] == Flag_S && Szp_Table[0x01] == 0);
static_assert(Inc_Table[0x7F] == (Flag_S | Flag_H | Flag_PV) && Inc_Table[0xFF] == (Flag_Z | Flag_H));
static_assert(Dec_Table[0x80] == (Flag_H | Flag_PV | Flag_N | 0x28) && Dec_Table[0x01] == (Flag_Z | Flag_N));
// DAA after 0x09 + 0x09: A = 0x12 with H set becomes 0x18.
static_assert((Daa_Table[0x12 + 1024] & 0xFF) == 0x18);
static_assert((Daa_Table[0x9A] & 0xFF) == 0x00 && (Daa_Table[0x9A] >> 8 & Flag_C));

}  // namespace z80
