/*
 * Gives each test a fresh temporary folder, a headless window and known global settings, then
 * takes them down again. SetUp points the program's global paths at the folder before it installs
 * the hooks and opens the window. TearDown unloads the game and closes the window before the
 * folder goes. Dir ends in a slash, so the file helpers simply append a name to it.
 */
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void AppTest::SetUp()
{
    Saved_Cwd = std::filesystem::current_path().string();
    char pattern[] = "/tmp/vesk_app_XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = std::string(pattern) + "/";
    Platform_Set_Current_Directory(Dir);
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s", Dir.c_str());
    std::snprintf(Language_File_Path, sizeof Language_File_Path, "%s", (Dir + "language.dat").c_str());
    // The initialiser of a local static runs once per process, so later tests share these hooks;
    // state that must be fresh for each test is reset below.
    static const bool once = [] {
        Install_Media_Hooks();
        Install_Host_Hooks();
        Install_Translation_Hooks();
        Install_Settings_Hooks();
        Init_Main68k();
        Init_Z80_System();
        Connect_Sound();
        Connect_Sega_Cd();
        Connect_32X();
        return true;
    }();
    (void)once;
    End_DirectDraw();
    Platform_Destroy_Main_Window();
    Platform_Request_Quit(false);
    Platform_Discard_Messages();
    Platform_Video_Set_Headless(true);
    Platform_Set_Message_Box_Recording(true);
    Platform_Clear_Recorded_Message_Boxes();
    Platform_Ui_Clear_Record();
    Platform_Set_File_Dialog_Double(nullptr);
    ASSERT_TRUE(Platform_Create_Main_Window("Vesk Duo - Test", 640, 480));
    Set_Start_Values();
    Has_Mmx = 1;
    Language_Names.clear();
    Language_Index = 0;
    Message_Active = 0;
    Message_Text[0] = 0;
}

void AppTest::TearDown()
{
    Unload_Rom(Current_Rom);
    Platform_Set_File_Dialog_Double(nullptr);
    Platform_Ui_Script({});
    End_DirectDraw();
    Platform_Destroy_Main_Window();
    Platform_Discard_Messages();
    // Leave the folder before deleting it, or the process would stand in a removed directory.
    std::filesystem::current_path(Saved_Cwd);
    std::filesystem::remove_all(Dir);
    Program_Dir[0] = 0;
}

std::string AppTest::Write_File(const std::string& name, const std::string& text) const
{
    // The temporary stream closes at the end of this statement, so the text can be read back at
    // once.
    std::ofstream(Dir + name, std::ios::binary) << text;
    return Dir + name;
}

std::string AppTest::Read_File(const std::string& name) const
{
    std::ifstream in(Dir + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Last_Screen_Message() { return Message_Active ? std::string(Message_Text) : std::string(); }
