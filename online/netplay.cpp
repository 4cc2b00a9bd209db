// Netplay through the netplay library: the game list it offers, its server dialog, and the
// game it starts, run in a loop of its own that exchanges a 2-byte input record per player
// and per frame through the library. Up to four players on one console: players 1 and 2 on
// the two ports, or, with three or four, a teamplayer adapter on port 1.
#include "online/online.h"

#include "core/core.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "host/host.h"
#include "media/media.h"
#include "media/media_files.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstring>
#include <vector>

uint8_t Netplay_Input[NETPLAY_INPUT_SIZE];
int Netplay_Input_Length = 0;

namespace {

// Until the front end installs its own: the window's events are taken, and its close button
// ends the game as a quit message would.
int take_window_events(int* exit_code)
{
    Platform_Pump_Events();
    if (!Platform_Quit_Requested()) return 0;
    *exit_code = 0;
    return 2;
}
int window_has_focus() { return Platform_Has_Keyboard_Focus() ? 1 : 0; }
void no_focus() {}

// The extensions of the games offered, in the order they are collected and tried.
constexpr const char* GAME_EXTENSIONS[] = {".bin", ".smd", ".32x", ".zip"};
constexpr size_t GAME_EXTENSION_LENGTH = 4;
constexpr int NETPLAY_PLAYER_CAP = 4;
constexpr int NETPLAY_FRAME_CAP = 6;
constexpr uint32_t PAUSED_SLEEP_MS = 100;
constexpr size_t TITLE_KEPT = 2046;
// The longest game name taken from the library: no offered name is longer than a file name.
constexpr size_t PEER_NAME_LIMIT = 1024;
// The library takes the name as writable text.
std::string App_Name = NETPLAY_APP_NAME;

// The names offered in the open server dialog, lower case; empty outside it.
std::vector<std::string> Offered_Games;

unsigned char lower_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

std::string lower_text(std::string text)
{
    for (char& c : text) c = char(lower_ascii(static_cast<unsigned char>(c)));
    return text;
}

bool equal_no_case(const std::string& a, const std::string& b) { return lower_text(a) == lower_text(b); }

std::string rom_folder() { return Rom_Path[0] ? Rom_Path : "./"; }

std::vector<DirectoryEntry> list_rom_folder(const std::string& folder)
{
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    std::vector<DirectoryEntry> entries;
    Platform_List_Directory(folder, entries);
    return entries;
}

// The names of the folder's games, in collection order: per extension, in the folder's order.
std::vector<std::string> collect_game_names(const std::string& folder)
{
    const std::vector<DirectoryEntry> entries = list_rom_folder(folder);
    std::vector<std::string> names;
    for (const char* extension : GAME_EXTENSIONS)
        for (const DirectoryEntry& entry : entries)
            if (entry.Is_Regular_File && Ends_With_No_Case(entry.Name.c_str(), extension) &&
                entry.Name.size() > GAME_EXTENSION_LENGTH)
                names.push_back(entry.Name.substr(0, entry.Name.size() - GAME_EXTENSION_LENGTH));
    return names;
}

// Sorted without regard to case, the first of equal names first, then lowered.
std::vector<std::string> sort_game_names(std::vector<std::string> names)
{
    for (std::string& name : names) name = lower_text(name);
    std::stable_sort(names.begin(), names.end());
    return names;
}

std::string join_game_list(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names) list.append(name).push_back(0);
    list.push_back(0);
    return list;
}

// The file of an offered game: its name and one of the listed extensions, any case.
bool find_game_file(const std::string& game, std::string& path)
{
    const std::string folder = rom_folder();
    const std::vector<DirectoryEntry> entries = list_rom_folder(folder);
    for (const char* extension : GAME_EXTENSIONS)
        for (const DirectoryEntry& entry : entries)
            if (entry.Is_Regular_File && equal_no_case(entry.Name, game + extension)) {
                path = folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + entry.Name;
                return true;
            }
    return false;
}

