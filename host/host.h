// Host video and input: the presentation of Screen_Buffer in a window or full screen, the ten
// render modes, frame pacing, the on-screen text, the screen effects and idle screens,
// screenshots, and the keyboard and joysticks that drive the controller ports.
#pragma once

#include <cstdint>

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/video.h"

// ---- Presentation settings (their keys and defaults belong to the settings file) ----
extern int Full_Screen;  // 1 full screen, 0 window
extern int Render_Mode_Windowed;
extern int Render_Mode_Full_Screen;
extern int VSync_Windowed;
extern int VSync_Full_Screen;
extern int Stretch;
extern int Software_Blit;
extern int Fast_Blur;

// ---- Render modes ----
// Reads W pixels of each of L lines of Screen_Buffer from row 0, column 8, skipping `skip`
// bytes at each line end, and writes the mode's picture at the destination.
using PresentRoutine = void (*)(uint8_t* destination, int pitch_bytes, int width, int lines, int skip);
inline constexpr int RENDER_MODE_COUNT = 10;
// Sets Has_Mmx (platform/platform.h) from the processor's feature bits (never set where the
// processor has none).
void Detect_Cpu_Features();

void Present_Normal(uint8_t*, int, int, int, int);
void Present_Normal_MMX(uint8_t*, int, int, int, int);
void Present_Double(uint8_t*, int, int, int, int);
void Present_Double_MMX(uint8_t*, int, int, int, int);
void Present_Interpolated(uint8_t*, int, int, int, int);
void Present_Interpolated_MMX(uint8_t*, int, int, int, int);
void Present_Scanline(uint8_t*, int, int, int, int);
void Present_Scanline_MMX(uint8_t*, int, int, int, int);
void Present_Scanline_50_MMX(uint8_t*, int, int, int, int);
void Present_Scanline_25_MMX(uint8_t*, int, int, int, int);
void Present_Interpolated_Scanline(uint8_t*, int, int, int, int);
void Present_Interpolated_Scanline_MMX(uint8_t*, int, int, int, int);
void Present_Interpolated_Scanline_50_MMX(uint8_t*, int, int, int, int);
void Present_Interpolated_Scanline_25_MMX(uint8_t*, int, int, int, int);
void Present_2xSaI_MMX(uint8_t*, int, int, int, int);

// What the render-mode command installs for a request: the mode stored, its routine and the
// message to show (null when none). requested -1 re-applies `current` silently; without MMX
// the modes that exist only in that form are replaced.
struct RenderModeChoice {
    int Mode;
    PresentRoutine Routine;
    const char* Message;
};
RenderModeChoice Choose_Render_Mode(int requested, int current, int has_mmx);

// ---- Presentation ----
// The routines of the current render mode of each screen kind.
extern PresentRoutine Present_Windowed;
extern PresentRoutine Present_Full_Screen;
// Any value but 32 or 40 clears the screen borders at the next presentation.
extern int Cleared_Width_Mode;
// The surfaces: the primary (front of the flip chain in full screen with VSync), its back
// buffer, the off-screen back surface (Screen_Buffer itself for modes 0 and 1, else 640 x
// 480) and the one the render-mode routines write into. Null while the display is closed.
extern PlatformSurface* lpDDS_Primary;
extern PlatformSurface* lpDDS_Flip;
extern PlatformSurface* lpDD_Back;
extern PlatformSurface* lpDDS_Blit;

// Creates the display for the current screen kind and render mode: 1, or 0 after the failing
// step's message box, with the window destroyed.
int Init_DirectDraw();
void End_DirectDraw();
int Fail_DirectDraw_Init(const char* text);
void Restore_Surfaces();
int Clear_Primary_Surface();
int Clear_Back_Surface();
void Flip_To_GDI();
// Draws the overlay text, applies the blur and shows the frame.
int Present_Frame();
// Full screen in modes 0 and 1 only: the picture copied by the processor instead of the
// display's blitter. 1 when toggled, 0 when refused.
int Toggle_Software_Blit();
// 40 for a 320-pixel picture or a debug view, 32 for a 256-pixel picture.
int Picture_Width_Mode();

// ---- Pacing ----
// The remainder is kept in milliseconds times Sound_Rate, so that a period of Samples_Per_Frame
// samples at Sound_Rate is a whole number of its units and no fraction is lost from pass to pass.
struct PaceTimerState {
    uint32_t Last_Tick;
    uint32_t Current_Tick;
    int64_t Remainder_Ms_Times_Rate;
};
extern PaceTimerState Pace_Timer;
extern int Frames_To_Run;
extern int Frame_Skip;     // -1 automatic, 0-8 frames skipped between two drawn frames
extern int Idle_Sleep_Ms;  // 0 or 1: the sleep while waiting
// The longest wait for the sound output's play cursor before the pass falls back to the tick
// count, so a stalled sound device never freezes the program.
inline constexpr uint32_t SOUND_WAIT_LIMIT_MS = 100;
// What the passes call around each frame besides the frame functions: the sound output's play
// cursor and segment, the controllers' poll and the presentation (tests count them).
struct PacingHooks {
    int (*Get_Play_Segment)();
    int (*Write_Sound_Segment)(int16_t* destination);
    void (*Poll_Controllers)();
    int (*Present_Frame)();
};
extern PacingHooks Pacing_Hooks;
// One pass of the main loop while a game runs.
int Pace_Emulation();
// Poll, emulate and show a single frame.
int Run_One_Frame();
// The clock rule shared with netplay: frames due since the last pass, at most `cap`, one per
// Samples_Per_Frame / Sound_Rate seconds (the period the sound output paces by).
int Count_Timer_Frames(int cap);
// Starts the timer pacing afresh from now, with nothing carried.
void Restart_Pace_Timer();

