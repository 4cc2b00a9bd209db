// Where the online-service session meets the program: the downloaded game started from the
// ROM buffer at start, and the session's end on the main thread.
#include "online/online.h"

#include "core/console_hooks.h"
#include "core/settings.h"
#include "media/media.h"
#include "platform/platform.h"
#include "sound/sound.h"

namespace {

// The game the session started, known by the close count noted right after its start: the
// session's end closes it only while it is still the loaded game.
bool Session_Game_Started = false;
uint32_t Session_Game_Close_Count = 0;

bool session_game_is_loaded()
{
    return Session_Game_Started && Current_Rom && Games_Closed == Session_Game_Close_Count;
}

}  // namespace

int Open_Launch_Link(char* command_line, const ServiceOptions& options)
{
    const int result = Start_Service_Session(command_line, Rom_Buffer, On_Service_Session_End, options);
    if (result == SERVICE_GAME_RECEIVED) {
        Start_Downloaded_Rom(Downloaded_Rom_Name, uint32_t(Downloaded_Rom_Size));
        Session_Game_Started = Current_Rom != nullptr;
        Session_Game_Close_Count = Games_Closed;
        Console_Hooks.Build_Menus();
    } else if (result == SERVICE_FAILED) {
        Platform_Message_Box("Error during connection", "Error", MESSAGE_BOX_OK);
    }
    return result;
}

void On_Service_Session_End(const char* text)
{
    Platform_Message_Box(text, "Nimbrel", MESSAGE_BOX_OK);
    if (Sound_Initialised) Silence_Sound_Buffer();
    Debug_Mode = 0;
    // Another game the player opened meanwhile is not the session's to close.
    if (session_game_is_loaded()) Unload_Rom(Current_Rom);
    Session_Game_Started = false;
    Console_Hooks.Build_Menus();
}
