// The main window's messages and every command of the menus and the accelerator table.
#include "app/app.h"

#include "app/commands.h"
#include "core/core.h"
#include "debugger/debugger.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sh2/sh2.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

// Turns window messages, menu choices and accelerator keys into emulator actions. Window_Proc
// handles activation, closing and mouse messages itself and passes command messages to Do_Command,
// which runs run_command: contiguous id ranges are decoded by subtraction, the rest by a switch.
// Many commands first call guarded(), which turns them away during net play. Commands that open a
// dialog may leave full screen through Leave_Full_Screen_For_Dialog; Do_Command then posts an
// activation message, and Window_Proc uses Restore_Full_Screen to go back.
int Restore_Full_Screen = 0;
// Refreshed when a move or resize ends outside full screen, so the pair keeps the windowed
// position while full screen is on.
int Window_X = 0;
int Window_Y = 0;
// When nonzero, losing activation clears Window_Active, greys the picture and silences the sound.
// When zero, Window_Active stays set after the window loses activation.
int Auto_Pause = 0;
// Program started to show manual pages, and also the game-information viewer when it can be
// opened. An empty string means no manual is configured.
char Manual_Path[SETTINGS_PATH_SIZE];
char Game_Info_Help_Path[SETTINGS_PATH_SIZE];

