// The pattern sheets of views 3 and 6 (view 9, the 32X frame buffer, is the 32X's own
// Draw_32X_Frame_Buffer). Every address is wrapped at the size of the memory it reads, so no
// offset, however it was set, reads past it.
#include <cstring>

#include "debugger/debugger.h"
#include "debugger/views.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

namespace {

constexpr int SHEET_X = SCREEN_PICTURE_START + 22;
constexpr int SHEET_Y = 10;
constexpr int SHEET_COLUMNS = 16;
constexpr int SHEET_ROWS = 20;

// One cell: 8 rows of two words, each word four pixels from its high nibble down.
template <class WordAt> void draw_cell(int cell_x, int cell_y, const uint16_t* palette, WordAt word_at)
{
    for (int row = 0; row < 8; ++row) {
        uint16_t* out = &Screen_Buffer[(cell_y + row) * SCREEN_BUFFER_WIDTH + cell_x];
        for (int half = 0; half < 2; ++half) {
            const uint32_t word = word_at(static_cast<uint32_t>(4 * row + 2 * half));
            for (int pixel = 0; pixel < 4; ++pixel) out[4 * half + pixel] = palette[(word >> (12 - 4 * pixel)) & 0xF];
        }
    }
}

void print_labels(const char* title, uint32_t first)
{
    Print_Debug_Text(28, 0, STYLE_GREEN, -1, "%s", title);
    for (int k = 0; k < SHEET_ROWS; ++k) Print_Debug_Text(2, 11 + 8 * k, STYLE_WHITE, -1, "%.4X", first + 512 * k);
}

const uint16_t* palette_line(int line) { return &Vdp_Palette[(line & 15) * 16]; }

}  // namespace

void Render_Vdp_Patterns(uint32_t offset, int palette_line_index)
{
    const uint16_t* palette = palette_line(palette_line_index);
    for (int r = 0; r < SHEET_ROWS; ++r)
        for (int c = 0; c < SHEET_COLUMNS; ++c) {
            const uint32_t cell = offset + 512 * r + 32 * c;
            draw_cell(SHEET_X + 8 * c, SHEET_Y + 8 * r, palette,
                      [cell](uint32_t byte) { return Vram[((cell + byte) & 0xFFFF) >> 1]; });
        }
}

void Render_Word_Ram_Patterns(uint32_t offset, int palette_line_index)
{
    const uint16_t* palette = palette_line(palette_line_index);
    // Double row j shows 1 KB: two cells that follow in memory stand one above the other.
    for (int j = 0; j < SHEET_ROWS / 2; ++j)
        for (int c = 0; c < SHEET_COLUMNS; ++c)
            for (int lower = 0; lower < 2; ++lower) {
                const uint32_t cell = offset + 1024 * j + 64 * c + 32 * lower;
                draw_cell(SHEET_X + 8 * c, SHEET_Y + 16 * j + 8 * lower, palette, [cell](uint32_t byte) {
                    uint16_t word;
                    std::memcpy(&word, &Word_Ram[(cell + byte) & 0x3FFFE], sizeof word);
                    return word;
                });
            }
}

void Draw_Vdp_Patterns()
{
    const uint32_t offset = static_cast<uint32_t>(Debug_Pattern_Address) & 0xFFFF;
    print_labels("******** VDP PATTERN ********", static_cast<uint32_t>(Debug_Pattern_Address));
    Render_Vdp_Patterns(offset, Debug_Pattern_Palette);
}

void Draw_Word_Ram_Patterns()
{
    const uint32_t offset = static_cast<uint32_t>(Debug_Pattern_Address) & 0x3FFFF;
    print_labels("****** WORD RAM PATTERN ******", offset);
    Render_Word_Ram_Patterns(offset, Debug_Pattern_Palette);
}