bool is_offered(const std::string& game)
{
    return std::any_of(Offered_Games.begin(), Offered_Games.end(),
                       [&](const std::string& offered) { return equal_no_case(offered, game); });
}

uint32_t bit(uint8_t byte, int index) { return (byte >> index) & 1u; }

void unpack_record(const uint8_t* record, uint32_t type, uint32_t* buttons)
{
    buttons[PAD_START] = bit(record[0], 7);
    buttons[PAD_A] = bit(record[0], 6);
    buttons[PAD_B] = bit(record[0], 5);
    buttons[PAD_C] = bit(record[0], 4);
    buttons[PAD_UP] = bit(record[0], 3);
    buttons[PAD_DOWN] = bit(record[0], 2);
    buttons[PAD_LEFT] = bit(record[0], 1);
    buttons[PAD_RIGHT] = bit(record[0], 0);
    if (!(type & PAD_TYPE_SIX_BUTTONS)) return;
    buttons[PAD_MODE] = bit(record[1], 3);
    buttons[PAD_X] = bit(record[1], 2);
    buttons[PAD_Y] = bit(record[1], 1);
    buttons[PAD_Z] = bit(record[1], 0);
}

// 1 released, 0 pressed, as the record carries it.
uint8_t released(uint32_t code, int index) { return uint8_t((Is_Input_Active(code) ? 0 : 1) << index); }

}  // namespace

NetplayFrontEnd Netplay_Front_End = {take_window_events, window_has_focus, no_focus};

std::string Build_Netplay_Game_List(const std::string& folder)
{
    std::vector<std::string> names = collect_game_names(folder);
    return join_game_list(sort_game_names(std::move(names)));
}

int Start_Netplay()
{
    if (!Kaillera_Loaded) {
        Platform_Message_Box("You need the KAILLERACLIENT.DLL file to enable this feature", "Info", MESSAGE_BOX_OK);
        return 0;
    }
    if (Netplay_Dialog_Open) return 0;
    Offered_Games = sort_game_names(collect_game_names(rom_folder()));
    std::string game_list = join_game_list(Offered_Games);

    const std::string title = Platform_Window_Title().substr(0, TITLE_KEPT);
    const uint32_t port_1_type = Pad_Port_1.Type;
    const uint32_t port_2_type = Pad_Port_2.Type;

    KailleraInfo info{App_Name.data(), game_list.data(), Netplay_Game_Callback, nullptr, nullptr, nullptr};
    Kaillera.kailleraSetInfos(&info);
    Netplay_Dialog_Open = 1;
    Kaillera.kailleraSelectServerDialog(nullptr);
    Netplay_Dialog_Open = 0;

    Pad_Port_1.Type = port_1_type;
    Pad_Port_2.Type = port_2_type;
    Build_Teamplayer_Tables();
    Platform_Set_Window_Title(title);
    Offered_Games.clear();
    return 1;
}

int Netplay_Game_Callback(char* game, int player, int players)
{
    // The library writes 2 bytes per player it reports into the exchange buffer.
    if (!game || players > NETPLAY_MAX_REPORTED_PLAYERS) return 1;
    const std::string name(game, strnlen(game, PEER_NAME_LIMIT));
    std::string path;
    if (name.empty() || !is_offered(name) || !find_game_file(name, path)) return 1;
    Open_Game_File(path.c_str());
    if (!Console_Genesis_On && !Console_32X_On) return 1;

    Netplay_Game_Running = 1;
    Netplay_Front_End.Focus_Main_Window();
    players = std::min(players, NETPLAY_PLAYER_CAP);
    if (player > NETPLAY_PLAYER_CAP) player = 0;

    Pad_Port_1.Type &= 0xF;
    Pad_Port_2.Type &= 0xF;
    if (players > 2) Pad_Port_1.Type |= PAD_TYPE_TEAMPLAYER;
    Build_Teamplayer_Tables();

    Netplay_Input_Length = 0;
    std::memset(Netplay_Input, 0xFF, sizeof Netplay_Input);

    while (Netplay_Game_Running) {
        int exit_code = 0;
        const int taken = Netplay_Front_End.Take_Window_Message(&exit_code);
        if (taken == 2) return exit_code;
        if (taken == 1) continue;
        if (Netplay_Front_End.Window_Is_Active() && !Emulation_Paused) {
            Pace_Netplay_Emulation(player, players);
        } else {
            Pacing_Hooks.Present_Frame();
            Platform_Sleep_Ms(PAUSED_SLEEP_MS);
        }
    }
    Kaillera.kailleraEndGame();
    return 0;
}

