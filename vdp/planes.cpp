// The line renderer's scroll planes and window, and Draw_Genesis_Line. Every layer writes
// 16-bit line cells (palette index in the low byte, flags in the high byte) into the line
// of Screen_Buffer itself; the priority flags in the cells decide what overwrites what, so
// the layers are plain passes and the line is converted to host pixels once at the end.
#include "vdp/line_cells.h"
#include "vdp/vdp_internal.h"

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
    EightCells bits;              // palette line x 16, CELL_PRIORITY for a high-priority entry
    EightCells plane_b;           // bits and transparent: what plane B adds to an opaque pixel
    EightCells low;               // all ones for a low-priority entry
    EightCells hidden_by;         // CELL_PRIORITY for a low-priority entry: the cells it cannot cover
    EightCells transparent;       // plane B's transparent cell
    EightCells unshadow;          // the mask a high-priority entry applies in shadow/highlight mode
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
        const uint32_t transparent = (shadow_highlight && !high) ? 0x4040 : 0;
        const uint32_t bits = ((i >> 2) & 3) << 4 | (high ? CELL_PRIORITY : 0);
        t.by_bits[i] = {Splat(bits),
                        Splat(bits | transparent),
                        Splat(high ? 0 : 0xFFFF),
                        Splat(high ? 0 : CELL_PRIORITY),
                        Splat(transparent),
                        Splat((shadow_highlight && high) ? ~0x4040u : 0xFFFF),
                        Pixel_Multipliers[i & 1],
                        (i & 1) ? 16u : 0u};
    }
    return t;
}
template <bool ShadowHighlight> inline constexpr EntryLaneTable Entry_Lanes = Make_Entry_Lanes(ShadowHighlight);

// A plane's cells on a line are drawn in two steps. First the name-table entries of the run
// are turned, eight at a time, into the VRAM word index of each cell's pattern row and the
// offset of its entry lanes; then each cell's row is fetched, spread and combined with the
// line cells. Up to 41 cells (Cells_Per_Line + 1), in whole groups of eight.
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

// Plane B: always drawn first, so it sets every cell it covers: opaque pixels palette line x
// 16 + colour with the priority flag, the others transparent (in shadow/highlight mode the
// cells of a low-priority entry start as the shadowed backdrop and its pixels are shadowed).
template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
void Draw_Plane_B(uint16_t* line_start, uint32_t line)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4 + 2);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    const uint32_t count = s.Cells_Per_Line + 1;
    CellRun run;
    Fetch_Plane_Run<InterlaceDouble, ColumnScroll>(run, line, s.Scroll_B_Base, col0 & s.Scroll_H_Mask,
                                                   static_cast<int32_t>(col0 & 1) - 2, Vsram[1], 1, count);
    uint16_t* cell = line_start + (hs & 7);
    for (uint32_t k = 0; k < count; ++k, cell += 8) {
        const EntryLanes& e = Lanes_At<ShadowHighlight>(run, k);
        const EightCells pixels = Spread_Row(Fetch_Pattern_Words(run.pattern_word[k]), e.flip_shift, e.multipliers);
        // The transparent value's bits are part of plane_b, so clearing the other bits of
        // transparent pixels leaves either 0 or that value (always 0 without shadow/highlight).
        const EightCells clear = ShadowHighlight ? Where(pixels == 0) & ~e.transparent : Where(pixels == 0);
        Store_Cells(cell, (pixels | e.plane_b) & ~clear);
    }
}

// Plane A and window pixel rules: a low-priority pixel never covers a high-priority cell and
// keeps the cell's flags (and, in shadow/highlight mode, its shadow); a high-priority one
// covers anything, and in shadow/highlight mode first unshadows all 8 cells of its entry.
// With Partial only the lanes in shown are written.
template <bool ShadowHighlight, bool Partial = false>
inline void Write_Over_Cells(uint16_t* cell, const EntryLanes& e, uint32_t pattern, EightCells shown = EightCells{})
{
    const EightCells pixels = Spread_Row(pattern, e.flip_shift, e.multipliers);
    EightCells old = Load_Cells(cell);
    if constexpr (ShadowHighlight) old &= e.unshadow;
    // Kept: transparent pixels, and for a low-priority entry the high-priority cells.
    EightCells written = Where((old & e.hidden_by) == 0) & ~Where(pixels == 0);
    if constexpr (Partial) written &= shown;
    EightCells value = (old & Splat(0xFF00) & e.low) | pixels | e.bits;
    if constexpr (ShadowHighlight) value |= (old >> 8) & Splat(0x40) & e.low;
    Store_Cells(cell, old ^ ((old ^ value) & written));
}

