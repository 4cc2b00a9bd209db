// Stands in for host video and input until they are built: messages are kept as the real
// message layer keeps them, nothing is presented and no device is polled.
#include "host/host.h"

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

void Poll_Controllers() {}
