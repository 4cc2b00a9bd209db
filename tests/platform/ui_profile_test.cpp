// The profile files' rules, the menu model's labels, the file browser's patterns and the
// spawning of a program without a shell.
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/ui.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks helpers of the platform layer through their results. ProfileFile is driven on text in
// memory, with Parse feeding the getters or the setters feeding Text, and then through real files,
// where the Profile_ functions take a path on each call. The menu and file name tests compare
// strings alone. The tests that touch the disk work in folders under the test temp directory and
// remove them at the end, so no test depends on another.
TEST(Profile, FindsWithoutCaseTakesTheFirstMatchTrimsAndUnquotes)
{
    ProfileFile file;
    file.Parse("[Main]\r\n  Name =  \"quoted value\"  \r\nname=second\r\n[main]\r\nOther=x\r\n"
               "[Numbers]\nA=  -12abc\nB=+7\nC=abc\nD=99999999999\nE=\"\"\n");
    EXPECT_EQ(file.Get_String("MAIN", "NAME", "none"), "quoted value");
    EXPECT_EQ(file.Get_String("main", "other", "none"), "none") << "the first section of that name only";
    EXPECT_EQ(file.Get_String("Main", "missing", "fallback"), "fallback");
    // Reading skips the leading blanks and stops at the first character that is not a digit, so "
    // -12abc" gives -12.
    EXPECT_EQ(file.Get_Int("Numbers", "A", 0), -12);
    EXPECT_EQ(file.Get_Int("Numbers", "B", 0), 7);
    // The default stands in for an absent key only: "abc" is present but has no digits, so it
    // reads as 0, not 5.
    EXPECT_EQ(file.Get_Int("Numbers", "C", 5), 0);
    // A value too large for an int is held at the maximum instead of wrapping.
    EXPECT_EQ(file.Get_Int("Numbers", "D", 0), 2147483647);
    EXPECT_EQ(file.Get_String("Numbers", "E", "x"), "");
    EXPECT_EQ(file.Get_Int("Numbers", "missing", 42), 42);
}

TEST(Profile, WritesInPlaceAddKeysAtTheEndOfTheirSectionAndKeepOtherLines)
{
    ProfileFile file;
    file.Parse("; comment\n[A]\nx=1\n\n[B]\ny=2\n");
    file.Set_Int("a", "X", 5);
    // The new key goes after the section's last entry and before the blank line that parts it from
    // [B].
    file.Set_String("A", "new", "v");
    file.Set_String("C", "z", "3");
    EXPECT_EQ(file.Text(), "; comment\n[A]\nx=5\nnew=v\n\n[B]\ny=2\n\n[C]\nz=3\n");
    ProfileFile crlf;
    crlf.Parse("[A]\r\nx=1\r\n");
    crlf.Set_Int("A", "y", 2);
    EXPECT_EQ(crlf.Text(), "[A]\r\nx=1\r\ny=2\r\n") << "CRLF files stay CRLF";
}

TEST(Profile, SavesAtomicallyAndAFailedSaveLeavesTheFile)
{
    const std::string dir = testing::TempDir() + "vesk_profile_test/";
    std::filesystem::create_directories(dir);
    ProfileFile file;
    file.Set_String("S", "k", "v");
    ASSERT_TRUE(file.Save(dir + "a.ini"));
    EXPECT_TRUE(Profile_Write_String("S", "k2", "w", dir + "a.ini"));
    EXPECT_EQ(Profile_Get_String("s", "K2", "", dir + "a.ini"), "w");
    EXPECT_EQ(Profile_Get_Int("S", "k", 9, dir + "missing.ini"), 9);
    EXPECT_FALSE(file.Save(dir + "no/such/dir/a.ini"));
    std::filesystem::remove_all(dir);
}

