// The sprites: a cache of the attribute table in link order, the per-line selection with the
// cell budget and the masking rule, and drawing into the line's sprite layer.
#include <algorithm>
#include <cstdint>

#include "vdp/line_cells.h"
#include "vdp/vdp_internal.h"

int Sprite_Limit = 1;

namespace {

struct SpriteAttributes {
    uint16_t y_word, size_link, attr, x_word;
};

SpriteAttributes Read_Sprite(uint32_t number)
{
    const uint32_t word = ((Vdp_State.Sprite_Table_Base + number * 8) & 0xFFFF) >> 1;
    return {Vram[word], Vram[(word + 1) & 0x7FFF], Vram[(word + 2) & 0x7FFF], Vram[(word + 3) & 0x7FFF]};
}

// The drawing fields of an entry, from its X, Y, extents and attributes.
void Derive_Drawing(SpriteCacheEntry& e)
{
    const bool vflip = (e.Attr & 0x1000) != 0;
    e.Column_Rows = static_cast<uint8_t>(8 * e.Height_Code + 8);
    e.Row_Xor = vflip ? ~0u : 0;
    e.Row_Add = vflip ? static_cast<uint32_t>(e.Column_Rows + e.Y) : 0u - static_cast<uint32_t>(e.Y);
    e.Tile_Row = static_cast<uint16_t>((e.Attr & 0x7FF) * 8);
    e.Columns = static_cast<uint8_t>((e.Last_X - e.X + 1) >> 3);
    e.First_Column_X = (e.Attr & 0x0800) ? e.Last_X - 7 : e.X;
}

void Rebuild_Full(bool halve_y)
{
    uint32_t number = 0;
    uint32_t count = 0;
    while (count < SPRITE_CACHE_LIMIT) {
        const SpriteAttributes a = Read_Sprite(number);
        SpriteCacheEntry& e = Sprite_Cache[count++];
        const uint32_t size = a.size_link >> 8;
        e.X = static_cast<int32_t>(a.x_word & 0x1FF) - 128;
        e.Y = static_cast<int32_t>((halve_y ? a.y_word >> 1 : a.y_word) & 0x1FF) - 128;
        e.Width = static_cast<uint8_t>(((size >> 2) & 3) + 1);
        e.Height_Code = static_cast<uint8_t>(size & 3);
        e.Last_X = e.X + 8 * e.Width - 1;
        e.Last_Y = e.Y + 8 * e.Height_Code + 7;
        e.Attr = a.attr;
        Derive_Drawing(e);
        number = a.size_link & 0x7F;
        if (number == 0) break;
    }
    Sprite_Cache_Count = count;
}

// Only the table address moved: X, the width's extent and the attributes follow the new
// table; Y, the heights and the count stay from the last full rebuild.
void Rebuild_Partial()
{
    uint32_t number = 0;
    for (uint32_t count = 0; count < SPRITE_CACHE_LIMIT; ++count) {
        const SpriteAttributes a = Read_Sprite(number);
        SpriteCacheEntry& e = Sprite_Cache[count];
        const int32_t width = static_cast<int32_t>(((a.size_link >> 10) & 3) + 1);
        e.X = static_cast<int32_t>(a.x_word & 0x1FF) - 128;
        e.Last_X = e.X + 8 * width - 1;
        e.Attr = a.attr;
        Derive_Drawing(e);
        number = a.size_link & 0x7F;
        if (number == 0) break;
    }
}

}  // namespace

void Update_Sprite_Cache(bool halve_y)
{
    switch (Vdp_State.Vram_Dirty & 3) {
        case 0: break;
        case 2: Rebuild_Partial(); break;
        default: Rebuild_Full(halve_y); break;
    }
    Vdp_State.Vram_Dirty = 0;
}

