// The application: its start in order, the main loop that interleaves the window's messages,
// the emulation and the idle screens, and its end in order.
#include "app/app.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "debugger/debugger.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/video.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstring>

int App_Running = 0;
int Window_Active = 0;
char Settings_File_Path[SETTINGS_PATH_SIZE];
int Screen_Saver_Was_Active = 1;
int Thread_Priority = 1;

namespace {

constexpr const char* IDLE_TITLE = "Vesk Duo - Idle";
constexpr uint32_t ROMEO_QUEUE_DELAY_MS = 150;

int create_main_window()
{
    if (!Platform_Create_Main_Window(IDLE_TITLE, 640, 480)) return 0;
    Platform_Use_Window_Messages(true);
    Window_Active = 1;
    return 1;
}

void init_processors()
{
    Init_Main68k();
    Init_Z80_System();
    Connect_Sound();
    Connect_Sega_Cd();
    Connect_32X();
    Ym_Init(YM2612_CLOCK_NTSC, Sound_Rate, Ym2612_Improvement);
    Psg_Setup(PSG_CLOCK_NTSC, Sound_Rate);
}

void show_main_window()
{
    Platform_Show_Main_Window();
    // The desktop places a window as it is shown: the remembered place is given again.
    if (Full_Screen != 1) Platform_Set_Window_Position(Window_X, Window_Y);
}
void screen_saver_off()
{
    Screen_Saver_Was_Active = Platform_Screen_Saver_Enabled() ? 1 : 0;
    Platform_Set_Screen_Saver(false);
}
void screen_saver_restore() { Platform_Set_Screen_Saver(Screen_Saver_Was_Active != 0); }
void set_priority()
{
    switch (Thread_Priority) {
        case 0: Platform_Set_Thread_Priority(THREAD_PRIORITY_LEVEL_BELOW_NORMAL); break;
        case 2: Platform_Set_Thread_Priority(THREAD_PRIORITY_LEVEL_ABOVE_NORMAL); break;
        case 3: Platform_Set_Thread_Priority(THREAD_PRIORITY_LEVEL_HIGHEST); break;
        case 5: Platform_Set_Thread_Priority(THREAD_PRIORITY_LEVEL_TIME_CRITICAL); break;
        default: break;
    }
}
void stop_gym_play() { Stop_Gym_Play(); }
void unload_rom() { Unload_Rom(Current_Rom); }
void close_service_socket() { Close_Service_Socket(); }

// The shutdown of whatever the start set up, after a failed start as after a run.
void shut_down_devices(bool started)
{
    const ApplicationSteps& s = Application_Steps;
    if (started) {
        if (!s.Write_Settings_File(Exit_Settings_Path().c_str()))
            std::fprintf(stderr, "Vesk Duo: cannot write the settings file %s\n", Exit_Settings_Path().c_str());
        if (Gym_Playing) s.Stop_Gym_Play();
        s.Unload_Rom();
    }
    End_Application();
    Close_Peer_Socket();
    if (Romeo_Present) {
        s.Reset_Romeo_Opn();
        Platform_Sleep_Ms(1);
    }
    s.Unload_Romeo_Driver();
    Platform_Sleep_Ms(1);
    s.Destroy_Main_Window();
    // Messages still waiting are taken without being acted on.
    Platform_Discard_Messages();
}

// The frame functions of a counted run (--frames), which quits by itself.
long Frames_Left = 0;
bool Counted_Run = false;
FrameFunction Counted_Render = nullptr;
FrameFunction Counted_Skip = nullptr;
void count_frame()
{
    if (Frames_Left > 0 && --Frames_Left == 0) Platform_Request_Quit(true);
}
int counting_render()
{
    count_frame();
    return Counted_Render();
}
int counting_skip()
{
    count_frame();
    return Counted_Skip();
}
// Every console start installs its own frame functions: the counting ones go around them.
void follow_counted_frames()
{
    if (Frames_Left <= 0 || Frame_Fn_Render == counting_render) return;
    Counted_Render = Frame_Fn_Render;
    Counted_Skip = Frame_Fn_Skip;
    Frame_Fn_Render = counting_render;
    Frame_Fn_Skip = counting_skip;
}

// A message taken from the queue: a key of the accelerator table as its command.
void dispatch(const WindowMessage& message)
{
    if (const int command = Platform_Translate_Accelerator(Accelerator_Table.data(), Accelerator_Table.size(), message))
        Window_Proc({WINDOW_MESSAGE_COMMAND, command, 0});
    else
        Window_Proc(message);
}

// ---- The netplay game loop's window ----
int take_window_message(int* exit_code)
{
    WindowMessage message;
    if (!Platform_Peek_Message(message)) return 0;
    if (message.Kind == WINDOW_MESSAGE_QUIT) {
        *exit_code = message.First;
        return 2;
    }
    dispatch(message);
    return 1;
}
int window_is_active() { return Window_Active; }
void focus_main_window() { Platform_Show_Main_Window(); }

}  // namespace

