/*
 * Drives the host's display path headlessly: each test resets the shared host globals, sets the
 * screen kind, mode and picture size, opens the display with Init_DirectDraw and then reads back
 * what Present_Frame showed. The settings have to be in place before the display opens. Positions
 * are checked by filling the picture with one colour and measuring its bounding box in the shown
 * image. The remaining tests cover clearing, the flip chain, the pixel format, lost surfaces,
 * set-up failures and the software blit switch.
 */
#include "tests/host/host_fixture.h"

#include "host/host.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t PICTURE = 0x8410;  // a grey that halves exactly, so interpolation keeps it

// One presentation and the rectangle its picture must fill. The client size matters for the
// windowed rows; the full-screen rows pass 0 by 0 and name the screen they expect in shown_width
// and shown_height. Right and Bottom of expected are exclusive, so a picture filling 640 by 480 is
// {0, 0, 640, 480}.
struct RectCase {
    const char* why;
    int full_screen, mode, software_blit, stretch;
    int width, lines;
    int client_width, client_height;
    int shown_width, shown_height;
    PlatformRect expected;
};

// The mode is passed both as the request and as the current mode, with MMX reported present, so
// mode 9 keeps its own routine instead of a substitute.
PresentRoutine routine_of(int mode) { return Choose_Render_Mode(mode, mode, 1).Routine; }

// Returns void because a fatal gtest assertion needs that. A failing ASSERT leaves this helper
// alone, and the calling loop goes on to examine whatever was shown last.
void present_case(const RectCase& c)
{
    Reset_Host_Fixture();
    Platform_Video_Set_Headless_Client_Size(c.client_width, c.client_height);
    // The conditional expressions that follow are lvalues: just the mode and routine of the chosen
    // screen kind are assigned, and those of the other kind stay as the reset left them.
    Full_Screen = c.full_screen;
    (c.full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed) = c.mode;
    (c.full_screen ? Present_Full_Screen : Present_Windowed) = routine_of(c.mode);
    Software_Blit = c.software_blit;
    Stretch = c.stretch;
    Set_Picture_Size(c.width, c.lines);
    // The whole buffer in one colour: even the interpolating modes' right neighbours match.
    Fill_Picture(PICTURE, PICTURE);
    ASSERT_EQ(Init_DirectDraw(), 1);
    Present_Frame();
}

}  // namespace

// The expected insets are the unused part of a 320 by 240 area, scaled to the output. A picture of
// 256 by 224 leaves 32 columns on each side and 8 lines above and below. In a 640 by 480 window
// that gives 64 and 16, in a 500 by 300 one 32 * 500 / 320 = 50 and 8 * 300 / 240 = 10. Stretching
// removes the insets, except in the rows that say it is ignored.
TEST(Presentation, PictureRectanglesForEveryScreenKind)
{
    // In full screen, mode 0 expects a 320 by 240 screen and modes 1 and 9 expect 640 by 480.
    const RectCase cases[] = {
        {"window 640x480, mode 0, 224 lines: 16-line bands",
         0,
         0,
         0,
         0,
         320,
         224,
         640,
         480,
         640,
         480,
         {0, 16, 640, 464}},
        {"window, mode 0, 256 wide", 0, 0, 0, 0, 256, 224, 640, 480, 640, 480, {64, 16, 576, 464}},
        {"window, mode 0, stretched", 0, 0, 0, 1, 256, 224, 640, 480, 640, 480, {0, 0, 640, 480}},
        {"window 320x240, mode 0, 240 lines", 0, 0, 0, 0, 320, 240, 320, 240, 320, 240, {0, 0, 320, 240}},
        {"window of odd size: insets truncated", 0, 0, 0, 0, 256, 224, 500, 300, 500, 300, {50, 10, 450, 290}},
        {"window, mode 1, 256 wide", 0, 1, 0, 0, 256, 224, 640, 480, 640, 480, {64, 16, 576, 464}},
        {"window, mode 9, 256 wide", 0, 9, 0, 0, 256, 224, 640, 480, 640, 480, {64, 16, 576, 464}},
        {"window, mode 1, 240 lines", 0, 1, 0, 0, 256, 240, 640, 480, 640, 480, {64, 0, 576, 480}},
        {"full screen, mode 0", 1, 0, 0, 0, 256, 224, 0, 0, 320, 240, {32, 8, 288, 232}},
        {"full screen, mode 0, stretched", 1, 0, 0, 1, 256, 224, 0, 0, 320, 240, {0, 0, 320, 240}},
        {"full screen, mode 1", 1, 1, 0, 0, 256, 224, 0, 0, 640, 480, {64, 16, 576, 464}},
        {"full screen, mode 1, stretched", 1, 1, 0, 1, 256, 224, 0, 0, 640, 480, {0, 0, 640, 480}},
        {"full screen, mode 0, software blit", 1, 0, 1, 0, 256, 224, 0, 0, 320, 240, {32, 8, 288, 232}},
        {"full screen, mode 0, software blit ignores stretch", 1, 0, 1, 1, 320, 224, 0, 0, 320, 240, {0, 8, 320, 232}},
        {"full screen, mode 1, software blit", 1, 1, 1, 0, 256, 224, 0, 0, 640, 480, {64, 16, 576, 464}},
        {"full screen, mode 9", 1, 9, 0, 0, 256, 224, 0, 0, 640, 480, {64, 16, 576, 464}},
        {"full screen, mode 9 ignores stretch", 1, 9, 0, 1, 256, 240, 0, 0, 640, 480, {64, 0, 576, 480}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.why);
        present_case(c);
        const Picture565 shown = Last_Shown_Picture();
        EXPECT_EQ(shown.width, c.shown_width);
        EXPECT_EQ(shown.height, c.shown_height);
        const PlatformRect box = Bounding_Box(shown, PICTURE);
        EXPECT_EQ(box.Left, c.expected.Left);
        EXPECT_EQ(box.Top, c.expected.Top);
        EXPECT_EQ(box.Right, c.expected.Right);
        EXPECT_EQ(box.Bottom, c.expected.Bottom);
    }
}

