// The line renderer's scroll planes and window, and Draw_Genesis_Line. Every layer writes
// 16-bit line cells (palette index in the low byte, flags in the high byte) into the line
// of Screen_Buffer itself; the priority flags in the cells decide what overwrites what, so
// the layers are plain passes and the line is converted to host pixels once at the end.
#include "vdp/vdp_internal.h"

namespace {

// The 8 pixels of one pattern row, pixel 0 in bits 28-31. The row address wraps in VRAM.
template <bool InterlaceDouble>
inline uint32_t Fetch_Pattern_Row(uint32_t tile, uint32_t row)
{
    const uint32_t address = InterlaceDouble ? tile * 64 + row * 8 : tile * 32 + row * 4;
    const uint32_t word = (address >> 1) & 0x7FFE;
    return (static_cast<uint32_t>(Vram[word]) << 16) | Vram[word + 1];
}

// Reverses the nibble order, for a horizontal flip.
inline uint32_t Flip_Pattern_Row(uint32_t p)
{
    p = (p >> 16) | (p << 16);
    p = ((p >> 8) & 0x00FF00FF) | ((p & 0x00FF00FF) << 8);
    p = ((p >> 4) & 0x0F0F0F0F) | ((p & 0x0F0F0F0F) << 4);
    return p;
}

inline uint32_t Pixel(uint32_t row, int i) { return (row >> (28 - 4 * i)) & 0xF; }

struct NameEntry {
    uint32_t tile, palette_base, row_pixels;
    bool priority;
};

// Decodes a name-table entry and fetches its row fy (before any vertical flip).
template <bool InterlaceDouble>
inline NameEntry Decode_Entry(uint16_t entry, uint32_t fy)
{
    NameEntry e;
    e.tile = entry & 0x7FF;
    e.palette_base = (entry >> 9) & 0x30;
    e.priority = (entry & 0x8000) != 0;
    const uint32_t row = (entry & 0x1000) ? 7 - fy : fy;
    uint32_t pattern = Fetch_Pattern_Row<InterlaceDouble>(e.tile, row);
    if (entry & 0x0800) pattern = Flip_Pattern_Row(pattern);
    e.row_pixels = pattern;
    return e;
}

inline uint16_t Vram_Word_At(uint32_t byte_address) { return Vram[(byte_address & 0xFFFF) >> 1]; }

struct VerticalPosition {
    uint32_t row, fy;
};

template <bool InterlaceDouble>
inline VerticalPosition Vertical_From(uint32_t line, uint16_t vscroll, uint32_t v_mask)
{
    const uint32_t vs = line + (InterlaceDouble ? static_cast<uint32_t>(vscroll >> 1) : vscroll);
    return {(vs >> 3) & v_mask, vs & 7};
}

// Plane B: always drawn first, so it sets every cell it covers.
template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Plane_B(uint16_t* line_start, uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4 + 2);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    uint32_t column = col0 & s.Scroll_H_Mask;
    uint16_t* cell = line_start + (hs & 7);
    const bool column_mode = (s.Registers[11] & 4) != 0;
    VerticalPosition v = Vertical_From<InterlaceDouble>(line, Vsram[1], s.Scroll_V_Mask);
    int32_t c = static_cast<int32_t>(col0 & 1) - 2;
    for (uint32_t k = 0; k <= s.Cells_Per_Line; ++k, ++c, cell += 8) {
        if (k > 0 && column_mode && (c & 1) == 0 && c >= 0 && c <= 0x7E)
            v = Vertical_From<InterlaceDouble>(line, Vsram[(c + 1) & 0x3F], s.Scroll_V_Mask);
        const uint16_t entry = Vram_Word_At(s.Scroll_B_Base + ((v.row << s.Scroll_Shift) + column) * 2);
        column = (column + 1) & s.Scroll_H_Mask;
        const NameEntry e = Decode_Entry<InterlaceDouble>(entry, v.fy);
        // Transparent cells of a low-priority entry start as the shadowed backdrop.
        const uint16_t transparent = (ShadowHighlight && !e.priority) ? 0x4040 : 0;
        if (e.row_pixels == 0) {
            for (int i = 0; i < 8; ++i) cell[i] = transparent;
            continue;
        }
        const uint16_t base = static_cast<uint16_t>(e.palette_base | (e.priority ? CELL_PRIORITY : 0) | transparent);
        for (int i = 0; i < 8; ++i) {
            const uint32_t p = Pixel(e.row_pixels, i);
            cell[i] = p ? static_cast<uint16_t>(base + p) : transparent;
        }
    }
}

// Plane A and window pixel rules: a low-priority pixel never covers a high-priority cell;
// a high-priority one covers anything (and in shadow/highlight mode unshadows its 8 cells).
template <bool ShadowHighlight>
inline void Write_Over_Cells(uint16_t* cell, const NameEntry& e, int pixel_count)
{
    if (ShadowHighlight && e.priority)
        for (int i = 0; i < 8; ++i) cell[i] &= static_cast<uint16_t>(~0x4040);
    if (e.row_pixels == 0) return;
    if (e.priority) {
        for (int i = 0; i < pixel_count; ++i) {
            const uint32_t p = Pixel(e.row_pixels, i);
            if (p) cell[i] = static_cast<uint16_t>(CELL_PRIORITY | e.palette_base | p);
        }
        return;
    }
    for (int i = 0; i < pixel_count; ++i) {
        const uint32_t p = Pixel(e.row_pixels, i);
        const uint16_t old = cell[i];
        if (p && !(old & CELL_PRIORITY)) {
            const uint32_t shadow = ShadowHighlight ? (old >> 8) & 0x40 : 0;
            cell[i] = static_cast<uint16_t>((old & 0xFF00) | (e.palette_base + p + shadow));
        }
    }
}

