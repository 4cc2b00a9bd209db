// Stands in for host video and input until they are built: messages are kept as the real
// message layer keeps them, nothing is presented and no device is polled.
#include "host/host.h"

#include "core/console_hooks.h"
#include "core/core.h"
#include "platform/platform.h"

#include <cstring>

int Show_Messages = 1;
char Message_Text[MESSAGE_TEXT_SIZE];
int Message_Active;
uint32_t Message_Expiry;

void Show_Screen_Message(const char* text, int duration_ms)
{
    if (!Show_Messages) return;
    std::strncpy(Message_Text, text, MESSAGE_TEXT_SIZE - 1);
    Message_Text[MESSAGE_TEXT_SIZE - 1] = 0;
    Message_Active = 1;
    Message_Expiry = Platform_Get_Tick_Ms() + static_cast<uint32_t>(duration_ms);
}

// The printer and its font come with the presentation; until then nothing is printed.
void Draw_Screen_Text(char*, int, int, int, int) {}

PaceTimerState Pace_Timer;
int Frames_To_Run;
int Cleared_Width_Mode = 1;

int Count_Timer_Frames(int& ntsc_toggle, int cap)
{
    int period = 20;
    if (!Region_Pal) {
        ntsc_toggle ^= 1;
        period = 16 + ntsc_toggle;
    }
    const uint32_t now = Platform_Get_Tick_Ms();
    const int64_t total = int64_t(Pace_Timer.Remainder_Ms) + int64_t(uint32_t(now - Pace_Timer.Last_Tick));
    Pace_Timer.Last_Tick = Pace_Timer.Current_Tick = now;
    Pace_Timer.Remainder_Ms = int32_t(total % period);
    Frames_To_Run = int(total / period < cap ? total / period : cap);
    return Frames_To_Run;
}

int Present_Frame() { return 1; }

PlayerKeys Key_Map[PLAYER_COUNT];
void Poll_Input() {}
int Is_Input_Active(uint32_t) { return 0; }
void Poll_Controllers() {}

namespace {

void clear_screen_borders() { Cleared_Width_Mode = 1; }
void restart_pacing()
{
    Frames_To_Run = 0;
    Pace_Timer.Last_Tick = Platform_Get_Tick_Ms();
    Pace_Timer.Current_Tick = 0;
    Pace_Timer.Remainder_Ms = 0;
}

}  // namespace

void Install_Host_Hooks()
{
    Console_Hooks.Show_Screen_Message = Show_Screen_Message;
    Console_Hooks.Clear_Screen_Borders = clear_screen_borders;
    Console_Hooks.Restart_Pacing = restart_pacing;
}
