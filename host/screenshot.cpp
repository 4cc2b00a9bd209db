// Screenshots: the picture area of the primary surface, as the user sees it in the current
// render mode and size, written as a 24-bit BMP named after the game and a running number.
#include "host/host.h"

#include "core/cartridge.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

char Screen_Shot_Path[SCREEN_SHOT_PATH_SIZE];

namespace {

constexpr int BMP_HEADER_BYTES = 54;
constexpr int MAX_SCREEN_SHOT_NUMBER = 99999;

void put_le(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

// The picture rectangle on the primary surface, before clipping.
PlatformRect picture_rectangle()
{
    const bool lines_240 = (Vdp_State.Registers[1] & 0x08) != 0;
    const bool width_256 = (Vdp_State.Registers[12] & 1) == 0;
    const int mode = Full_Screen ? Render_Mode_Full_Screen : Render_Mode_Windowed;
    const int scale = mode == 0 ? 1 : 2;
    PlatformRect r;
    if (Full_Screen) {
        r = {0, 0, 320 * scale, 240 * scale};
        if (Stretch && mode <= 1) return r;
    } else {
        r = Platform_Video_Client_Rect();
        if (Stretch) return r;
    }
    // Whole surface pixels, whatever the size of a window's client area.
    if (!lines_240) r.Top += 8 * scale, r.Bottom -= 8 * scale;
    if (width_256) r.Left += 32 * scale, r.Right -= 32 * scale;
    return r;
}

}  // namespace

int Take_Screen_Shot()
{
    PlatformSurface* primary = lpDDS_Primary;
    if (!primary) return 0;
    PlatformRect r = picture_rectangle();
    // A rectangle past the surface's edges is cut to them: nothing is read outside it.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, primary->Width);
    r.Bottom = std::min(r.Bottom, primary->Height);
    if (r.Left >= r.Right || r.Top >= r.Bottom) return 0;
    int pitch = 0;
    const uint16_t* pixels = Platform_Lock_Surface(primary, pitch);
    if (!pixels) return 0;
    const uint16_t* corner = pixels + ptrdiff_t(r.Top) * (pitch / 2) + r.Left;
    Write_Screen_Shot_Bmp(corner, Pixel_Format & 1, r.Right - r.Left, r.Bottom - r.Top, pitch);
    return 1;
}

int Write_Screen_Shot_Bmp(const uint16_t* pixels, int five_five_five, int width, int height, int pitch_bytes)
{
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    if (!Current_Rom || !pixels || width <= 0 || height <= 0) return 0;
    const uint32_t row_bytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t image_bytes = row_bytes * uint32_t(height);
    std::vector<uint8_t> file;
    try {
        file.assign(BMP_HEADER_BYTES + image_bytes, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    put_le(h + 2, BMP_HEADER_BYTES + image_bytes, 4);
    put_le(h + 10, BMP_HEADER_BYTES, 4);
    put_le(h + 14, 40, 4);
    put_le(h + 18, uint32_t(width), 4);
    put_le(h + 22, uint32_t(height), 4);
    put_le(h + 26, 1, 2);
    put_le(h + 28, 24, 2);
    put_le(h + 34, image_bytes, 4);
    put_le(h + 38, 3780, 4);
    put_le(h + 42, 3780, 4);
    for (int y = 0; y < height; ++y) {
        const uint16_t* source = pixels + ptrdiff_t(height - 1 - y) * (pitch_bytes / 2);
        uint8_t* row = h + BMP_HEADER_BYTES + size_t(y) * row_bytes;
        for (int x = 0; x < width; ++x) {
            const uint16_t p = source[x];
            row[3 * x] = uint8_t((p & 0x1F) << 3);
            row[3 * x + 1] = uint8_t(five_five_five ? (p >> 2) & 0xF8 : (p >> 3) & 0xFC);
            row[3 * x + 2] = uint8_t(five_five_five ? (p >> 7) & 0xF8 : (p >> 8) & 0xF8);
        }
    }
    for (int n = 0; n <= MAX_SCREEN_SHOT_NUMBER; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "_%03d.bmp", n);
        const std::string name = std::string(Screen_Shot_Path) + Rom_Name + number;
        if (Platform_File_Exists(name)) continue;
        // Created only if new: a file that appeared meanwhile is kept and the next number tried.
        const NewFileResult result = Platform_Write_New_File(name, file.data(), file.size());
        if (result == NewFileResult::Exists) continue;
        char message[64];
        if (result == NewFileResult::Failed) {
            std::snprintf(message, sizeof message, "Screen shot %d not saved", n);
            Show_Screen_Message(message, 1500);
            return 0;
        }
        std::snprintf(message, sizeof message, "Screen shot %d saved", n);
        Show_Screen_Message(message, 1500);
        return 1;
    }
    return 0;
}
