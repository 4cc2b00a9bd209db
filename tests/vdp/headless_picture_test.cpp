// The picture ROM through vesk-headless: the real console start, 68000, DMA and renderer,
// compared with the checked-in reference (looked at; see images/picture_rom.png).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/vdp/png_image.h"

namespace {

TEST(VdpHeadless, PictureRomMatchesTheReference)
{
    const std::string bmp = "picture_rom.bmp";
    const std::string command =
        std::string(VESK_HEADLESS) + " " + VESK_PICTURE_ROM + " --frames 3 --bmp " + bmp + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(Compare_With_Reference(bmp, std::string(VESK_VDP_IMAGE_DIR) + "/picture_rom.png"), "");
}

}  // namespace
