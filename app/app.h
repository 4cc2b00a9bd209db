// The front end: the application's start, main loop and end, the window's messages and the
// commands, the menus and their translations from the language file, the settings file, the
// command handlers, the dialogs and the file dialogs. The settings the emulation reads are the
// console's and its chips' (core/settings.h and the chips' headers); the front end reads the
// settings file into them and writes them back.
#pragma once

#include "core/settings.h"
#include "platform/ui.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ==== Application (start, main loop, end) ====
extern int App_Running;    // 1 while the main loop runs
extern int Window_Active;  // the emulation runs only while the window is active
extern char Language_File_Path[SETTINGS_PATH_SIZE];
extern char Settings_File_Path[SETTINGS_PATH_SIZE];  // the one read at start
extern int Screen_Saver_Was_Active;
extern int Thread_Priority;  // the "Priority" setting
// Starts the application; the command line is the program's arguments after its own name,
// joined by blanks (a launch link's password is hidden in it). The exit code.
int WinMain(char* command_line);
// 1 ready, 0 a fatal failure of the start (the program then ends without writing the settings).
int Init_Application();
void End_Application();
// The ROM path of a command line: after a leading double quote up to the next one (or the end),
// else the whole text. The start refuses one of SETTINGS_PATH_SIZE characters or more.
std::string Command_Line_Rom_Path(std::string_view command_line);

// One pass of the main loop after the window's messages: what it did, and it slept as that
// kind of pass sleeps.
enum : int {
    PASS_DEBUG_VIEW,
    PASS_GAME,
    PASS_GAME_HELD,  // a game loaded, the window inactive or the game paused
    PASS_GYM,
    PASS_IDLE_LOGO,
    PASS_IDLE_NOISE,
    PASS_IDLE_BIOS,
    PASS_IDLE_CLEAR,
};
int Run_Main_Loop_Pass();
// A counted run: the program asks to quit after that many frames (or passes without a game),
// and reports the title and where the machine stands before it closes the game.
void Set_Frame_Limit(long frames);
// Takes and dispatches every window message waiting (accelerators first); false once a quit
// message came (its exit code in exit_code).
bool Dispatch_Window_Messages(int& exit_code);

// The steps of the start and the end, in their order. The program's are the real calls; tests
// replace them to log the order and to make a step fail.
struct ApplicationSteps {
    int (*Load_Romeo_Driver)();
    int (*Detect_Romeo)();
    void (*Reset_Romeo_Opn)();
    void (*Unload_Romeo_Driver)();
    int (*Create_Main_Window)();
    void (*Detect_Cpu_Features)();
    void (*Init_Processors)();
    int (*Read_Settings_File)(const char* path);
    void (*Show_Main_Window)();
    int (*Open_Input_Devices)();
    void (*Close_Input_Devices)();
    void (*Close_Sound_Output)();
    void (*End_DirectDraw)();
    void (*Init_Cd_Drives)();
    void (*End_Cd_Drives)();
    int (*Load_Kaillera)();
    void (*Unload_Kaillera)();
    void (*Build_Lookup_Tables)();
    void (*Build_Menus)();
    void (*Screen_Saver_Off)();
    void (*Screen_Saver_Restore)();
    void (*Set_Thread_Priority)();
    void (*Load_Idle_Genesis_Bios)();
    int (*Write_Settings_File)(const char* path);
    void (*Stop_Gym_Play)();
    void (*Unload_Rom)();
    void (*Ym_End)();
    void (*Close_Service_Socket)();
    void (*Destroy_Main_Window)();
};
extern ApplicationSteps Application_Steps;
extern const ApplicationSteps Real_Application_Steps;

// ==== Window procedure and commands ====
extern int Restore_Full_Screen;
extern int Window_X;
extern int Window_Y;
extern int Auto_Pause;
// The window's messages: activation, paint, close, keys, commands, menu selection, moves and the
// right button. The command's result for a command, else 0.
int Window_Proc(const WindowMessage& message);
int Do_Command(int command);
// The accelerator table (52 keys).
inline constexpr size_t ACCELERATOR_COUNT = 52;
extern const std::array<Accelerator, ACCELERATOR_COUNT> Accelerator_Table;
// Before a dialog or another window: sound silenced, full screen left (and restored at the next
// activation).
void Leave_Full_Screen_For_Dialog();
// The cursor in full screen: shown for a menu or dialog, hidden again after.
void Show_Cursor_For_Dialog();
void Hide_Cursor_After_Dialog();

