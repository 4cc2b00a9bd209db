// The line renderer's scroll planes and window, over a lane form (line_cells.h). Each plane
// writes the keys of its pixels into its own layer line (vdp_internal.h); the keys are ranked
// so that the largest one of a pixel is the one shown, so the layers need not look at each
// other and the line is resolved once at the end (line_layers.h).
//
// A lane form Lanes gives its vector type Cells of Lanes::CELLS cells side by side, and two
// ways of filling one: Lanes::Spread_Rows(rows, spreads), the pixels of CELLS fetched rows each
// spread its own way, and Lanes::Join_Cells(parts), CELLS 8-lane vectors. The rest is common.
#pragma once

#include "vdp/line_cells.h"

namespace {

struct VerticalPosition {
    uint32_t row, fy;
};

template <bool InterlaceDouble> inline VerticalPosition Vertical_From(uint32_t line, uint16_t vscroll, uint32_t v_mask)
{
    const uint32_t vs = line + (InterlaceDouble ? static_cast<uint32_t>(vscroll >> 1) : vscroll);
    return {(vs >> 3) & v_mask, vs & 7};
}

inline uint16_t Vram_Word_At(uint32_t byte_address) { return Vram[(byte_address & 0xFFFF) >> 1]; }

// VRAM word index of a name-table row; a column is added and the sum wrapped in VRAM.
inline uint32_t Name_Row(uint32_t table_base, uint32_t row, uint32_t shift)
{
    return (table_base >> 1) + (row << shift);
}
inline uint32_t Name_Entry(uint32_t row_word, uint32_t column) { return Vram[(row_word + column) & 0x7FFF]; }

// What a name-table entry's flip, palette and priority bits (entry >> 11) make of its cells:
// lanes ready to combine with the pixels, for each mode, and how its row is spread.
struct alignas(128) EntryLanes {  // a power-of-two stride indexes with one shift
    EightCells plane_b;           // an opaque plane B pixel's key bits: rank, palette line x 16, flag
    EightCells plane_a;           // the same for plane A and the window
    RowSpread spread;
};
struct EntryLaneTable {
    EntryLanes by_bits[32];
};
constexpr EntryLaneTable Make_Entry_Lanes(bool shadow_highlight)
{
    EntryLaneTable t{};
    for (uint32_t i = 0; i < 32; ++i) {
        const bool high = (i & 16) != 0;
        // Only shadow/highlight mode looks at which entries cover a pixel.
        const uint32_t flag = (shadow_highlight && !high) ? KEY_LOW_ENTRY : 0;
        const uint32_t bits = ((i >> 2) & 3) << 4 | flag | (high ? RANK_HIGH : 0);
        t.by_bits[i] = {Splat<EightCells>(bits | RANK_PLANE_B), Splat<EightCells>(bits | RANK_PLANE_A),
                        Row_Spreads[i & 1]};
    }
    return t;
}
template <bool ShadowHighlight> inline constexpr EntryLaneTable Entry_Lanes = Make_Entry_Lanes(ShadowHighlight);

// The keys of a plane's pixels: an opaque pixel's colour with its entry's bits, a transparent
// one only the entry's low-entry flag (shadow/highlight mode; without it the flag is never set).
template <bool ShadowHighlight, class Cells> inline Cells Plane_Keys(Cells pixels, Cells opaque_bits)
{
    const Cells transparent = Where_Equal(pixels, 0);
    return (pixels | opaque_bits) & ~(ShadowHighlight ? transparent & Splat<Cells>(~KEY_LOW_ENTRY) : transparent);
}

// A plane's cells on a line are drawn in two steps. First the name-table entries of the run
// are turned, eight at a time, into the VRAM word index of each cell's pattern row and the
// offset of its entry lanes; then each cell's row is fetched, spread and written as keys into
// the plane's layer. Up to 41 cells (Cells_Per_Line + 1), in whole groups of eight.
constexpr uint32_t RUN_ROOM = 48;
struct CellRun {
    alignas(16) uint16_t pattern_word[RUN_ROOM];  // word index of the cell's pattern row
    alignas(16) uint16_t lanes_offset[RUN_ROOM];  // byte offset of its EntryLanes: (entry >> 11) x 128
};
static_assert(sizeof(EntryLanes) == 128);

template <bool ShadowHighlight> inline const EntryLanes& Lanes_At(const CellRun& run, uint32_t k)
{
    return *reinterpret_cast<const EntryLanes*>(reinterpret_cast<const char*>(Entry_Lanes<ShadowHighlight>.by_bits) +
                                                run.lanes_offset[k]);
}

// The pattern row of eight entries at the fine row fy (interlace double: rows of 8 bytes in
// 64-byte tiles). The vertical flip reads row 7 - fy, an exclusive or of the row offset.
template <bool InterlaceDouble> inline EightCells Pattern_Words(EightCells entries, EightCells row_offset)
{
    constexpr uint32_t TILE_SHIFT = InterlaceDouble ? 5 : 4;
    constexpr uint32_t FLIPPED_ROWS = InterlaceDouble ? 28 : 14;
    constexpr uint32_t TILE_MASK = InterlaceDouble ? 0x7FE0 : 0x7FF0;
    const EightCells tile_rows = ((entries << TILE_SHIFT) & Splat<EightCells>(TILE_MASK)) | row_offset;
    const EightCells vflip = (EightCells)((EightMasks)(entries << 3) >> 15);
    return tile_rows ^ (vflip & Splat<EightCells>(FLIPPED_ROWS));
}
template <bool InterlaceDouble> inline uint32_t Row_Offset(uint32_t fy) { return fy * (InterlaceDouble ? 4 : 2); }

inline void Store_Run_Group(CellRun& run, uint32_t k, EightCells pattern_words, EightCells entries)
{
    Store(&run.pattern_word[k], pattern_words);
    Store(&run.lanes_offset[k], (entries & Splat<EightCells>(0xF800)) >> 4);
}

// count entries of one name-table row from column on, the column wrapping at h_mask and the
// entry address at the end of VRAM, all at the fine row fy.
template <bool InterlaceDouble>
void Fetch_Run(CellRun& run, uint32_t row_word, uint32_t column, uint32_t h_mask, uint32_t count, uint32_t fy)
{
    const EightCells row_offset = Splat<EightCells>(Row_Offset<InterlaceDouble>(fy));
    for (uint32_t k = 0; k < count; k += 8) {
        EightCells entries;
        const uint32_t word = (row_word + column) & 0x7FFF;
        if (column + 8 <= h_mask + 1 && word + 8 <= 0x8000) [[likely]] {
            entries = Load<EightCells>(&Vram[word]);
            column = (column + 8) & h_mask;
        } else {
            for (uint32_t i = 0; i < 8; ++i, column = (column + 1) & h_mask) entries[i] = Name_Entry(row_word, column);
        }
        Store_Run_Group(run, k, Pattern_Words<InterlaceDouble>(entries, row_offset), entries);
    }
}

// The same with two-cell column scroll: the run's cell k belongs to scroll column c = c0 + k,
// and from the second cell on each even c in 0-0x7E reloads the row from VSRAM word
// c + vsram_offset (plane A 0, plane B 1).
template <bool InterlaceDouble> void Fetch_Column_Scrolled_Run(CellRun& run, uint32_t line, uint32_t table_base,
                                                               uint32_t column, int32_t c0, uint16_t first_vscroll,
                                                               uint32_t vsram_offset, uint32_t count)
{
    const VdpState& s = Vdp_State;
    VerticalPosition v = Vertical_From<InterlaceDouble>(line, first_vscroll, s.Scroll_V_Mask);
    for (uint32_t k = 0; k < count; k += 8) {
        EightCells entries, row_offsets;
        for (uint32_t i = 0; i < 8; ++i, column = (column + 1) & s.Scroll_H_Mask) {
            const int32_t c = c0 + static_cast<int32_t>(k + i);
            if (k + i > 0 && (c & 1) == 0 && c >= 0 && c <= 0x7E)
                v = Vertical_From<InterlaceDouble>(line, Vsram[(c + vsram_offset) & 0x3F], s.Scroll_V_Mask);
            entries[i] = Name_Entry(Name_Row(table_base, v.row, s.Scroll_Shift), column);
            row_offsets[i] = static_cast<uint16_t>(Row_Offset<InterlaceDouble>(v.fy));
        }
        Store_Run_Group(run, k, Pattern_Words<InterlaceDouble>(entries, row_offsets), entries);
    }
}

// The run of a scroll plane over its cells first_cell to first_cell + count - 1 of the line.
template <bool InterlaceDouble, bool ColumnScroll>
void Fetch_Plane_Run(CellRun& run, uint32_t line, uint32_t table_base, uint32_t column, int32_t c0,
                     uint16_t first_vscroll, uint32_t vsram_offset, uint32_t count)
{
    const VdpState& s = Vdp_State;
    if constexpr (ColumnScroll) {
        Fetch_Column_Scrolled_Run<InterlaceDouble>(run, line, table_base, column, c0, first_vscroll, vsram_offset,
                                                   count);
    } else {
        const VerticalPosition v = Vertical_From<InterlaceDouble>(line, first_vscroll, s.Scroll_V_Mask);
        Fetch_Run<InterlaceDouble>(run, Name_Row(table_base, v.row, s.Scroll_Shift), column, s.Scroll_H_Mask, count,
                                   v.fy);
    }
}

// The keys of one run cell, in an 8-lane vector: the form's last odd cell and the edge cells.
template <bool ShadowHighlight>
inline EightCells Cell_Keys(const CellRun& run, uint32_t k, EightCells EntryLanes::*opaque_bits)
{
    const EntryLanes& e = Lanes_At<ShadowHighlight>(run, k);
    const EightCells pixels = Spread_Row(Fetch_Pattern_Words(run.pattern_word[k]), e.spread);
    return Plane_Keys<ShadowHighlight>(pixels, e.*opaque_bits);
}

// The pixels of run cells k to k + CELLS - 1, and one field of their entry lanes.
template <class Lanes, bool ShadowHighlight> inline typename Lanes::Cells Run_Pixels(const CellRun& run, uint32_t k)
{
    uint32_t rows[Lanes::CELLS];
    const RowSpread* spreads[Lanes::CELLS];
    for (uint32_t j = 0; j < Lanes::CELLS; ++j) {
        rows[j] = Fetch_Pattern_Words(run.pattern_word[k + j]);
        spreads[j] = &Lanes_At<ShadowHighlight>(run, k + j).spread;
    }
    return Lanes::Spread_Rows(rows, spreads);
}
template <class Lanes, bool ShadowHighlight>
inline typename Lanes::Cells Run_Field(const CellRun& run, uint32_t k, EightCells EntryLanes::*field)
{
    EightCells parts[Lanes::CELLS];
    for (uint32_t j = 0; j < Lanes::CELLS; ++j) parts[j] = Lanes_At<ShadowHighlight>(run, k + j).*field;
    return Lanes::Join_Cells(parts);
}

// Cells 0 to count - 1 of a run written as keys from key on, a form's vector at a time.
template <class Lanes, bool ShadowHighlight>
inline void Draw_Run_Keys(const CellRun& run, uint32_t count, uint16_t* key, EightCells EntryLanes::*opaque_bits)
{
    uint32_t k = 0;
    for (; k + Lanes::CELLS <= count; k += Lanes::CELLS, key += 8 * Lanes::CELLS)
        Store(key, Plane_Keys<ShadowHighlight>(Run_Pixels<Lanes, ShadowHighlight>(run, k),
                                               Run_Field<Lanes, ShadowHighlight>(run, k, opaque_bits)));
    for (; k < count; ++k, key += 8) Store(key, Cell_Keys<ShadowHighlight>(run, k, opaque_bits));
}

// Plane B over the whole line, from the fine scroll on.
template <class Lanes, bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll> void Draw_Plane_B(uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4 + 2);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    const uint32_t count = s.Cells_Per_Line + 1;
    CellRun run;
    Fetch_Plane_Run<InterlaceDouble, ColumnScroll>(run, line, s.Scroll_B_Base, col0 & s.Scroll_H_Mask,
                                                   static_cast<int32_t>(col0 & 1) - 2, Vsram[1], 1, count);
    Draw_Run_Keys<Lanes, ShadowHighlight>(run, count, Layer_Lines.plane_b + (hs & 7), &EntryLanes::plane_b);
}

