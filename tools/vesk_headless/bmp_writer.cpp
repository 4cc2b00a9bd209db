/*
 * Builds a complete BMP in memory, headers first and then the pixel rows, and hands it to the
 * platform layer in one write. Sizes are computed before any byte is pushed because the headers
 * come first and state them.
 */
#include "tools/vesk_headless/bmp_writer.h"

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "vdp/vdp.h"

namespace {

// Lowest byte first, as BMP wants: 0x1234 in 4 bytes is 34 12 00 00.
void Put_Le(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool Write_Screen_Bmp(const std::string& path, int width, int lines)
{
    if (width <= 0 || width > 320 || lines <= 0 || lines > SCREEN_BUFFER_LINES) return false;
    // BMP rows are padded to a multiple of 4 bytes: 255 pixels take 765 bytes and a stride of 768.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image_size = stride * static_cast<uint32_t>(lines);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put_Le(out, 54 + image_size, 4);
    Put_Le(out, 0, 4);
    Put_Le(out, 54, 4);
    Put_Le(out, 40, 4);
    Put_Le(out, static_cast<uint32_t>(width), 4);
    Put_Le(out, static_cast<uint32_t>(lines), 4);
    Put_Le(out, 1, 2);
    Put_Le(out, 24, 2);
    Put_Le(out, 0, 4);
    Put_Le(out, image_size, 4);
    Put_Le(out, 2835, 4);
    Put_Le(out, 2835, 4);
    Put_Le(out, 0, 4);
    Put_Le(out, 0, 4);
    const bool five_five_five = (Pixel_Format & 1) != 0;
    for (int y = lines - 1; y >= 0; --y) {  // bottom-up
        const uint16_t* row = Screen_Buffer + y * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START;
        for (int x = 0; x < width; ++x) {
            const uint16_t p = row[x];
            const uint32_t r = five_five_five ? (p >> 10) & 0x1F : (p >> 11) & 0x1F;
            // Five-bit green is doubled to the six-bit scale, so one expansion below serves both
            // formats.
            const uint32_t g = five_five_five ? ((p >> 5) & 0x1F) << 1 : (p >> 5) & 0x3F;
            const uint32_t b = p & 0x1F;
            // The top bits are repeated in the low ones, so 31 becomes 255 rather than 248. BMP
            // stores blue first.
            out.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
            out.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
            out.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return Platform_Write_File_Atomic(path, out.data(), out.size());
}
