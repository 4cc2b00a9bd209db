/*
 * Plants pixels in the shared Screen_Buffer or clears it, runs a full-screen effect and checks
 * what the buffer then holds. Blur and grey are checked on single pixels, the logo by the span of
 * columns it touches, the noise by the channels it lights. Pixel_Format, Has_Mmx and the like are
 * globals that Reset_Host_Fixture overwrites, so a test resets first and sets its own values
 * afterwards. The logo and noise tests also call Init_DirectDraw before drawing.
 */
#include "tests/host/host_fixture.h"

#include "host/host.h"
#include "vdp/vdp.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
constexpr size_t PIXELS = size_t(SCREEN_BUFFER_WIDTH) * SCREEN_BUFFER_LINES;
}

TEST(Effects, BlurInBothFormsMixesOppositeNeighbours)
{
    struct Case {
        const char* why;
        int has_mmx, pixel_format;
        uint16_t first, second;
        uint16_t new_first, new_second;
    };
    // White beside black halves each channel: in 5:6:5, 31/63/31 becomes 15/31/15, which is
    // 0x7BEF. The packed form gives 0x7BCF, with green one step lower at 30. In the plain form the
    // second pixel also gets a full half, so it mixes with the first pixel's value from before the
    // blur.
    const Case cases[] = {
        {"packed form, 5:5:5: with the next pixel", 1, 1, 0x7FFF, 0x0000, 0x3DEF, 0x0000},
        {"packed form, 5:6:5", 1, 0, 0xFFFF, 0x0000, 0x7BCF, 0x0000},
        {"plain form, 5:5:5: with the previous pixel", 0, 1, 0x7FFF, 0x0000, 0x3DEF, 0x3DEF},
        {"plain form, 5:6:5", 0, 0, 0xFFFF, 0x0000, 0x7BEF, 0x7BEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Reset_Host_Fixture();
        Has_Mmx = c.has_mmx;
        Pixel_Format = c.pixel_format;
        Screen_Buffer[1000] = c.first;
        Screen_Buffer[1001] = c.second;
        Blur_Screen();
        EXPECT_EQ(Screen_Buffer[1000], c.new_first);
        EXPECT_EQ(Screen_Buffer[1001], c.new_second);
    }
    // The buffer's two ends: the first pixel mixes with black, the last with itself.
    Reset_Host_Fixture();
    Has_Mmx = 0;
    Pixel_Format = 0;
    Screen_Buffer[0] = 0xFFFF;
    Blur_Screen();
    EXPECT_EQ(Screen_Buffer[0], 0x7BEF);
    Has_Mmx = 1;
    Screen_Buffer[PIXELS - 1] = 0xF81F;
    Blur_Screen();
    EXPECT_EQ(Screen_Buffer[PIXELS - 1], 0xF81F);
}

TEST(Effects, GreyPictureTintedBlue)
{
    struct Case {
        int pixel_format;
        uint16_t in, out;
    };
    // Each channel counts for a third: full red gives 31 / 3 = 10, and red 10, green 10 with blue
    // doubled to 20 is 0x2954. White gives 3 x 10 = 30, where blue stays at 30 too.
    const Case cases[] = {
        {1, 0x7FFF, 0x7BDE}, {1, 0x7C00, 0x2954}, {1, 0x0000, 0x0000},
        {0, 0xFFFF, 0xF79E}, {0, 0xF800, 0x5294}, {0, 0x07E0, 0x5294},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.in);
        Reset_Host_Fixture();
        Pixel_Format = c.pixel_format;
        Screen_Buffer[500] = c.in;
        EXPECT_EQ(Grey_Screen(), 1);
        EXPECT_EQ(Screen_Buffer[500], c.out);
    }
}

TEST(Effects, LogoFirstStepIsThirteenColumnsWide)
{
    Reset_Host_Fixture();
    ASSERT_EQ(Init_DirectDraw(), 1);
    Logo_Angle = 0;
    Has_Mmx = 1;
    const uint16_t* logo = Logo_Pixels();
    EXPECT_EQ(logo[0], 0x000E) << "the background, 0 0 115, is left out of the picture";
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
    Draw_Logo_Screen();
    EXPECT_FLOAT_EQ(Logo_Angle, 0.05f);
    int left = 320, right = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (Screen_Buffer[y * SCREEN_BUFFER_WIDTH + 8 + x]) left = std::min(left, x), right = std::max(right, x);
    // 13 columns around 160 are drawn; the blur spreads them by one to the left.
    EXPECT_GE(left, 160 - 7);
    EXPECT_LE(right, 160 + 6);
    // With nothing drawn, left = 320 and right = -1 pass both checks above, so this one catches a
    // blank screen.
    EXPECT_LE(left, right) << "something of the logo is drawn";
    // Edge-on: a huge zoom draws only the centre column, and nothing overflows.
    Logo_Angle = 3.14159265f - 0.05f;
    Draw_Logo_Screen();
}

TEST(Effects, NoiseAnimatesOnlyTheChosenChannels)
{
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        Reset_Host_Fixture();
        ASSERT_EQ(Init_DirectDraw(), 1);
        Pixel_Format = format;
        Idle_Effect_Color = 4;
        for (int step = 0; step < 20; ++step) Draw_Noise_Screen();
        const uint16_t red = format ? 0x7C00 : 0xF800;
        int lit = 0;
        for (size_t k = 1; k < PIXELS; ++k) {
            ASSERT_EQ(Screen_Buffer[k] & ~red, 0) << k;
            lit += Screen_Buffer[k] != 0;
        }
        EXPECT_GT(lit, 1000) << "the red channel drifts up";
    }
    // Reset_Host_Fixture does not touch Idle_Effect_Color, so the 4 would carry over into later
    // tests.
    Idle_Effect_Color = 7;
}
