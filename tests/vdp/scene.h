// Hand-built VDP scenes for the rendering tests: a small tile set, palettes, name-table and
// sprite writers, a frame drawn line by line, and the comparison with a checked-in picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/vdp/png_image.h"

namespace scene {

// Tiles: 1-15 an "F" glyph in colour n (flips are visible), 16-31 solid colour n - 16,
// 32-47 a checker of colour n - 32 and transparent, 48 a diagonal of colours 1-8.
constexpr uint16_t GLYPH = 0, SOLID = 16, CHECKER = 32, DIAGONAL = 48;
void Load_Tiles();
// Four palette lines of distinct hues; colour 0 of line 0 (the backdrop) dark blue.
void Load_Palettes();

uint16_t Entry(uint32_t tile, uint32_t palette, bool priority = false, bool hflip = false, bool vflip = false);
// Name-table write: plane at byte address base, width in cells.
void Put_Name(uint32_t base, uint32_t width_cells, uint32_t column, uint32_t row, uint16_t entry);
void Put_Sprite(uint32_t table_base, uint32_t number, int x, int y, uint32_t width_cells, uint32_t height_cells,
                uint32_t link, uint16_t attr);
void Set_H_Scroll(uint32_t table_base, uint32_t line, uint16_t plane_a, uint16_t plane_b);
void Write_Vram_Word(uint32_t byte_address, uint16_t w);

// Resets the VDP and colour tables (5:6:5 defaults) and loads tiles and palettes.
void Start();
// Draws lines 0 to lines - 1 as a frame does; before_line may change registers.
void Draw_Frame(uint32_t lines, const std::function<void(uint32_t)>& before_line = {});
// The picture (Line_Pixels wide) of the first lines of Screen_Buffer as RGB.
RgbImage Capture(uint32_t lines);
// Compares with tests/vdp/images/NAME.png; writes NAME.actual.png beside the test binary on a
// mismatch, and over the expected file when VESK_UPDATE_IMAGES is set. Empty when equal.
std::string Compare_With_Expected(const std::string& name, const RgbImage& actual);

}  // namespace scene