// Cells first_cell to first_cell + cell_count - 1 of plane A, and the part of one more that
// reaches the end of the range: its other pixels are left transparent, but a high-priority
// entry still covers all 8 (shadow/highlight mode).
template <class Lanes, bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
void Draw_Plane_A(uint32_t line, uint32_t fine, uint32_t first_cell, uint32_t cell_count)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    const int32_t c0 = static_cast<int32_t>(first_cell + (col0 & 1)) - 2;
    const uint16_t first_vscroll = Vsram[c0 >= 0 ? (static_cast<uint32_t>(c0) & s.V_Scroll_Mode & 0x3F) : 0];
    CellRun run;
    Fetch_Plane_Run<InterlaceDouble, ColumnScroll>(run, line, s.Scroll_A_Base, (col0 + first_cell) & s.Scroll_H_Mask,
                                                   c0, first_vscroll, 0, cell_count + 1);
    uint16_t* const key = Layer_Lines.plane_a + fine + 8 * first_cell;
    Draw_Run_Keys<Lanes, ShadowHighlight>(run, cell_count, key, &EntryLanes::plane_a);
    Store(key + 8 * cell_count, Cell_Keys<ShadowHighlight>(run, cell_count, &EntryLanes::plane_a) &
                                    (First_Lanes(8 - fine) | Splat<EightCells>(KEY_LOW_ENTRY)));
}