int Pace_Netplay_Emulation(int local_player, int players)
{
    if (Count_Timer_Frames(NETPLAY_FRAME_CAP) == 0) return 1;
    while (Frames_To_Run > 0) {
        // The sound output and the presentation through the pacing's own calls, as every pass.
        if (Sound_Enabled) {
            const int mask = Sound_Segments - 1;
            if (Write_Segment == (Pacing_Hooks.Get_Play_Segment() & mask))
                Write_Segment = (Write_Segment + mask) & mask;
            Pacing_Hooks.Write_Sound_Segment(nullptr);
            Write_Segment = (Write_Segment + 1) & mask;
        }
        Pack_Netplay_Input(local_player);
        // After -1 the library is not asked again in this game: the records stay as they are.
        if (Netplay_Input_Length != -1) Netplay_Input_Length = Kaillera.kailleraModifyPlayValues(Netplay_Input, 2);
        Unpack_Netplay_Input(players);
        if (--Frames_To_Run > 0) {
            Frame_Fn_Skip();
        } else {
            Frame_Fn_Render();
            Pacing_Hooks.Present_Frame();
        }
    }
    return 1;
}

void Pack_Netplay_Input(int local_player)
{
    if (local_player == 0) return;
    Poll_Input();
    // Whatever the local number, the keys of player 1 travel.
    const PlayerKeys& keys = Key_Map[0];
    uint8_t byte_0 = released(keys.Start, 7) | released(keys.A, 6) | released(keys.B, 5) | released(keys.C, 4);
    // Opposite directions never travel pressed together: up wins over down, left over right.
    if (Is_Input_Active(keys.Up))
        byte_0 |= 0x04;
    else
        byte_0 |= 0x08 | released(keys.Down, 2);
    if (Is_Input_Active(keys.Left))
        byte_0 |= 0x01;
    else
        byte_0 |= 0x02 | released(keys.Right, 0);
    Netplay_Input[0] = byte_0;
    if (!(Pad_Port_1.Type & PAD_TYPE_SIX_BUTTONS)) return;
    Netplay_Input[1] = uint8_t((Netplay_Input[1] & 0xF0) | released(keys.Mode, 3) | released(keys.X, 2) |
                               released(keys.Y, 1) | released(keys.Z, 0));
}

void Unpack_Netplay_Input(int players)
{
    unpack_record(Netplay_Input, Pad_Port_1.Type, Pad_Port_1.Buttons);
    if (players <= 2) {
        unpack_record(Netplay_Input + 2, Pad_Port_2.Type, Pad_Port_2.Buttons);
        return;
    }
    unpack_record(Netplay_Input + 2, Team_Pad_1B.Type, Team_Pad_1B.Buttons);
    unpack_record(Netplay_Input + 4, Team_Pad_1C.Type, Team_Pad_1C.Buttons);
    unpack_record(Netplay_Input + 6, Team_Pad_1D.Type, Team_Pad_1D.Buttons);
}

int Refuse_During_Netplay()
{
    if (!Netplay_Dialog_Open) return 0;
    if (Sound_Initialised) Silence_Sound_Buffer();
    Platform_Message_Box("You can't do it during netplay, you have to close rom and kaillera client before", "info",
                         MESSAGE_BOX_OK);
    return 1;
}