TEST(Presentation, WidthChangeClearsOnceAndMinimisedWindowShowsNothing)
{
    Reset_Host_Fixture();
    ASSERT_EQ(Init_DirectDraw(), 1);
    Fill_Picture(PICTURE, 0);
    Present_Frame();
    // The value is the picture width divided by 8: 320 gives 40, and 256 gives 32 further down.
    EXPECT_EQ(Cleared_Width_Mode, 40);
    Set_Picture_Size(256, 224);
    Fill_Picture(PICTURE, 0);
    Present_Frame();  // the width changed: the old picture's sides are black now
    EXPECT_EQ(Cleared_Width_Mode, 32);
    // Column 10 lies in the left border of the 256-pixel picture, where the wider picture had been
    // drawn before.
    Picture565 shown = Last_Shown_Picture();
    EXPECT_EQ(shown.at(10, 100), 0);
    // A mark in the border survives the next frames: no further clear.
    lpDDS_Primary->Pixels[100 * lpDDS_Primary->Width + 10] = 0x1234;
    Present_Frame();
    EXPECT_EQ(Last_Shown_Picture().at(10, 100), 0x1234);

    // A client area of 0 by 0 stands for the minimised window. The show count is compared because
    // the last shown picture would look the same either way.
    const int shows = Platform_Video_Show_Count();
    Platform_Video_Set_Headless_Client_Size(0, 0);
    Present_Frame();
    EXPECT_EQ(Platform_Video_Show_Count(), shows);
}

TEST(Presentation, FlipChainWithVSyncAndItsClear)
{
    Reset_Host_Fixture();
    Full_Screen = 1;
    VSync_Full_Screen = 1;
    ASSERT_EQ(Init_DirectDraw(), 1);
    ASSERT_NE(lpDDS_Flip, nullptr);
    // With the flip chain, pictures are drawn into the flip surface and become visible by
    // flipping.
    EXPECT_EQ(lpDDS_Blit, lpDDS_Flip);
    Fill_Picture(PICTURE, 0);
    Present_Frame();
    EXPECT_EQ(Bounding_Box(Last_Shown_Picture(), PICTURE).Top, 16);
    // Whatever is in the three buffers, a clear leaves all of them black.
    for (int i = 0; i < 3; ++i) {
        // Filling and flipping three times puts the marker colour into each buffer of the chain,
        // so a clear that misses one is caught below.
        Platform_Fill_Surface(lpDDS_Flip, nullptr, 0x5555);
        Platform_Video_Flip();
    }
    Clear_Primary_Surface();
    for (int i = 0; i < 3; ++i) {
        // Black has to reach the right edge, and the marker must be gone: a colour that occurs
        // nowhere gives a box whose Right is 0.
        EXPECT_EQ(Bounding_Box(Last_Shown_Picture(), 0).Right, 640);
        EXPECT_EQ(Bounding_Box(Last_Shown_Picture(), 0x5555).Right, 0);
        Platform_Video_Flip();
    }
}

