// The picture ROM through vesk-headless: the real console start, 68000, DMA and renderer,
// compared with the checked-in reference (looked at; see images/picture_rom.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/vdp/png_image.h"

namespace {

bool Read_Bmp(const std::string& path, RgbImage& image)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> d(1 << 20);
    d.resize(std::fread(d.data(), 1, d.size(), f));
    std::fclose(f);
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto le32 = [&](size_t o) {
        return static_cast<int>(d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (d[o + 3] << 24));
    };
    const int offset = le32(10);
    image.width = le32(18);
    image.height = le32(22);
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
    if (image.width <= 0 || image.height <= 0 || offset + stride * static_cast<size_t>(image.height) > d.size())
        return false;
    image.rgb.clear();
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &d[static_cast<size_t>(offset) + static_cast<size_t>(y) * stride];
        for (int x = 0; x < image.width; ++x) {
            image.rgb.push_back(row[x * 3 + 2]);
            image.rgb.push_back(row[x * 3 + 1]);
            image.rgb.push_back(row[x * 3]);
        }
    }
    return true;
}

TEST(VdpHeadless, PictureRomMatchesTheReference)
{
    const std::string bmp = "picture_rom.bmp";
    const std::string command =
        std::string(VESK_HEADLESS) + " " + VESK_PICTURE_ROM + " --frames 3 --bmp " + bmp + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    RgbImage actual, expected;
    ASSERT_TRUE(Read_Bmp(bmp, actual));
    const std::string reference = std::string(VESK_VDP_IMAGE_DIR) + "/picture_rom.png";
    if (std::getenv("VESK_UPDATE_IMAGES")) Write_Png(reference, actual);
    ASSERT_TRUE(Read_Png(reference, expected)) << reference;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_TRUE(actual.rgb == expected.rgb) << "the picture differs from " << reference;
}

}  // namespace