// The manual program: its path and the game-information help file (settings).
extern char Manual_Path[SETTINGS_PATH_SIZE];
extern char Game_Info_Help_Path[SETTINGS_PATH_SIZE];
// The manual program can be opened (the menus list its pages, the help buttons start it).
bool Manual_Available();
// Starts the manual program with the page and waits for it: refused with a message unless its
// path is a regular executable file. 1 started.
int Open_Manual_Page(const char* page);
// The help button of a dialog: the page, or the message that the manual path is not set.
void Dialog_Help(const char* page);

// ==== Other programs' messages (the platform's local socket) ====
enum : int32_t { PEER_MESSAGE_COMMAND = 0x111, PEER_MESSAGE_MEMORY_QUERY = 0x403 };
// The memory query: wParam the question, lParam which of its four answers (-1 for any other);
// shows the communicating message.
int64_t Answer_Memory_Query(int w_param, int l_param);
// At start (a failure is said on standard error and the program runs on), between two frames of
// the main loop, and at the end.
void Open_Peer_Socket();
void Serve_Peer_Requests();
void Close_Peer_Socket();

// ==== Menus and language file ====
inline constexpr int LANGUAGE_LIMIT = 50;  // command ids 40250-40299
inline constexpr size_t LANGUAGE_NAME_LENGTH = 31;
extern std::vector<std::string> Language_Names;
extern int Language_Index;
extern std::vector<MenuItem> Main_Menu;
void Load_Language_List();
// The current language's text for the English key (the key itself when no default is named),
// as UTF-8: the file's text when it is UTF-8, else read as Windows-1252.
std::string Translate_Text(std::string_view key);
std::string Translate_Text(std::string_view key, std::string_view fallback);
// A dialog's label: translated, its access-key "&" markers dropped ("&&" is one "&").
std::string Translate_Label(std::string_view key, std::string_view fallback);
std::string Translate_Label(std::string_view key);
// A translated message with a number (the first "%d" only; Fill_In_Number).
std::string Translate_With_Number(const char* key, int number);
// The translation and the on-screen message.
void Show_Translated_Message(const char* key, int duration_ms);
void Build_Menus();
// The ROM history's prefix for a ROM type code.
const char* Rom_History_Prefix(int rom_type);
// At program start: the console's menu rebuilds and translations reach the front end, and the
// netplay game loop takes the window's messages through it.
void Install_Front_End_Hooks();
// The console's menu rebuilds and translations alone (tests).
void Install_Translation_Hooks();

// ==== Settings file ====
// Every setting as Init_Application sets it before the file is read.
void Set_Start_Values();
// Reads and applies the file (a missing file gives every default). 1.
int Read_Settings_File(const char* path);
// 1 written, 0 the file could not be written.
int Write_Settings_File(const char* path);
int Write_Settings_File_As();
int Read_Settings_File_Dialog();
// The sound keys a read keeps as the file holds them when the output cannot open: the run is
// silent, but the file's "State" and chip keys are written back, each until the player sets it.
enum SoundKey : int {
    SOUND_KEY_STATE,
    SOUND_KEY_YM2612,
    SOUND_KEY_PSG,
    SOUND_KEY_DAC,
    SOUND_KEY_PCM,
    SOUND_KEY_PWM,
    SOUND_KEY_CD_AUDIO,
    SOUND_KEY_ROMEO,
    SOUND_KEY_COUNT
};
// The player set this sound setting in the run: its value in the run is the one written.
void Sound_Key_Set_By_Player(SoundKey key);
// The output was on and could not be reopened: the run goes on silent, and "State" is written as
// on until the player sets it.
void Keep_Sound_On_For_Next_Run();
// At program start (and in tests): a game start that loses the output does the same.
void Install_Settings_Hooks();
// The settings file read at start: "Vesk.cfg", else "vesk.cfg", in the program directory.
std::string Startup_Settings_Path();
// The file written at exit and on the save command.
std::string Exit_Settings_Path();

