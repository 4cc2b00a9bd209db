// The real window under a virtual X server (the test is started by xvfb-run): what the X server
// shows is read back with xwd, not from our own buffers, and keys come from xdotool.
#include "tests/host/host_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/z80_map.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// Also the pattern xdotool searches for, inside single quotes in a shell command, so it must not
// contain a single quote itself.
constexpr const char* TITLE = "Vesk Duo - X11 test";

// Makes each pixel a 2 x 2 block: output pixel (5, 3) is source pixel (2, 1). Rows are appended
// from top to bottom, so the result is comparable with a grabbed picture.
Picture565 doubled(const Picture565& p)
{
    Picture565 out;
    out.width = p.width * 2;
    out.height = p.height * 2;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(p.at(x / 2, y / 2));
    return out;
}

// The window and the emulated machine are set up once and shared by the tests of the suite, so a
// test has to unload its game and close the devices it opened.
struct WindowFixture : testing::Test {
    static void SetUpTestSuite()
    {
        // As the program sets itself up.
        Platform_Use_Sdl_Backends();
        Install_Media_Hooks();
        Install_Host_Hooks();
        Platform_Video_Set_Headless(false);
        Platform_Set_Message_Box_Recording(true);
        ASSERT_TRUE(Platform_Create_Main_Window(TITLE, 640, 480));
        Init_Main68k();
        Init_Z80_System();
        Build_Lookup_Tables();
        Connect_Sound();
        Connect_Sega_Cd();
        Connect_32X();
        Has_Mmx = 1;
    }
    static void TearDownTestSuite()
    {
        Close_Input_Devices();
        End_DirectDraw();
        Platform_Quit();
    }
    // Switches mode by choosing the presenting routine first and then rebuilding the surfaces. A
    // window is sized before that, to 320 x 240 for mode 0 and 640 x 480 for the others; full
    // screen leaves the client size alone.
    static void show_mode(int full_screen, int mode)
    {
        Full_Screen = full_screen;
        (full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed) = mode;
        (full_screen ? Present_Full_Screen : Present_Windowed) = Choose_Render_Mode(mode, mode, 1).Routine;
        Cleared_Width_Mode = 1;
        if (!full_screen) Platform_Set_Window_Client_Size(mode == 0 ? 320 : 640, mode == 0 ? 240 : 480);
        ASSERT_EQ(Init_DirectDraw(), 1);
        Platform_Show_Main_Window();
    }
    // Polls the pads before each frame, so a key change is visible to the game in that same frame.
    // Nothing is presented here; callers do that when they need the picture on screen.
    static void run_frames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Poll_Controllers();
            Frame_Fn_Render();
        }
    }
};

}  // namespace

TEST_F(WindowFixture, TheTestRomsPictureInModes0_1And9WindowedAndFullScreen)
{
    ASSERT_EQ(Open_Game_File(VESK_PICTURE_ROM), 1);
    Message_Active = 0;  // the console start's region message is not part of the picture
    struct Case {
        int full_screen, mode;
        const char* reference;
    };
    const Case cases[] = {
        {0, 0, "x11_mode0"}, {0, 1, "x11_mode1"}, {0, 9, "x11_mode9"},
        {1, 0, "x11_mode0"}, {1, 1, "x11_mode1"}, {1, 9, "x11_mode9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.full_screen ? "full screen" : "window") << ", mode " << c.mode);
        show_mode(c.full_screen, c.mode);
        // The whole 640 x 480 screen is the default area; for a window it is narrowed to the
        // client area at its current position.
        int x = 0, y = 0, width = 640, height = 480;
        if (!c.full_screen) {
            Platform_Get_Window_Position(x, y);
            Platform_Get_Window_Client_Size(width, height);
        }
        Picture565 expected;
        ASSERT_TRUE(Load_Picture_Png(std::string(VESK_HOST_IMAGE_DIR) + "/" + c.reference + ".png", expected) ||
                    std::getenv("VESK_WRITE_REFERENCES"));
        // Both kinds of mode 0 share one 320 x 240 reference, but full screen is grabbed at 640 x
        // 480.
        if (c.full_screen && c.mode == 0) expected = doubled(expected);
        Picture565 shown;
        std::string why;
        // The X server shows the window once it is mapped and drawn: keep presenting until then.
        const bool matched = Wait_Until(
            [&] {
                run_frames(1);
                Present_Frame();
                Platform_Pump_Events();
                // A failed grab counts as not matched yet. The last successful grab stays in
                // shown, which is what gets saved when time runs out.
                return Grab_Screen(shown, x, y, width, height) && shown.pixels == expected.pixels;
            },
            std::getenv("VESK_WRITE_REFERENCES") ? 1000 : 5000);
        // When references are being written a windowed case skips the match check. Full-screen
        // cases have no files of their own and are still compared.
        if (!c.full_screen && std::getenv("VESK_WRITE_REFERENCES")) {
            Matches_Reference(c.reference, shown, why);
            continue;
        }
        if (!matched) Save_Picture_Png(testing::TempDir() + c.reference + "_shown.png", shown);
        EXPECT_TRUE(matched) << "what the X server showed is in " << testing::TempDir() << c.reference << "_shown.png";
    }
    Unload_Rom(Current_Rom);
}

TEST_F(WindowFixture, AKeyPressedOnTheWindowReachesPad1AndTheRom)
{
    ASSERT_EQ(Open_Game_File(VESK_PAD_ECHO_ROM), 1);
    show_mode(0, 0);
    ASSERT_EQ(Open_Input_Devices(), 1);
    Present_Frame();
    // The limit of 5 seconds keeps a stuck xdotool from hanging the test. The trailing space lets
    // an action be appended.
    const std::string window = std::string("timeout 5 xdotool search --onlyvisible --name '") + TITLE + "' ";
    // The window is mapped again after leaving full screen: focus it once it can be found.
    ASSERT_TRUE(Wait_Until(
        [&] {
            Present_Frame();
            Platform_Pump_Events();
            // The exit status is ignored because the search may fail until the window is mapped;
            // the next round simply tries again.
            if (!Platform_Has_Keyboard_Focus()) std::system((window + "windowfocus >/dev/null 2>&1").c_str());
            return Platform_Has_Keyboard_Focus();
        },
        5000));
    // No window is named, so the key goes to whichever has the focus. That is why the wait above
    // must succeed first.
    ASSERT_EQ(std::system("timeout 5 xdotool keydown Up"), 0);
    EXPECT_TRUE(Wait_Until(
        [] {
            run_frames(1);
            // Buttons are active low: 0 is pressed, 1 is released.
            return Pad_Port_1.Buttons[PAD_UP] == 0;
        },
        5000));
    // Gives the ROM time to read the pad and store what it saw.
    run_frames(2);
    // Work RAM holds its words in host order, so the byte at 68000 address 0 sits at index 1. Bit
    // 0 is Up, also active low.
    EXPECT_EQ(Main_Ram[0 ^ 1] & 0x01, 0) << "the ROM read Up pressed";
    ASSERT_EQ(std::system("timeout 5 xdotool keyup Up"), 0);
    EXPECT_TRUE(Wait_Until(
        [] {
            run_frames(1);
            return Pad_Port_1.Buttons[PAD_UP] == 1;
        },
        5000));
    run_frames(2);
    EXPECT_EQ(Main_Ram[0 ^ 1] & 0x01, 0x01);
    Close_Input_Devices();
    Unload_Rom(Current_Rom);
}
