// What the VDP's own files share and nobody else uses.
#pragma once

#include <cstdint>

#include "vdp/vdp.h"

// VDP byte access to VRAM: byte address a is host byte a ^ 1.
inline uint8_t Vram_Byte(uint32_t address)
{
    const uint16_t word = Vram[(address & 0xFFFF) >> 1];
    return static_cast<uint8_t>((address & 1) ? word : word >> 8);
}
inline void Vram_Set_Byte(uint32_t address, uint8_t value)
{
    uint16_t& word = Vram[(address & 0xFFFF) >> 1];
    word = (address & 1) ? static_cast<uint16_t>((word & 0xFF00) | value)
                         : static_cast<uint16_t>((word & 0x00FF) | (value << 8));
}

// H40 as the renderer, the counters and register 12's own geometry see it.
inline bool Vdp_Is_H40() { return (Vdp_State.Registers[12] & 0x81) != 0; }
inline bool Vdp_Display_Enabled() { return (Vdp_State.Registers[1] & 0x40) != 0; }
inline bool Vdp_Shadow_Highlight() { return (Vdp_State.Registers[12] & 0x08) != 0; }
inline bool Vdp_Interlace_Double() { return (Vdp_State.Registers[12] & 0x04) != 0; }

// DMA start from the second command word with that code's DMA kind.
void Vdp_Start_Dma(uint32_t dma_kind);

// The line being drawn is built in three layers, each a line of 16-bit keys indexed as a
// Screen_Buffer line (the picture from SCREEN_PICTURE_START): plane B, plane A with the
// window, and the sprites. A key holds what its layer shows at that pixel, ranked so that
// the largest of the three keys is the pixel shown, and the line is resolved into cells
// (the palette index in the low byte) and converted once at the end.
//   bits 0-5    palette line x 16 + colour of an opaque pixel
//   bit 6       plane layers, shadow/highlight mode: the plane's entry at the pixel is
//               low-priority (the pixel is shadowed where both planes' are)
//   bits 6-7    sprite layer, shadow/highlight mode: the highlight (0x80) and shadow (0x40)
//               operators that reached the pixel before a sprite took it
//   bits 11-14  the rank of an opaque pixel, below
constexpr uint16_t KEY_LOW_ENTRY = 0x0040;
constexpr uint16_t KEY_OPERATORS = 0x00C0;
constexpr uint16_t RANK_PLANE_B = 0x0800;
constexpr uint16_t RANK_PLANE_A = 0x1000;  // plane A and the window
constexpr uint16_t RANK_SPRITE = 0x2000;
constexpr uint16_t RANK_HIGH = 0x4000;                     // added to a high-priority pixel's rank
constexpr uint32_t LAYER_LINE = SCREEN_BUFFER_WIDTH + 16;  // room for a sprite column past the line
struct LayerLines {
    alignas(32) uint16_t plane_b[LAYER_LINE];
    alignas(32) uint16_t plane_a[LAYER_LINE];
    alignas(32) uint16_t sprites[LAYER_LINE];
};
extern LayerLines Layer_Lines;

// The sprite cache's update by Vram_Dirty (Y halved when asked), before a line's sprites are
// selected and drawn; the selection for line Scan_Line into Visible_Sprites, in cache order,
// with the cell budget, the masking rule and the overflow flag. Gives the count.
void Update_Sprite_Cache(bool halve_y);
uint32_t Select_Line_Sprites();

// A form of the line renderer (line_layers.h): the layers of one line (planes, window,
// sprites) resolved into the line's cells, by register 12 bits 3 and 2 (normal, interlace
// double, shadow/highlight, both), and the conversion of a line's cells to host pixels.
struct LineRendererForm {
    void (*Layers[4])(uint16_t* line_start);
    void (*Convert)(uint16_t* line_start);
};
extern const LineRendererForm Baseline_Line_Renderer;
extern const LineRendererForm Avx2_Line_Renderer;  // built on x86-64 only
extern const LineRendererForm* Line_Renderer;      // the form in use

// The layers of one line in the form in use.
template <bool ShadowHighlight, bool InterlaceDouble> inline void Draw_Line_Layers(uint16_t* line_start)
{
    Line_Renderer->Layers[ShadowHighlight * 2 + InterlaceDouble](line_start);
}

// The first pixel of line Scan_Line in Screen_Buffer; null for a line outside it (a state
// load or a caller can leave Scan_Line anywhere).
inline uint16_t* Current_Line_Start()
{
    const uint32_t line = Vdp_State.Scan_Line;
    return line < SCREEN_BUFFER_LINES ? Screen_Buffer + line * SCREEN_BUFFER_WIDTH : nullptr;
}

// Cells of a disabled display: backdrop, shadowed in shadow/highlight mode.
void Blank_Line_Cells(uint16_t* line_start);
// Converts the picture's cells of a line through Vdp_Palette, a pixel at a time.
void Convert_Line_Cells(uint16_t* line_start);
