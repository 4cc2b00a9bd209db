// Online play: the online-service client (launch link, login, the game's download into the ROM
// buffer, the keep-alive thread) and netplay through the netplay library's eight entry points.
//
// The front end calls, in this order:
//   at start      Load_Kaillera, then Open_Launch_Link with a command line that may be a link
//   each pass     Run_Service_Session_Ends (the keep-alive thread's closing text, on this thread)
//   commands      Refuse_During_Netplay first for the guarded ones; Start_Netplay for netplay;
//                 Close_Service_Socket when the game is closed
//   at exit       Unload_Kaillera, Close_Service_Socket (which also joins the keep-alive thread)
#pragma once

#include "core/settings.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// ==== Online-service client ====

inline constexpr size_t SERVICE_FIELD_SIZE = 256;
inline constexpr uint16_t SERVICE_PORT = 11001;
inline constexpr int SERVICE_KEEP_ALIVE_MS = 5000;
// Every connect and receive of the login and download gives up after this long, so a silent
// server never hangs the program; the keep-alive read waits without a limit.
inline constexpr int SERVICE_TIMEOUT_MS = 30000;

// The four link fields, the buffer each reply of the server is read into and the buffer the
// error texts are composed in. The password is wiped as soon as it is sent and on every way
// out of the login.
struct ServiceSession {
    char User_Name[SERVICE_FIELD_SIZE];
    char Password[SERVICE_FIELD_SIZE];
    char Host_Name[SERVICE_FIELD_SIZE];
    char File_Name[SERVICE_FIELD_SIZE];
    char Reply[SERVICE_FIELD_SIZE];
    char Error_Text[SERVICE_FIELD_SIZE];
};
extern ServiceSession Service_Session;

// The connection, -1 when closed. The main thread owns it through the login and download;
// once the keep-alive thread runs, that thread alone closes it.
extern std::atomic<int> Service_Socket;

inline constexpr size_t DOWNLOADED_ROM_NAME_SIZE = 260;
// The received game's file name (its base name only: never a path) and byte count.
extern char Downloaded_Rom_Name[DOWNLOADED_ROM_NAME_SIZE];
extern int Downloaded_Rom_Size;

// The whole download (the size and the data) gives up after SERVICE_TIMEOUT_MS and this
// much more for every 64 KB of the game begun, so a server that trickles its bytes cannot
// hold the program for as long as it likes.
inline constexpr int SERVICE_DOWNLOAD_MS_PER_64K = 1000;

// The ports and times of a session. The program uses the defaults; the tests use a free
// port on the loopback and short times.
struct ServiceOptions {
    uint16_t Port = SERVICE_PORT;
    int Keep_Alive_Ms = SERVICE_KEEP_ALIVE_MS;
    int Timeout_Ms = SERVICE_TIMEOUT_MS;
    int Download_Ms_Per_64K = SERVICE_DOWNLOAD_MS_PER_64K;
};

using ServiceEndCallback = void (*)(const char* text);

// SERVICE_STOPPED: the window was closed or the program was asked to end by a signal during
// the download; no box was shown (a signal says so in one line on standard error), and the
// close or the quit request is left for the main loop, which ends the program.
enum : int { SERVICE_GAME_RECEIVED = 0, SERVICE_FAILED = 1, SERVICE_NOT_A_LINK = 2, SERVICE_STOPPED = 3 };
enum : int { LAUNCH_LINK_COMPLETE = 0, LAUNCH_LINK_NOT_A_LINK = 1 };

// "NMBRL://" (any case), the user name up to ":", the password up to "@", the host up to "/"
// and the file name up to a blank or the end. LAUNCH_LINK_COMPLETE only when all four are
// present, non-empty and shorter than 256 characters; the fields are cleared first.
int Parse_Launch_Link(const char* command_line, char (&user)[SERVICE_FIELD_SIZE], char (&password)[SERVICE_FIELD_SIZE],
                      char (&host)[SERVICE_FIELD_SIZE], char (&file)[SERVICE_FIELD_SIZE]);
// A text that starts like a link gets its password replaced in place by "***" (by one '*' per
// character when shorter), so that the process's argument list, any log and any message
// show "user:***@host" at most. Other texts stay as they are.
void Hide_Launch_Link_Password(char* command_line);
// The base name of the link's file name, as the downloaded game's name: the part after the
// last '/' or '\\'; an empty, "." or ".." name becomes "download".
void Downloaded_File_Name(const char* link_file_name, char (&out)[DOWNLOADED_ROM_NAME_SIZE]);

// Logs in, downloads the game into rom_buffer (ROM_BUFFER_SIZE bytes) and starts the
// keep-alive thread: SERVICE_GAME_RECEIVED, SERVICE_FAILED after its message,
// SERVICE_NOT_A_LINK or SERVICE_STOPPED. The link's password is hidden in command_line right
// after parsing.
int Start_Service_Session(char* command_line, uint8_t* rom_buffer, ServiceEndCallback end_callback,
                          const ServiceOptions& options = {});
