// The sprites: a cache of the attribute table in link order, and the per-line selection with
// the cell budget and the masking rule, for the renderer that draws them (sprite_layer.h).
#include <algorithm>
#include <cstdint>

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
    const bool high = (e.Attr & 0x8000) != 0;
    e.Operators = (e.Attr & 0x6000) == 0x6000;
    e.Operators_Or_High = e.Operators || high;
    e.Key_Bits = static_cast<uint16_t>(RANK_SPRITE | (high ? RANK_HIGH : 0) | ((e.Attr >> 13) & 3) << 4);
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

inline bool On_Line(const SpriteCacheEntry& e, int32_t line) { return e.Y <= line && line <= e.Last_Y; }

}  // namespace

uint32_t Select_Line_Sprites()
{
    VdpState& s = Vdp_State;
    const int32_t line = static_cast<int32_t>(s.Scan_Line);
    const int32_t line_pixels = static_cast<int32_t>(s.Line_Pixels);
    const uint32_t count = std::min<uint32_t>(Sprite_Cache_Count, SPRITE_CACHE_LIMIT);
    // Without the limit the budget never runs out: 80 sprites take at most 320 cells.
    int32_t budget = (Sprite_Limit & 1) ? static_cast<int32_t>(s.Cells_Per_Line) : INT32_MAX;
    uint32_t selected = 0;
    bool first_on_line = true;
    for (uint32_t i = 0; i < count; ++i) {
        const SpriteCacheEntry& e = Sprite_Cache[i];
        if (!On_Line(e, line)) continue;
        // From the second sprite on the line, X position 0 masks everything after it.
        if (!first_on_line && e.X == -128) break;
        first_on_line = false;
        if (e.X < line_pixels && e.Last_X >= 0) Visible_Sprites[selected++] = static_cast<uint8_t>(i);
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
    return selected;
}