namespace {

// The set-1 scan codes of the accelerator keys.
enum : int {
    KEY_ESCAPE = 0x01,
    KEY_0 = 0x0B,
    KEY_BACKSPACE = 0x0E,
    KEY_TAB = 0x0F,
    KEY_W = 0x11,
    KEY_O = 0x18,
    KEY_P = 0x19,
    KEY_ENTER = 0x1C,
    KEY_G = 0x22,
    KEY_C = 0x2E,
    KEY_V = 0x2F,
    KEY_B = 0x30,
    KEY_N = 0x31,
    KEY_F1 = 0x3B,
    KEY_F11 = 0x57,
    KEY_F12 = 0x58,
};
// The digit row runs 1 to 9 and then 0, so 1 gives 0x02, 9 gives 0x0A, and 0 needs its own case,
// 0x0B.
constexpr int key_digit(int digit) { return digit == 0 ? KEY_0 : 0x01 + digit; }
// F1 to F10 are consecutive, so F10 is 0x3B + 9 = 0x44. F11 and F12 lie apart from them, and any n
// above 11 gives F12.
constexpr int key_f(int n) { return n <= 10 ? KEY_F1 + n - 1 : n == 11 ? KEY_F11 : KEY_F12; }
constexpr unsigned SHIFT = KEY_MODIFIER_SHIFT, CTRL = KEY_MODIFIER_CONTROL, ALT = KEY_MODIFIER_ALT;

// Fills the table in order at compile time. One key may appear several times with different
// modifiers, as P does with Ctrl and with Ctrl+Shift, so an entry is identified by key and
// modifiers together.
constexpr std::array<Accelerator, ACCELERATOR_COUNT> make_accelerators()
{
    std::array<Accelerator, ACCELERATOR_COUNT> t{};
    size_t n = 0;
    // Appends at n with no bounds check of its own. Because the table is evaluated as a constant,
    // an entry too many stops compilation instead of writing past the end.
    auto add = [&](int key, unsigned modifiers, int command) { t[n++] = {key, modifiers, command}; };
    add(KEY_O, CTRL, COMMAND_OPEN_ROM);
    add(KEY_C, CTRL, COMMAND_CLOSE_ROM);
    add(KEY_B, CTRL, COMMAND_BOOT_CD);
    add(KEY_V, CTRL, COMMAND_CD_TRAY);
    add(KEY_N, CTRL, COMMAND_NETPLAY);
    add(KEY_G, CTRL, COMMAND_PATCH_CODES);
    for (int digit = 0; digit <= 9; ++digit) add(key_digit(digit), SHIFT, COMMAND_SLOT_0 + digit);
    // Starts at 1 because there is no recent game 0: Ctrl+1 gives COMMAND_RECENT_ROM_1 + 0 and
    // Ctrl+9 gives COMMAND_RECENT_ROM_1 + 8.
    for (int digit = 1; digit <= 9; ++digit) add(key_digit(digit), CTRL, COMMAND_RECENT_ROM_1 + digit - 1);
    add(KEY_P, CTRL, COMMAND_PERFECT_SYNCHRO);
    add(KEY_P, CTRL | SHIFT, COMMAND_GYM_PLAY);
    add(KEY_W, CTRL, COMMAND_WAV_DUMP);
    add(KEY_BACKSPACE, SHIFT, COMMAND_SCREEN_SHOT);
    add(KEY_ESCAPE, 0, COMMAND_PAUSE);
    add(KEY_TAB, 0, COMMAND_HARD_RESET);
    add(KEY_ENTER, ALT, COMMAND_FULL_SCREEN);
    add(key_f(1), 0, COMMAND_HELP);
    add(key_f(5), 0, COMMAND_QUICK_SAVE);
    add(key_f(5), SHIFT, COMMAND_SAVE_STATE_AS);
    add(key_f(6), 0, COMMAND_PREVIOUS_SLOT);
    add(key_f(7), 0, COMMAND_NEXT_SLOT);
    add(key_f(8), 0, COMMAND_QUICK_LOAD);
    add(key_f(8), SHIFT, COMMAND_LOAD_STATE_AS);
    add(key_f(9), 0, COMMAND_FAST_BLUR);
    add(key_f(9), SHIFT, COMMAND_SOFTWARE_BLIT);
    add(key_f(10), 0, COMMAND_FPS);
    add(key_f(10), SHIFT, COMMAND_DAC_IMPROVEMENT);
    add(key_f(11), 0, COMMAND_PREVIOUS_RENDER);
    add(key_f(11), SHIFT, COMMAND_PSG_IMPROVEMENT);
    add(key_f(12), 0, COMMAND_NEXT_RENDER);
    add(key_f(12), SHIFT, COMMAND_YM2612_IMPROVEMENT);
    add(key_f(2), 0, COMMAND_FRAME_SKIP_AUTO);
    add(key_f(2), SHIFT, COMMAND_STRETCH);
    add(key_f(3), 0, COMMAND_FRAME_SKIP_LESS);
    add(key_f(3), SHIFT, COMMAND_VSYNC);
    add(key_f(4), 0, COMMAND_FRAME_SKIP_MORE);
    return t;
}
// Checks that the last add() landed in the last element. An entry too few leaves a zeroed element
// there and the test fails, so ACCELERATOR_COUNT must change with the list, and this command must
// stay last or be replaced here.
static_assert(make_accelerators()[ACCELERATOR_COUNT - 1].Command == COMMAND_FRAME_SKIP_MORE,
              "every key is in the table");

// The manual's pages of commands 40230-40238, in id order.
constexpr const char* MANUAL_PAGES[9] = {"helpfilemenu.html",  "helpgraphicsmenu.html", "helpcpumenu.html",
                                         "helpsoundmenu.html", "helpoptionmenu.html",   "helpnetplay.html",
                                         "helpmegacd.html",    "helpfaq.html",          "helpkeys.html"};

// Full screen was left for a dialog: the window is active again when the dialog ends, which
// brings full screen back.
bool Left_For_Dialog = false;

// Called before a game, a CD or net play is started, so that GYM music does not go on beside it.
// Does nothing when no GYM file is playing.
void stop_gym()
{
    if (Gym_Playing) Stop_Gym_Play();
}

// True means the command must be dropped. Callers test it before they change any state, so a
// refused command leaves the music, the game and the screen as they were.
bool guarded() { return Refuse_During_Netplay() != 0; }

void silence() { Silence_Sound_Buffer(); }

std::string copied(const char* text) { return std::string(text); }

// The index counts from 0, so COMMAND_RECENT_ROM_1 opens Recent_Roms[0]. An empty entry opens
// nothing and returns 0.
int open_recent_rom(int index)
{
    if (guarded()) return 0;
    stop_gym();
    // The list is reordered by the opening itself: the path is a copy.
    const std::string path = copied(Recent_Roms[index]);
    if (path.empty()) return 0;
    return Open_Game_File(path.c_str());
}

// One routine for both directions: save selects the dialog and then the matching read or write. A
// cancelled dialog returns 0 before any state file is touched.
int state_file_dialog(bool save)
{
    if (guarded()) return 0;
    char path[SETTINGS_PATH_SIZE] = {};
    const char* filter = "State Files|*.gs*|All Files|*.*";
    const int chosen = save ? Save_File_Dialog(path, State_Path, "Save state", filter, "")
                            : Open_File_Dialog(path, State_Path, "Load state", filter, "");
    if (!chosen) return 0;
    return save ? Write_State_File(path) : Read_State_File(path);
}

// Resets the whole console that is running, where reset_processor resets a single chip. With no
// console on it shows no message but still returns 1.
int hard_reset()
{
    if (guarded()) return 0;
    if (Console_Genesis_On) {
        Hard_Reset_Genesis();
        Show_Screen_Message(Translate_Text("Genesis reseted", "Genesis reset").c_str(), 1500);
    } else if (Console_32X_On) {
        Reset_32X_System();
        Show_Screen_Message(Translate_Text("32X reseted", "32X reset").c_str(), 1500);
    } else if (Console_Sega_Cd_On) {
        Reset_Sega_Cd();
        Show_Screen_Message(Translate_Text("SegaCD reseted", "SegaCD reset").c_str(), 1500);
    }
    return 1;
}

// Needs a loaded game. A processor the current console lacks is refused with 0: the sub 68000
// without Sega CD, the SH2s without 32X.
int reset_processor(int command)
{
    if (guarded() || !Current_Rom) return 0;
    switch (command) {
        case COMMAND_RESET_MAIN_68000:
            // Resetting a 68000 or an SH2 also ends a pause, so the processor starts running at
            // once. The Z80 case leaves the pause as it is.
            Emulation_Paused = 0;
            Main68k_Reset();
            if (Console_Genesis_On)
                Show_Translated_Message("68000 CPU reseted", 1000);
            else if (Console_Sega_Cd_On)
                Show_Translated_Message("Main 68000 CPU reseted", 1000);
            return 1;
        case COMMAND_RESET_Z80:
            Z80_Reset_Registers(Z80_Context);
            Show_Translated_Message("CPU Z80 reseted", 1000);
            return 1;
        case COMMAND_RESET_SUB_68000:
            if (!Console_Sega_Cd_On) return 0;
            Emulation_Paused = 0;
            Sub68k_Reset();
            Show_Translated_Message("Sub 68000 CPU reseted", 1000);
            return 1;
        // Takes both SH2 commands, the only two of the five passed by run_command that have no
        // case above. Anything but the master's id therefore means the slave.
        default: {
            if (!Console_32X_On) return 0;
            const bool master = command == COMMAND_RESET_MASTER_SH2;
            Emulation_Paused = 0;
            Sh2_Reset(master ? Master_Sh2 : Slave_Sh2, 1);
            Show_Translated_Message(master ? "Master SH2 reseted" : "Slave SH2 reseted", 1000);
            return 1;
        }
    }
}

// GYM playback runs only with no game loaded and with sound enabled. A cancelled file dialog
// returns 0 with nothing started.
int start_gym_play()
{
    if (Current_Rom || !Sound_Enabled) return 0;
    if (Gym_Playing) return Start_Gym_Play_File("");  // says it plays already
    char path[SETTINGS_PATH_SIZE] = {};
    if (!Open_File_Dialog(path, Gym_Path, nullptr, "GYM files|*.gym", "gym")) return 0;
    const int playing = Start_Gym_Play_File(path);
    if (!Sound_Enabled) Keep_Sound_On_For_Next_Run();  // the output could not be reopened
    return playing;
}

// Works as a toggle: a playing file is stopped, otherwise one is asked for. With a game loaded
// neither happens, but full screen is still left and the menus are rebuilt.
int gym_play()
{
    Leave_Full_Screen_For_Dialog();
    if (!Current_Rom) {
        if (Gym_Playing)
            Stop_Gym_Play();
        else
            start_gym_play();
    }
    Build_Menus();
    return 1;
}

// Written out instead of using dialog_command because the input devices must be closed before the
// dialog and opened again after it. If they cannot be reopened it returns 0 without rebuilding the
// menus.
int controllers()
{
    if (guarded()) return 0;
    Leave_Full_Screen_For_Dialog();
    Close_Input_Devices();
    Controllers_Dialog();
    if (!Open_Input_Devices()) return 0;
    Build_Menus();
    return 1;
}

// A dialog command: the guard, full screen left, the dialog, the menus.
int dialog_command(void (*dialog)(), bool rebuild_menus = true)
{
    if (guarded()) return 0;
    Leave_Full_Screen_For_Dialog();
    dialog();
    if (rebuild_menus) Build_Menus();
    return 1;
}

// The manual program, said to be refused unless it is a program that can be run.
bool manual_program_runs()
{
    if (Platform_Is_Executable_File(Manual_Path)) return true;
    Platform_Message_Box(std::string("The manual program ") + Manual_Path + " is not a program that can be run.",
                         "info", MESSAGE_BOX_OK);
    return false;
}

// The game-information help file, opened at the running game's page by the manual program when
// its file is there (the file and the page's context number), else by xchm, which opens it at
// its start. The viewer is left running, as a help window is.
int open_game_info_help()
{
    // Done before any path is used, so relative manual and help file paths are resolved against
    // the program's directory.
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    const std::string file = Game_Info_Help_Path;
    std::string viewer;
    std::vector<std::string> arguments{file};
    if (Manual_Available()) {
        if (!manual_program_runs()) return 0;
        viewer = Manual_Path;
        // The page's context number is the running game's CRC32, written in decimal. It is added
        // only for the manual program, so xchm receives just the file name.
        arguments.push_back(std::to_string(Calc_Rom_Crc32()));
    } else {
        viewer = Platform_Find_Program("xchm");
    }
    if (viewer.empty()) {
        Show_Translated_Message("No viewer for the game information help file", 2000);
        return 0;
    }
    silence();
    return Platform_Spawn_Detached(viewer, arguments) ? 1 : 0;
}

// Without a game, help is the manual's index page. With one, it is the game-information file, and
// only for Genesis games; on the other consoles the command does nothing and returns 0.
int help()
{
    if (!Current_Rom) return Open_Manual_Page("index.html");
    return Console_Genesis_On ? open_game_info_help() : 0;
}

// The debugger is tested first, so pressing pause there closes the debug view and resumes the game
// instead of toggling the pause. Only entering a pause greys the picture and silences the sound.
int pause()
{
    if (Debug_Mode) {
        Set_Debug_View(0);
        Emulation_Paused = 0;
        Build_Menus();
    } else if (Emulation_Paused) {
        Emulation_Paused = 0;
    } else {
        Emulation_Paused = 1;
        Grey_Screen();
        silence();
    }
    return 1;
}

// Steps through the render modes without wrapping: at mode 0 a step down, or at RENDER_MODE_COUNT
// - 1 a step up, returns 0 and changes nothing. Windowed and full screen each have their own
// current mode.
int render_step(int step)
{
    const int mode = Full_Screen == 1 ? Render_Mode_Full_Screen : Render_Mode_Windowed;
    if ((step < 0 && mode <= 0) || (step > 0 && mode >= RENDER_MODE_COUNT - 1)) return 0;
    return Set_Render_Mode(Full_Screen == 1, mode + step, 0);
}

// Automatic skipping is stored as -1 and is not a point on the scale: from there more gives 1 and
// less gives 0. Otherwise the value moves by one within 0 to 8, so 8 stays at 8 on more.
int frame_skip_step(int step)
{
    if (Frame_Skip == -1) return Choose_Frame_Skip(step > 0 ? 1 : 0);
    if ((step > 0 && Frame_Skip >= 8) || (step < 0 && Frame_Skip <= 0)) return 0;
    return Choose_Frame_Skip(Frame_Skip + step);
}

// Ranges are tested before the switch, and each handler gets the distance from the range's first
// id. The ids inside a range must therefore stay consecutive and in the order of the values they
// stand for.
int run_command(int command)
{
    if (command >= COMMAND_SLOT_0 && command <= COMMAND_SLOT_0 + 9) return Set_State_Slot(command - COMMAND_SLOT_0);
    if (command >= COMMAND_RECENT_ROM_1 && command < COMMAND_RECENT_ROM_1 + RECENT_ROM_COUNT)
        return open_recent_rom(command - COMMAND_RECENT_ROM_1);
    if (command >= COMMAND_RENDER_0 && command < COMMAND_RENDER_0 + RENDER_MODE_COUNT)
        return Set_Render_Mode(Full_Screen == 1, command - COMMAND_RENDER_0, 0);
    if (command >= COMMAND_FRAME_SKIP_0 && command <= COMMAND_FRAME_SKIP_0 + 8)
        return Choose_Frame_Skip(command - COMMAND_FRAME_SKIP_0);
    // Views are numbered from 1, hence the added 1; view 0 is what pause() passes to leave the
    // debugger.
    if (command >= COMMAND_DEBUG_VIEW_1 && command <= COMMAND_DEBUG_VIEW_1 + 8)
        return Set_Debug_View(command - COMMAND_DEBUG_VIEW_1 + 1);
    // The subtracted 1 makes the automatic choice -1 and the first fixed country 0. The RAM
    // cartridge range below uses the same shift, so no cartridge is -1 and its last entry is 3.
    if (command >= COMMAND_COUNTRY_AUTO && command <= COMMAND_COUNTRY_JAPAN_PAL)
        return Set_Country(command - COMMAND_COUNTRY_AUTO - 1);
    if (command >= COMMAND_COUNTRY_ORDER_1 && command <= COMMAND_COUNTRY_ORDER_1 + 2)
        return Set_Country_Order(command - COMMAND_COUNTRY_ORDER_1);
    if (command >= COMMAND_CD_DRIVE_0 && command < COMMAND_CD_DRIVE_0 + ASPI_MAX_DRIVES) {
        // An id beyond the drives found leaves the current drive selected; the menus are rebuilt
        // either way.
        if (command - COMMAND_CD_DRIVE_0 < Aspi_Drive_Count) Cd_Drive_Index = command - COMMAND_CD_DRIVE_0;
        Build_Menus();
        return 0;
    }
    if (command >= COMMAND_RAM_CART_NONE && command <= COMMAND_RAM_CART_NONE + 4)
        return Set_Ram_Cart_Size(command - COMMAND_RAM_CART_NONE - 1);
    if (command >= COMMAND_MANUAL_FILE_MENU && command < COMMAND_MANUAL_FILE_MENU + 9)
        return Open_Manual_Page(MANUAL_PAGES[command - COMMAND_MANUAL_FILE_MENU]);
    if (command >= COMMAND_LANGUAGE_0 && command < COMMAND_LANGUAGE_0 + LANGUAGE_LIMIT) {
        // A language that is not in the file (a command sent with a number past the list) is none.
        if (size_t(command - COMMAND_LANGUAGE_0) >= Language_Names.size()) return 0;
        Language_Index = command - COMMAND_LANGUAGE_0;
        Build_Menus();
        return 0;
    }
    switch (command) {
        case COMMAND_OPEN_ROM:
            if (guarded()) return 0;
            Leave_Full_Screen_For_Dialog();
            stop_gym();
            return Open_Rom_Dialog();
        // Not guarded, unlike opening: a game can be closed during net play. In that case full
        // screen is left before the game is unloaded, and the service socket is closed afterwards.
        case COMMAND_CLOSE_ROM:
            silence();
            Debug_Mode = 0;
            if (Netplay_Game_Running && Full_Screen == 1) Set_Render_Mode(0, -1, 1);
            Unload_Rom(Current_Rom);
            Close_Service_Socket();
            Build_Menus();
            return 0;
        case COMMAND_BOOT_CD:
            if (Aspi_Drive_Count == 0) return 1;
            if (guarded()) return 0;
            stop_gym();
            Unload_Rom(Current_Rom);
            // The old game must be unloaded before this. The result becomes the console flag
            // itself, so a start that returns 0 leaves Sega CD marked as off.
            Console_Sega_Cd_On = Start_Sega_Cd(nullptr);
            Build_Menus();
            return Console_Sega_Cd_On;
        case COMMAND_CD_TRAY:
            if (Console_Sega_Cd_On) Toggle_Cd_Tray();
            return 0;
        case COMMAND_NETPLAY:
            Leave_Full_Screen_For_Dialog();
            stop_gym();
            return Start_Netplay();
        case COMMAND_PATCH_CODES: return dialog_command(Patch_Codes_Dialog);
        case COMMAND_QUICK_LOAD: return guarded() ? 0 : Load_State_Slot();
        case COMMAND_QUICK_SAVE: return guarded() ? 0 : Save_State_Slot();
        case COMMAND_LOAD_STATE_AS: return state_file_dialog(false);
        case COMMAND_SAVE_STATE_AS: return state_file_dialog(true);
        // Adding 9 modulo 10 steps back without going negative: slot 3 gives 12 % 10 = 2, and slot
        // 0 wraps to 9.
        case COMMAND_PREVIOUS_SLOT: return Set_State_Slot((State_Slot + 9) % 10);
        case COMMAND_NEXT_SLOT: return Set_State_Slot((State_Slot + 1) % 10);
        // Posts the close message instead of clearing App_Running, so quitting from the menu
        // passes the same net play check as closing the window.
        case COMMAND_QUIT: Platform_Post_Message({WINDOW_MESSAGE_CLOSE, 0, 0}); return 0;
        case COMMAND_VSYNC: return Toggle_VSync();
        case COMMAND_FULL_SCREEN:
            // Leaving passes -1 as the mode, as the other returns to the window here do; entering
            // passes the full-screen mode explicitly.
            return Full_Screen == 1 ? Set_Render_Mode(0, -1, 1) : Set_Render_Mode(1, Render_Mode_Full_Screen, 1);
        case COMMAND_STRETCH: return Toggle_Stretch();
        case COMMAND_COLOR_ADJUST: return dialog_command(Color_Adjust_Dialog, false);
        case COMMAND_PREVIOUS_RENDER: return render_step(-1);
        case COMMAND_NEXT_RENDER: return render_step(1);
        case COMMAND_FRAME_SKIP_AUTO: return Choose_Frame_Skip(-1);
        case COMMAND_FRAME_SKIP_MORE: return frame_skip_step(1);
        case COMMAND_FRAME_SKIP_LESS: return frame_skip_step(-1);
        // Passes the flipped value, 1 for 0 and 0 for 1, not the current one.
        case COMMAND_SPRITE_LIMIT: return Toggle_Sprite_Limit(Sprite_Limit ^ 1);
        case COMMAND_SOFTWARE_BLIT: return Toggle_Software_Blit();
        case COMMAND_SCREEN_SHOT:
            silence();
            Take_Screen_Shot();
            Build_Menus();
            return 0;
        case COMMAND_HARD_RESET: return hard_reset();
        case COMMAND_RESET_MAIN_68000:
        case COMMAND_RESET_Z80:
        case COMMAND_RESET_SUB_68000:
        case COMMAND_RESET_MASTER_SH2:
        case COMMAND_RESET_SLAVE_SH2: return reset_processor(command);
        case COMMAND_PERFECT_SYNCHRO: return Set_Perfect_Synchro();
        case COMMAND_SOUND: return Toggle_Sound();
        case COMMAND_STEREO: return Toggle_Stereo();
        case COMMAND_WAV_DUMP:
            Wav_Dumping ? End_Wav_Dump() : Begin_Wav_Dump();
            Build_Menus();
            return 0;
        case COMMAND_GYM_DUMP:
            Gym_Dumping ? End_Gym_Dump() : Begin_Gym_Dump();
            Build_Menus();
            return 0;
        case COMMAND_GYM_PLAY: return gym_play();
        case COMMAND_DAC_IMPROVEMENT: return Toggle_Dac_Improvement();
        case COMMAND_PSG_IMPROVEMENT: return Toggle_Psg_Improvement();
        case COMMAND_YM2612_IMPROVEMENT: return Toggle_Ym2612_Improvement();
        case COMMAND_Z80: return Toggle_Z80();
        case COMMAND_YM2612: return Toggle_Ym2612();
        case COMMAND_PSG: return Toggle_Psg();
        case COMMAND_DAC: return Toggle_Dac();
        case COMMAND_PCM: return Toggle_Pcm();
        case COMMAND_PWM: return Toggle_Pwm();
        case COMMAND_CD_AUDIO: return Toggle_Cd_Audio();
        case COMMAND_ROMEO: return Toggle_Romeo();
        case COMMAND_DAC_INTERPOLATION: return Toggle_Dac_Interpolation();
        case COMMAND_YM2612_8BIT_OUTPUT: return Toggle_Ym2612_8bit_Output();
        case COMMAND_RATE_11025:
        case COMMAND_RATE_22050:
        // Hands over an index, not a frequency: COMMAND_RATE_11025 itself gives 0.
        case COMMAND_RATE_44100: return Set_Sound_Rate(command - COMMAND_RATE_11025);
        case COMMAND_FAST_BLUR: return Toggle_Fast_Blur();
        case COMMAND_FPS: Fps_Display_On = !Fps_Display_On; return 0;
        case COMMAND_MISC_OPTIONS: return dialog_command(General_Options_Dialog);
        case COMMAND_CONTROLLERS: return controllers();
        case COMMAND_DIRECTORIES: return dialog_command(Directories_Dialog);
        case COMMAND_FILES: return dialog_command(Files_Dialog);
        case COMMAND_SAVE_SETTINGS: return Write_Settings_File(Exit_Settings_Path().c_str());
        case COMMAND_SAVE_SETTINGS_AS: Leave_Full_Screen_For_Dialog(); return Write_Settings_File_As();
        case COMMAND_LOAD_SETTINGS:
            if (guarded()) return 0;
            Leave_Full_Screen_For_Dialog();
            return Read_Settings_File_Dialog();
        case COMMAND_ABOUT:
            silence();
            About_Dialog();
            return 0;
        case COMMAND_HELP: return help();
        case COMMAND_PAUSE: return pause();
        default: return 0;
    }
}

}  // namespace

