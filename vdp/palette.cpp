// Console colours to host pixels: the colour tables built from the colour settings (all the
// arithmetic happens here, once), and the per-line palette and conversion.
#include <cstddef>

#include "vdp/line_cells.h"
#include "vdp/vdp_internal.h"

// Rebuild_Color_Tables turns the settings below into lookup tables, Refresh_Vdp_Palette maps
// CRAM's 64 colours through one of them into Vdp_Palette, and Convert_Line_Cells indexes that
// palette for each pixel. The steps depend on each other in that order. A changed setting shows
// only after both a rebuild and a refresh, as the rebuild leaves Vdp_Palette alone.
int Pixel_Format;
int Brightness = 100;
int Contrast = 100;
int Red_Max = 255;
int Green_Max = 255;
int Blue_Max = 255;
int Greyscale;
int Invert_Colors;

uint16_t Cram_Color_Table[4096];
uint16_t Color_Table_32X[65536];
uint16_t Palette_Colors_32X[256];
uint16_t Vdp_Palette[256];

namespace {

bool Is_555() { return (Pixel_Format & 1) != 0; }

int Clamp_Level(int v) { return v < 0 ? 0 : (v > 63 ? 63 : v); }

// One component (0..steps) to a 6-bit level: scale by the channel maximum in double
// precision, truncated, then brightness offset, clamp, contrast, clamp.
int Level(int component_times_scale, int channel_max, double per_unit, int offset)
{
    // The top Genesis component with maximum 255 gives 56 * 255 / 224 = 63.75, truncated to the
    // full level 63.
    const int scaled = static_cast<int>(component_times_scale * (channel_max * per_unit));
    return Clamp_Level(Clamp_Level(scaled + offset) * Contrast / 100);
}

uint16_t Pack(int r, int g, int b)
{
    if (Is_555()) return static_cast<uint16_t>(((r >> 1) << 10) | ((g >> 1) << 5) | (b >> 1));
    return static_cast<uint16_t>(((r >> 1) << 11) | (g << 5) | (b >> 1));
}

uint16_t Grey_Of(uint16_t p)
{
    uint32_t r6, g6;
    if (Is_555()) {
        r6 = (p >> 9) & 0x3E;
        g6 = (p >> 4) & 0x3E;
    } else {
        r6 = (p >> 10) & 0x3E;
        g6 = (p >> 5) & 0x3F;
    }
    const uint32_t b5 = p & 0x1F;
    // Blue has 5 bits against 6 for red and green, so its weight is doubled; 565 white gives 18 +
    // 37 + 6 = 61.
    const int y = static_cast<int>(((r6 * 19660) >> 16) + ((g6 * 38666) >> 16) + ((b5 * 14416) >> 16));
    return Pack(y, y, y);
}

template <std::size_t N> void Apply_Grey_And_Invert(uint16_t (&table)[N])
{
    if (Greyscale)
        for (uint16_t& p : table) p = Grey_Of(p);
    if (Invert_Colors)
        for (uint16_t& p : table) p = static_cast<uint16_t>(~p);
}

}  // namespace

void Rebuild_Color_Tables()
{
    const int offset = (Brightness - 100) * 32 / 100;
    constexpr double PER_GENESIS_UNIT = 1.0 / 224.0;
    constexpr double PER_32X_UNIT = 1.0 / 248.0;
    for (int c = 0; c < 4096; ++c) {
        // Bits 0, 4 and 8 are ignored, so CRAM words differing only there share a colour.
        const int r = Level(((c >> 1) & 7) * 8, Red_Max, PER_GENESIS_UNIT, offset);
        const int g = Level(((c >> 5) & 7) * 8, Green_Max, PER_GENESIS_UNIT, offset);
        const int b = Level(((c >> 9) & 7) * 8, Blue_Max, PER_GENESIS_UNIT, offset);
        Cram_Color_Table[c] = Pack(r, g, b);
    }
    for (int i = 0; i < 65536; ++i) {
        const int r = Level((i & 0x1F) * 2, Red_Max, PER_32X_UNIT, offset);
        const int g = Level(((i >> 5) & 0x1F) * 2, Green_Max, PER_32X_UNIT, offset);
        const int b = Level(((i >> 10) & 0x1F) * 2, Blue_Max, PER_32X_UNIT, offset);
        Color_Table_32X[i] = Pack(r, g, b);
    }
    Apply_Grey_And_Invert(Cram_Color_Table);
    Apply_Grey_And_Invert(Color_Table_32X);
    // Copies finished colours, so it must follow the grey and invert pass.
    for (int i = 0; i < 256; ++i) Palette_Colors_32X[i] = Color_Table_32X[Vdp_32X_Memories.Palette[i]];
}

void Refresh_Vdp_Palette()
{
    Vdp_State.Cram_Dirty = 0;
    // Clears the bit that each field receives from its neighbour in the shift: 565 white 0xFFFF
    // halves to 0x7BEF, and adding the mask gives 0xF7DE with no carry between fields.
    const uint16_t half_mask = Is_555() ? 0x3DEF : 0x7BEF;
    const bool shadow_highlight = Vdp_Shadow_Highlight();
    auto set_colour = [&](int index, uint16_t n) {
        Vdp_Palette[index] = n;
        if (shadow_highlight) {
            const uint16_t shadowed = static_cast<uint16_t>((n >> 1) & half_mask);
            // Index bit 6 means shadow and bit 7 highlight; together they cancel to the normal
            // colour.
            Vdp_Palette[0xC0 + index] = n;
            Vdp_Palette[0x40 + index] = shadowed;
            Vdp_Palette[0x80 + index] = static_cast<uint16_t>(shadowed + half_mask);
        }
    };
    for (int i = 0; i < 64; ++i) set_colour(i, Cram_Color_Table[Cram[i] & 0xFFF]);
    // Runs after the loop because it reads a colour stored there; entry 0 becomes the backdrop.
    set_colour(0, Vdp_Palette[Vdp_State.Registers[7] & 0x3F]);
}

void Convert_Line_Cells(uint16_t* line_start)
{
    // Indices are overwritten in place by host pixels, so a line must be converted only once.
    // Line_Offset 0 gives 320 cells, 32 gives 256.
    uint16_t* cell = line_start + SCREEN_PICTURE_START;
    const uint32_t count = (160 - Vdp_State.Line_Offset) * 2;
    // Groups of 8 (both line widths are whole groups) stored at once, the rest one by one.
    const auto pixel = [](uint16_t c) { return Vdp_Palette[c & 0xFF]; };
    for (uint32_t groups = count / 8; groups > 0; --groups, cell += 8)
        Store(cell, EightCells{pixel(cell[0]), pixel(cell[1]), pixel(cell[2]), pixel(cell[3]), pixel(cell[4]),
                               pixel(cell[5]), pixel(cell[6]), pixel(cell[7])});
    for (uint32_t rest = count % 8; rest > 0; --rest, ++cell) *cell = pixel(*cell);
}
