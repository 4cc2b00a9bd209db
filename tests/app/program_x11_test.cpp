// The program itself under a virtual X server (the test is started by xvfb-run), driven by real
// input events through the X server (xdotool); what it shows is read back from the X server.
#include "tests/host/host_fixture.h"

#include "platform/platform.h"
#include "platform/profile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool run(const std::string& command)
{
    return std::system(("timeout 10 " + command + " >/dev/null 2>&1").c_str()) == 0;
}
void key(const char* keys) { run(std::string("xdotool key --clearmodifiers ") + keys); }
void click(int x, int y) { run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }
void type(const std::string& text) { run("xdotool type --delay 5 '" + text + "'"); }

// The place and size of the shown window of that name as the X server has it (all 0 when none
// is shown).
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry window_geometry(const std::string& name)
{
    Geometry g;
    FILE* out = popen(
        ("timeout 5 xdotool search --onlyvisible --name '" + name + "' getwindowgeometry --shell 2>/dev/null").c_str(),
        "r");
    if (!out) return g;
    char line[128];
    while (std::fgets(line, sizeof line, out)) {
        std::sscanf(line, "X=%d", &g.x);
        std::sscanf(line, "Y=%d", &g.y);
        std::sscanf(line, "WIDTH=%d", &g.width);
        std::sscanf(line, "HEIGHT=%d", &g.height);
    }
    pclose(out);
    return g;
}

// The main window's client size.
std::pair<int, int> window_size()
{
    const Geometry g = window_geometry("^Vesk Duo");
    return {g.width, g.height};
}

// The right and bottom edges of the shown window of that name (0, 0 when none is shown).
std::pair<int, int> window_extent(const std::string& name)
{
    const Geometry g = window_geometry(name);
    return {g.width ? g.x + g.width : 0, g.height ? g.y + g.height : 0};
}

bool window_shown(const std::string& name) { return run("xdotool search --onlyvisible --name '" + name + "'"); }

