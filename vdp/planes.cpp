// The line renderer's scroll planes and window, the resolution of a line's layers, and
// Draw_Genesis_Line. Each plane writes the keys of its pixels into its own layer line
// (vdp_internal.h); the keys are ranked so that the largest one of a pixel is the one shown,
// so the layers need not look at each other and the line is resolved and converted to host
// pixels once at the end.
#include <cstring>

#include "vdp/line_cells.h"
#include "vdp/vdp_internal.h"

LayerLines Layer_Lines;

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
// lanes ready to combine with the pixels, for each mode, and how its row is fetched.
struct alignas(128) EntryLanes {  // a power-of-two stride indexes with one shift
    EightCells plane_b;           // an opaque plane B pixel's key bits: rank, palette line x 16, flag
    EightCells plane_a;           // the same for plane A and the window
    EightCells transparent;       // a transparent pixel's key: the low-entry flag in shadow/highlight mode
    EightCells multipliers;       // for Spread_Row, with flip_shift
    uint32_t flip_shift;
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
        t.by_bits[i] = {Splat(bits | RANK_PLANE_B), Splat(bits | RANK_PLANE_A), Splat(flag), Pixel_Multipliers[i & 1],
                        (i & 1) ? 16u : 0u};
    }
    return t;
}
template <bool ShadowHighlight> inline constexpr EntryLaneTable Entry_Lanes = Make_Entry_Lanes(ShadowHighlight);

// The keys of a plane's 8 pixels: an opaque pixel's colour with its entry's bits, a
// transparent one only the entry's flag.
template <bool ShadowHighlight>
inline EightCells Plane_Keys(EightCells pixels, EightCells opaque_bits, EightCells transparent)
{
    // The transparent key's bits are part of the opaque ones, so clearing the other bits of
    // transparent pixels leaves that key (always 0 without shadow/highlight).
    const EightCells clear = ShadowHighlight ? Where(pixels == 0) & ~transparent : Where(pixels == 0);
    return (pixels | opaque_bits) & ~clear;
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
    const EightCells tile_rows = ((entries << TILE_SHIFT) & Splat(TILE_MASK)) | row_offset;
    const EightCells vflip = (EightCells)((EightMasks)(entries << 3) >> 15);
    return tile_rows ^ (vflip & Splat(FLIPPED_ROWS));
}
template <bool InterlaceDouble> inline uint32_t Row_Offset(uint32_t fy) { return fy * (InterlaceDouble ? 4 : 2); }

inline void Store_Run_Group(CellRun& run, uint32_t k, EightCells pattern_words, EightCells entries)
{
    Store_Cells(&run.pattern_word[k], pattern_words);
    Store_Cells(&run.lanes_offset[k], (entries & Splat(0xF800)) >> 4);
}