TEST(Presentation, DesktopFormatDecidesUnlessForced)
{
    Reset_Host_Fixture();
    Pixel_Format = 0;
    // A green mask of 0x03E0 covers bits 5 to 9, which is the 5:5:5 layout; format 0 must
    // therefore turn into 1.
    Platform_Video_Set_Headless_Desktop_Green_Mask(0x03E0);
    ASSERT_EQ(Init_DirectDraw(), 1);
    EXPECT_EQ(Pixel_Format, 1);
    // Colour 0xEEE is the brightest white. In 5:6:5 it would set bit 15, which 5:5:5 leaves
    // unused.
    EXPECT_EQ(Cram_Color_Table[0xEEE] & 0x8000, 0) << "the colour tables follow the 5:5:5 format";
    Pixel_Format = 2;
    ASSERT_EQ(Init_DirectDraw(), 1);
    EXPECT_EQ(Pixel_Format, 2) << "a forced format stays";
}

TEST(Presentation, ALostSurfaceIsRestoredAndTheFrameDropped)
{
    Reset_Host_Fixture();
    ASSERT_EQ(Init_DirectDraw(), 1);
    Fill_Picture(PICTURE, 0);
    const int shows = Platform_Video_Show_Count();
    // The presentation after the reset spends its frame on restoring the surface, so the count
    // rises with the second one.
    Platform_Video_Device_Reset();
    Present_Frame();
    EXPECT_EQ(Platform_Video_Show_Count(), shows) << "the frame of the loss is not shown";
    Present_Frame();
    EXPECT_EQ(Platform_Video_Show_Count(), shows + 1);

    // A surface that cannot be made again ends the display as a failed set-up does.
    Platform_Video_Device_Reset();
    // The failure is armed after the reset, so it hits the re-creation of the primary surface and
    // not the set-up at the top of the test.
    Platform_Video_Fail_Step(VIDEO_STEP_PRIMARY);
    Present_Frame();
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, "Error with lpDD->CreateSurface !");
    EXPECT_FALSE(Platform_Main_Window_Exists());
    // Withdraws the quit request so that it does not carry over into later tests.
    Platform_Request_Quit(false);
}

TEST(Presentation, AFailingStepShowsItsMessageAndEndsTheWindow)
{
    struct Case {
        int step;
        int full_screen;
        const char* text;
    };
    const Case cases[] = {
        {VIDEO_STEP_OPEN, 0, "Error with DirectDrawCreate !"},
        {VIDEO_STEP_COOPERATIVE_LEVEL, 1, "Error with lpDD->SetCooperativeLevel !"},
        {VIDEO_STEP_DISPLAY_MODE, 1, "Error with lpDD->SetDisplayMode !"},
        {VIDEO_STEP_PRIMARY, 0, "Error with lpDD->CreateSurface !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Exactly one message box is expected in each case, so the record has to start empty every
        // time.
        Reset_Host_Fixture();
        Full_Screen = c.full_screen;
        Platform_Video_Fail_Step(c.step);
        EXPECT_EQ(Init_DirectDraw(), 0);
        ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, c.text);
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].caption, "Oups ...");
        EXPECT_FALSE(Platform_Main_Window_Exists());
        EXPECT_TRUE(Platform_Quit_Requested());
        EXPECT_EQ(lpDDS_Primary, nullptr);
        EXPECT_EQ(Present_Frame(), 1) << "presenting without a display does nothing";
    }
    Platform_Request_Quit(false);
}

TEST(Presentation, SoftwareBlitToggleOnlyInFullScreenModes0And1)
{
    Reset_Host_Fixture();
    EXPECT_EQ(Toggle_Software_Blit(), 0) << "refused in a window";
    Full_Screen = 1;
    Render_Mode_Full_Screen = 2;
    EXPECT_EQ(Toggle_Software_Blit(), 0);
    Render_Mode_Full_Screen = 1;
    EXPECT_EQ(Toggle_Software_Blit(), 1);
    EXPECT_EQ(Software_Blit, 1);
    // The value 1 matches neither 40 nor 32, the values of the two picture widths, so the next
    // presentation finds a changed width and clears the borders.
    EXPECT_EQ(Cleared_Width_Mode, 1);
    EXPECT_STREQ(Message_Text, "Force software blit for Full-Screen");
    EXPECT_EQ(Toggle_Software_Blit(), 1);
    EXPECT_STREQ(Message_Text, "Enable hardware blit for Full-Screen");
}