class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vesk_program_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = std::string(pattern) + "/";
        // The idle screen that is the same at every start (no noise), and the sound off.
        std::ofstream(Dir + "Vesk.cfg") << "[General]\nIntro Style=0\n[Options]\nMessage=0\n[Sound]\nState=0\n";
        fs::copy_file(VESK_PICTURE_ROM, Dir + "picture.bin");
    }
    void TearDown() override
    {
        stop();
        fs::remove_all(Dir);
    }
    void start(const std::string& rom = "")
    {
        // The virtual server may still be coming up (or busy with another test's): a program
        // that could not reach it has ended at once, and is started again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(Wait_Until([] { return run("xdotool getdisplaygeometry"); }, 10000)) << "the X server answers";
            Child = fork();
            ASSERT_GE(Child, 0);
            if (Child == 0) {
                if (chdir(Dir.c_str()) != 0) _exit(126);
                if (rom.empty())
                    execl(VESK_PROGRAM, VESK_PROGRAM, static_cast<char*>(nullptr));
                else
                    execl(VESK_PROGRAM, VESK_PROGRAM, rom.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            bool ended = false;
            const bool shown = Wait_Until(
                [&] {
                    ended = waitpid(Child, nullptr, WNOHANG) == Child;
                    return ended || window_size().first > 0;
                },
                10000);
            if (shown && !ended) break;
            if (!ended) stop();
            Child = -1;
            Platform_Sleep_Ms(500);
        }
        ASSERT_GT(Child, 0) << "the window shows";
        run("xdotool search --onlyvisible --name '^Vesk Duo' windowfocus");
    }
    // File > Quit, at that height (the menus are compact in the default window); true when the
    // program ended by itself with status 0.
    bool quit_from_menu(int quit_y)
    {
        click(20, 10);
        Platform_Sleep_Ms(300);
        click(25, quit_y);
        return wait_for_end();
    }
    bool wait_for_end()
    {
        int status = -1;
        const bool ended = Wait_Until([&] { return waitpid(Child, &status, WNOHANG) == Child; }, 8000);
        if (!ended) stop();
        Child = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    void stop()
    {
        if (Child <= 0) return;
        kill(Child, SIGKILL);
        waitpid(Child, nullptr, 0);
        Child = -1;
    }
    // The screen's top-left part against images/NAME.png, waited for; the rows from mask_top to
    // mask_bottom left out (a text that differs between runs).
    void expect_screen(const std::string& name, int width, int height, int mask_top = 0, int mask_bottom = 0)
    {
        Picture565 shown;
        std::string why;
        auto grab = [&] {
            if (!Grab_Screen(shown, 0, 0, width, height)) return false;
            for (int y = mask_top; y < mask_bottom; ++y)
                for (int x = 0; x < width; ++x) shown.pixels[size_t(y) * size_t(width) + size_t(x)] = 0;
            return true;
        };
        // A reference is written once the screen has settled.
        if (std::getenv("VESK_WRITE_REFERENCES")) Platform_Sleep_Ms(1500);
        const bool matched = Wait_Until([&] { return grab() && Matches_Reference(name, shown, why); }, 5000);
        if (!matched) Save_Picture_Png(testing::TempDir() + name + "_shown.png", shown);
        EXPECT_TRUE(matched) << name << ": " << why << "; shown in " << testing::TempDir() << name << "_shown.png";
    }
    std::string Dir;
    pid_t Child = -1;
};

TEST_F(ProgramTest, IdleScreenMenusAndDialogsThenTheGameFromTheFileDialog)
{
    start();
    expect_screen("idle_window", 320, 261);
    // Every menu fits below the bar of the default window, the Sound menu's sixteen rows too.
    click(20, 10);
    expect_screen("file_menu", 320, 261);
    key("Escape");
    key("Escape");
    click(185, 10);
    expect_screen("sound_menu", 320, 261);
    key("Escape");
    key("Escape");
    click(240, 10);
    Platform_Sleep_Ms(300);
    click(250, 31);
    expect_screen("misc_dialog", 460, 340);
    key("Escape");
    ASSERT_TRUE(Wait_Until([] { return !window_shown("^Misc"); }, 3000));
    key("ctrl+o");
    ASSERT_TRUE(Wait_Until([] { return window_shown("^Open"); }, 3000));
    // The folder's path (a new one each run) is left out.
    expect_screen("open_rom_dialog", 470, 360, 6, 30);
    click(180, 287);
    type(Dir + "picture.bin");
    key("Return");
    expect_screen("picture_window", 320, 261);
    EXPECT_TRUE(quit_from_menu(164));  // below the ROM history
}

TEST_F(ProgramTest, EachDialogFromItsMenu)
{
    start();
    struct Case {
        const char* reference;
        int menu_x;
        int item_x, item_y;
        const char* title;
    };
    const Case cases[] = {
        {"patch_codes_dialog", 20, 97, 71, "^Game Genie$"},
        {"controllers_dialog", 240, 250, 44, "^Controllers$"},
        {"directories_dialog", 240, 250, 57, "^Directories configuration$"},
        {"files_dialog", 240, 250, 70, "^Files configuration$"},
        {"colour_dialog", 75, 80, 70, "^Color Adjust$"},
        {"about_dialog", 290, 213, 45, "^About"},
    };
    for (const Case& c : cases) {
        click(c.menu_x, 10);
        Platform_Sleep_Ms(300);
        click(c.item_x, c.item_y);
        ASSERT_TRUE(Wait_Until([&] { return window_extent(c.title).first > 0; }, 3000)) << c.reference;
        Platform_Sleep_Ms(200);
        const auto [right, bottom] = window_extent(c.title);
        expect_screen(c.reference, std::max(right, 320), std::max(bottom, 261));
        key("Escape");
        ASSERT_TRUE(Wait_Until([&] { return !window_shown(c.title); }, 3000)) << c.reference;
    }
    click(20, 10);
    Platform_Sleep_Ms(300);
    click(25, 149);  // Quit, without a ROM history
    EXPECT_TRUE(wait_for_end());
}

TEST_F(ProgramTest, TheGameFromTheCommandLineWithStatesScreenshotsRenderModesAndFullScreen)
{
    start(Dir + "picture.bin");
    expect_screen("picture_window", 320, 261);
    // Graphic > Render > Double (the list is drawn over its menu: the window is narrow).
    click(75, 10);
    Platform_Sleep_Ms(300);
    click(80, 83);
    Platform_Sleep_Ms(300);
    click(80, 96);
    EXPECT_TRUE(Wait_Until([] { return window_size() == std::make_pair(640, 501); }, 3000))
        << window_size().first << "x" << window_size().second;
    key("F5");
    EXPECT_TRUE(Wait_Until([&] { return fs::exists(Dir + "picture.gs0"); }, 3000)) << "F5 saves slot 0";
    // Slot 0's palette blackened behind the program's back: only a load that reads the file
    // turns the whole picture black.
    {
        std::fstream state(Dir + "picture.gs0", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(state.seekp(0x112)) << "the palette of a state file";
        const std::string black(128, '\0');
        ASSERT_TRUE(state.write(black.data(), std::streamsize(black.size())));
    }
    key("F8");
    EXPECT_TRUE(Wait_Until(
        [] {
            Picture565 shown;
            if (!Grab_Screen(shown, 0, 40, 640, 440)) return false;
            return std::all_of(shown.pixels.begin(), shown.pixels.end(), [](uint16_t p) { return p == 0; });
        },
        3000))
        << "F8 loads slot 0";
    key("shift+BackSpace");
    EXPECT_TRUE(Wait_Until(
        [&] {
            for (const auto& entry : fs::directory_iterator(Dir))
                if (entry.path().extension() == ".bmp") return true;
            return false;
        },
        3000))
        << "Shift+Backspace takes a screenshot";
    key("alt+Return");
    EXPECT_TRUE(Wait_Until([] { return window_size().first == 800; }, 3000)) << "full screen";
    key("alt+Return");
    EXPECT_TRUE(Wait_Until([] { return window_size() == std::make_pair(640, 501); }, 3000));
    click(20, 10);
    Platform_Sleep_Ms(300);
    click(25, 242);
    EXPECT_TRUE(wait_for_end());

    ProfileFile settings;
    ASSERT_TRUE(settings.Load(Dir + "Vesk.cfg"));
    EXPECT_EQ(settings.Get_Int("Graphics", "Render Windowed", -1), 1);
    EXPECT_EQ(settings.Get_Int("General", "Intro Style", -1), 0) << "the user's own lines stay";
    start();
    EXPECT_TRUE(Wait_Until([] { return window_size() == std::make_pair(640, 501); }, 3000))
        << "the next start reads the render mode back";
    click(20, 10);
    Platform_Sleep_Ms(300);
    click(25, 242);
    EXPECT_TRUE(wait_for_end());
}

// A script's run in a real window: the loader's box is not left waiting to be closed.
TEST_F(ProgramTest, ACountedRunWhoseGameCannotStartEndsAtOnceWithoutABox)
{
    const std::string command =
        "cd '" + Dir + "' && timeout 15 '" + VESK_PROGRAM + "' --frames 100000 missing.bin >out.txt 2>said.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::ifstream said(Dir + "said.txt");
    std::string first;
    std::getline(said, first);
    EXPECT_NE(first.find("No such file or directory"), std::string::npos) << first;
}

// The user's smoke test: a game with sound to SDL's disk driver for five seconds, then a close
// event; the frame rate is the sound written over the time it took.
TEST_F(ProgramTest, AGameRunsFiveSecondsWithSoundAndEndsCleanlyOnAClose)
{
    std::ofstream(Dir + "Vesk.cfg") << "[General]\nIntro Style=0\n[Sound]\nState=1\nRate=22050\nStereo=1\n";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (Dir + "sound.raw").c_str(), 1);
    const auto begin = std::chrono::steady_clock::now();
    start(Dir + "picture.bin");
    unsetenv("SDL_DISKAUDIOFILE");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Platform_Sleep_Ms(5000);
    ASSERT_TRUE(run("xdotool search --onlyvisible --name '^Vesk Duo' windowfocus"));
    // The window manager's close is not here: SIGTERM is the desktop's close event to SDL.
    kill(Child, SIGTERM);
    EXPECT_TRUE(wait_for_end()) << "a clean end";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double sound_seconds = double(fs::file_size(Dir + "sound.raw")) / (22050.0 * 4.0);
    EXPECT_GT(sound_seconds, 1.0) << "the game made sound";
    const double fps = sound_seconds * 60.0 / seconds;
    RecordProperty("frames_per_second", std::to_string(fps));
    std::printf("smoke test: %.1f s of sound in %.1f s: %.1f frames per second\n", sound_seconds, seconds, fps);
    EXPECT_TRUE(fs::exists(Dir + "Vesk.cfg"));
}

}  // namespace
