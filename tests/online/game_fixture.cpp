#include "tests/online/game_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

void GameFolderTest::SetUp()
{
    saved_cwd = std::filesystem::current_path().string();
    char pattern[] = "/tmp/vesk_online_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s", dir.c_str());
    std::snprintf(Rom_Path, sizeof Rom_Path, "%s", dir.c_str());
    Platform_Set_Current_Directory(dir);
    // As the application start does, once: the layers' hooks and the processors' set-up.
    Install_Media_Hooks();
    Install_Host_Hooks();
    static const bool processors_set_up = Init_Main68k() && Init_Z80_System();
    ASSERT_TRUE(processors_set_up);
    Platform_Set_Message_Box_Recording(true);
    Platform_Clear_Recorded_Message_Boxes();
    Session_End_Texts.clear();
    Netplay_Dialog_Open = Netplay_Game_Running = 0;
    Debug_Mode = 0;
}

void GameFolderTest::TearDown()
{
    Close_Service_Socket();
    Run_Service_Session_Ends();
    Unload_Rom(Current_Rom);
    std::filesystem::current_path(saved_cwd);
    std::filesystem::remove_all(dir);
    Program_Dir[0] = 0;
    std::snprintf(Rom_Path, sizeof Rom_Path, "./");
}

void GameFolderTest::Write_File(const std::string& name, const Bytes& bytes)
{
    std::ofstream out(dir + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Make_Test_Cartridge(char mark)
{
    Bytes image(0x400, 0);
    const uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::memcpy(image.data(), vectors, sizeof vectors);
    std::memcpy(image.data() + 0x100, "SEGA GENESIS    ", 16);
    std::memset(image.data() + 0x120, mark, 8);
    image[0x200] = 0x60;  // bra.s to itself
    image[0x201] = 0xFE;
    return image;
}