// count entries of one name-table row from column on, the column wrapping at h_mask and the
// entry address at the end of VRAM, all at the fine row fy.
template <bool InterlaceDouble>
void Fetch_Run(CellRun& run, uint32_t row_word, uint32_t column, uint32_t h_mask, uint32_t count, uint32_t fy)
{
    const EightCells row_offset = Splat(Row_Offset<InterlaceDouble>(fy));
    for (uint32_t k = 0; k < count; k += 8) {
        EightCells entries;
        const uint32_t word = (row_word + column) & 0x7FFF;
        if (column + 8 <= h_mask + 1 && word + 8 <= 0x8000) [[likely]] {
            entries = Load_Cells(&Vram[word]);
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

template <bool ShadowHighlight> inline EightCells Run_Pixels(const CellRun& run, uint32_t k, const EntryLanes*& lanes)
{
    lanes = &Lanes_At<ShadowHighlight>(run, k);
    return Spread_Row(Fetch_Pattern_Words(run.pattern_word[k]), lanes->flip_shift, lanes->multipliers);
}

// Plane B over the whole line, from the fine scroll on.
template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll> void Draw_Plane_B(uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4 + 2);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    const uint32_t count = s.Cells_Per_Line + 1;
    CellRun run;
    Fetch_Plane_Run<InterlaceDouble, ColumnScroll>(run, line, s.Scroll_B_Base, col0 & s.Scroll_H_Mask,
                                                   static_cast<int32_t>(col0 & 1) - 2, Vsram[1], 1, count);
    uint16_t* key = Layer_Lines.plane_b + (hs & 7);
    for (uint32_t k = 0; k < count; ++k, key += 8) {
        const EntryLanes* e;
        const EightCells pixels = Run_Pixels<ShadowHighlight>(run, k, e);
        Store_Cells(key, Plane_Keys<ShadowHighlight>(pixels, e->plane_b, e->transparent));
    }
}

// Cells first_cell to first_cell + cell_count - 1 of plane A, and the part of one more that
// reaches the end of the range: its other pixels are left transparent, but a high-priority
// entry still covers all 8 (shadow/highlight mode).
template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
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
    uint16_t* key = Layer_Lines.plane_a + fine + 8 * first_cell;
    const EntryLanes* e;
    for (uint32_t k = 0; k < cell_count; ++k, key += 8) {
        const EightCells pixels = Run_Pixels<ShadowHighlight>(run, k, e);
        Store_Cells(key, Plane_Keys<ShadowHighlight>(pixels, e->plane_a, e->transparent));
    }
    const EightCells pixels = Run_Pixels<ShadowHighlight>(run, cell_count, e);
    Store_Cells(key, Plane_Keys<ShadowHighlight>(pixels, e->plane_a, e->transparent) &
                         (First_Lanes(8 - fine) | Splat(KEY_LOW_ENTRY)));
}

// Where the window meets plane A in their layer, the window is drawn over plane A by the
// pixel rules: an opaque window pixel replaces plane A's unless it is low-priority and plane
// A's high. The pixel stays low-entry only where both entries are.
inline EightCells Window_Over_Plane_A(EightCells window, EightCells plane_a)
{
    const EightCells opaque = ~Where((window & Splat(RANK_PLANE_A)) == 0);
    const EightCells kept = Where((window & Splat(RANK_HIGH)) == 0) & ~Where((plane_a & Splat(RANK_HIGH)) == 0);
    const EightCells taken = opaque & ~kept;
    return ((plane_a ^ ((plane_a ^ window) & taken)) & ~Splat(KEY_LOW_ENTRY)) |
           (window & plane_a & Splat(KEY_LOW_ENTRY));
}

enum class WindowEdge {
    NONE,
    AFTER_PLANE_A,  // on the right: its first cell keeps the flags of plane A's part cell (lanes below fine)
    OVER_PLANE_A,   // on the left: its last cell is drawn over plane A's first (lanes from fine on)
};

// The window's cells first_cell to first_cell + cell_count - 1, aligned with the picture.
template <bool ShadowHighlight, bool InterlaceDouble>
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
        (Load_Cells(first + 8 * edge_cell) & plane_a_lanes) | (~plane_a_lanes & Splat(KEY_LOW_ENTRY));
    uint16_t* key = first;
    const EntryLanes* e;
    for (uint32_t k = 0; k < cell_count; ++k, key += 8) {
        const EightCells pixels = Run_Pixels<ShadowHighlight>(run, k, e);
        Store_Cells(key, Plane_Keys<ShadowHighlight>(pixels, e->plane_a, e->transparent));
    }
    if (edge == WindowEdge::NONE) return;
    const EightCells pixels = Run_Pixels<ShadowHighlight>(run, edge_cell, e);
    const EightCells window = Plane_Keys<ShadowHighlight>(pixels, e->plane_a, e->transparent);
    Store_Cells(first + 8 * edge_cell, edge == WindowEdge::AFTER_PLANE_A ? window & (under | ~Splat(KEY_LOW_ENTRY))
                                                                         : Window_Over_Plane_A(window, under));
}

template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll> void Draw_Plane_A_And_Window(uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint32_t cells = s.Cells_Per_Line;
    const bool below = (line >> 3) >= s.Window_V;
    const bool down = (s.Registers[18] & 0x80) != 0;
    if (below == down) {
        Draw_Window<ShadowHighlight, InterlaceDouble>(line, 0, cells, WindowEdge::NONE, 0);
        return;
    }
    const uint32_t fine = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4) & 7;
    const uint32_t w = s.Window_H;
    if (s.Registers[17] & 0x80) {
        if (w > 0) Draw_Plane_A<ShadowHighlight, InterlaceDouble, ColumnScroll>(line, fine, 0, w);
        if (w < cells)
            Draw_Window<ShadowHighlight, InterlaceDouble>(line, w, cells - w,
                                                          w > 0 ? WindowEdge::AFTER_PLANE_A : WindowEdge::NONE, fine);
    } else {
        if (w < cells) Draw_Plane_A<ShadowHighlight, InterlaceDouble, ColumnScroll>(line, fine, w, cells - w);
        if (w > 0)
            Draw_Window<ShadowHighlight, InterlaceDouble>(
                line, 0, w, w < cells ? WindowEdge::OVER_PLANE_A : WindowEdge::NONE, fine);
    }
}