// constinit guarantees that the table is ready before any dynamic initialisation runs, so start-up
// code in other files can read it.
constinit const std::array<Accelerator, ACCELERATOR_COUNT> Accelerator_Table = make_accelerators();

// Sound is silenced even in a window, provided it has been initialised. The two flags are set only
// if full screen was really left, so a windowed session is never switched to full screen
// afterwards.
void Leave_Full_Screen_For_Dialog()
{
    if (Sound_Initialised) Silence_Sound_Buffer();
    if (Full_Screen != 1) return;
    Set_Render_Mode(0, -1, 1);
    Restore_Full_Screen = 1;
    Left_For_Dialog = true;
}

// Pairs with Hide_Cursor_After_Dialog, for a dialog shown while full screen stays on. Both do
// nothing in a window, where the cursor is not hidden by this code.
void Show_Cursor_For_Dialog()
{
    if (Full_Screen == 1) Platform_Show_Cursor(true);
}

void Hide_Cursor_After_Dialog()
{
    if (Full_Screen == 1) Platform_Show_Cursor(false);
}

// The ROM detector serves here only as a test that the file can be opened. Whether it can be run
// is checked separately by manual_program_runs.
bool Manual_Available() { return Manual_Path[0] && Detect_Rom_Type(Manual_Path) != ROM_TYPE_CANNOT_OPEN; }