// ==== Command handlers ====
int Toggle_Z80();
int Toggle_Ym2612();
int Toggle_Psg();
int Toggle_Dac();
int Toggle_Pcm();
int Toggle_Pwm();
int Toggle_Cd_Audio();
int Toggle_Dac_Improvement();
int Toggle_Psg_Improvement();
int Toggle_Dac_Interpolation();
int Toggle_Ym2612_8bit_Output();
int Toggle_Fast_Blur();
int Toggle_VSync();
int Choose_Frame_Skip(int frame_skip);
int Set_State_Slot(int slot);
int Toggle_Stretch();
int Toggle_Sprite_Limit(int value);
int Set_Debug_View(int view);
int Set_Perfect_Synchro();
int Set_Ram_Cart_Size(int code);
int Toggle_Ym2612_Improvement();
int Toggle_Romeo();
int Toggle_Sound();
int Set_Sound_Rate(int index);
int Toggle_Stereo();
int Set_Render_Mode(int full_screen, int mode, int force);
int Set_Country(int country);
int Set_Country_Order(int index);
// The sound restarted for the current rate, stereo and region, the PCM's rate following.
int Restart_Sound_With_Add_Ons();

// ==== Dialogs ====
void Patch_Codes_Dialog();
void Directories_Dialog();
void Files_Dialog();
void About_Dialog();
void Color_Adjust_Dialog();
void General_Options_Dialog();
void Controllers_Dialog();
// A dialog's last row: OK, Cancel and Help (which opens the manual's page after the frame).
// The button pressed this frame.
enum : int { DIALOG_BUTTON_NONE, DIALOG_BUTTON_OK, DIALOG_BUTTON_CANCEL };
int Ok_Cancel_Help_Buttons(const char* help_page);

// The patch-code dialog's list and its rules, apart from the drawing.
struct PatchCodeList {
    std::vector<std::string> Lines;
    std::vector<char> Selected;
};
// Opening: the list from Code_List, the covered ROM words written back (unpatched).
PatchCodeList Open_Patch_Code_List();
// Add: false when the code's length is neither 9 nor 11.
bool Add_Patch_Code(PatchCodeList& list, const char* code, const char* name);
void Remove_Selected_Patch_Codes(PatchCodeList& list);
void Deactivate_All_Patch_Codes(PatchCodeList& list);
// OK: Code_List from the list, decoded, the ROM words under the patches saved.
void Store_Patch_Code_List(const PatchCodeList& list);

// The colour dialog's controls and their Apply.
struct ColorControls {
    int Contrast, Brightness, Greyscale, Invert;
};
ColorControls Read_Color_Controls();
ColorControls Default_Color_Controls();
void Apply_Color_Controls(const ColorControls& controls);

// The controllers dialog's combo boxes: a port's "pad" / "teamplayer" and each pad's buttons.
struct ControllerChoices {
    int Port[2];  // 0 pad, 1 teamplayer
    int Pad[8];   // 0 three buttons, 1 six buttons: players 1, 1-B, 1-C, 1-D, 2, 2-B, 2-C, 2-D
};
ControllerChoices Read_Controller_Choices();
void Store_Controller_Choices(const ControllerChoices& choices);
// The eight players in the order of that dialog and of the settings file's "Input" section.
struct PlayerRow {
    const char* Name;   // in the settings file ("P1B")
    const char* Title;  // in the dialog ("Player 1-B")
    int Record;         // in Key_Map
    uint32_t* Type;     // the pad's type word
};
extern const std::array<PlayerRow, 8> Player_Rows;

// ==== File dialogs ====
// Each takes a path buffer of SETTINGS_PATH_SIZE bytes: the proposed name in, the chosen path
// out. 1 chosen, 0 cancelled. The filter is "description|pattern|description|pattern".
int Save_File_Dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                     const char* extension);
int Open_File_Dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                     const char* extension);
// The chosen folder with its trailing separator.
int Choose_Directory_Dialog(char* path, const char* initial_directory, const char* title, const char* filter,
                            const char* extension);
std::vector<FileFilter> Parse_Filter(const char* filter);
// The message of a path refused for being longer than `limit` characters (cut, it would name
// another file), with the path's start.
std::string Path_Too_Long_Text(std::string_view path, size_t limit);