// The line's cells from the three layers: the largest key of a pixel is the one shown. In
// shadow/highlight mode a pixel is shadowed unless a high-priority plane entry covers it, the
// operators that reached it add their bank, and a sprite that took it keeps of that bank only
// the highlight when it is high-priority; a line whose sprites have no operators and no
// priority needs only the first rule.
template <bool ShadowHighlight, bool OperatorsOrHighSprites = true> void Resolve_Line(uint16_t* line_start)
{
    const uint32_t end = SCREEN_PICTURE_START + Vdp_State.Line_Pixels;
    for (uint32_t i = SCREEN_PICTURE_START; i < end; i += 8) {
        const EightCells b = Load_Cells(Layer_Lines.plane_b + i), a = Load_Cells(Layer_Lines.plane_a + i);
        EightCells sprite = Load_Cells(Layer_Lines.sprites + i);
        if constexpr (!ShadowHighlight) {
            Store_Cells(line_start + i, Max(Max(b, a), sprite));
            continue;
        }
        // The shadow bank is the low-entry flag of both planes.
        const EightCells shadow = b & a & Splat(KEY_LOW_ENTRY);
        if constexpr (!OperatorsOrHighSprites) {
            Store_Cells(line_start + i, (Max(Max(b, a), sprite) & ~Splat(KEY_LOW_ENTRY)) | shadow);
        } else {
            const EightCells operators = sprite & Splat(KEY_OPERATORS);
            sprite ^= operators;
            const EightCells shown = Max(Max(b, a), sprite) & ~Splat(KEY_LOW_ENTRY);
            const EightCells high_sprite =
                Where((shown & Splat(RANK_SPRITE | RANK_HIGH)) == Splat(RANK_SPRITE | RANK_HIGH));
            Store_Cells(line_start + i, shown | ((shadow | operators) & ~(high_sprite & Splat(0x40))));
        }
    }
}

template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
[[gnu::flatten]] void Draw_Planes(uint32_t line)
{
    Draw_Plane_B<ShadowHighlight, InterlaceDouble, ColumnScroll>(line);
    Draw_Plane_A_And_Window<ShadowHighlight, InterlaceDouble, ColumnScroll>(line);
}

using PlanesRoutine = void (*)(uint32_t line);
using LayersRoutine = void (*)(uint16_t* line_start);

// By register 12 bits 3 and 2: normal, interlace double, shadow/highlight, both.
constexpr LayersRoutine Line_Layers[4] = {Draw_Line_Layers<false, false>, Draw_Line_Layers<false, true>,
                                          Draw_Line_Layers<true, false>, Draw_Line_Layers<true, true>};

}  // namespace

template <bool ShadowHighlight, bool InterlaceDouble> void Draw_Line_Layers(uint16_t* line_start)
{
    const uint32_t picture_end = SCREEN_PICTURE_START + Vdp_State.Line_Pixels;
    // Every layer covers the picture; beside it, where only sprites reach, the planes leave
    // some cells unwritten, and those start empty.
    for (uint16_t* plane : {Layer_Lines.plane_b, Layer_Lines.plane_a}) {
        Store_Cells(plane, EightCells{});
        Store_Cells(plane + picture_end, EightCells{});
        Store_Cells(plane + picture_end + 8, EightCells{});
    }
    std::memset(Layer_Lines.sprites, 0, (picture_end + 16) * sizeof(uint16_t));
    // By register 11 bit 2: whole-screen or two-cell column vertical scroll.
    static constexpr PlanesRoutine planes[2] = {Draw_Planes<ShadowHighlight, InterlaceDouble, false>,
                                                Draw_Planes<ShadowHighlight, InterlaceDouble, true>};
    planes[(Vdp_State.Registers[11] >> 2) & 1](Vdp_State.Scan_Line);
    const uint32_t sprite_kinds = Draw_Line_Sprites<ShadowHighlight, InterlaceDouble>();
    if (ShadowHighlight && sprite_kinds == 0)
        Resolve_Line<ShadowHighlight, false>(line_start);
    else
        Resolve_Line<ShadowHighlight>(line_start);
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
        Line_Layers[(Vdp_State.Registers[12] >> 2) & 3](line_start);
    }
    if (Vdp_State.Cram_Dirty) Refresh_Vdp_Palette();
    Convert_Line_Cells(line_start);
}
