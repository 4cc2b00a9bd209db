// The program's entry. Until the front end joins, it opens the window, plays the cartridge or
// disc image named on the command line (or runs the idle screen) with sound and keyboard and
// joystick input, and quits on Escape or when the window is closed.
#include "app/app.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int SCAN_CODE_ESCAPE = 0x01;

// --frames N: the frames (or idle passes) to run before quitting; 0 runs until told to quit.
long Frames_Left = 0;
bool Counting_Frames = false;
FrameFunction Game_Frame_Render = nullptr;
FrameFunction Game_Frame_Skip = nullptr;

void count_frame()
{
    if (Counting_Frames && --Frames_Left <= 0) Platform_Request_Quit(true);
}
int counted_render()
{
    count_frame();
    return Game_Frame_Render();
}
int counted_skip()
{
    count_frame();
    return Game_Frame_Skip();
}

void usage()
{
    std::fprintf(stderr, "usage: vesk [--full-screen] [--render MODE] [--intro STYLE] [--bios CD-BIOS]\n"
                         "            [--bios-32x M68K MASTER SLAVE] [ROM]\n");
}

// The 32X's BIOS settings from the command line, until the settings file holds them.
bool set_32x_bios_paths(char** paths)
{
    char* const settings[3] = {Bios_32X_68000_Path, Bios_32X_Master_Path, Bios_32X_Slave_Path};
    for (int i = 0; i < 3; ++i) {
        if (std::strlen(paths[i]) >= SETTINGS_PATH_SIZE) return false;
        std::snprintf(settings[i], SETTINGS_PATH_SIZE, "%s", paths[i]);
    }
    return true;
}

// Puts the window or full screen in the render mode asked, as the render-mode command will.
bool set_render_mode(int full_screen, int mode)
{
    Full_Screen = full_screen;
    int& setting = full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed;
    const RenderModeChoice choice = Choose_Render_Mode(mode, setting, Has_Mmx);
    setting = choice.Mode;
    (full_screen ? Present_Full_Screen : Present_Windowed) = choice.Routine;
    Cleared_Width_Mode = 1;
    if (!full_screen) Platform_Set_Window_Client_Size(choice.Mode == 0 ? 320 : 640, choice.Mode == 0 ? 240 : 480);
    Platform_Show_Cursor(!full_screen);
    return Init_DirectDraw() == 1;
}

void run_idle_pass()
{
    switch (Intro_Style) {
        case 1:
            Draw_Logo_Screen();
            Platform_Sleep_Ms(5);
            break;
        case 2:
            Draw_Noise_Screen();
            Platform_Sleep_Ms(10);
            break;
        case 3:
            Run_Genesis_Frame();
            Present_Frame();
            Platform_Sleep_Ms(20);
            break;
        default:
            Clear_Back_Surface();
            Present_Frame();
            Platform_Sleep_Ms(200);
            break;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Platform_Use_Sdl_Backends();
    Install_Media_Hooks();
    Install_Host_Hooks();
    Install_Front_End_Hooks();
    int full_screen = 0, render_mode = -1;
    char* rom = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--full-screen")) {
            full_screen = 1;
        } else if (!std::strcmp(argv[i], "--render") && i + 1 < argc) {
            render_mode = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--intro") && i + 1 < argc) {
            Intro_Style = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--bios-32x") && i + 3 < argc) {
            if (!set_32x_bios_paths(argv + i + 1)) {
                usage();
                return 2;
            }
            i += 3;
        } else if (!std::strcmp(argv[i], "--bios") && i + 1 < argc) {
            // Until the settings file gives each region's CD BIOS: one file for all three.
            for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path})
                std::snprintf(path, SEGA_CD_PATH_SIZE, "%s", argv[i + 1]);
            ++i;
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            Frames_Left = std::atol(argv[++i]);
            Counting_Frames = Frames_Left > 0;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            usage();
            return 2;
        } else {
            rom = argv[i];
        }
    }
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s/", Platform_Current_Directory().c_str());
    if (!Platform_Create_Main_Window("Vesk Duo - Idle", 640, 480)) {
        Platform_Quit();
        return 1;
    }
    Detect_Cpu_Features();
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Connect_Sound();
    Connect_Sega_Cd();
    Connect_32X();
    if (render_mode < 0) render_mode = full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed;
    if (!set_render_mode(full_screen, render_mode)) {
        Platform_Quit();  // the failing step has said why and closed the window
        return 1;
    }
    Platform_Show_Main_Window();
    if (!Open_Input_Devices()) {
        End_DirectDraw();
        Platform_Quit();
        return 1;
    }
    Load_Kaillera();
    Load_Idle_Genesis_Bios();
    // The sound setting starts on: the game's start opens the output, or turns it off when no
    // device can be opened.
    Sound_Enabled = 1;
    // A launch link downloads the game into the ROM buffer (a failure has said so, and the
    // program idles); any other text is a ROM path. The link's password leaves argv at once.
    const int link = rom ? Open_Launch_Link(rom) : SERVICE_NOT_A_LINK;
    if (rom && link == SERVICE_NOT_A_LINK && Open_Game_File(rom) != 1) {
        // The loader has said why; a game loaded but not started is still closed, and the
        // program idles.
        std::fprintf(stderr, "Vesk Duo: cannot start %s\n", rom);
        Unload_Rom(Current_Rom);
    } else if (rom && link != SERVICE_FAILED && !Sound_Enabled) {
        std::fprintf(stderr, "Vesk Duo: no sound device (%s): running silent\n", Platform_Audio_Error().c_str());
    }
    if (Counting_Frames && Current_Rom) {
        Game_Frame_Render = Frame_Fn_Render;
        Game_Frame_Skip = Frame_Fn_Skip;
        Frame_Fn_Render = counted_render;
        Frame_Fn_Skip = counted_skip;
    }

    while (!Platform_Quit_Requested()) {
        Platform_Pump_Events();
        // The online session's end, handed over by its keep-alive thread.
        Run_Service_Session_Ends();
        for (int scan_code; Platform_Next_Key_Press(scan_code);)
            if (scan_code == SCAN_CODE_ESCAPE) Platform_Request_Quit(true);
        if (Platform_Quit_Requested()) break;
        if (Console_Genesis_On || Console_32X_On || Console_Sega_Cd_On) {
            if (!Emulation_Paused) {
                Pace_Emulation();
            } else {
                Present_Frame();
                Platform_Sleep_Ms(100);
            }
        } else {
            run_idle_pass();
            count_frame();
        }
    }
    if (Counting_Frames) {
        // A counted run reports where the machine stands, for scripts and tests.
        std::printf("%s\n", Platform_Window_Title().c_str());
        std::printf("68000 at %06X, VDP status %04X\n", Main68k_Context.Pc & 0xFFFFFF, Vdp_State.Status & 0xFFFF);
    }

    Unload_Rom(Current_Rom);
    End_DirectDraw();
    Close_Input_Devices();
    Close_Sound_Output();
    Unload_Kaillera();
    Close_Service_Socket();
    Platform_Quit();
    return 0;
}