namespace {

// What a sprite's palette and priority bits (Attr >> 13) make of the pixels it draws.
struct alignas(32) SpriteLanes {
    EightCells key;  // the key bits of an opaque pixel: rank and palette line x 16
    bool high;
};
struct SpriteLaneTable {
    SpriteLanes by_bits[8];
};
constexpr SpriteLaneTable Make_Sprite_Lanes()
{
    SpriteLaneTable t{};
    for (uint32_t i = 0; i < 8; ++i) {
        const bool high = (i & 4) != 0;
        t.by_bits[i] = {Splat(RANK_SPRITE | (high ? RANK_HIGH : 0) | (i & 3) << 4), high};
    }
    return t;
}
inline constexpr SpriteLaneTable Sprite_Lanes = Make_Sprite_Lanes();

// One sprite column row over 8 pixels of the sprite layer, at picture x; gives the lanes
// where an opaque pixel met an earlier sprite's. The frontmost sprite is drawn first and the
// first opaque pixel takes a lane for good, visible or not: which layer shows is left to the
// keys' ranks. In shadow/highlight mode the operators (colours 14 and 15 of palette line 3)
// take no lane: they add their bank to it, except a low-priority one over a high-priority
// plane pixel, which is hidden and takes the lane like any hidden sprite pixel.
template <bool Operators> inline EightCells Draw_Sprite_Keys(int32_t x, EightCells pixels, const SpriteLanes& lanes)
{
    const uint32_t i = static_cast<uint32_t>(SCREEN_PICTURE_START + x);
    uint16_t* key = Layer_Lines.sprites + i;
    const EightCells old = Load_Cells(key);
    const EightCells opaque = ~Where(pixels == 0);
    const EightCells free = Where((old & Splat(RANK_SPRITE)) == 0);
    EightCells taken = free & opaque;
    EightCells added = {};
    if constexpr (Operators) {
        const EightCells highlight = Where(pixels == 14), shadow = Where(pixels == 15);
        EightCells applied = (highlight | shadow) & free;
        if (!lanes.high) {
            const EightCells plane = Load_Cells(Layer_Lines.plane_b + i) | Load_Cells(Layer_Lines.plane_a + i);
            applied &= Where((plane & Splat(RANK_HIGH)) == 0);
        }
        taken &= ~applied;
        added = applied & ((highlight & Splat(0x80)) | (shadow & Splat(0x40)));
    }
    Store_Cells(key, old | ((pixels | lanes.key) & taken) | added);
    return ~free & opaque;
}

// The columns a sprite reaching past either end of the line draws: plain ones run left to
// right from X while x < min(Last_X, line width), skipping those left of -7; flipped ones
// right to left from Last_X - 7 while x >= max(X, -7), skipping those right of the line.
struct SpriteColumns {
    int32_t x, count;
    uint32_t row_word;
};
[[gnu::noinline]] SpriteColumns Clip_Sprite_Columns(const SpriteCacheEntry& e, int32_t line_pixels, SpriteColumns c,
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
// starts j columns after the sprite's tile. Gives the lanes where the sprite met an earlier one.
template <bool Operators, bool HFlip>
inline void Draw_Sprite_Columns(SpriteColumns c, uint32_t column_words, const SpriteLanes& lanes, EightCells& met)
{
    for (; c.count > 0; --c.count, c.x += HFlip ? -8 : 8, c.row_word += column_words) {
        const uint32_t pattern = Fetch_Pattern_Words(c.row_word);
        if (pattern != 0) met |= Draw_Sprite_Keys<Operators>(c.x, Spread_Row(pattern, HFlip), lanes);
    }
}

// Operators: a shadow/highlight line and palette line 3; the other sprites draw alike in
// both modes.
template <bool Operators, bool InterlaceDouble>
inline void Draw_Sprite(const SpriteCacheEntry& e, uint32_t line, int32_t line_pixels, EightCells& met)
{
    constexpr uint32_t ROW_WORDS = InterlaceDouble ? 4 : 2;  // 8 x 16 cells: rows of 8 bytes
    const uint32_t column_words = e.Column_Rows * ROW_WORDS;
    SpriteColumns c = {e.First_Column_X, e.Columns, (e.Tile_Row + (((line ^ e.Row_Xor) + e.Row_Add) & 31)) * ROW_WORDS};
    // Most sprites lie wholly inside the line: then every column is drawn.
    if (e.X < -7 || e.Last_X >= line_pixels) [[unlikely]]
        c = Clip_Sprite_Columns(e, line_pixels, c, column_words);
    const SpriteLanes& lanes = Sprite_Lanes.by_bits[e.Attr >> 13];
    if (e.Attr & 0x0800)
        Draw_Sprite_Columns<Operators, true>(c, column_words, lanes, met);
    else
        Draw_Sprite_Columns<Operators, false>(c, column_words, lanes, met);
}

inline bool On_Line(const SpriteCacheEntry& e, int32_t line) { return e.Y <= line && line <= e.Last_Y; }

}  // namespace

// The selection for line Scan_Line, in cache order (Visible_Sprites and its count, the cell
// budget and the overflow flag), and each visible sprite drawn as it is taken: the
// frontmost first.
template <bool ShadowHighlight, bool InterlaceDouble> uint32_t Draw_Line_Sprites()
{
    VdpState& s = Vdp_State;
    const int32_t line = static_cast<int32_t>(s.Scan_Line);
    const int32_t line_pixels = static_cast<int32_t>(s.Line_Pixels);
    const uint32_t count = std::min<uint32_t>(Sprite_Cache_Count, SPRITE_CACHE_LIMIT);
    // Without the limit the budget never runs out: 80 sprites take at most 320 cells.
    int32_t budget = (Sprite_Limit & 1) ? static_cast<int32_t>(s.Cells_Per_Line) : INT32_MAX;
    uint32_t selected = 0;
    bool first_on_line = true;
    EightCells met = {};             // collisions of the whole line; the status bit is set once
    uint32_t operators_or_high = 0;  // palette line 3 and priority bits of the drawn sprites
    for (uint32_t i = 0; i < count; ++i) {
        const SpriteCacheEntry& e = Sprite_Cache[i];
        if (!On_Line(e, line)) continue;
        // From the second sprite on the line, X position 0 masks everything after it.
        if (!first_on_line && e.X == -128) break;
        first_on_line = false;
        if (e.X < line_pixels && e.Last_X >= 0) {
            Visible_Sprites[selected++] = static_cast<uint8_t>(i);
            if (ShadowHighlight && (e.Attr & 0x6000) == 0x6000) [[unlikely]]
                Draw_Sprite<true, InterlaceDouble>(e, static_cast<uint32_t>(line), line_pixels, met);
            else
                Draw_Sprite<false, InterlaceDouble>(e, static_cast<uint32_t>(line), line_pixels, met);
            // Bit 15 the priority, bit 14 set with bit 13: palette line 3.
            if constexpr (ShadowHighlight) operators_or_high |= e.Attr & (e.Attr << 1 | 0x8000u);
        }
        budget -= e.Width;
        if (budget <= 0) {
            for (uint32_t j = i + 1; j < count; ++j) {
                if (On_Line(Sprite_Cache[j], line)) {
                    s.Status |= VDP_STATUS_SPRITE_OVERFLOW;
                    break;
                }
            }
            break;
        }
    }
    Visible_Sprite_Count = selected;
    if (Any(met)) s.Status |= VDP_STATUS_SPRITE_COLLISION;
    return (operators_or_high & 0xC000) ? SPRITES_OPERATORS_OR_HIGH : 0;
}
template uint32_t Draw_Line_Sprites<false, false>();
template uint32_t Draw_Line_Sprites<false, true>();
template uint32_t Draw_Line_Sprites<true, false>();
template uint32_t Draw_Line_Sprites<true, true>();