const ApplicationSteps Real_Application_Steps = {
    Load_Romeo_Driver,
    Detect_Romeo,
    Reset_Romeo_Opn,
    Unload_Romeo_Driver,
    create_main_window,
    Detect_Cpu_Features,
    init_processors,
    Read_Settings_File,
    show_main_window,
    Open_Input_Devices,
    Close_Input_Devices,
    Close_Sound_Output,
    End_DirectDraw,
    Init_Cd_Drives,
    End_Cd_Drives,
    Load_Kaillera,
    Unload_Kaillera,
    Build_Lookup_Tables,
    Build_Menus,
    screen_saver_off,
    screen_saver_restore,
    set_priority,
    Load_Idle_Genesis_Bios,
    Write_Settings_File,
    stop_gym_play,
    unload_rom,
    Ym_End,
    close_service_socket,
    Platform_Destroy_Main_Window,
};
ApplicationSteps Application_Steps = Real_Application_Steps;

void Set_Frame_Limit(long frames)
{
    Frames_Left = frames;
    Counted_Run = frames > 0;
}

std::string Command_Line_Rom_Path(std::string_view command_line)
{
    std::string_view path = command_line;
    if (!path.empty() && path.front() == '"') {
        path.remove_prefix(1);
        path = path.substr(0, path.find('"'));
    }
    return std::string(path);
}

int Init_Application()
{
    const ApplicationSteps& s = Application_Steps;
    Set_Start_Values();
    if (!s.Create_Main_Window()) return 0;
    s.Detect_Cpu_Features();
    const std::string directory = Platform_Current_Directory();
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s/", directory.c_str());
    std::snprintf(Language_File_Path, sizeof Language_File_Path, "%s/language.dat", directory.c_str());
    std::snprintf(Settings_File_Path, sizeof Settings_File_Path, "%s", Startup_Settings_Path().c_str());
    Manual_Path[0] = Game_Info_Help_Path[0] = 0;
    s.Init_Processors();
    s.Read_Settings_File(Settings_File_Path);
    // The display could not be set up: its step has said why and the window is gone.
    if (!Platform_Main_Window_Exists()) return 0;
    s.Show_Main_Window();
    if (!s.Open_Input_Devices()) {
        s.Close_Sound_Output();
        s.End_DirectDraw();
        return 0;
    }
    s.Init_Cd_Drives();
    s.Load_Kaillera();
    s.Build_Lookup_Tables();
    s.Build_Menus();
    s.Screen_Saver_Off();
    s.Set_Thread_Priority();
    App_Running = 1;
    return 1;
}

void End_Application()
{
    const ApplicationSteps& s = Application_Steps;
    s.End_DirectDraw();
    s.Close_Input_Devices();
    s.Ym_End();
    s.Close_Sound_Output();
    s.End_Cd_Drives();
    s.Unload_Kaillera();
    s.Close_Service_Socket();
    s.Screen_Saver_Restore();
}

bool Dispatch_Window_Messages(int& exit_code)
{
    WindowMessage message;
    while (Platform_Peek_Message(message)) {
        if (message.Kind == WINDOW_MESSAGE_QUIT) {
            exit_code = message.First;
            App_Running = 0;
            return false;
        }
        dispatch(message);
    }
    return true;
}

int Run_Main_Loop_Pass()
{
    follow_counted_frames();
    if (Debug_Mode) {
        Draw_Debug_Screen();
        Present_Frame();
        count_frame();
        return PASS_DEBUG_VIEW;
    }
    if (Console_Genesis_On || Console_32X_On || Console_Sega_Cd_On) {
        if (Window_Active && !Emulation_Paused) {
            Pace_Emulation();
            return PASS_GAME;
        }
        Present_Frame();
        Platform_Sleep_Ms(100);
        count_frame();
        return PASS_GAME_HELD;
    }
    count_frame();
    if (Gym_Playing) {
        Update_Gym_Play();
        Draw_Logo_Screen();
        return PASS_GYM;
    }
    switch (Intro_Style) {
        case 1:
            Draw_Logo_Screen();
            Platform_Sleep_Ms(5);
            return PASS_IDLE_LOGO;
        case 2:
            Draw_Noise_Screen();
            Platform_Sleep_Ms(10);
            return PASS_IDLE_NOISE;
        case 3:
            Run_Genesis_Frame();
            Present_Frame();
            Platform_Sleep_Ms(20);
            return PASS_IDLE_BIOS;
        default:
            Clear_Back_Surface();
            Present_Frame();
            Platform_Sleep_Ms(200);
            return PASS_IDLE_CLEAR;
    }
}