template <bool ShadowHighlight> inline void Write_Over_Run(uint16_t* cell, const CellRun& run, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k, cell += 8)
        Write_Over_Cells<ShadowHighlight>(cell, Lanes_At<ShadowHighlight>(run, k),
                                          Fetch_Pattern_Words(run.pattern_word[k]));
}

template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
void Draw_Plane_A(uint16_t* line_start, uint32_t line, uint32_t first_cell, uint32_t cell_count)
{
    const VdpState& s = Vdp_State;
    const uint16_t hs = Vram_Word_At(s.H_Scroll_Base + (line & s.H_Scroll_Mask) * 4);
    const uint32_t col0 = ((hs ^ 0x3FF) & 0x3FF) >> 3;
    const uint32_t fine = hs & 7;
    const int32_t c0 = static_cast<int32_t>(first_cell + (col0 & 1)) - 2;
    const uint16_t first_vscroll = Vsram[c0 >= 0 ? (static_cast<uint32_t>(c0) & s.V_Scroll_Mode & 0x3F) : 0];
    CellRun run;
    // n whole cells, then the part of one more that reaches the end of the range.
    Fetch_Plane_Run<InterlaceDouble, ColumnScroll>(run, line, s.Scroll_A_Base, (col0 + first_cell) & s.Scroll_H_Mask,
                                                   c0, first_vscroll, 0, cell_count + 1);
    uint16_t* cell = line_start + fine + 8 * first_cell;
    Write_Over_Run<ShadowHighlight>(cell, run, cell_count);
    Write_Over_Cells<ShadowHighlight, true>(cell + 8 * cell_count, Lanes_At<ShadowHighlight>(run, cell_count),
                                            Fetch_Pattern_Words(run.pattern_word[cell_count]), First_Lanes(8 - fine));
}

template <bool ShadowHighlight, bool InterlaceDouble>
void Draw_Window(uint16_t* line_start, uint32_t line, uint32_t first_cell, uint32_t cell_count)
{
    const VdpState& s = Vdp_State;
    // The row start can point past VRAM's end (register 3 and the row width): wrap at 64 KB.
    CellRun run;
    Fetch_Run<InterlaceDouble>(run, Name_Row(s.Window_Base, line >> 3, s.Window_Row_Shift), first_cell, 0xFFFF,
                               cell_count, line & 7);
    Write_Over_Run<ShadowHighlight>(line_start + 8 + 8 * first_cell, run, cell_count);
}

template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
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
        if (w > 0) Draw_Plane_A<ShadowHighlight, InterlaceDouble, ColumnScroll>(line_start, line, 0, w);
        if (w < cells) Draw_Window<ShadowHighlight, InterlaceDouble>(line_start, line, w, cells - w);
    } else {
        if (w < cells) Draw_Plane_A<ShadowHighlight, InterlaceDouble, ColumnScroll>(line_start, line, w, cells - w);
        if (w > 0) Draw_Window<ShadowHighlight, InterlaceDouble>(line_start, line, 0, w);
    }
}

template <bool ShadowHighlight, bool InterlaceDouble, bool ColumnScroll>
void Draw_Planes(uint16_t* line_start, uint32_t line)
{
    Draw_Plane_B<ShadowHighlight, InterlaceDouble, ColumnScroll>(line_start, line);
    Draw_Plane_A_And_Window<ShadowHighlight, InterlaceDouble, ColumnScroll>(line_start, line);
}

using PlanesRoutine = void (*)(uint16_t* line_start, uint32_t line);
using LayersRoutine = void (*)(uint16_t* line_start);

// By register 12 bits 3 and 2: normal, interlace double, shadow/highlight, both.
constexpr LayersRoutine Line_Layers[4] = {Draw_Line_Layers<false, false>, Draw_Line_Layers<false, true>,
                                          Draw_Line_Layers<true, false>, Draw_Line_Layers<true, true>};

}  // namespace

template <bool ShadowHighlight, bool InterlaceDouble> void Draw_Line_Layers(uint16_t* line_start)
{
    // By register 11 bit 2: whole-screen or two-cell column vertical scroll.
    static constexpr PlanesRoutine planes[2] = {Draw_Planes<ShadowHighlight, InterlaceDouble, false>,
                                                Draw_Planes<ShadowHighlight, InterlaceDouble, true>};
    planes[(Vdp_State.Registers[11] >> 2) & 1](line_start, Vdp_State.Scan_Line);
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
        Line_Layers[(Vdp_State.Registers[12] >> 2) & 3](line_start);
    }
    if (Vdp_State.Cram_Dirty) Refresh_Vdp_Palette();
    Convert_Line_Cells(line_start);
}
