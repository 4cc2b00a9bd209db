// The sprite layer: a cache of the attribute table in link order, the per-line selection
// with the cell budget and the masking rule, and drawing into the line cells.
#include <algorithm>

#include "vdp/line_cells.h"
#include "vdp/vdp_internal.h"

SpriteCacheEntry Sprite_Cache[SPRITE_CACHE_ROOM];
uint32_t Sprite_Cache_Count;
uint8_t Visible_Sprites[SPRITE_CACHE_ROOM];
uint32_t Visible_Sprite_Count;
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

// One sprite column row over its 8 cells; true when an opaque pixel met an earlier sprite's.
// A pixel is hidden by a cell that already has a sprite pixel, and a low-priority one also by
// a high-priority plane pixel; hidden or drawn, the cell keeps CELL_SPRITE, so the frontmost
// sprite wins. In shadow/highlight mode palette line 3 colours 14 and 15 are the highlight
// and shadow operators, and a drawn pixel takes over the cell's shadow/highlight state
// (a high-priority one only the highlight).
template <bool ShadowHighlight>
inline bool Draw_Sprite_Cells(uint16_t* cell, EightCells pixels, uint32_t palette_base, bool high)
{
    const EightCells transparent = Where(pixels == 0);
    const EightCells old = Load_Cells(cell);
    const EightCells sprite = Flagged<13>(old);
    const EightCells covered = high ? sprite : sprite | Flagged<8>(old);
    EightCells blocked = transparent | covered;
    EightCells result = old | (covered & ~transparent & Splat(CELL_SPRITE));
    EightCells value = pixels | Splat(CELL_SPRITE | palette_base);
    if constexpr (ShadowHighlight) {
        if (palette_base == 0x30) {
            const EightCells highlight = Where(pixels == 14) & ~blocked;
            const EightCells shadow = Where(pixels == 15) & ~blocked;
            result |= (highlight & Splat(0x8080)) | (shadow & Splat(0x4040));
            blocked |= highlight | shadow;
        }
        value |= (old >> 8) & Splat(high ? 0x80 : 0xC0);
    }
    Store_Cells(cell, result ^ ((result ^ value) & ~blocked));
    return Any(sprite & ~transparent);
}

}  // namespace

template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Line_Sprites(uint16_t* picture)
{
    VdpState& s = Vdp_State;
    const int32_t line = static_cast<int32_t>(s.Scan_Line);
    const int32_t line_pixels = static_cast<int32_t>(s.Line_Pixels);
    for (uint32_t n = 0; n < Visible_Sprite_Count; ++n) {
        const SpriteCacheEntry& e = Sprite_Cache[Visible_Sprites[n]];
        const int32_t row = line - e.Y;
        const uint32_t palette_base = (e.Attr >> 9) & 0x30;
        const bool high = (e.Attr & 0x8000) != 0;
        const bool hflip = (e.Attr & 0x0800) != 0;
        uint32_t cr = static_cast<uint32_t>(row >> 3) & 3;
        uint32_t fy = static_cast<uint32_t>(row) & 7;
        if (e.Attr & 0x1000) {
            cr = (e.Height_Code - cr) & 3;
            fy = 7 - fy;
        }
        const uint32_t tile_step = e.Height_Code + 1u;
        const uint32_t first_tile = (e.Attr & 0x7FFu) + cr;
        const int32_t width = (e.Last_X - e.X + 1) / 8;
        for (int32_t j = 0; j < width; ++j) {
            const int32_t x = hflip ? e.Last_X - 7 - 8 * j : e.X + 8 * j;
            if (hflip) {
                if (x < std::max(e.X, -7)) break;
                if (x >= line_pixels) continue;
            } else {
                if (x >= std::min(e.Last_X, line_pixels)) break;
                if (x < -7) continue;
            }
            const uint32_t pattern =
                Fetch_Pattern_Row<InterlaceDouble>(first_tile + static_cast<uint32_t>(j) * tile_step, fy);
            if (pattern == 0) continue;
            if (Draw_Sprite_Cells<ShadowHighlight>(picture + x, Spread_Row(pattern, hflip), palette_base, high))
                s.Status |= VDP_STATUS_SPRITE_COLLISION;
        }
    }
}
template void Draw_Line_Sprites<false, false>(uint16_t*);
template void Draw_Line_Sprites<false, true>(uint16_t*);
template void Draw_Line_Sprites<true, false>(uint16_t*);
template void Draw_Line_Sprites<true, true>(uint16_t*);
