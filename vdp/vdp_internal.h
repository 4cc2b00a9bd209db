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

// Sprites, for the line renderers: cache update by Vram_Dirty (Y halved when asked),
// selection and drawing into the line cells starting at line_cells (the picture's pixel 0).
void Update_Sprite_Cache(bool halve_y);
void Select_Line_Sprites();
template <bool ShadowHighlight, bool InterlaceDouble> void Draw_Line_Sprites(uint16_t* line_cells);

// The layers of one line (planes, window, sprites) into the cells from line_cells - 8.
template <bool ShadowHighlight, bool InterlaceDouble> void Draw_Line_Layers(uint16_t* line_start);

// The first pixel of line Scan_Line in Screen_Buffer; null for a line outside it (a state
// load or a caller can leave Scan_Line anywhere).
inline uint16_t* Current_Line_Start()
{
    const uint32_t line = Vdp_State.Scan_Line;
    return line < SCREEN_BUFFER_LINES ? Screen_Buffer + line * SCREEN_BUFFER_WIDTH : nullptr;
}

// Cells of a disabled display: backdrop, shadowed in shadow/highlight mode.
void Blank_Line_Cells(uint16_t* line_start);
// Converts the picture's cells of a line through Vdp_Palette.
void Convert_Line_Cells(uint16_t* line_start);

// Line-cell flags (high byte).
constexpr uint16_t CELL_PRIORITY = 0x0100;
constexpr uint16_t CELL_SPRITE = 0x2000;
constexpr uint16_t CELL_SHADOW = 0x4000;
constexpr uint16_t CELL_HIGHLIGHT = 0x8000;