namespace {

// The command line's game has started (or its launch link was stopped); false when it has not,
// after saying why. A launch link is the online service's (its password leaves the text at
// once); any other text is a ROM path.
bool start_command_line(char* command_line)
{
    const int link = Open_Launch_Link(command_line);
    if (link != SERVICE_NOT_A_LINK) return link != SERVICE_FAILED;
    const std::string path = Command_Line_Rom_Path(command_line);
    if (path.size() >= SETTINGS_PATH_SIZE) {
        // Cut short, it would name, and open, another file.
        Platform_Message_Box(Path_Too_Long_Text(path, SETTINGS_PATH_SIZE - 1), "Error",
                             MESSAGE_BOX_OK | MESSAGE_BOX_ICON_ERROR);
        std::fprintf(stderr, "Vesk Duo: cannot start %.80s...: the path is longer than %zu characters\n", path.c_str(),
                     SETTINGS_PATH_SIZE - 1);
        return false;
    }
    if (Open_Game_File(path.c_str()) == 1) return true;
    // The loader has said why on the screen; a terminal hears of it too.
    std::fprintf(stderr, "Vesk Duo: cannot start %s\n", path.c_str());
    return false;
}

}  // namespace

int WinMain(char* command_line)
{
    const ApplicationSteps& s = Application_Steps;
    s.Load_Romeo_Driver();
    Romeo_Present = s.Detect_Romeo() == 0 ? 1 : 0;
    if (Romeo_Present) s.Reset_Romeo_Opn();
    if (!Init_Application()) {
        // A failed start reads no command line and leaves the user's settings file alone.
        shut_down_devices(false);
        return 1;
    }
    if (!Sound_Enabled && Platform_Audio_Error().size())
        std::fprintf(stderr, "Vesk Duo: no sound device (%s): running silent\n", Platform_Audio_Error().c_str());
    s.Load_Idle_Genesis_Bios();
    Open_Peer_Socket();
    const bool start_failed = command_line && command_line[0] && !start_command_line(command_line);
    int exit_code = 0;
    // A script's run of a game that did not start ends at once, as a failure.
    if (start_failed && Counted_Run) {
        App_Running = 0;
        exit_code = 1;
    }
    while (App_Running) {
        if (!Dispatch_Window_Messages(exit_code)) break;
        Serve_Peer_Requests();
        if (Romeo_Present) Flush_Romeo_Queue(ROMEO_QUEUE_DELAY_MS);
        Run_Service_Session_Ends();
        if (!App_Running) break;
        Run_Main_Loop_Pass();
    }
    // A display lost while running ends the program too, as a failure.
    if (!Platform_Main_Window_Exists()) exit_code = 1;
    if (Counted_Run) {
        // A counted run reports where the machine stands, the game still loaded (for scripts
        // and tests).
        std::printf("%s\n", Platform_Window_Title().c_str());
        std::printf("68000 at %06X, VDP status %04X\n", Main68k_Context.Pc & 0xFFFFFF, Vdp_State.Status & 0xFFFF);
        std::fflush(stdout);
    }
    shut_down_devices(true);
    return exit_code;
}

namespace {

// The disc asked for when the drive's tray closes: from the folder of the last game.
int choose_disc_image(const char* title, const char* filter, char* path, size_t path_size)
{
    char chosen[SETTINGS_PATH_SIZE] = {};
    if (!Open_File_Dialog(chosen, Rom_Path, title, filter, "iso")) return 0;
    const size_t length = std::strlen(chosen);
    if (length >= path_size) return 0;
    std::memcpy(path, chosen, length + 1);
    return 1;
}

}  // namespace

void Install_Front_End_Hooks()
{
    Install_Translation_Hooks();
    Install_Settings_Hooks();
    Sega_Cd_Hooks.Choose_Disc_Image = choose_disc_image;
    Netplay_Front_End = {take_window_message, window_is_active, focus_main_window};
}
