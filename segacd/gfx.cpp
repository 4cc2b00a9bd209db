// The graphics chip: for each line of an image buffer in word RAM it walks a straight line
// through a map of 16x16 or 32x32 stamps of 4-bit dots, along the trace vector the sub CPU
// left for that line, and writes the dots it meets into the image buffer in the VDP's cell
// order, with the word RAM's priority mode. A few image lines per scan line, as the image's
// width allows; level 1 on the sub CPU at the end.
//
// Every address (trace vectors, map entries, stamps, the image) is a 68000 byte address inside
// the 2M word RAM and wraps inside its 256 KB: the registers reach past its end.
#include "segacd/segacd.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"

#include <array>

CdGfxState Cd_Gfx;

namespace {

constexpr uint32_t WORD_RAM_MASK = sizeof Word_Ram - 1;

constexpr uint32_t speed(uint32_t index)
{
    constexpr uint32_t FIRST[16] = {0x54000, 0x48000, 0x40000, 0x36000, 0x2E000, 0x28000, 0x24000, 0x22000,
                                    0x21000, 0x20000, 0x1E000, 0x1B800, 0x19800, 0x17A00, 0x15C00, 0x13E00};
    if (index < 16) return FIRST[index];
    if (index <= 32) return 0x12000 - (index - 16) * 0x800;
    return 0x9F00 - (index - 33) * 0x100;
}

constexpr std::array<uint32_t, 64> make_speed_table()
{
    std::array<uint32_t, 64> table{};
    for (uint32_t i = 0; i < 64; ++i) table[i] = speed(i);
    return table;
}
static_assert(make_speed_table()[0] == 0x54000 && make_speed_table()[15] == 0x13E00);
static_assert(make_speed_table()[16] == 0x12000 && make_speed_table()[32] == 0xA000);
static_assert(make_speed_table()[33] == 0x9F00 && make_speed_table()[63] == 0x8100);

uint8_t word_ram_byte(uint32_t address) { return Word_Ram[(address & WORD_RAM_MASK) ^ 1]; }
uint16_t word_ram_word(uint32_t address) { return Read_Host_Word(Word_Ram, address & (WORD_RAM_MASK & ~1u)); }

enum : uint32_t { PRIORITY_OFF = 0, UNDERWRITE = 8, OVERWRITE = 0x10 };

// One image line, the routine of a priority mode, repeat flag, stamp size and map size.
template <uint32_t Priority, bool Repeat, bool Stamp32, bool Map4096> void draw_line()
{
    constexpr uint32_t STAMP = Stamp32 ? 32 : 16;
    constexpr uint32_t MAP_DOTS = Map4096 ? 4096 : 256;
    constexpr uint32_t MAP_STAMPS = MAP_DOTS / STAMP;
    constexpr uint32_t COLUMN_BYTES = 64 * (STAMP / 16);
    CdGfxState& g = Cd_Gfx;

    g.Image_Ptr = g.Image_Start * 4 + g.Image_Line * 4;
    g.Dot_In_Column = g.Image_Offset & 7;
    g.Dots_Left = g.Image_H_Dots;
    uint32_t x = uint32_t{word_ram_word(g.Trace_Ptr)} << 8;
    uint32_t y = uint32_t{word_ram_word(g.Trace_Ptr + 2)} << 8;
    g.Delta_X = static_cast<int16_t>(word_ram_word(g.Trace_Ptr + 4));
    g.Delta_Y = static_cast<int16_t>(word_ram_word(g.Trace_Ptr + 6));
    g.Trace_Ptr = (g.Trace_Ptr + 8) & WORD_RAM_MASK;
    const uint32_t column_step = (g.Image_V_Cells + 1) * 32;

    for (uint32_t n = g.Dots_Left; n; --n) {
        // Only the low 24 bits of a position count: its integer dot modulo 8192.
        uint32_t dot_x = (x >> 11) & 0x1FFF;
        uint32_t dot_y = (y >> 11) & 0x1FFF;
        uint32_t pixel = 0;
        if (Repeat || (dot_x < MAP_DOTS && dot_y < MAP_DOTS)) {
            dot_x &= MAP_DOTS - 1;
            dot_y &= MAP_DOTS - 1;
            const uint32_t entry = word_ram_word(g.Map_Ptr + ((dot_y / STAMP) * MAP_STAMPS + dot_x / STAMP) * 2);
            const uint32_t stamp = entry & 0x7FF;
            if (stamp) {
                const uint32_t sx0 = dot_x & (STAMP - 1), sy0 = dot_y & (STAMP - 1);
                uint32_t sx, sy;
                // HFLIP, then the rotation.
                switch (entry >> 13) {
                    case 0: sx = sx0, sy = sy0; break;
                    case 1: sx = STAMP - 1 - sy0, sy = sx0; break;
                    case 2: sx = STAMP - 1 - sx0, sy = STAMP - 1 - sy0; break;
                    case 3: sx = sy0, sy = STAMP - 1 - sx0; break;
                    case 4: sx = STAMP - 1 - sx0, sy = sy0; break;
                    case 5: sx = STAMP - 1 - sy0, sy = STAMP - 1 - sx0; break;
                    case 6: sx = sx0, sy = STAMP - 1 - sy0; break;
                    default: sx = sy0, sy = sx0; break;
                }
                const uint8_t byte = word_ram_byte(stamp * 128 + (sx >> 3) * COLUMN_BYTES + sy * 4 + ((sx & 7) >> 1));
                pixel = sx & 1 ? byte & 0xF : byte >> 4;
            }
        }
        uint8_t& target = Word_Ram[((g.Image_Ptr + (g.Dot_In_Column >> 1)) & WORD_RAM_MASK) ^ 1];
        const uint32_t shift = g.Dot_In_Column & 1 ? 0 : 4;
        bool write = true;
        if constexpr (Priority == UNDERWRITE) write = ((target >> shift) & 0xF) == 0;
        if constexpr (Priority == OVERWRITE) write = pixel != 0;
        if (write) target = static_cast<uint8_t>((target & ~(0xF << shift)) | pixel << shift);
        x += static_cast<uint32_t>(g.Delta_X);
        y += static_cast<uint32_t>(g.Delta_Y);
        if (++g.Dot_In_Column == 8) {
            g.Dot_In_Column = 0;
            g.Image_Ptr += column_step;
        }
    }
    g.Dots_Left = 0;
    ++g.Image_Line;
    g.Image_V_Dots = (g.Image_V_Dots - 1) & 0xFF;
}

using LineRoutine = void (*)();

template <uint32_t Priority> constexpr LineRoutine routine(uint32_t sizes)
{
    switch (sizes & 7) {
        case 0: return draw_line<Priority, false, false, false>;
        case 1: return draw_line<Priority, true, false, false>;
        case 2: return draw_line<Priority, false, true, false>;
        case 3: return draw_line<Priority, true, true, false>;
        case 4: return draw_line<Priority, false, false, true>;
        case 5: return draw_line<Priority, true, false, true>;
        case 6: return draw_line<Priority, false, true, true>;
        default: return draw_line<Priority, true, true, true>;
    }
}

// By priority mode OR stamp-size bits; the mode 0x18 draws as 0.
constexpr auto make_routines()
{
    struct Table {
        LineRoutine routines[32];
    } table{};
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t priority = i & 0x18;
        table.routines[i] = priority == UNDERWRITE  ? routine<UNDERWRITE>(i)
                            : priority == OVERWRITE ? routine<OVERWRITE>(i)
                                                    : routine<PRIORITY_OFF>(i);
    }
    return table;
}
constexpr auto ROUTINES = make_routines();

