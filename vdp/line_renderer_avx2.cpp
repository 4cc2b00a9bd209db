// The line renderer's AVX2 form: 16 lanes, two cells per vector, and the conversion to host
// pixels by byte shuffles of the palette instead of a table read per pixel. This file alone is
// compiled for AVX2; the renderer uses it only on a processor that has it.
//
// Only what this file defines is built for AVX2: the shared headers come first, so that an
// inline function of theirs (which the linker may keep from any one object) stays the
// baseline's, and a processor without AVX2 never runs an AVX2 copy of it. Each compiler has its
// own form of that switch; neither is a flag for the whole file, which would reach the headers.
#include <algorithm>
#include <bit>
#include <cstring>
#include <immintrin.h>
#include <initializer_list>

#include "vdp/vdp_internal.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "vdp/line_layers.h"

namespace {

using SixteenCells = uint16_t __attribute__((vector_size(32)));

inline SixteenCells Join(EightCells left, EightCells right)
{
    return __builtin_shufflevector(left, right, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

struct SixteenLanes {
    using Cells = SixteenCells;
    static constexpr uint32_t CELLS = 2;
    static Cells Spread_Rows(const uint32_t (&rows)[2], const RowSpread* const (&spreads)[2])
    {
        const __m256i row =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(rows[0]))),
                                    _mm_cvtsi32_si128(static_cast<int>(rows[1])), 1);
        // Each half: the row at bytes 0-3, the row shifted left by 4 at bytes 4-7.
        const __m256i both = _mm256_unpacklo_epi32(row, _mm256_slli_epi16(row, 4));
        const auto shuffle = (__m256i)Join(spreads[0]->byte_shuffle, spreads[1]->byte_shuffle);
        return (Cells)_mm256_srli_epi16(_mm256_shuffle_epi8(both, shuffle), 12);
    }
    static Cells Join_Cells(const EightCells (&parts)[2]) { return Join(parts[0], parts[1]); }
};

// Palette entries 0-63 as byte tables a shuffle reads: for each palette line, the low and the
// high bytes of its 16 colours, in both halves of a vector (a shuffle reads within its half).
struct PaletteBytes {
    __m256i low[4], high[4];
};
PaletteBytes Palette_Bytes()
{
    PaletteBytes t;
    const __m256i split = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2, 4, 6, 8, 10, 12,
                                           14, 1, 3, 5, 7, 9, 11, 13, 15);
    for (int line = 0; line < 4; ++line) {
        // Halves: low bytes then high bytes of colours 0-7, and of colours 8-15.
        const __m256i bytes =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&Vdp_Palette[16 * line])), split);
        t.low[line] = _mm256_permute4x64_epi64(bytes, 0x88);
        t.high[line] = _mm256_permute4x64_epi64(bytes, 0xDD);
    }
    return t;
}

// The colours of 32 palette indices 0-63 (bytes), as low and high bytes. A shuffle reads
// every palette line's table by the index's colour bits (it ignores bits 4-6); the index's
// line bits, each shifted up to its byte's top bit, then pick one of the four readings.
struct ColourBytes {
    __m256i low, high;
};
inline __m256i Pick_Line(const __m256i (&by_line)[4], __m256i indices, __m256i line_bit_4, __m256i line_bit_5)
{
    const __m256i lines_0_1 = _mm256_blendv_epi8(_mm256_shuffle_epi8(by_line[0], indices),
                                                 _mm256_shuffle_epi8(by_line[1], indices), line_bit_4);
    const __m256i lines_2_3 = _mm256_blendv_epi8(_mm256_shuffle_epi8(by_line[2], indices),
                                                 _mm256_shuffle_epi8(by_line[3], indices), line_bit_4);
    return _mm256_blendv_epi8(lines_0_1, lines_2_3, line_bit_5);
}
inline ColourBytes Look_Up(const PaletteBytes& t, __m256i indices)
{
    // Shifting 16-bit lanes moves each byte's bit 4 (or 5) to its bit 7 and no other bit there.
    const __m256i line_bit_4 = _mm256_slli_epi16(indices, 3), line_bit_5 = _mm256_slli_epi16(indices, 2);
    return {Pick_Line(t.low, indices, line_bit_4, line_bit_5), Pick_Line(t.high, indices, line_bit_4, line_bit_5)};
}

