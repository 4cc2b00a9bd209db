/*
 * Drives the screen shot code from settings to finished file and checks the result with a separate
 * Python reader, so a mistake in the BMP writer cannot hide behind a matching mistake in the test.
 * The fixture gives each test an empty folder and a current game; take() then sets the mode, opens
 * the surfaces, presents a picture and shoots it, in that order, because a shot shows what was
 * last presented. Numbering restarts at 000 in each empty folder, which lets a test predict the
 * file name of each shot.
 */
#include "tests/host/host_fixture.h"

#include "core/settings.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

struct ScreenShotFixture : testing::Test {
    RomHeader header{};
    std::string dir;

    void SetUp() override
    {
        Reset_Host_Fixture();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = testing::TempDir() + "vesk_shots_" + std::to_string(::getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The trailing slash matters: the path is a plain prefix of the file name, and shot()
        // expects the files directly inside dir.
        std::snprintf(Screen_Shot_Path, sizeof Screen_Shot_Path, "%s/", dir.c_str());
        std::snprintf(Rom_Name, sizeof Rom_Name, "Test Game");
        Program_Dir[0] = 0;
        Current_Rom = &header;
    }
    void TearDown() override
    {
        // The global points into this fixture object, so it has to be cleared before the object
        // goes away.
        Current_Rom = nullptr;
        Screen_Shot_Path[0] = 0;
        std::filesystem::remove_all(dir);
    }
    // Mirrors the naming rule under test: folder, Rom_Name, then a three-digit number, so shot(4)
    // ends in "/Test Game_004.bmp". It must change together with Rom_Name in SetUp.
    std::string shot(int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "_%03d.bmp", n);
        return dir + "/Test Game" + name;
    }
};

// The independent reader's report on a file.
std::string read_bmp(const std::string& path, const std::string& pixels = "")
{
    // The path is quoted because the game name contains a space; the pixel list stays unquoted so
    // that "0,0 1,1" reaches the reader as two arguments.
    const std::string command = std::string(VESK_PYTHON) + " " + VESK_READ_BMP + " '" + path + "' " + pixels;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    // An empty report contains none of the expected substrings, so a reader that cannot start
    // makes the checks fail.
    if (!pipe) return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    return out;
}

// A failed ASSERT leaves this helper, not the test that called it.
void take(int full_screen, int mode, int stretch, int width, int lines, bool v30 = false)
{
    Full_Screen = full_screen;
    (full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed) = mode;
    (full_screen ? Present_Full_Screen : Present_Windowed) = Choose_Render_Mode(mode, mode, 1).Routine;
    Stretch = stretch;
    Set_Picture_Size(width, lines);
    if (v30) Vdp_State.Registers[1] |= 0x08;
    Fill_Picture(0xFFFF, 0);
    ASSERT_EQ(Init_DirectDraw(), 1);
    Present_Frame();
    ASSERT_EQ(Take_Screen_Shot(), 1);
}

}  // namespace