void end_operation()
{
    Cd_Gfx.Stamp_Size &= ~CD_GFX_BUSY;
    Cd_Gfx.Image_V_Dots = 0;
    if (Gate_Array.Int_Mask & 0x2) Sub68k_Raise_Interrupt(1, -1);
}

}  // namespace

constinit const std::array<uint32_t, 64> Cd_Gfx_Speed_Table = make_speed_table();

void Reset_Cd_Gfx() { Cd_Gfx = CdGfxState{}; }

void Start_Cd_Gfx()
{
    if (Word_Ram_Mode >= 2) return;
    CdGfxState& g = Cd_Gfx;
    g.Image_Ptr = g.Image_Start * 4;
    g.Image_Line = (g.Image_Offset >> 3) & 7;
    g.Trace_Ptr = (g.Trace_Base * 4) & WORD_RAM_MASK;
    g.Render_Routine = (Gate_Array.Priority_Mode & 0x18) | (g.Stamp_Size & 7);
    g.Line_Step = g.Line_Budget = Cd_Gfx_Speed_Table[(g.Image_H_Dots >> 3) & 63];
    g.Stamp_Size |= CD_GFX_BUSY;
    switch (g.Stamp_Size & 6) {
        case 0: g.Map_Ptr = (g.Stamp_Map_Base & 0xFF80) * 4; break;
        case 2: g.Map_Ptr = (g.Stamp_Map_Base & 0xFFE0) * 4; break;
        case 4: g.Map_Ptr = 0x20000; break;
        default: g.Map_Ptr = (g.Stamp_Map_Base & 0xE000) * 4; break;
    }
    Step_Cd_Gfx();
}

void Step_Cd_Gfx()
{
    CdGfxState& g = Cd_Gfx;
    if ((g.Image_V_Dots & 0xFF) == 0) {
        end_operation();
        return;
    }
    if (g.Line_Budget < 0x10000) {
        g.Line_Budget += g.Line_Step;
        return;
    }
    uint32_t lines = g.Line_Budget >> 16;
    g.Line_Budget = (g.Line_Budget & 0xFFFF) + g.Line_Step;
    const LineRoutine draw = ROUTINES.routines[g.Render_Routine & 31];
    for (; lines; --lines) {
        draw();
        if ((g.Image_V_Dots & 0xFF) == 0) {
            end_operation();
            return;
        }
    }
}
