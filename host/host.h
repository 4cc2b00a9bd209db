// Host video and input: presentation, pacing, on-screen messages and the controller poll.
#pragma once

#include <cstdint>

// ---- On-screen messages ----
inline constexpr int MESSAGE_TEXT_SIZE = 1024;
extern int Show_Messages;
extern char Message_Text[MESSAGE_TEXT_SIZE];
extern int Message_Active;
extern uint32_t Message_Expiry;  // tick count in ms
// Shows the text (already translated by the caller) for that long, when messages are on.
void Show_Screen_Message(const char* text, int duration_ms);
// Prints at picture position (x, y); the text may be shortened in place (it must hold at
// least `length` + 1 bytes).
void Draw_Screen_Text(char* text, int length, int x, int y, int style);

// ---- Pacing ----
struct PaceTimerState {
    uint32_t Last_Tick;
    uint32_t Current_Tick;
    int32_t Remainder_Ms;
};
extern PaceTimerState Pace_Timer;
extern int Frames_To_Run;
// Any value but 32 or 40 clears the screen borders at the next presentation.
extern int Cleared_Width_Mode;

// The tick-count rule shared with netplay: frames due since the last pass, at most `cap`, in
// Frames_To_Run; flips the NTSC toggle to alternate 17 and 16 ms periods.
int Count_Timer_Frames(int& ntsc_toggle, int cap);

// ---- Presentation ----
int Present_Frame();

// ---- Input ----
// One player's input codes, in this order.
struct PlayerKeys {
    uint32_t Start, Mode, A, B, C, X, Y, Z, Up, Down, Left, Right;
};
inline constexpr int PLAYER_COUNT = 8;
extern PlayerKeys Key_Map[PLAYER_COUNT];
void Poll_Input();
int Is_Input_Active(uint32_t code);
// Before each emulated frame: the pads' button fields from the keys and joysticks.
void Poll_Controllers();

// ---- The console's calls into the host ----
// At program start: the console's messages, border clears and pacing restarts reach the host
// through these (Console_Hooks).
void Install_Host_Hooks();