// Whether entries 64-255 are what a refresh in shadow/highlight mode makes of entries 0-63:
// the shadowed colour, the highlighted one, the colour itself. Anything else there (a
// refresh before the mode was set, the debugger's own colours) is converted entry by entry.
bool Banks_Follow_The_Colours(SixteenCells half_mask)
{
    SixteenCells differ = {};
    for (uint32_t i = 0; i < 64; i += 16) {
        const SixteenCells n = Load<SixteenCells>(&Vdp_Palette[i]);
        const SixteenCells shadowed = (n >> 1) & half_mask;
        differ |= Load<SixteenCells>(&Vdp_Palette[0x40 + i]) ^ shadowed;
        differ |= Load<SixteenCells>(&Vdp_Palette[0x80 + i]) ^ (shadowed + half_mask);
        differ |= Load<SixteenCells>(&Vdp_Palette[0xC0 + i]) ^ n;
    }
    return !Any(differ);
}

// A colour of entries 0-63 in the bank of its cell's bits 6-7 (shadow 0x40, highlight 0x80).
inline SixteenCells In_Bank(SixteenCells colours, SixteenCells cells, SixteenCells half_mask)
{
    const SixteenCells bank = cells & Splat<SixteenCells>(0xC0);
    const SixteenCells highlight = Where_Equal(bank, 0x80);
    const SixteenCells changed = Where_Equal(bank, 0x40) | highlight;
    const SixteenCells banked = ((colours >> 1) & half_mask) + (half_mask & highlight);
    return (SixteenCells)_mm256_blendv_epi8((__m256i)colours, (__m256i)banked, (__m256i)changed);
}

template <bool ShadowHighlight> void Convert_Cells(uint16_t* cell, uint32_t count, SixteenCells half_mask)
{
    const PaletteBytes t = Palette_Bytes();
    const __m256i index_mask = _mm256_set1_epi16(0x3F);
    for (uint32_t blocks = count / 32; blocks > 0; --blocks, cell += 32) {
        const auto first = (__m256i)Load<SixteenCells>(cell), second = (__m256i)Load<SixteenCells>(cell + 16);
        const ColourBytes c =
            Look_Up(t, _mm256_packus_epi16(_mm256_and_si256(first, index_mask), _mm256_and_si256(second, index_mask)));
        SixteenCells first_colours = (SixteenCells)_mm256_unpacklo_epi8(c.low, c.high);
        SixteenCells second_colours = (SixteenCells)_mm256_unpackhi_epi8(c.low, c.high);
        if constexpr (ShadowHighlight) {
            first_colours = In_Bank(first_colours, (SixteenCells)first, half_mask);
            second_colours = In_Bank(second_colours, (SixteenCells)second, half_mask);
        }
        Store(cell, first_colours);
        Store(cell + 16, second_colours);
    }
    for (uint32_t rest = count % 32; rest > 0; --rest, ++cell) *cell = Vdp_Palette[*cell & 0xFF];
}

// Without shadow/highlight every cell is an index below 64.
void Convert_Line_Cells_Avx2(uint16_t* line_start)
{
    uint16_t* const cells = line_start + SCREEN_PICTURE_START;
    const uint32_t count = (160 - Vdp_State.Line_Offset) * 2;
    if (!Vdp_Shadow_Highlight()) {
        Convert_Cells<false>(cells, count, SixteenCells{});
        return;
    }
    const SixteenCells half_mask = Splat<SixteenCells>((Pixel_Format & 1) ? 0x3DEF : 0x7BEF);
    if (Banks_Follow_The_Colours(half_mask))
        Convert_Cells<true>(cells, count, half_mask);
    else
        Convert_Line_Cells(line_start);
}

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

constinit const LineRendererForm Avx2_Line_Renderer = Line_Renderer_Form<SixteenLanes>(Convert_Line_Cells_Avx2);
