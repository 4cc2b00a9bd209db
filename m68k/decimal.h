// Packed decimal add and subtract of ABCD (line C) and SBCD (line 8).
//
// Both take the destination byte d, the source byte s and the X flag (0 or 1) and give the
// corrected byte and the carry (or borrow) that becomes C and X. Bytes that are not valid BCD go
// through the same steps: the corrections are tested on the uncorrected byte, so results such
// as 0x9A + 0 = 0x00 with carry follow from the rules, not from a decimal sum.
#pragma once

#include <cstdint>

struct M68kDecimalResult {
    uint8_t value;
    bool carry;
};

constexpr M68kDecimalResult M68k_Decimal_Add(uint8_t d, uint8_t s, uint8_t x)
{
    const unsigned sum = unsigned{d} + s + x;
    const uint8_t byte_sum = static_cast<uint8_t>(sum);
    const bool digit_carry = (d & 0x0Fu) + (s & 0x0Fu) + x > 0x0Fu;
    uint8_t value = byte_sum;
    if ((byte_sum & 0x0Fu) > 9 || digit_carry) value = static_cast<uint8_t>(value + 0x06);
    // The tens test looks at the byte before the units correction.
    const bool carry = byte_sum > 0x99 || sum > 0xFF;
    if (carry) value = static_cast<uint8_t>(value + 0x60);
    return {value, carry};
}

constexpr M68kDecimalResult M68k_Decimal_Subtract(uint8_t d, uint8_t s, uint8_t x)
{
    const bool byte_borrow = unsigned{d} < unsigned{s} + x;
    const uint8_t byte_difference = static_cast<uint8_t>(d - s - x);
    const bool digit_borrow = (d & 0x0Fu) < (s & 0x0Fu) + x;
    uint8_t value = byte_difference;
    bool carry = false;
    if ((byte_difference & 0x0Fu) > 9 || digit_borrow) {
        value = static_cast<uint8_t>(value - 0x06);
        // The units correction raises a borrow of its own when it passes below zero.
        carry = byte_borrow || byte_difference < 6;
    }
    if (byte_difference > 0x99 || byte_borrow) {
        value = static_cast<uint8_t>(value - 0x60);
        carry = true;
    }
    return {value, carry};
}

static_assert(M68k_Decimal_Add(0x09, 0x09, 0).value == 0x18);
static_assert(M68k_Decimal_Add(0x9A, 0x00, 0).value == 0x00 && M68k_Decimal_Add(0x9A, 0x00, 0).carry);
static_assert(M68k_Decimal_Add(0xFF, 0xFF, 1).value == 0x65);
static_assert(M68k_Decimal_Subtract(0x00, 0x01, 0).value == 0x99 && M68k_Decimal_Subtract(0x00, 0x01, 0).carry);
static_assert(M68k_Decimal_Subtract(0x10, 0x0B, 0).value == 0xFF && M68k_Decimal_Subtract(0x10, 0x0B, 0).carry);
static_assert(M68k_Decimal_Subtract(0x9A, 0x00, 0).value == 0x34);
