/*
 * Builds test pictures by writing straight to Vram and Cram, draws them one scan line at a time
 * and checks the result against a stored PNG. Start comes first, because it resets the shared VDP
 * globals and loads the tiles and palettes the writers refer to. Name-table, sprite and scroll
 * entries follow, then Draw_Frame, which fills Screen_Buffer. Capture turns those rows into RGB,
 * and Compare_With_Expected returns an empty string or a description of the first problem.
 */
#include "tests/vdp/scene.h"

#include <cstdlib>
#include <sstream>

#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

#ifndef VESK_VDP_IMAGE_DIR
#error "VESK_VDP_IMAGE_DIR must name the folder of the expected pictures"
#endif

namespace scene {

namespace {

// A tile takes 16 words, two for each row, high half first, so the leftmost pixel is the top
// nibble of the first word. Row 2 of tile 48 goes to words 772 and 773.
void Put_Tile_Rows(uint32_t tile, const uint32_t (&rows)[8])
{
    for (uint32_t r = 0; r < 8; ++r) {
        Vram[tile * 16 + r * 2] = static_cast<uint16_t>(rows[r] >> 16);
        Vram[tile * 16 + r * 2 + 1] = static_cast<uint16_t>(rows[r]);
    }
}

// The pattern needs at least eight characters and the colour must fit in four bits, or it would
// spill into the pixel to its left. "#.#.#.#." in colour 3 gives 0x30303030.
uint32_t Row_Of(const char* pattern, uint32_t colour)
{
    uint32_t row = 0;
    for (int i = 0; i < 8; ++i) row = (row << 4) | (pattern[i] == '#' ? colour : 0);
    return row;
}

}  // namespace

// Addresses wrap at 64 KB and bit 0 is dropped, so 0x10002 and 0x0003 both reach word 1.
void Write_Vram_Word(uint32_t byte_address, uint16_t w) { Vram[(byte_address & 0xFFFF) >> 1] = w; }

void Load_Tiles()
{
    static const char* const F[8] = {"#######.", "#.......", "#.......", "#####...",
                                     "#.......", "#.......", "#.......", "........"};
    // Starts at 1 because colour 0 is transparent; tiles 0, 16 and 32 are therefore not written
    // here.
    for (uint32_t c = 1; c < 16; ++c) {
        uint32_t glyph[8], solid[8], checker[8];
        for (int r = 0; r < 8; ++r) {
            glyph[r] = Row_Of(F[r], c);
            solid[r] = Row_Of("########", c);
            checker[r] = Row_Of((r & 1) ? ".#.#.#.#" : "#.#.#.#.", c);
        }
        Put_Tile_Rows(GLYPH + c, glyph);
        Put_Tile_Rows(SOLID + c, solid);
        Put_Tile_Rows(CHECKER + c, checker);
    }
    uint32_t diagonal[8];
    // Row r has colour r + 1 at pixel r: row 0 is 0x10000000 and row 7 is 0x00000008. Flipping
    // either way moves the line to the other diagonal.
    for (int r = 0; r < 8; ++r) diagonal[r] = (r + 1u) << (28 - 4 * r);
    Put_Tile_Rows(DIAGONAL, diagonal);
}

void Load_Palettes()
{
    // Each line a different ramp, so palette mistakes show: reds, greens, blues, greys.
    static const uint16_t LINES[4][16] = {
        {0x0400, 0x000E, 0x00E0, 0x0E00, 0x00EE, 0x0EE0, 0x0E0E, 0x0EEE, 0x0008, 0x0080, 0x0800, 0x0088, 0x0880, 0x0808,
         0x0888, 0x0444},
        {0x0000, 0x0006, 0x002A, 0x004C, 0x006E, 0x028E, 0x04AE, 0x06CE, 0x0024, 0x0046, 0x0068, 0x008A, 0x02AC, 0x04CE,
         0x06EE, 0x08EE},
        {0x0000, 0x0200, 0x0420, 0x0640, 0x0860, 0x0A80, 0x0CA0, 0x0EC0, 0x0E62, 0x0C42, 0x0A22, 0x0802, 0x0604, 0x0406,
         0x0208, 0x000A},
        {0x0000, 0x0222, 0x0444, 0x0666, 0x0888, 0x0AAA, 0x0CCC, 0x0EEE, 0x0246, 0x0468, 0x068A, 0x08AC, 0x0ACE, 0x0CE0,
         0x0E0E, 0x00EE},
    };
    // Cram is indexed by line * 16 + colour. The words hold blue, green and red from high to low,
    // so 0x000E is full red.
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 16; ++c) Cram[p * 16 + c] = LINES[p][c];
    // Cram was changed directly, so the flag has to report the new colours to the drawing code.
    Vdp_State.Cram_Dirty = 1;
}

