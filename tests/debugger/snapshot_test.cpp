// The pattern and palette views drawn from a fixed machine state, against pictures that were
// looked at. VESK_UPDATE_IMAGES=1 writes the pictures anew instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../vdp/png_image.h"
#include "app/app.h"
#include "debugger/debugger.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

namespace {

void no_text(char*, int, int, int, int) {}

// A fixed state: VRAM and word RAM cells whose pixels run through all 16 values in stripes that
// differ per cell, and a palette of distinct 5:6:5 colours.
void set_fixed_state()
{
    for (uint32_t w = 0; w < 0x8000; ++w) {
        const uint32_t cell = w / 16;
        const uint32_t row = (w / 2) % 8;
        const uint32_t v = (cell + row) & 15;
        Vram[w] = static_cast<uint16_t>(v << 12 | ((v + 1) & 15) << 8 | ((v + 2) & 15) << 4 | ((v + 3) & 15));
    }
    for (uint32_t b = 0; b < sizeof Word_Ram; b += 2) {
        const uint16_t word = static_cast<uint16_t>(((b / 32) & 15) * 0x1111);
        std::memcpy(&Word_Ram[b], &word, 2);
    }
    for (int i = 0; i < 256; ++i) {
        const int r = (i * 7) & 31, g = (i * 13) & 63, b = (i * 5 + 8) & 31;
        Vdp_Palette[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
}

RgbImage screen_picture()
{
    RgbImage image;
    image.width = SCREEN_BUFFER_WIDTH;
    image.height = SCREEN_BUFFER_LINES;
    for (uint16_t p : Screen_Buffer) {
        image.rgb.push_back(static_cast<uint8_t>((p >> 11) << 3));
        image.rgb.push_back(static_cast<uint8_t>(((p >> 5) & 63) << 2));
        image.rgb.push_back(static_cast<uint8_t>((p & 31) << 3));
    }
    return image;
}

void check_view(int mode, int pattern_address, int palette, const char* name)
{
    set_fixed_state();
    Debug_Text_Printer = no_text;
    Debug_Mode = mode;
    Debug_Pattern_Address = pattern_address;
    Debug_Pattern_Palette = palette;
    Draw_Debug_Views();
    Debug_Mode = 0;
    const RgbImage picture = screen_picture();
    const std::string path = std::string(VESK_DEBUGGER_IMAGE_DIR) + "/" + name;
    if (std::getenv("VESK_UPDATE_IMAGES")) {
        ASSERT_TRUE(Write_Png(path, picture)) << path;
        return;
    }
    RgbImage expected;
    ASSERT_TRUE(Read_Png(path, expected)) << path;
    EXPECT_EQ(expected.width, picture.width);
    EXPECT_EQ(expected.height, picture.height);
    EXPECT_TRUE(expected.rgb == picture.rgb) << name << " differs from its picture";
}

TEST(DebugSnapshots, VdpPatternsAndPalette) { check_view(3, 0x0400, 1, "view_3_vdp_patterns.png"); }
TEST(DebugSnapshots, WordRamPatterns) { check_view(6, 0x0800, 5, "view_6_word_ram_patterns.png"); }

}  // namespace