template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Plane_A(uint16_t* line_start, uint32_t line, uint32_t first_cell, uint32_t cell_count)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    const uint32_t fine = hs & 7;
    uint32_t column = (col0 + first_cell) & s.Scroll_H_Mask;
    uint16_t* cell = line_start + fine + 8 * first_cell;
    const bool column_mode = (s.Registers[11] & 4) != 0;
    int32_t c = static_cast<int32_t>(first_cell + (col0 & 1)) - 2;
    VerticalPosition v = Vertical_From<InterlaceDouble>(
        line, Vsram[c >= 0 ? (static_cast<uint32_t>(c) & s.V_Scroll_Mode & 0x3F) : 0], s.Scroll_V_Mask);
    // n whole cells, then the part of one more that reaches the end of the range.
    for (uint32_t k = 0; k <= cell_count; ++k, ++c, cell += 8) {
        if (k > 0 && column_mode && (c & 1) == 0 && c >= 0 && c <= 0x7E)
            v = Vertical_From<InterlaceDouble>(line, Vsram[c & 0x3F], s.Scroll_V_Mask);
        const uint16_t entry = Vram_Word_At(s.Scroll_A_Base + ((v.row << s.Scroll_Shift) + column) * 2);
        column = (column + 1) & s.Scroll_H_Mask;
        const NameEntry e = Decode_Entry<InterlaceDouble>(entry, v.fy);
        const int pixels = (k < cell_count || fine == 0) ? 8 : static_cast<int>(8 - fine);
        Write_Over_Cells<ShadowHighlight>(cell, e, pixels);
    }
}

template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Window(uint16_t* line_start, uint32_t line, uint32_t first_cell, uint32_t cell_count)
{
    const VdpState& s = Vdp_State;
    // The row start can point past VRAM's end (register 3 and the row width): wrap at 64 KB.
    const uint32_t row_base = s.Window_Base + ((line >> 3) << s.Window_Row_Shift) * 2;
    uint16_t* cell = line_start + 8 + 8 * first_cell;
    for (uint32_t i = 0; i < cell_count; ++i, cell += 8) {
        const uint16_t entry = Vram_Word_At(row_base + (first_cell + i) * 2);
        Write_Over_Cells<ShadowHighlight>(cell, Decode_Entry<InterlaceDouble>(entry, line & 7), 8);
    }
}

template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Plane_A_And_Window(uint16_t* line_start, uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint32_t cells = s.Cells_Per_Line;
    const bool below = (line >> 3) >= s.Window_V;
    const bool down = (s.Registers[18] & 0x80) != 0;
    if (below == down) {
        Draw_Window<ShadowHighlight, InterlaceDouble>(line_start, line, 0, cells);
        return;
    }
    const uint32_t w = s.Window_H;
    if (s.Registers[17] & 0x80) {
        if (w > 0) Draw_Plane_A<ShadowHighlight, InterlaceDouble>(line_start, line, 0, w);
        if (w < cells) Draw_Window<ShadowHighlight, InterlaceDouble>(line_start, line, w, cells - w);
    } else {
        if (w < cells) Draw_Plane_A<ShadowHighlight, InterlaceDouble>(line_start, line, w, cells - w);
        if (w > 0) Draw_Window<ShadowHighlight, InterlaceDouble>(line_start, line, 0, w);
    }
}

}  // namespace

template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Line_Layers(uint16_t* line_start)
{
    const uint32_t line = Vdp_State.Scan_Line;
    Draw_Plane_B<ShadowHighlight, InterlaceDouble>(line_start, line);
    Draw_Plane_A_And_Window<ShadowHighlight, InterlaceDouble>(line_start, line);
    Select_Line_Sprites();
    Draw_Line_Sprites<ShadowHighlight, InterlaceDouble>(line_start + SCREEN_PICTURE_START);
}
template void Draw_Line_Layers<false, false>(uint16_t*);
template void Draw_Line_Layers<false, true>(uint16_t*);
template void Draw_Line_Layers<true, false>(uint16_t*);
template void Draw_Line_Layers<true, true>(uint16_t*);

void Blank_Line_Cells(uint16_t* line_start)
{
    const uint16_t backdrop = Vdp_Shadow_Highlight() ? 0x4040 : 0;
    for (int i = 0; i < 320; ++i) line_start[SCREEN_PICTURE_START + i] = backdrop;
}

void Draw_Genesis_Line()
{
    uint16_t* line_start = Current_Line_Start();
    if (!line_start) return;
    if (!Vdp_Display_Enabled()) {
        Blank_Line_Cells(line_start);
    } else {
        const bool interlace_double = Vdp_Interlace_Double();
        Update_Sprite_Cache(interlace_double);
        switch ((Vdp_State.Registers[12] >> 2) & 3) {
        case 0: Draw_Line_Layers<false, false>(line_start); break;
        case 1: Draw_Line_Layers<false, true>(line_start); break;
        case 2: Draw_Line_Layers<true, false>(line_start); break;
        default: Draw_Line_Layers<true, true>(line_start); break;
        }
    }
    if (Vdp_State.Cram_Dirty) Refresh_Vdp_Palette();
    Convert_Line_Cells(line_start);
}