// Where the window meets plane A in their layer, the window is drawn over plane A by the
// pixel rules: an opaque window pixel replaces plane A's unless it is low-priority and plane
// A's high. The pixel stays low-entry only where both entries are.
inline EightCells Window_Over_Plane_A(EightCells window, EightCells plane_a)
{
    const EightCells opaque = ~Where_Equal(window & Splat<EightCells>(RANK_PLANE_A), 0);
    const EightCells kept =
        Where_Equal(window & Splat<EightCells>(RANK_HIGH), 0) & ~Where_Equal(plane_a & Splat<EightCells>(RANK_HIGH), 0);
    const EightCells taken = opaque & ~kept;
    return ((plane_a ^ ((plane_a ^ window) & taken)) & ~Splat<EightCells>(KEY_LOW_ENTRY)) |
           (window & plane_a & Splat<EightCells>(KEY_LOW_ENTRY));
}

enum class WindowEdge {
    NONE,
    AFTER_PLANE_A,  // on the right: its first cell keeps the flags of plane A's part cell (lanes below fine)
    OVER_PLANE_A,   // on the left: its last cell is drawn over plane A's first (lanes from fine on)
};

// The window's cells first_cell to first_cell + cell_count - 1, aligned with the picture.
template <class Lanes, bool ShadowHighlight, bool InterlaceDouble>
void Draw_Window(uint32_t line, uint32_t first_cell, uint32_t cell_count, WindowEdge edge, uint32_t fine)
{
    const VdpState& s = Vdp_State;
    // The row start can point past VRAM's end (register 3 and the row width): wrap at 64 KB.
    CellRun run;
    Fetch_Run<InterlaceDouble>(run, Name_Row(s.Window_Base, line >> 3, s.Window_Row_Shift), first_cell, 0xFFFF,
                               cell_count, line & 7);
    uint16_t* const first = Layer_Lines.plane_a + SCREEN_PICTURE_START + 8 * first_cell;
    // The edge cell as plane A left it: the lanes that are plane A's, the others transparent
    // low-entry keys (they leave the window's pixels and flags as they are).
    const uint32_t edge_cell = edge == WindowEdge::OVER_PLANE_A ? cell_count - 1 : 0;
    const EightCells plane_a_lanes = edge == WindowEdge::AFTER_PLANE_A ? First_Lanes(fine) : ~First_Lanes(fine);
    const EightCells under =
        (Load<EightCells>(first + 8 * edge_cell) & plane_a_lanes) | (~plane_a_lanes & Splat<EightCells>(KEY_LOW_ENTRY));
    Draw_Run_Keys<Lanes, ShadowHighlight>(run, cell_count, first, &EntryLanes::plane_a);
    if (edge == WindowEdge::NONE) return;
    const EightCells window = Cell_Keys<ShadowHighlight>(run, edge_cell, &EntryLanes::plane_a);
    Store(first + 8 * edge_cell, edge == WindowEdge::AFTER_PLANE_A
                                     ? window & (under | ~Splat<EightCells>(KEY_LOW_ENTRY))
                                     : Window_Over_Plane_A(window, under));
}

