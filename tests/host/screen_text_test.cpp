/*
 * Draws text, messages and the frame rate into Screen_Buffer and checks single pixels, the text
 * left after cutting, and the moment things change. Draw_Screen_Text is called directly for
 * glyphs, sizes and cutting; messages and the frame rate go through Draw_Screen_Overlay, which
 * keeps its state in globals between frames. Time comes from the platform's manual clock, so a
 * test decides exactly how long each frame takes.
 */
#include "tests/host/host_fixture.h"

#include "host/host.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Takes picture coordinates and adds the offset of the picture's first column within a buffer
// line.
uint16_t pixel_at(int x, int y) { return Screen_Buffer[y * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START + x]; }

struct TextFixture : testing::Test {
    void SetUp() override
    {
        Reset_Host_Fixture();
        Platform_Set_Manual_Clock(true, 1000);
        Show_Messages = 1;
        Message_Style = Fps_Style = 0;
        // The counter lives across tests, so a fresh one is needed for the frame counts and stamps
        // to start from nothing.
        Fps_Counter = FpsCounterState{};
    }
    void TearDown() override { Platform_Set_Manual_Clock(false); }
};

}  // namespace

TEST_F(TextFixture, GlyphPixelsWithEveryRamp)
{
    // A pixel of intensity n uses ramp entry n + 6. For white in 5:6:5, entry 7 is 0x8410 + 7 *
    // 0x0841 = 0xBDD7 and entry 15 is 0xFFDF.
    struct Case {
        int style, pixel_format;
        uint16_t entry_7, entry_15;  // intensities 1 and 9
    };
    const Case cases[] = {
        {TEXT_COLOUR_WHITE, 0, 0xBDD7, 0xFFDF}, {TEXT_COLOUR_BLUE, 0, 0x0017, 0x001F},
        {TEXT_COLOUR_GREEN, 0, 0x05C0, 0x07C0}, {TEXT_COLOUR_RED, 0, 0xB800, 0xF800},
        {TEXT_COLOUR_WHITE, 1, 0x5EF7, 0x7FFF}, {TEXT_COLOUR_RED, 1, 0x5C00, 0x7C00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", format " << c.pixel_format);
        std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
        Pixel_Format = c.pixel_format;
        // An array and not a literal pointer, because Draw_Screen_Text may shorten the text in
        // place.
        char text[] = "Q\\";
        Draw_Screen_Text(text, 2, 0, 0, c.style);
        // 'Q' row 6 is 0090: intensity 9 at column 2; backslash row 0 is 1000: intensity 1.
        EXPECT_EQ(pixel_at(2, 6), c.entry_15);
        // Characters are 4 pixels wide, so column 4 is the first column of the backslash.
        EXPECT_EQ(pixel_at(4, 0), c.entry_7);
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(pixel_at(col, r) != 0, Screen_Font['Q' - 0x20][r][col] != 0) << r << "," << col;
    }
    // The font is indexed by character code minus 0x20, so its first glyph is the space.
    EXPECT_EQ(Screen_Font['A' - 0x20][4][0], 5);
    EXPECT_EQ(Screen_Font[0x7F - 0x20][4][2], 7);
}

TEST_F(TextFixture, DoubleSizeAndTransparency)
{
    Pixel_Format = 0;
    for (size_t i = 0; i < SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_LINES; ++i) Screen_Buffer[i] = 0x001F;
    char text[] = "I";
    Draw_Screen_Text(text, 1, 10, 210, STYLE_DOUBLE | STYLE_TRANSPARENT);
    // 'I' row 1 is 0300: column 1 at intensity 3 covers (12..13, 212..213).
    const uint16_t ramp = 0x8410 + 0x0841 * 9;  // white entry 9
    // The mask clears the lowest bit of each colour, so halving cannot push a bit into the
    // neighbouring one. Entry 9 is 0xCE59, whose half is 0x632C; the blue background adds 0x000F,
    // which gives 0x633B.
    const uint16_t mixed = uint16_t((ramp & 0xF7DE) / 2 + (0x001F & 0xF7DE) / 2);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(pixel_at(12 + dx, 212 + dy), mixed);
    EXPECT_EQ(pixel_at(11, 212), 0x001F) << "intensity 0 leaves the pixel";
    EXPECT_EQ(pixel_at(12, 224), 0x001F) << "double size covers rows 210 to 223";
}