// ---- On-screen text ----
inline constexpr int MESSAGE_TEXT_SIZE = 1024;
extern int Show_Messages;
extern char Message_Text[MESSAGE_TEXT_SIZE];
extern int Message_Active;
extern uint32_t Message_Expiry;  // tick count in ms
extern int Fps_Display_On;
extern int Message_Style;  // bit 0 picture width, bits 1-2 colour, bit 3 transparent, bit 4 double
extern int Fps_Style;
struct FpsCounterState {
    float Last_Rate;
    float Samples[8];
    int Sample_Index;
    uint32_t Last_Stamp;
    int Frame_Count;
    uint64_t Frequency;  // 0 not asked yet, 1 none, else counts per second
};
extern FpsCounterState Fps_Counter;
inline constexpr int STYLE_PICTURE_WIDTH = 0x01;
inline constexpr int STYLE_TRANSPARENT = 0x08;
inline constexpr int STYLE_DOUBLE = 0x10;
inline constexpr int TEXT_COLOUR_WHITE = 0x00, TEXT_COLOUR_BLUE = 0x02, TEXT_COLOUR_GREEN = 0x04,
                     TEXT_COLOUR_RED = 0x06;
// Shows the text (already translated by the caller) for that long, when messages are on. At
// most MESSAGE_TEXT_SIZE - 1 characters are kept.
void Show_Screen_Message(const char* text, int duration_ms);
// Prints at picture position (x, y); the text may be shortened in place (it must hold at
// least `length` + 1 bytes).
void Draw_Screen_Text(char* text, int length, int x, int y, int style);
// The overlay step of each presented frame: the message, or the frame rate.
void Draw_Screen_Overlay();
// The glyph intensities (0-9) of character 0x20 + c, row by row, four per row.
extern const uint8_t Screen_Font[96][7][4];

// ---- Screen effects and idle screens ----
extern int Idle_Effect_Color;  // bit 2 red, bit 1 green, bit 0 blue
extern float Logo_Angle;
void Blur_Screen();
int Grey_Screen();
int Draw_Logo_Screen();
int Draw_Noise_Screen();
// The logo picture: 260 x 180 pixels in the current pixel format.
inline constexpr int LOGO_WIDTH = 260;
inline constexpr int LOGO_HEIGHT = 180;
const uint16_t* Logo_Pixels();

// ---- Screenshots ----
inline constexpr int SCREEN_SHOT_PATH_SIZE = 1024;
extern char Screen_Shot_Path[SCREEN_SHOT_PATH_SIZE];
int Take_Screen_Shot();
int Write_Screen_Shot_Bmp(const uint16_t* pixels, int five_five_five, int width, int height, int pitch_bytes);

// ---- Input ----
inline constexpr int JOYSTICK_SLOTS = 8;
inline constexpr int PLAYER_COUNT = 8;
extern uint8_t Key_States[KEYBOARD_CODES];
extern JoystickState Joystick_States[JOYSTICK_SLOTS];
extern PlatformJoystick* Joystick_Devices[JOYSTICK_SLOTS];
extern int Joystick_Count;

// One player's input codes, in this order.
struct PlayerKeys {
    uint32_t Start, Mode, A, B, C, X, Y, Z, Up, Down, Left, Right;
};
// Players 1, 2, 1-B, 1-C, 1-D, 2-B, 2-C, 2-D.
extern PlayerKeys Key_Map[PLAYER_COUNT];
extern const PlayerKeys Default_Key_Map[PLAYER_COUNT];

// Input codes: 0-255 keys; 0x1000 + joystick x 0x100 + 1-4 up, down, left, right;
// + 0x10 + n button n; + 0x80 + hat x 0x10 + 1-4 the hat at 0, 9000, 18000, 27000.
inline constexpr uint32_t INPUT_JOYSTICK_BASE = 0x1000;
// What Wait_Input answers when the window was closed while it waited.
inline constexpr uint32_t NO_INPUT = 0xFFFFFFFFu;

int Open_Input_Devices();
void Close_Input_Devices();
// Sets up the attached joystick at that device index in the next free slot; 0 stops the
// enumeration (all slots taken), 1 goes on.
int Enum_Joystick_Callback(int device_index);
void Poll_Input();
void Reacquire_Keyboard();
int Is_Input_Active(uint32_t code);
// The first input found active; pumps the window's events and calls `redraw` while it waits,
// and gives NO_INPUT when the window is closed meanwhile.
uint32_t Wait_Input(void (*redraw)(void*) = nullptr, void* redraw_context = nullptr);
// Before each emulated frame: the pads' button fields from the keys and joysticks.
void Poll_Controllers();

// The controllers dialog's two text lines, which key redefinition writes its prompts into.
struct KeyPromptDialog {
    char Prompt[64];       // text control 1087
    char Second_Line[64];  // text control 1088
    int Has_Controls;
    void (*Redraw)(KeyPromptDialog*);  // draws the dialog while a key is awaited
};
int Redefine_Keys(KeyPromptDialog* dialog, int player, int six_buttons);

// ---- The console's calls into the host ----
// At program start: the console's messages, border clears and pacing restarts reach the host
// through these (Console_Hooks).
void Install_Host_Hooks();
