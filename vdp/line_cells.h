// Eight line cells at a time: a pattern row covers 8 pixels, so the layers decode a row into
// one vector of eight 16-bit lanes and turn all of them into keys at once, without a branch
// per pixel. Each lane is computed from its own pixel only, which keeps the result that of
// the pixel-by-pixel rules. The vectors are the compiler's generic ones (SSE2 on
// x86-64, NEON on ARM), so nothing here depends on one instruction set.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "vdp/vdp_internal.h"

using EightCells = uint16_t __attribute__((vector_size(16)));
using EightMasks = int16_t __attribute__((vector_size(16)));  // what a lane comparison gives

constexpr EightCells Splat(uint32_t value)
{
    const auto v = static_cast<uint16_t>(value);
    return EightCells{v, v, v, v, v, v, v, v};
}
// 0xFFFF in the lanes where the comparison held.
inline EightCells Where(EightMasks m) { return (EightCells)m; }
inline bool Any(EightCells v)
{
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The larger of each pair of lanes, as signed values (layer keys stay below 0x8000).
inline EightCells Max(EightCells a, EightCells b)
{
    const EightMasks x = (EightMasks)a, y = (EightMasks)b;
    return (EightCells)(x > y ? x : y);
}

inline EightCells Load_Cells(const uint16_t* cells)
{
    EightCells v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}
inline void Store_Cells(uint16_t* cells, EightCells v) { std::memcpy(cells, &v, sizeof v); }

// 0xFFFF in lanes 0 to count - 1.
inline EightCells First_Lanes(uint32_t count)
{
    constexpr EightCells lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7};
    return Where(lane_numbers < Splat(count));
}

// A pattern row as it lies in VRAM: the words of pixels 0-3 and 4-7 in array order (only
// Spread_Row looks inside; zero means all 8 pixels transparent), by VRAM word index or byte
// address. The row wraps in VRAM.
inline uint32_t Fetch_Pattern_Words(uint32_t word_index)
{
    uint32_t words;
    std::memcpy(&words, &Vram[word_index & 0x7FFE], sizeof words);
    return words;
}
inline uint32_t Fetch_Pattern_Row(uint32_t address) { return Fetch_Pattern_Words(address >> 1); }

// The 8 pixels of a fetched row in drawing order, one per lane. Each lane takes the word that
// holds its pixel and multiplies the pixel's nibble up to bits 12-15; a horizontal flip
// (flip_shift 16, else 0) swaps the two words and reverses the multipliers.
inline constexpr EightCells Pixel_Multipliers[2] = {{1, 16, 256, 4096, 1, 16, 256, 4096},
                                                    {4096, 256, 16, 1, 4096, 256, 16, 1}};
inline EightCells Spread_Row(uint32_t words, uint32_t flip_shift, EightCells multipliers)
{
    using FourWords = uint32_t __attribute__((vector_size(16)));
    const EightCells pair = (EightCells)FourWords{std::rotr(words, static_cast<int>(flip_shift)), 0, 0, 0};
    // In two steps that each map onto one shuffle instruction: {0, 0, 1, 1}, then as 32-bit
    // lanes {0, 0, 1, 1} again.
    const auto doubled = (FourWords)__builtin_shufflevector(pair, pair, 0, 0, 1, 1, 2, 2, 3, 3);
    const auto halves = (EightCells)__builtin_shufflevector(doubled, doubled, 0, 0, 1, 1);
    return (halves * multipliers) >> 12;
}
inline EightCells Spread_Row(uint32_t words, bool hflip)
{
    return Spread_Row(words, hflip ? 16 : 0, Pixel_Multipliers[hflip]);
}