template <class Lanes, bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
void Draw_Plane_A_And_Window(uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint32_t cells = s.Cells_Per_Line;
    const bool below = (line >> 3) >= s.Window_V;
    const bool down = (s.Registers[18] & 0x80) != 0;
    if (below == down) {
        Draw_Window<Lanes, ShadowHighlight, InterlaceDouble>(line, 0, cells, WindowEdge::NONE, 0);
        return;
    }
    const uint32_t fine = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4) & 7;
    const uint32_t w = s.Window_H;
    if (s.Registers[17] & 0x80) {
        if (w > 0) Draw_Plane_A<Lanes, ShadowHighlight, InterlaceDouble, ColumnScroll>(line, fine, 0, w);
        if (w < cells)
            Draw_Window<Lanes, ShadowHighlight, InterlaceDouble>(
                line, w, cells - w, w > 0 ? WindowEdge::AFTER_PLANE_A : WindowEdge::NONE, fine);
    } else {
        if (w < cells) Draw_Plane_A<Lanes, ShadowHighlight, InterlaceDouble, ColumnScroll>(line, fine, w, cells - w);
        if (w > 0)
            Draw_Window<Lanes, ShadowHighlight, InterlaceDouble>(
                line, 0, w, w < cells ? WindowEdge::OVER_PLANE_A : WindowEdge::NONE, fine);
    }
}

template <class Lanes, bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
[[gnu::flatten]] void Draw_Planes(uint32_t line)
{
    Draw_Plane_B<Lanes, ShadowHighlight, InterlaceDouble, ColumnScroll>(line);
    Draw_Plane_A_And_Window<Lanes, ShadowHighlight, InterlaceDouble, ColumnScroll>(line);
}

}  // namespace
