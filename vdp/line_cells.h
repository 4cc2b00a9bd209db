// Line cells in vectors: a pattern row covers 8 pixels, so the layers decode rows into vectors
// of 16-bit lanes and turn all of them into keys at once, without a branch per pixel. Each lane
// is computed from its own pixel only, which keeps the result that of the pixel-by-pixel rules.
//
// The renderer is one set of templates over a lane form, compiled twice: 8 lanes (a cell per
// vector) in the compiler's generic vectors, which any x86-64 (SSE2) or ARM (NEON) runs, and
// 16 lanes (two cells) for processors with AVX2, chosen once at start-up. Each form's file
// compiles its own copy of this header and of the layer headers (everything is in the unnamed
// namespace), so no function built for one instruction set is shared with the other form.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "vdp/vdp_internal.h"

namespace {

using EightCells = uint16_t __attribute__((vector_size(16)));
using EightMasks = int16_t __attribute__((vector_size(16)));  // what a lane comparison gives

template <class Cells> constexpr Cells Splat(uint32_t value) { return Cells{} + static_cast<uint16_t>(value); }
// 0xFFFF in the lanes where v equals value.
template <class Cells> inline Cells Where_Equal(Cells v, uint32_t value) { return (Cells)(v == Splat<Cells>(value)); }
template <class Cells> inline bool Any(Cells v)
{
    uint64_t parts[sizeof v / 8];
    std::memcpy(parts, &v, sizeof v);
    uint64_t any = 0;
    for (uint64_t part : parts) any |= part;
    return any != 0;
}

// The larger of each pair of lanes, as signed values (layer keys stay below 0x8000).
template <class Cells> inline Cells Max(Cells a, Cells b)
{
    using Masks = decltype(a == b);
    const Masks x = (Masks)a, y = (Masks)b;
    return (Cells)(x > y ? x : y);
}

template <class Cells> inline Cells Load(const uint16_t* cells)
{
    Cells v;
    std::memcpy(&v, cells, sizeof v);
    return v;
}
template <class Cells> inline void Store(uint16_t* cells, Cells v) { std::memcpy(cells, &v, sizeof v); }

// 0xFFFF in lanes 0 to count - 1.
inline EightCells First_Lanes(uint32_t count)
{
    constexpr EightCells lane_numbers = {0, 1, 2, 3, 4, 5, 6, 7};
    return (EightCells)(lane_numbers < Splat<EightCells>(count));
}

// A pattern row as it lies in VRAM: the words of pixels 0-3 and 4-7 in array order (only the
// spreading below looks inside; zero means all 8 pixels transparent), by VRAM word index or
// byte address. The row wraps in VRAM.
inline uint32_t Fetch_Pattern_Words(uint32_t word_index)
{
    uint32_t words;
    std::memcpy(&words, &Vram[word_index & 0x7FFE], sizeof words);
    return words;
}
inline uint32_t Fetch_Pattern_Row(uint32_t address) { return Fetch_Pattern_Words(address >> 1); }

// How a fetched row is spread into its 8 pixels in drawing order, with or without a horizontal
// flip, for each form. The 8-lane form has each lane take the word that holds its pixel and
// multiply the pixel's nibble up to bits 12-15; a flip (flip_shift 16, else 0) swaps the two
// words and reverses the multipliers. The 16-lane form shuffles bytes instead: each lane's
// high byte takes the byte that holds its pixel, from the row itself for a pixel in the high
// nibble or from the row shifted left by 4 (at bytes 4-7) for one in the low nibble.
struct RowSpread {
    EightCells multipliers;
    EightCells byte_shuffle;  // as bytes: lane p's low byte 0x80 (zero), high byte the source
    uint32_t flip_shift;
};
// The lanes as plain arrays first: they can be checked at compile time, which a vector's
// subscript cannot be under every compiler.
struct RowSpreadLanes {
    uint16_t multipliers[8], byte_shuffle[8];
};
constexpr RowSpreadLanes Row_Spread_Lanes(bool hflip)
{
    RowSpreadLanes lanes{};
    for (uint32_t p = 0; p < 8; ++p) {
        const uint32_t pixel = hflip ? 7 - p : p;
        // Host byte order: byte a of a row is array byte a ^ 1.
        const uint32_t source = ((pixel >> 1) ^ 1) + ((pixel & 1) ? 4 : 0);
        lanes.multipliers[p] = static_cast<uint16_t>(1u << (4 * (pixel & 3)));
        lanes.byte_shuffle[p] = static_cast<uint16_t>(source << 8 | 0x80);
    }
    return lanes;
}
static_assert(Row_Spread_Lanes(false).multipliers[0] == 1 && Row_Spread_Lanes(false).multipliers[7] == 4096);
static_assert(Row_Spread_Lanes(true).multipliers[0] == 4096 &&
              Row_Spread_Lanes(true).byte_shuffle[0] == (6 << 8 | 0x80));
constexpr RowSpread Make_Row_Spread(bool hflip)
{
    const RowSpreadLanes l = Row_Spread_Lanes(hflip);
    const auto lanes = [](const uint16_t(&v)[8]) { return EightCells{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}; };
    return {lanes(l.multipliers), lanes(l.byte_shuffle), hflip ? 16u : 0u};
}
inline constexpr RowSpread Row_Spreads[2] = {Make_Row_Spread(false), Make_Row_Spread(true)};

inline EightCells Spread_Row(uint32_t words, const RowSpread& spread)
{
    using FourWords = uint32_t __attribute__((vector_size(16)));
    const EightCells pair = (EightCells)FourWords{std::rotr(words, static_cast<int>(spread.flip_shift)), 0, 0, 0};
    // In two steps that each map onto one shuffle instruction: {0, 0, 1, 1}, then as 32-bit
    // lanes {0, 0, 1, 1} again.
    const auto doubled = (FourWords)__builtin_shufflevector(pair, pair, 0, 0, 1, 1, 2, 2, 3, 3);
    const auto halves = (EightCells)__builtin_shufflevector(doubled, doubled, 0, 0, 1, 1);
    return (halves * spread.multipliers) >> 12;
}

}  // namespace