// Closes the connection: 0 closed, 1 nothing was open. With the keep-alive thread running,
// it is stopped (its closing text is "Rom closed") and joined before this returns.
int Close_Service_Socket();
// The main loop's step between two passes: each closing text the keep-alive thread handed
// over goes to the session's end callback, once; the count of texts.
int Run_Service_Session_Ends();

// The end callback of the program's sessions: the server's text in a box "Nimbrel", the sound
// silenced, the debug view left, the downloaded game closed if it is still the one loaded,
// the menus rebuilt.
void On_Service_Session_End(const char* text);
// The command line's first step at start: a launch link is downloaded and started from the
// ROM buffer (the menus rebuilt), a failed session adds "Error during connection". The
// result of Start_Service_Session; on SERVICE_NOT_A_LINK the caller opens the text as a path.
int Open_Launch_Link(char* command_line, const ServiceOptions& options = {});

// ==== Netplay ====

// The record handed to kailleraSetInfos: six pointers in this order.
struct KailleraInfo {
    char* App_Name;
    char* Game_List;
    int (*Game_Callback)(char* game, int player, int players);
    void (*Chat_Received_Callback)(char* nick, char* text);
    void (*Player_Dropped_Callback)(char* nick, int player);
    void (*More_Infos_Callback)(char* game);
};
static_assert(sizeof(KailleraInfo) == 6 * sizeof(void*), "the library reads six pointers, nothing between them");

// The library's entry points, or the stand-by routines (which do nothing and return 0).
struct KailleraEntryPoints {
    int (*kailleraGetVersion)(char* version);
    int (*kailleraInit)();
    int (*kailleraShutdown)();
    int (*kailleraSetInfos)(KailleraInfo* info);
    int (*kailleraSelectServerDialog)(void* parent);
    int (*kailleraModifyPlayValues)(void* values, int size);
    int (*kailleraChatSend)(char* text);
    int (*kailleraEndGame)();
};
extern KailleraEntryPoints Kaillera;

template <class Argument> int Kaillera_Stub_One_Arg(Argument) { return 0; }
int Kaillera_Stub_Two_Args(void* values, int size);
int Kaillera_Stub_No_Args();

struct PlatformLibrary;
extern PlatformLibrary* Kaillera_Module;
// 1 when the library and all eight entry points were found.
extern int Kaillera_Loaded;
inline constexpr size_t KAILLERA_PATH_SIZE = 1024;
// The library to load (a setting); empty: "libkailleraclient.so" on the library path.
extern char Kaillera_Library_Path[KAILLERA_PATH_SIZE];
inline constexpr const char* KAILLERA_DEFAULT_LIBRARY = "libkailleraclient.so";

// Netplay_Dialog_Open (1 while the library's server dialog runs) and Netplay_Game_Running (1
// while a netplay game runs; closing the game clears it, which ends the game loop) are the
// console's run state (core/settings.h).

// Room for 2 bytes for every player the library may report; records past the fourth player
// are not used.
inline constexpr int NETPLAY_MAX_REPORTED_PLAYERS = 32;
inline constexpr int NETPLAY_INPUT_SIZE = 2 * NETPLAY_MAX_REPORTED_PLAYERS;
extern uint8_t Netplay_Input[NETPLAY_INPUT_SIZE];
extern int Netplay_Input_Length;
inline constexpr const char* NETPLAY_APP_NAME = "Vesk 2.10";

// 0 loaded, 1 not (the stand-by routines are installed).
int Load_Kaillera();
void Unload_Kaillera();
// The netplay command: 1 after the server dialog closed, 0 without the library or while the
// dialog is already open.
int Start_Netplay();
// The game list of a folder: the names of its files ending in .bin, .smd, .32x or .zip (any
// case) without the extension, lower case, sorted without regard to case, each ended by a
// zero byte, the list ended by an empty name. Names left empty are skipped.
std::string Build_Netplay_Game_List(const std::string& folder);
// 1 when no game could be started, 0 when the game loop ended, or the exit code of a quit
// message that arrived during the game.
int Netplay_Game_Callback(char* game, int player, int players);
// One pass of the netplay game loop: the frames due by the tick count (at most 6), each with
// its input exchange, the last one drawn. 1.
int Pace_Netplay_Emulation(int local_player, int players);
void Pack_Netplay_Input(int local_player);
void Unpack_Netplay_Input(int players);

// The guard of the commands that must not run while the server dialog is open: 1 (after the
// refusal box) when the command must not run, else 0.
int Refuse_During_Netplay();

// What the netplay game loop needs of the front end's window, set by the front end. The
// defaults take the window's events (its close button is a quit message), see the window
// active while it has the keyboard focus, and do nothing for the focus.
struct NetplayFrontEnd {
    // 0 no message waiting; 1 one was taken and handled (accelerators, then dispatch);
    // 2 a quit message was taken, its exit code in *exit_code.
    int (*Take_Window_Message)(int* exit_code);
    int (*Window_Is_Active)();
    void (*Focus_Main_Window)();
};
extern NetplayFrontEnd Netplay_Front_End;