// A rewrite of the same size that keeps the old modification time (a write within one timestamp
// tick, or a tool that restores the time) must still read back.
TEST(Profile, ASameSizeRewriteWithTheSameTimeReadsBack)
{
    const std::string dir = testing::TempDir() + "vesk_profile_cache_test/";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "a.ini";
    // Rewrites the file with text of equal length, then puts the old times back, so neither size
    // nor modification time shows the change.
    const auto write_keeping_time = [&](const char* text, bool replace) {
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::string target = replace ? dir + "new.ini" : path;
        if (replace)
            std::ofstream(target) << text;
        else
            std::ofstream(target, std::ios::in | std::ios::out) << text;  // in place, not truncated
        // The temporary stream has closed by now; a later flush would set a new modification time
        // over the restored one.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
        if (replace) std::filesystem::rename(target, path);
    };
    std::ofstream(path) << "[S]\nk=1\n";
    // Reading before the rewrites matters: a copy kept from this call would be stale for the next
    // ones.
    EXPECT_EQ(Profile_Get_Int("S", "k", 0, path), 1);
    write_keeping_time("[S]\nk=2\n", false);
    EXPECT_EQ(Profile_Get_Int("S", "k", 0, path), 2) << "rewritten in place";
    write_keeping_time("[S]\nk=3\n", true);
    EXPECT_EQ(Profile_Get_Int("S", "k", 0, path), 3) << "replaced by another file";
    std::filesystem::remove_all(dir);
}

TEST(MenuModel, LabelsLoseTheirAccessMarkersAndSplitAtTheFirstTab)
{
    struct Case {
        const char* text;
        const char* label;
        const char* shortcut;
    };
    // A doubled marker stands for one "&", a single one is dropped even at the end, and tabs after
    // the first stay in the shortcut.
    const Case cases[] = {
        {"&Open ROM\tCtrl+O", "Open ROM", "Ctrl+O"},
        {"&Defaults keys && Shortcuts", "Defaults keys & Shortcuts", ""},
        {"[MD]\t- game.bin\textra", "[MD]", "- game.bin\textra"},
        {"No marker", "No marker", ""},
        {"Trailing &", "Trailing ", ""},
    };
    for (const Case& c : cases) {
        std::string label, shortcut;
        Split_Menu_Text(c.text, label, shortcut);
        EXPECT_EQ(label, c.label) << c.text;
        EXPECT_EQ(shortcut, c.shortcut) << c.text;
    }
    const MenuItem item = Menu_Item("&Sound\tF2", 40140, MENU_ITEM_CHECKED | MENU_ITEM_GREYED);
    EXPECT_TRUE(item.Checked);
    EXPECT_TRUE(item.Greyed);
    // An entry inside a popup is indented by two spaces, and its shortcut follows the id after a
    // tab.
    EXPECT_EQ(Menu_Tree_Text({Menu_Popup("&File", {item, Menu_Separator()})}),
              "File\n  [x] Sound (grey) #40140\tF2\n  ----\n");
}

TEST(FileBrowser, PatternsMatchWithoutCaseAndTheDefaultExtensionIsAdded)
{
    EXPECT_TRUE(File_Name_Matches("Game.BIN", "*.smd;*.bin"));
    EXPECT_TRUE(File_Name_Matches("a.gs3", "*.gs?"));
    // "?" needs exactly one character, and "a.gs" has none left for it.
    EXPECT_FALSE(File_Name_Matches("a.gs", "*.gs?"));
    EXPECT_TRUE(File_Name_Matches("anything", "*.*") || File_Name_Matches("anything", "*"));
    EXPECT_FALSE(File_Name_Matches("game.zip", "*.bin"));
    EXPECT_EQ(With_Default_Extension("save", "cfg"), "save.cfg");
    // An extension already there is kept, even when it differs from the default.
    EXPECT_EQ(With_Default_Extension("save.ini", "cfg"), "save.ini");
}

TEST(Spawn, AProgramRunsWithItsArgumentAndNoShellAndOnlyAnExecutableIsRun)
{
    const std::string dir = testing::TempDir() + "vesk_spawn_test/";
    std::filesystem::create_directories(dir);
    // A shell would split this at the semicolon and run a second touch, creating "injected" in the
    // current directory, which is why that name is checked without a folder.
    const std::string marker = dir + "ran; touch injected";
    EXPECT_TRUE(Platform_Is_Executable_File("/bin/touch"));
    EXPECT_EQ(Platform_Spawn_And_Wait("/bin/touch", marker), 0);
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the argument is one word";
    EXPECT_FALSE(std::filesystem::exists("injected")) << "no shell read it";
    std::ofstream(dir + "plain.txt") << "text";
    EXPECT_FALSE(Platform_Is_Executable_File(dir + "plain.txt"));
    // Directories normally carry execute permission too, so the permission bit alone cannot decide
    // this.
    EXPECT_FALSE(Platform_Is_Executable_File(dir));
    // A program that cannot be started gives -1, which is distinct from any exit status, 0 to 255.
    EXPECT_EQ(Platform_Spawn_And_Wait(dir + "missing", "x"), -1);
    std::filesystem::remove_all(dir);
}

}  // namespace
