// The sprite layer: a cache of the attribute table in link order, the per-line selection
// with the cell budget and the masking rule, and drawing into the line cells.
#include <algorithm>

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
        number = a.size_link & 0x7F;
        if (number == 0) break;
    }
}

inline bool On_Line(const SpriteCacheEntry& e, int32_t line) { return e.Y <= line && line <= e.Last_Y; }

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

void Select_Line_Sprites()
{
    VdpState& s = Vdp_State;
    const int32_t line = static_cast<int32_t>(s.Scan_Line);
    const int32_t line_pixels = static_cast<int32_t>(s.Line_Pixels);
    const bool limited = (Sprite_Limit & 1) != 0;
    const uint32_t count = std::min<uint32_t>(Sprite_Cache_Count, SPRITE_CACHE_LIMIT);
    int32_t budget = static_cast<int32_t>(s.Cells_Per_Line);
    uint32_t selected = 0;
    bool first_on_line = true;
    for (uint32_t i = 0; i < count; ++i) {
        const SpriteCacheEntry& e = Sprite_Cache[i];
        if (!On_Line(e, line)) continue;
        // From the second sprite on the line, X position 0 masks everything after it.
        if (!first_on_line && e.X == -128) break;
        first_on_line = false;
        if (e.X < line_pixels && e.Last_X >= 0) Visible_Sprites[selected++] = static_cast<uint8_t>(i);
        if (!limited) continue;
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
}

namespace {

// What a sprite's palette and priority bits (Attr >> 13) make of the cells it draws.
struct alignas(64) SpriteLanes {  // a power-of-two stride indexes with one shift
    EightCells bits;              // CELL_SPRITE and the palette line
    EightCells cover;             // the cell flags that hide the sprite: CELL_SPRITE, and for a
                                  // low-priority sprite CELL_PRIORITY too
    EightCells bank;              // the shadow/highlight flags a drawn pixel takes over from the cell
};
struct SpriteLaneTable {
    SpriteLanes by_bits[8];
};
constexpr SpriteLaneTable Make_Sprite_Lanes()
{
    SpriteLaneTable t{};
    for (uint32_t i = 0; i < 8; ++i) {
        const bool high = (i & 4) != 0;
        t.by_bits[i] = {Splat(CELL_SPRITE | (i & 3) << 4), Splat(CELL_SPRITE | (high ? 0 : CELL_PRIORITY)),
                        Splat(high ? 0x80 : 0xC0)};
    }
    return t;
}
inline constexpr SpriteLaneTable Sprite_Lanes = Make_Sprite_Lanes();

// One sprite column row over its 8 cells; gives the lanes where an opaque pixel met an
// earlier sprite's. A pixel is hidden by a cell that already has a sprite pixel, and a
// low-priority one also by a high-priority plane pixel; hidden or drawn, the cell keeps
// CELL_SPRITE, so the frontmost sprite wins. In shadow/highlight mode a drawn pixel takes
// over the cell's shadow/highlight state (a high-priority one only the highlight), and with
// operators (palette line 3) colours 14 and 15 are the highlight and shadow operators.
template <bool ShadowHighlight>
inline EightCells Draw_Sprite_Cells(uint16_t* cell, EightCells pixels, const SpriteLanes& sprite_lanes, bool operators)
{
    const EightCells transparent = Where(pixels == 0);
    const EightCells old = Load_Cells(cell);
    const EightCells drawn = Where((old & sprite_lanes.cover) == 0) & ~transparent;
    EightCells value = pixels | sprite_lanes.bits;
    if constexpr (ShadowHighlight) {
        value |= (old >> 8) & sprite_lanes.bank;
        if (operators) {
            // An operator pixel ORs its flags into the cell instead of drawing.
            const EightCells highlight = Where(pixels == 14), shadow = Where(pixels == 15);
            value = (value & ~(highlight | shadow)) | ((old | Splat(0x8080)) & highlight) |
                    ((old | Splat(0x4040)) & shadow);
        }
    }
    // A covered pixel only marks the cell; a transparent one leaves it alone.
    const EightCells marked = old | (Splat(CELL_SPRITE) & ~transparent);
    Store_Cells(cell, marked ^ ((marked ^ value) & drawn));
    return old & Splat(CELL_SPRITE) & ~transparent;
}

// The columns of one sprite on the line, from the row address of column 0. Plain columns
// run left to right from X while x < min(Last_X, line width), skipping those left of -7;
// flipped ones right to left from Last_X - 7 while x >= max(X, -7), skipping those right of
// the line. Gives the lanes where the sprite met an earlier one.
template <bool ShadowHighlight, bool HFlip>
inline EightCells Draw_Sprite_Columns(uint16_t* picture, const SpriteCacheEntry& e, int32_t line_pixels,
                                      uint32_t address, uint32_t column_bytes)
{
    const int32_t first_x = e.X, last_x = e.Last_X;
    int32_t columns = (last_x - first_x + 1) >> 3;  // a span below 8 pixels draws nothing either way
    int32_t x = HFlip ? last_x - 7 : first_x;
    const int32_t step = HFlip ? -8 : 8;
    // Most sprites lie wholly inside the line: then every column is drawn.
    if (first_x < -7 || last_x >= line_pixels) {
        const int32_t end = HFlip ? std::max(first_x, -7) : std::min(last_x, line_pixels);
        for (; columns > 0 && (HFlip ? x >= line_pixels : x < -7); --columns, x += step) address += column_bytes;
        // The columns left before x passes end.
        const int32_t in_range = HFlip ? (x >= end ? ((x - end) >> 3) + 1 : 0) : (x < end ? (end - x + 7) >> 3 : 0);
        columns = std::min(columns, in_range);
    }
    const SpriteLanes& lanes = Sprite_Lanes.by_bits[e.Attr >> 13];
    const bool operators = ((e.Attr >> 13) & 3) == 3;
    EightCells met = {};
    for (uint16_t* cell = picture + x; columns > 0; --columns, cell += step, address += column_bytes) {
        const uint32_t pattern = Fetch_Pattern_Row(address);
        if (pattern != 0) met |= Draw_Sprite_Cells<ShadowHighlight>(cell, Spread_Row(pattern, HFlip), lanes, operators);
    }
    return met;
}

}  // namespace

template <bool ShadowHighlight, bool InterlaceDouble> void Draw_Line_Sprites(uint16_t* picture)
{
    VdpState& s = Vdp_State;
    const int32_t line = static_cast<int32_t>(s.Scan_Line);
    const int32_t line_pixels = static_cast<int32_t>(s.Line_Pixels);
    constexpr uint32_t TILE_BYTES = InterlaceDouble ? 64 : 32;
    EightCells met = {};  // collisions of the whole line; the status bit is set once
    const uint32_t count = Visible_Sprite_Count;
    for (uint32_t n = 0; n < count; ++n) {
        const SpriteCacheEntry& e = Sprite_Cache[Visible_Sprites[n]];
        const auto row = static_cast<uint32_t>(line - e.Y);
        uint32_t cr = (row >> 3) & 3;
        uint32_t fy = row & 7;
        if (e.Attr & 0x1000) {
            cr = (e.Height_Code - cr) & 3;
            fy ^= 7;
        }
        // Column j's row: tile + j x (height in cells) + cr, at row fy.
        const uint32_t column_bytes = (e.Height_Code + 1u) * TILE_BYTES;
        const uint32_t address = ((e.Attr & 0x7FFu) + cr) * TILE_BYTES + fy * (TILE_BYTES / 8);
        if (e.Attr & 0x0800)
            met |= Draw_Sprite_Columns<ShadowHighlight, true>(picture, e, line_pixels, address, column_bytes);
        else
            met |= Draw_Sprite_Columns<ShadowHighlight, false>(picture, e, line_pixels, address, column_bytes);
    }
    if (Any(met)) s.Status |= VDP_STATUS_SPRITE_COLLISION;
}
template void Draw_Line_Sprites<false, false>(uint16_t*);
template void Draw_Line_Sprites<false, true>(uint16_t*);
template void Draw_Line_Sprites<true, false>(uint16_t*);
template void Draw_Line_Sprites<true, true>(uint16_t*);