TEST_F(TextFixture, CutRuleWithDotsAndNoWriteOutsideTheText)
{
    char text[101 + 8];
    std::memset(text, 'a', 100);
    text[100] = 0;
    // From column 10, 77 characters of 4 pixels end at 318, and one more would pass 320. The last
    // two that are kept turn into dots.
    Draw_Screen_Text(text, 100, 10, 100, 0);
    EXPECT_EQ(std::strlen(text), 77u);
    EXPECT_EQ(text[74], 'a');
    EXPECT_EQ(text[75], '.');
    EXPECT_EQ(text[76], '.');

    struct Case {
        const char* why;
        int x, length, style;
        const char* expected;
    };
    // Text ending exactly at the limit is already cut: two characters at 312 would end at 320, and
    // one is kept. The count is (319 - x) / 4, or / 8 in double size, so 304 gives 15 / 8 = 1. Two
    // or more remaining characters end in two dots, a single one becomes one dot.
    const Case cases[] = {
        {"one character remains: one dot", 312, 2, 0, "."},
        {"nothing remains", 318, 2, 0, ""},
        {"x beyond the limit", 400, 3, 0, ""},
        {"256-pixel limit with style bit 0", 246, 4, STYLE_PICTURE_WIDTH, ".."},
        {"double size", 304, 2, STYLE_DOUBLE, "."},
    };
    Set_Picture_Size(256, 224);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Layout: four guard bytes, the text from index 4, its terminator, then guards to the end.
        // Shortening may write within the text but not around it.
        char guarded[16];
        std::memset(guarded, '#', sizeof guarded);
        std::memcpy(guarded + 4, "WXYZ", size_t(c.length));
        guarded[4 + c.length] = 0;
        Draw_Screen_Text(guarded + 4, c.length, c.x, 0, c.style);
        EXPECT_STREQ(guarded + 4, c.expected);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(guarded[i], '#') << "before the text";
        for (int i = 5 + c.length; i < 16; ++i) EXPECT_EQ(guarded[i], '#') << "after the text";
    }
    // Without style bit 0 a 256-pixel picture still allows 320.
    char long_text[] = "ABCDE";
    // Five characters from 246 end at 266, past the 256-pixel picture but within 320.
    Draw_Screen_Text(long_text, 5, 246, 0, 0);
    EXPECT_STREQ(long_text, "ABCDE");
}

TEST_F(TextFixture, MessageExpiryAndTheFrameRateAfterIt)
{
    Show_Screen_Message("Screen shot 0 saved", 1500);
    Fps_Display_On = 1;
    // The message lasts through millisecond 1500 and expires at 1501, which the second advance
    // reaches.
    Platform_Advance_Manual_Clock_Us(1500 * 1000);
    Draw_Screen_Overlay();
    EXPECT_EQ(Message_Active, 1) << "still shown at its last millisecond";
    EXPECT_NE(pixel_at(10, 211) | pixel_at(11, 211) | pixel_at(12, 211), 0);
    // Wipes the text of the previous frame, so anything found afterwards was drawn by the next
    // overlay call.
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
    Platform_Advance_Manual_Clock_Us(1000);
    Draw_Screen_Overlay();
    EXPECT_EQ(Message_Active, 0);
    EXPECT_STREQ(Message_Text, "");
    // The frame rate display is on, yet it must wait until the frame after the expiry.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel_at(x, 212), 0) << "nothing drawn in the frame of expiry";

    Show_Messages = 0;
    Show_Screen_Message("ignored", 1000);
    EXPECT_EQ(Message_Active, 0);

    Show_Messages = 1;
    std::string huge(5000, 'x');
    Show_Screen_Message(huge.c_str(), 1000);
    // A text that is too long is cut to leave room for the terminator.
    EXPECT_EQ(std::strlen(Message_Text), size_t(MESSAGE_TEXT_SIZE - 1));
}

TEST_F(TextFixture, FrameRateInBothCounterModes)
{
    Fps_Display_On = 1;
    // The microsecond counter: the rate changes every 16 frames.
    Draw_Screen_Overlay();
    EXPECT_EQ(Fps_Counter.Frequency, 1000000u);
    EXPECT_STREQ(Message_Text, "");
    // Starts the measurement at the present time. Sixteen frames of 20 ms then take 320 ms, and 16
    // / 0.32 s is 50.0.
    Fps_Counter.Last_Stamp = uint32_t(Platform_Get_Microseconds());
    for (int frame = 0; frame < 16; ++frame) {
        Platform_Advance_Manual_Clock_Us(20000);
        Draw_Screen_Overlay();
        if (frame < 15) {
            EXPECT_STREQ(Message_Text, "") << frame;
        }
    }
    EXPECT_STREQ(Message_Text, "50.0");
    for (int frame = 0; frame < 16; ++frame) Draw_Screen_Overlay();
    EXPECT_STREQ(Message_Text, "too much...") << "no time passed in 16 frames";

    // The tick count: every 10 frames, averaged over 8 samples that start at 0.
    Fps_Counter = FpsCounterState{};
    // A frequency of 1 selects the tick count, so the stamp set next is in milliseconds.
    Fps_Counter.Frequency = 1;
    Fps_Counter.Last_Stamp = Platform_Get_Tick_Ms();
    for (int frame = 0; frame < 10; ++frame) {
        Platform_Advance_Manual_Clock_Us(20000);
        Draw_Screen_Overlay();
    }
    // Ten frames in 200 ms are 50 per second. The average still includes seven empty samples, so
    // 50 / 8 = 6.25 is shown as 6.2.
    EXPECT_FLOAT_EQ(Fps_Counter.Samples[0], 50.0f);
    EXPECT_STREQ(Message_Text, "6.2");  // 50 / 8
    for (int frame = 0; frame < 10; ++frame) Draw_Screen_Overlay();
    // With no time between the stamps a fixed 2000 is stored in place of a division by zero.
    EXPECT_FLOAT_EQ(Fps_Counter.Samples[1], 2000.0f) << "no tick passed";
}