TEST_F(ScreenShotFixture, RectanglesHeaderAndPixelsReadBackIndependently)
{
    struct Case {
        const char* why;
        int full_screen, mode, stretch, width, lines;
        bool v30;
        const char* size;
    };
    const Case cases[] = {
        {"full screen mode 0, 256 x 224", 1, 0, 0, 256, 224, false, "width=256 height=224"},
        {"full screen mode 0, stretched", 1, 0, 1, 256, 224, false, "width=320 height=240"},
        {"full screen mode 3, 240 lines", 1, 3, 0, 320, 240, false, "width=640 height=480"},
        {"NTSC with V30 set takes 240 lines", 1, 1, 0, 320, 224, true, "width=640 height=480"},
        {"window mode 1", 0, 1, 0, 256, 224, false, "width=512 height=448"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        take(c.full_screen, c.mode, c.stretch, c.width, c.lines, c.v30);
        // Each case adds one file to the same folder, so n follows the shot number from 0 to 4.
        const std::string report = read_bmp(shot(n++), "0,100");
        EXPECT_NE(report.find(c.size), std::string::npos) << report;
        EXPECT_NE(report.find("magic=BM"), std::string::npos) << report;
        EXPECT_NE(report.find("offset=54 info=40"), std::string::npos) << report;
        EXPECT_NE(report.find("planes=1 bits=24 compression=0"), std::string::npos) << report;
        EXPECT_NE(report.find("ppm=3780,3780 used=0 important=0"), std::string::npos) << report;
    }
    // White 5:6:5 is F8 FC F8 in the file; the file's size is the header's.
    const std::string report = read_bmp(shot(0), "0,100");
    EXPECT_NE(report.find("pixel 0,100=f8fcf8"), std::string::npos) << report;
    // 256 pixels of 3 bytes make 768-byte rows that need no padding; 224 rows are 172032 bytes,
    // plus 54 of headers gives 172086.
    EXPECT_NE(report.find("size=172086 actual=172086"), std::string::npos) << report;
    EXPECT_STREQ(Message_Text, "Screen shot 4 saved");
}

TEST_F(ScreenShotFixture, RowPaddingAnd555Pixels)
{
    // An odd width forces padding: 321 pixels take 963 bytes, and BMP rows are rounded up to a
    // multiple of 4.
    uint16_t pixels[321 * 2];
    for (uint16_t& p : pixels) p = 0x7FFF;
    pixels[0] = 0x7C00;  // top-left: red
    ASSERT_EQ(Write_Screen_Shot_Bmp(pixels, 1, 321, 2, 321 * 2), 1);
    const std::string report = read_bmp(shot(0), "0,0 1,1");
    EXPECT_NE(report.find("image=1928"), std::string::npos) << report;  // 964-byte rows
    // File order is blue, green, red, so red comes last. Its five bits, 31, are shifted up to F8;
    // in 5:5:5 green has five bits too, hence F8 below and not FC.
    EXPECT_NE(report.find("pixel 0,0=0000f8"), std::string::npos) << report;
    EXPECT_NE(report.find("pixel 1,1=f8f8f8"), std::string::npos) << report;
    EXPECT_NE(report.find("padding=00\n"), std::string::npos) << report;
}

TEST_F(ScreenShotFixture, NumbersNeverReplaceAnExistingFile)
{
    // Takes numbers 0 to 4, so the first free one is 5. The four-byte content makes an overwritten
    // file show up by its size.
    for (int n = 0; n < 5; ++n) {
        std::FILE* f = std::fopen(shot(n).c_str(), "wb");
        std::fputs("keep", f);
        std::fclose(f);
    }
    take(0, 0, 0, 320, 224);
    EXPECT_TRUE(Platform_File_Exists(shot(5)));
    EXPECT_EQ(Platform_File_Size(shot(4)), 4) << "an existing file is kept";
    EXPECT_STREQ(Message_Text, "Screen shot 5 saved");
    ASSERT_EQ(Take_Screen_Shot(), 1);
    EXPECT_TRUE(Platform_File_Exists(shot(6)));
    // No stray temporary file is left beside them.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 7);
}

TEST_F(ScreenShotFixture, FailuresSaySoAndNoGameWritesNothing)
{
    std::snprintf(Screen_Shot_Path, sizeof Screen_Shot_Path, "%s/no/such/folder/", dir.c_str());
    // take() still expects 1 here: the return value means a shot was attempted, and the message
    // tells whether it was saved.
    take(0, 0, 0, 320, 224);
    EXPECT_STREQ(Message_Text, "Screen shot 0 not saved");

    std::snprintf(Screen_Shot_Path, sizeof Screen_Shot_Path, "%s/", dir.c_str());
    // Cleared so that the last check proves no new message was set, not that an old one was left.
    Message_Text[0] = 0;
    Current_Rom = nullptr;
    EXPECT_EQ(Take_Screen_Shot(), 1) << "attempted";
    EXPECT_FALSE(Platform_File_Exists(shot(0)));
    EXPECT_STREQ(Message_Text, "");
}

TEST_F(ScreenShotFixture, RectangleIsClippedToTheSurface)
{
    take(0, 1, 0, 320, 224);
    // The client area grew but nothing was presented since: the rectangle reaches past the
    // primary surface and is cut to it.
    Platform_Video_Set_Headless_Client_Size(800, 600);
    ASSERT_EQ(Take_Screen_Shot(), 1);
    // Number 0 was used by the shot inside take().
    const std::string report = read_bmp(shot(1));
    EXPECT_NE(report.find("width=640 height=464"), std::string::npos) << report;
}