// Returns 0 when there is no manual, when it is not a runnable program or when starting it gives a
// negative result. Unlike the game-information viewer, this one is waited for, so the sound is
// silenced first.
int Open_Manual_Page(const char* page)
{
    if (!Manual_Available()) return 0;
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    if (!manual_program_runs()) return 0;
    silence();
    return Platform_Spawn_And_Wait(Manual_Path, page) >= 0 ? 1 : 0;
}

// Tells the user when no manual is set up, where Open_Manual_Page would just return 0.
void Dialog_Help(const char* page)
{
    if (!Manual_Available()) {
        Platform_Message_Box("You need to configure the Manual Path to have help", "info", MESSAGE_BOX_OK);
        return;
    }
    Open_Manual_Page(page);
}

// Called for each frame a dialog is drawn, and returns the button pressed in that frame. The
// suffixes after ## are added after translation, so they are the same in every language.
int Ok_Cancel_Help_Buttons(const char* help_page)
{
    if (Ui_Button(Translate_Label("OK", "&OK") + "##ok")) return DIALOG_BUTTON_OK;
    Ui_Same_Line();
    if (Ui_Button(Translate_Label("Cancel", "&Cancel") + "##cancel")) return DIALOG_BUTTON_CANCEL;
    Ui_Same_Line();
    // Help is put off until the frame is finished, because opening a page blocks. Only the pointer
    // is kept, so help_page must outlive this call; a string literal does. DIALOG_BUTTON_NONE is
    // still returned, which is neither OK nor Cancel.
    if (Ui_Button("Help##help"))
        Platform_Ui_After_Frame([](void* page) { Dialog_Help(static_cast<const char*>(page)); },
                                const_cast<char*>(help_page));
    return DIALOG_BUTTON_NONE;
}

