/*
 * Puts the host's global state into a known condition and gives the tests ways to look at what was
 * shown. Pictures come from the headless presenter or from a real X screen, and both end up as
 * Picture565, so the same box search and PNG comparison serve either source. Set_Picture_Size
 * writes the VDP registers that Fill_Picture later reads. Failures are reported through return
 * values, with a reason in text from Matches_Reference, and the calling test decides what to do.
 */
#include "tests/host/host_fixture.h"

#include "core/settings.h"
#include "host/host.h"
#include "platform/platform.h"
#include "tests/vdp/png_image.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

// A width other than 320 selects the 256-column mode, and a line count other than 240 the 224-line
// bit pattern. Visible_Lines takes the number as given, so pass 224 or 240 to keep it in step with
// register 1.
void Set_Picture_Size(int width, int lines)
{
    Vdp_State.Registers[12] = width == 320 ? 0x81 : 0x00;
    Vdp_State.Registers[1] = lines == 240 ? 0x4C : 0x44;
    Vdp_State.Visible_Lines = uint32_t(lines);
}

void Reset_Host_Fixture()
{
    // What an earlier test left open is closed before the new window is made. DirectDraw is not
    // started again here, so a test that needs it calls Init_DirectDraw itself after the reset.
    End_DirectDraw();
    Platform_Destroy_Main_Window();
    Platform_Request_Quit(false);
    Platform_Video_Set_Headless(true);
    Platform_Video_Set_Headless_Desktop_Green_Mask(0x07E0);
    Platform_Set_Message_Box_Recording(true);
    Platform_Clear_Recorded_Message_Boxes();
    Platform_Create_Main_Window("Vesk Duo - Test", 640, 480);
    Pixel_Format = 2;  // 5:6:5, forced
    Rebuild_Color_Tables();
    Set_Picture_Size(320, 224);
    Debug_Mode = 0;
    Full_Screen = 0;
    Render_Mode_Windowed = 0;
    Render_Mode_Full_Screen = 1;
    VSync_Windowed = VSync_Full_Screen = 0;
    Stretch = Software_Blit = Fast_Blur = 0;
    Present_Windowed = Present_Normal;
    Present_Full_Screen = Present_Double;
    Cleared_Width_Mode = 1;
    Message_Active = 0;
    Message_Text[0] = 0;
    Fps_Display_On = 0;
    Has_Mmx = 1;
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
}

void Fill_Picture(uint16_t picture, uint16_t margins)
{
    // Bit 0 of register 12 gives the width, so Set_Picture_Size must come first. In the 256 mode
    // the 64 columns to the right of the picture count as margin.
    const int width = (Vdp_State.Registers[12] & 1) ? 320 : 256;
    for (int y = 0; y < SCREEN_BUFFER_LINES; ++y)
        for (int x = 0; x < SCREEN_BUFFER_WIDTH; ++x) {
            const bool inside = x >= SCREEN_PICTURE_START && x < SCREEN_PICTURE_START + width;
            Screen_Buffer[y * SCREEN_BUFFER_WIDTH + x] = inside ? picture : margins;
        }
}

PlatformRect Bounding_Box(const Picture565& picture, uint16_t colour)
{
    // Starts inside out, so the first match sets all four sides. Right and Bottom are exclusive: a
    // single pixel at (5, 7) gives {5, 7, 6, 8}. Without a match Left stays at the width and Right
    // at 0, which the test after the loop turns into an empty box.
    PlatformRect box{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) == colour) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    if (box.Left >= box.Right) box = {0, 0, 0, 0};
    return box;
}

Picture565 Last_Shown_Picture()
{
    Picture565 p;
    p.pixels = Platform_Video_Last_Shown(p.width, p.height);
    return p;
}

bool Save_Picture_Png(const std::string& path, const Picture565& picture)
{
    return Write_Png(path, Rgb_From_565(picture.pixels.data(), picture.width, picture.height));
}

bool Load_Picture_Png(const std::string& path, Picture565& picture)
{
    RgbImage image;
    if (!Read_Png(path, image)) return false;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels.clear();
    // Writing the bound as i + 2 < size keeps it correct for an empty image, where size - 2 would
    // wrap round. The shifts drop the low bits: 255, 128, 0 becomes 31, 32, 0, or 0xFC00.
    for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        picture.pixels.push_back(
            uint16_t(((image.rgb[i] >> 3) << 11) | ((image.rgb[i + 1] >> 2) << 5) | (image.rgb[i + 2] >> 3)));
    return true;
}

bool Matches_Reference(const std::string& name, const Picture565& picture, std::string& why)
{
    const std::string path = std::string(VESK_HOST_IMAGE_DIR) + "/" + name + ".png";
    // Any value of the variable counts, even an empty one. The result of saving is not looked at,
    // because the file is read back just below and a missing one fails there.
    if (std::getenv("VESK_WRITE_REFERENCES")) Save_Picture_Png(path, picture);
    Picture565 expected;
    if (!Load_Picture_Png(path, expected)) {
        why = "cannot read " + path;
        return false;
    }
    // Sizes are compared first because at() does no bounds check of its own.
    if (expected.width != picture.width || expected.height != picture.height) {
        why = "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + ", expected " +
              std::to_string(expected.width) + "x" + std::to_string(expected.height);
        return false;
    }
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != expected.at(x, y)) {
                why = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return false;
            }
    return true;
}

bool Wait_Until(const std::function<bool()>& condition, int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        Platform_Sleep_Ms(20);
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts and a timeout of 0 tests once.
    return condition();
}

namespace {

// Builds the value from its lowest byte up, reading from the far end when the data is big-endian:
// 00 00 00 64 gives 100. Works for 1 to 4 bytes, which covers 24-bit pixels.
uint32_t big_or_little(const uint8_t* p, int bytes, bool big)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[big ? bytes - 1 - i : i]) << (8 * i);
    return v;
}

}  // namespace

bool Grab_Screen(Picture565& out, int left, int top, int width, int height)
{
    const std::string path = testing::TempDir() + "vesk_x11_grab.xwd";
    if (std::system(("xwd -root -silent > '" + path + "'").c_str()) != 0) return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An xwd header has 25 fields of 4 bytes, stored big-endian whatever the byte order of the
    // pixels.
    if (d.size() < 100) return false;
    auto field = [&](int i) { return big_or_little(&d[size_t(i) * 4], 4, true); };
    const uint32_t header = field(0), screen_width = field(4), screen_height = field(5), byte_order = field(7);
    const uint32_t bits = field(11), line_bytes = field(12), colours = field(19);
    // The pixels follow the header and a colour table of 12 bytes per entry: a header of 104 bytes
    // and 256 colours put them at 3176.
    const size_t image = size_t(header) + size_t(colours) * 12;
    if ((bits != 24 && bits != 32) || left + width > int(screen_width) || top + height > int(screen_height))
        return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are line_bytes apart, not width times pixel size, since they may be padded.
            const size_t at = image + size_t(top + y) * line_bytes + size_t(left + x) * (bits / 8);
            // A file cut short ends the grab with false; out then holds the pixels read so far and
            // zeros.
            if (at + bits / 8 > d.size()) return false;
            const uint32_t p = big_or_little(&d[at], int(bits / 8), byte_order != 0);
            out.pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint16_t((((p >> 16) & 0xFF) >> 3) << 11 | (((p >> 8) & 0xFF) >> 2) << 5 | ((p & 0xFF) >> 3));
        }
    return true;
}
