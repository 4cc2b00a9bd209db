// The sprites of a line, over a lane form (plane_layers.h): the selection from the sprite
// cache (sprites.cpp) with the cell budget and the masking rule, and the drawing into the
// line's sprite layer, a form's vector of columns at a time.
#pragma once

#include <algorithm>

#include "vdp/plane_layers.h"

namespace {

// One row of sprite columns over the sprite layer, at picture x; gives the lanes where an
// opaque pixel met an earlier sprite's. The frontmost sprite is drawn first and the first
// opaque pixel takes a lane for good, visible or not: which layer shows is left to the keys'
// ranks. In shadow/highlight mode the operators (colours 14 and 15 of palette line 3) take no
// lane: they add their bank to it, except a low-priority one over a high-priority plane
// pixel, which is hidden and takes the lane like any hidden sprite pixel.
template <bool Operators, class Cells> inline Cells Draw_Sprite_Keys(int32_t x, Cells pixels, Cells key_bits, bool high)
{
    const uint32_t i = static_cast<uint32_t>(SCREEN_PICTURE_START + x);
    uint16_t* key = Layer_Lines.sprites + i;
    const Cells old = Load<Cells>(key);
    const Cells opaque = ~Where_Equal(pixels, 0);
    const Cells free = Where_Equal(old & Splat<Cells>(RANK_SPRITE), 0);
    Cells taken = free & opaque;
    Cells added = {};
    if constexpr (Operators) {
        const Cells highlight = Where_Equal(pixels, 14), shadow = Where_Equal(pixels, 15);
        Cells applied = (highlight | shadow) & free;
        if (!high) {
            const Cells plane = Load<Cells>(Layer_Lines.plane_b + i) | Load<Cells>(Layer_Lines.plane_a + i);
            applied &= Where_Equal(plane & Splat<Cells>(RANK_HIGH), 0);
        }
        taken &= ~applied;
        added = applied & ((highlight & Splat<Cells>(0x80)) | (shadow & Splat<Cells>(0x40)));
    }
    Store(key, old | ((pixels | key_bits) & taken) | added);
    return ~free & opaque;
}

// The collisions of a line: lanes where sprites met, in the form's vectors and in single
// columns; the status bit is set once.
template <class Lanes> struct SpriteMeetings {
    typename Lanes::Cells columns{};
    EightCells column{};
    bool Any_Met() const { return Any(columns) || Any(column); }
};

// The columns a sprite reaching past either end of the line draws: plain ones run left to
// right from X while x < min(Last_X, line width), skipping those left of -7; flipped ones
// right to left from Last_X - 7 while x >= max(X, -7), skipping those right of the line.
struct SpriteColumns {
    int32_t x, count;
    uint32_t row_word;
};
inline SpriteColumns Clip_Sprite_Columns(const SpriteCacheEntry& e, int32_t line_pixels, SpriteColumns c,
                                         uint32_t column_words)
{
    const bool hflip = (e.Attr & 0x0800) != 0;
    const int32_t step = hflip ? -8 : 8;
    const int32_t end = hflip ? std::max(e.X, -7) : std::min(e.Last_X, line_pixels);
    for (; c.count > 0 && (hflip ? c.x >= line_pixels : c.x < -7); --c.count, c.x += step) c.row_word += column_words;
    // The columns left before x passes end.
    const int32_t in_range = hflip ? (c.x >= end ? ((c.x - end) >> 3) + 1 : 0) : (c.x < end ? (end - c.x + 7) >> 3 : 0);
    c.count = std::min(c.count, in_range);
    return c;
}

// The columns of a visible sprite on the line, from the VRAM word index of the first one's
// row. A column is Height_Code + 1 tiles of 8 rows, one tile after the other, and column j
// starts j columns after the sprite's tile; flipped, column j lies left of column j - 1. The
// form draws groups of Lanes::CELLS columns side by side, the leftmost in the first lanes;
// where the columns do not make whole groups, the first one is drawn alone.
template <class Lanes, bool Operators, bool HFlip>
inline void Draw_Sprite_Columns(SpriteColumns c, uint32_t column_words, uint32_t key_bits, bool high,
                                SpriteMeetings<Lanes>& met)
{
    constexpr uint32_t CELLS = Lanes::CELLS;
    constexpr int32_t STEP = HFlip ? -8 : 8;
    const RowSpread& spread = Row_Spreads[HFlip];
    uint32_t count = static_cast<uint32_t>(c.count);
    if (CELLS > 1 && count % CELLS != 0) {
        const uint32_t pattern = Fetch_Pattern_Words(c.row_word);
        if (pattern != 0)
            met.column |=
                Draw_Sprite_Keys<Operators>(c.x, Spread_Row(pattern, spread), Splat<EightCells>(key_bits), high);
        c.x += STEP;
        c.row_word += column_words;
        --count;
    }
    const typename Lanes::Cells group_key_bits = Splat<typename Lanes::Cells>(key_bits);
    int32_t left_x = HFlip ? c.x + STEP * static_cast<int32_t>(CELLS - 1) : c.x;
    for (uint32_t groups = count / CELLS; groups > 0; --groups) {
        uint32_t rows[CELLS];
        const RowSpread* spreads[CELLS];
        uint32_t any_pixel = 0;
        for (uint32_t j = 0; j < CELLS; ++j) {
            const uint32_t lanes = HFlip ? CELLS - 1 - j : j;  // where column j lies in the group
            rows[lanes] = Fetch_Pattern_Words(c.row_word + j * column_words);
            spreads[lanes] = &spread;
            any_pixel |= rows[lanes];
        }
        if (any_pixel != 0)
            met.columns |= Draw_Sprite_Keys<Operators>(left_x, Lanes::Spread_Rows(rows, spreads), group_key_bits, high);
        left_x += STEP * static_cast<int32_t>(CELLS);
        c.row_word += CELLS * column_words;
    }
}

// Operators: a shadow/highlight line and palette line 3; the other sprites draw alike in
// both modes.
template <class Lanes, bool Operators, bool InterlaceDouble>
inline void Draw_Sprite(const SpriteCacheEntry& e, uint32_t line, int32_t line_pixels, SpriteMeetings<Lanes>& met)
{
    constexpr uint32_t ROW_WORDS = InterlaceDouble ? 4 : 2;  // 8 x 16 cells: rows of 8 bytes
    const uint32_t column_words = e.Column_Rows * ROW_WORDS;
    SpriteColumns c = {e.First_Column_X, e.Columns, (e.Tile_Row + (((line ^ e.Row_Xor) + e.Row_Add) & 31)) * ROW_WORDS};
    // Most sprites lie wholly inside the line: then every column is drawn.
    if (e.X < -7 || e.Last_X >= line_pixels) [[unlikely]]
        c = Clip_Sprite_Columns(e, line_pixels, c, column_words);
    const bool high = (e.Attr & 0x8000) != 0;
    if (e.Attr & 0x0800)
        Draw_Sprite_Columns<Lanes, Operators, true>(c, column_words, e.Key_Bits, high, met);
    else
        Draw_Sprite_Columns<Lanes, Operators, false>(c, column_words, e.Key_Bits, high, met);
}

// The sprites selected for line Scan_Line (sprites.cpp), drawn in their order: the frontmost
// first. Shadow/highlight mode gives what the line's sprites need of the resolution:
// SPRITES_OPERATORS_OR_HIGH when one of them has palette line 3 or priority, else 0.
constexpr uint32_t SPRITES_OPERATORS_OR_HIGH = 1;
template <class Lanes, bool ShadowHighlight, bool InterlaceDouble> uint32_t Draw_Line_Sprites()
{
    const uint32_t line = Vdp_State.Scan_Line;
    const int32_t line_pixels = static_cast<int32_t>(Vdp_State.Line_Pixels);
    const uint32_t selected = Select_Line_Sprites();
    SpriteMeetings<Lanes> met;
    bool operators_or_high = false;
    for (uint32_t k = 0; k < selected; ++k) {
        const SpriteCacheEntry& e = Sprite_Cache[Visible_Sprites[k]];
        if (ShadowHighlight && e.Operators) [[unlikely]]
            Draw_Sprite<Lanes, true, InterlaceDouble>(e, line, line_pixels, met);
        else
            Draw_Sprite<Lanes, false, InterlaceDouble>(e, line, line_pixels, met);
        if constexpr (ShadowHighlight) operators_or_high |= e.Operators_Or_High;
    }
    if (met.Any_Met()) Vdp_State.Status |= VDP_STATUS_SPRITE_COLLISION;
    return operators_or_high ? SPRITES_OPERATORS_OR_HIGH : 0;
}

}  // namespace