// Wraps run_command so that every path out of a command, including its early returns, reaches the
// full-screen check below.
int Do_Command(int command)
{
    const int result = run_command(command);
    if (Left_For_Dialog) {
        // As the owner window is activated again when a dialog closes.
        Left_For_Dialog = false;
        // A First of 1 takes the activation branch of Window_Proc, which sees Restore_Full_Screen
        // and switches back. Posting it lets the command return its result first.
        Platform_Post_Message({WINDOW_MESSAGE_ACTIVATE, 1, 0});
    }
    return result;
}

int Window_Proc(const WindowMessage& message)
{
    switch (message.Kind) {
        case WINDOW_MESSAGE_ACTIVATE:
            // Once closing has begun, activation changes are ignored, so they cannot switch the
            // screen mode during shutdown.
            if (!App_Running) return 0;
            if (message.First) {
                Window_Active = 1;
                if (Restore_Full_Screen) {
                    // Cleared before the switch, so an activation message arriving during the mode
                    // change does not start a second one.
                    Restore_Full_Screen = 0;
                    Set_Render_Mode(1, -1, 1);
                }
                return 0;
            }
            // Needs Window_Active, so a second deactivation after an automatic pause does not
            // repeat the switch. The flag set here brings full screen back at the next activation.
            if (Full_Screen == 1 && message.Second && Window_Active) {
                Set_Render_Mode(0, -1, 0);
                Restore_Full_Screen = 1;
            }
            if (Auto_Pause && Window_Active) {
                Window_Active = 0;
                // A game paused by the user was already greyed by pause(), so it is not greyed
                // again.
                if (!Emulation_Paused) Grey_Screen();
                silence();
            }
            return 0;
        case WINDOW_MESSAGE_PAINT:
            Clear_Primary_Surface();
            Present_Frame();
            return 0;
        case WINDOW_MESSAGE_CLOSE:
            // During net play the close request is dropped and the program keeps running.
            // Otherwise only the flag is cleared here; nothing is torn down in this handler.
            if (guarded()) return 0;
            App_Running = 0;
            return 0;
        case WINDOW_MESSAGE_KEY_DOWN:
            // Keeps the low seven bits, so 0x9C would reach the debugger as 0x1C, the Enter key.
            if (Debug_Mode) Handle_Debug_Key(message.First & 0x7F);
            return 0;
        case WINDOW_MESSAGE_COMMAND: return Do_Command(message.First);
        case WINDOW_MESSAGE_MENU_SELECT:
        case WINDOW_MESSAGE_ENTER_SIZE_MOVE: silence(); return 0;
        // Full screen only: the main menu appears as a popup. The pointer is moved near the menu's
        // corner and shown before the menu opens, then hidden again once the call returns.
        case WINDOW_MESSAGE_RIGHT_BUTTON_DOWN:
            if (Full_Screen != 1) return 0;
            silence();
            Platform_Warp_Mouse(40, 30);
            Platform_Show_Cursor(true);
            Flip_To_GDI();
            Platform_Track_Popup_Menu(Main_Menu, 20, 20);
            Platform_Show_Cursor(false);
            return 0;
        case WINDOW_MESSAGE_EXIT_SIZE_MOVE:
            // Skipped in full screen, where the position would overwrite the one remembered for
            // the window.
            if (Full_Screen != 1) Platform_Get_Window_Position(Window_X, Window_Y);
            return 0;
        default: return 0;
    }
}
