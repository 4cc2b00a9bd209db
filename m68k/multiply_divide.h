// Word multiplies (line C) and divides (line 8): the operations and MULU/MULS bit counts.
#pragma once

#include <bit>
#include <cstdint>

// MULU charges 2 cycles per 1 bit of the source word.
constexpr unsigned M68k_Mulu_Bit_Count(uint16_t source) { return static_cast<unsigned>(std::popcount(source)); }

// MULS charges 2 cycles per change between neighbouring bits of the source word with a 0
// appended below bit 0 (16 pairs in a 17-bit value).
constexpr unsigned M68k_Muls_Bit_Count(uint16_t source)
{
    const uint32_t extended = uint32_t{source} << 1;
    return static_cast<unsigned>(std::popcount((extended ^ (extended >> 1)) & 0xFFFFu));
}

constexpr uint32_t M68k_Multiply_Unsigned(uint32_t destination, uint16_t source)
{
    return (destination & 0xFFFFu) * uint32_t{source};
}

constexpr uint32_t M68k_Multiply_Signed(uint32_t destination, uint16_t source)
{
    const int32_t product = int32_t{static_cast<int16_t>(destination)} * int32_t{static_cast<int16_t>(source)};
    return static_cast<uint32_t>(product);
}

// A divide that fits gives remainder << 16 | quotient; one that does not fit leaves the
// destination as it was.
struct M68kDivideResult {
    bool overflow;
    uint32_t value;
};

// The divisor is never 0 here: the handlers take the zero-divide exit first.
constexpr M68kDivideResult M68k_Divide_Unsigned(uint32_t dividend, uint16_t divisor)
{
    const uint32_t quotient = dividend / divisor;
    if (quotient > 0xFFFFu) return {true, dividend};
    const uint32_t remainder = dividend % divisor;
    return {false, (remainder << 16) | quotient};
}

// In 64 bits, so that 0x80000000 / -1 is an overflow result and never a host trap.
constexpr M68kDivideResult M68k_Divide_Signed(uint32_t dividend, uint16_t divisor)
{
    const int64_t signed_dividend = static_cast<int32_t>(dividend);
    const int64_t signed_divisor = static_cast<int16_t>(divisor);
    const int64_t quotient = signed_dividend / signed_divisor;  // rounds toward zero
    if (quotient < -32768 || quotient > 32767) return {true, dividend};
    const int64_t remainder = signed_dividend - quotient * signed_divisor;
    return {false, (static_cast<uint32_t>(remainder & 0xFFFF) << 16) | static_cast<uint32_t>(quotient & 0xFFFF)};
}

static_assert(M68k_Mulu_Bit_Count(0xFFFF) == 16 && M68k_Muls_Bit_Count(0xFFFF) == 1);
static_assert(M68k_Muls_Bit_Count(0x5555) == 16 && M68k_Muls_Bit_Count(0xAAAA) == 15);
static_assert(M68k_Muls_Bit_Count(0x0001) == 2 && M68k_Muls_Bit_Count(0x8000) == 1);
static_assert(M68k_Divide_Signed(0x80000000u, 0xFFFF).overflow);
static_assert(M68k_Divide_Signed(0xFFFFFFF9u, 2).value == 0xFFFFFFFDu);
static_assert(M68k_Divide_Unsigned(0xFFFEFFFFu, 0xFFFF).value == 0xFFFEFFFFu);