// Packs priority in bit 15, palette in 13-14, vertical flip in 12, horizontal flip in 11 and the
// tile below. Tile 3, palette 2, priority and hflip give 0xC803. Masking keeps a large tile or
// palette number out of the neighbouring fields.
uint16_t Entry(uint32_t tile, uint32_t palette, bool priority, bool hflip, bool vflip)
{
    return static_cast<uint16_t>((priority ? 0x8000 : 0) | ((palette & 3) << 13) | (vflip ? 0x1000 : 0) |
                                 (hflip ? 0x0800 : 0) | (tile & 0x7FF));
}

void Put_Name(uint32_t base, uint32_t width_cells, uint32_t column, uint32_t row, uint16_t entry)
{
    // Two bytes a cell: column 5 of row 2 in a 64-cell plane is at base + 266. A column past the
    // width lands in the next row.
    Write_Vram_Word(base + (row * width_cells + column) * 2, entry);
}

// Positions are stored with 128 added, so x = -8 becomes 120 and a sprite can start off-screen.
// Sizes must be 1 to 4 cells and are stored less one: 2 wide by 4 high gives 0x07 in the high
// byte. The link names the next sprite to visit, and 0 ends the list.
void Put_Sprite(uint32_t table_base, uint32_t number, int x, int y, uint32_t width_cells, uint32_t height_cells,
                uint32_t link, uint16_t attr)
{
    const uint32_t a = table_base + number * 8;
    Write_Vram_Word(a, static_cast<uint16_t>((y + 128) & 0x3FF));
    Write_Vram_Word(a + 2, static_cast<uint16_t>((((width_cells - 1) << 2 | (height_cells - 1)) << 8) | (link & 0x7F)));
    Write_Vram_Word(a + 4, attr);
    Write_Vram_Word(a + 6, static_cast<uint16_t>((x + 128) & 0x1FF));
}

void Set_H_Scroll(uint32_t table_base, uint32_t line, uint16_t plane_a, uint16_t plane_b)
{
    Write_Vram_Word(table_base + line * 4, plane_a);
    Write_Vram_Word(table_base + line * 4 + 2, plane_b);
}

void Start()
{
    Reset_Vdp_Fixture();
    Pixel_Format = 0;
    Brightness = Contrast = 100;
    Red_Max = Green_Max = Blue_Max = 255;
    Greyscale = Invert_Colors = 0;
    Sprite_Limit = 1;
    // Must follow the settings above, since the tables are built from them; a test that changes
    // one later has to rebuild again.
    Rebuild_Color_Tables();
    Load_Tiles();
    Load_Palettes();
}

void Draw_Frame(uint32_t lines, const std::function<void(uint32_t)>& before_line)
{
    // The writers bypass the VDP's own ports, so the change to Vram is flagged here before the
    // first line is drawn.
    Vdp_State.Vram_Dirty = 1;
    for (uint32_t line = 0; line < lines; ++line) {
        // Set before the hook runs, so the hook sees the number of the line about to be drawn.
        Vdp_State.Scan_Line = line;
        if (before_line) before_line(line);
        Draw_Genesis_Line();
    }
}

// Takes the width as it stands after drawing and applies it to every row. Ask for no more lines
// than were drawn, or older buffer contents end up in the picture.
RgbImage Capture(uint32_t lines)
{
    RgbImage image;
    image.width = static_cast<int>(Vdp_State.Line_Pixels);
    image.height = static_cast<int>(lines);
    for (uint32_t y = 0; y < lines; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint16_t p = Screen_Buffer[y * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START + static_cast<uint32_t>(x)];
            const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            // The top bits are repeated at the bottom so that full scale reaches 255: 31 becomes
            // 248 | 7, and 16 becomes 128 | 4 = 132.
            image.rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
            image.rgb.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            image.rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
        }
    }
    return image;
}

std::string Compare_With_Expected(const std::string& name, const RgbImage& actual)
{
    const std::string expected_path = std::string(VESK_VDP_IMAGE_DIR) + "/" + name + ".png";
    // Only the variable's presence counts, so even an empty value turns on update mode, which
    // reports success without comparing.
    if (std::getenv("VESK_UPDATE_IMAGES")) {
        Write_Png(expected_path, actual);
        return {};
    }
    RgbImage expected;
    std::ostringstream problem;
    if (!Read_Png(expected_path, expected)) {
        problem << "cannot read " << expected_path;
    } else if (expected.width != actual.width || expected.height != actual.height) {
        problem << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
                << expected.height;
    } else {
        // The size check above must come first, because this loop indexes both pictures with the
        // same i.
        for (size_t i = 0; i < actual.rgb.size(); ++i) {
            if (actual.rgb[i] != expected.rgb[i]) {
                // Three bytes make a pixel: in a 320-wide picture byte 964 belongs to pixel 321,
                // which is x 1, y 1.
                const size_t pixel = i / 3;
                problem << "first difference at x " << pixel % static_cast<size_t>(actual.width) << ", y "
                        << pixel / static_cast<size_t>(actual.width);
                break;
            }
        }
    }
    if (!problem.str().empty()) Write_Png(name + ".actual.png", actual);
    return problem.str();
}

}  // namespace scene
