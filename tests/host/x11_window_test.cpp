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
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* TITLE = "Vesk Duo - X11 test";

bool wait_until(const std::function<bool()>& condition, int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        Platform_Sleep_Ms(20);
    }
    return condition();
}

uint32_t big_or_little(const uint8_t* p, int bytes, bool big)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(p[big ? bytes - 1 - i : i]) << (8 * i);
    return v;
}

// The X server's screen, cropped, as 5:6:5 pixels.
bool grab_screen(Picture565& out, int left, int top, int width, int height)
{
    const std::string path = testing::TempDir() + "vesk_x11_grab.xwd";
    if (std::system(("xwd -root -silent > '" + path + "'").c_str()) != 0) return false;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) return false;
    auto field = [&](int i) { return big_or_little(&d[size_t(i) * 4], 4, true); };
    const uint32_t header = field(0), screen_width = field(4), screen_height = field(5), byte_order = field(7);
    const uint32_t bits = field(11), line_bytes = field(12), colours = field(19);
    const size_t image = size_t(header) + size_t(colours) * 12;
    if ((bits != 24 && bits != 32) || left + width > int(screen_width) || top + height > int(screen_height))
        return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = image + size_t(top + y) * line_bytes + size_t(left + x) * (bits / 8);
            if (at + bits / 8 > d.size()) return false;
            const uint32_t p = big_or_little(&d[at], int(bits / 8), byte_order != 0);
            out.pixels[size_t(y) * size_t(width) + size_t(x)] =
                uint16_t((((p >> 16) & 0xFF) >> 3) << 11 | (((p >> 8) & 0xFF) >> 2) << 5 | ((p & 0xFF) >> 3));
        }
    return true;
}

Picture565 doubled(const Picture565& p)
{
    Picture565 out;
    out.width = p.width * 2;
    out.height = p.height * 2;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(p.at(x / 2, y / 2));
    return out;
}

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
        int x = 0, y = 0, width = 640, height = 480;
        if (!c.full_screen) {
            Platform_Get_Window_Position(x, y);
            Platform_Get_Window_Client_Size(width, height);
        }
        Picture565 expected;
        ASSERT_TRUE(Load_Picture_Png(std::string(VESK_HOST_IMAGE_DIR) + "/" + c.reference + ".png", expected) ||
                    std::getenv("VESK_WRITE_REFERENCES"));
        if (c.full_screen && c.mode == 0) expected = doubled(expected);
        Picture565 shown;
        std::string why;
        // The X server shows the window once it is mapped and drawn: keep presenting until then.
        const bool matched = wait_until(
            [&] {
                run_frames(1);
                Present_Frame();
                Platform_Pump_Events();
                return grab_screen(shown, x, y, width, height) && shown.pixels == expected.pixels;
            },
            std::getenv("VESK_WRITE_REFERENCES") ? 1000 : 5000);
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
    const std::string window = std::string("timeout 5 xdotool search --onlyvisible --name '") + TITLE + "' ";
    // The window is mapped again after leaving full screen: focus it once it can be found.
    ASSERT_TRUE(wait_until(
        [&] {
            Present_Frame();
            Platform_Pump_Events();
            if (!Platform_Has_Keyboard_Focus()) std::system((window + "windowfocus >/dev/null 2>&1").c_str());
            return Platform_Has_Keyboard_Focus();
        },
        5000));
    ASSERT_EQ(std::system("timeout 5 xdotool keydown Up"), 0);
    EXPECT_TRUE(wait_until(
        [] {
            run_frames(1);
            return Pad_Port_1.Buttons[PAD_UP] == 0;
        },
        5000));
    run_frames(2);
    EXPECT_EQ(Main_Ram[0 ^ 1] & 0x01, 0) << "the ROM read Up pressed";
    ASSERT_EQ(std::system("timeout 5 xdotool keyup Up"), 0);
    EXPECT_TRUE(wait_until(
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

TEST_F(WindowFixture, TheProgramShowsTheCartridgeAndQuitsOnEscape)
{
    // Our own window goes first, so the program's window is the only one on the screen.
    End_DirectDraw();
    Platform_Destroy_Main_Window();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(VESK_PROGRAM, VESK_PROGRAM, VESK_PICTURE_ROM, static_cast<char*>(nullptr));
        _exit(127);
    }
    Picture565 expected, shown;
    ASSERT_TRUE(Load_Picture_Png(std::string(VESK_HOST_IMAGE_DIR) + "/x11_mode0.png", expected));
    ASSERT_EQ(std::system("timeout 10 xdotool search --sync --onlyvisible --name 'Vesk Duo' >/dev/null"), 0);
    EXPECT_TRUE(
        wait_until([&] { return grab_screen(shown, 0, 0, 320, 240) && shown.pixels == expected.pixels; }, 5000));
    ASSERT_EQ(std::system("timeout 5 xdotool search --onlyvisible --name 'Vesk Duo' windowfocus >/dev/null 2>&1"), 0);
    ASSERT_EQ(std::system("timeout 5 xdotool key Escape"), 0);
    int status = -1;
    const bool ended = wait_until([&] { return waitpid(child, &status, WNOHANG) == child; }, 5000);
    if (!ended) kill(child, SIGKILL), waitpid(child, &status, 0);
    EXPECT_TRUE(ended) << "Escape quits";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(Platform_Create_Main_Window(TITLE, 640, 480));
}
