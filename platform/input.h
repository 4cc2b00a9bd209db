// The input side of the platform layer: the window's events, the keyboard by DirectInput-style
// scan code (Return 28, A 30, cursor up 200, ...: the codes the settings files and the
// debugger keep), and joysticks read into the 80-byte joystick state record, hot-plug
// included. Nothing here includes SDL for its callers.
#pragma once

#include <cstdint>

// The joystick state record: axes in -1000..1000, point-of-view hats in hundredths of a degree
// clockwise from up (JOYSTICK_HAT_CENTRED when centred), 32 button bytes (non-zero: pressed).
struct JoystickState {
    int32_t X;
    int32_t Y;
    int32_t Z;
    int32_t Rotation_X;
    int32_t Rotation_Y;
    int32_t Rotation_Z;
    int32_t Sliders[2];
    uint32_t Hats[4];
    uint8_t Buttons[32];
};
static_assert(sizeof(JoystickState) == 80, "the joystick state record is 80 bytes");
inline constexpr uint32_t JOYSTICK_HAT_CENTRED = 0xFFFFFFFFu;
inline constexpr int KEYBOARD_CODES = 256;

// ---- The input object ----
// The event and joystick subsystems; false with the device's reason on standard error.
// Without the SDL backends it opens with no events and no joysticks.
bool Platform_Input_Open();
void Platform_Input_Close();
bool Platform_Input_Is_Open();

// ---- Events ----
// Takes every pending event of the window: keys, focus, joysticks coming and going, the
// close button, size changes and renderer resets. Called by each input read and by the loops.
void Platform_Pump_Events();
// The window's close button (or the session ending) asked the program to quit.
bool Platform_Quit_Requested();
void Platform_Request_Quit(bool quit);
// Keys pressed since the last call, in order, as scan codes (for the program's own keys).
bool Platform_Next_Key_Press(int& scan_code);
// The window has the keyboard focus (always, headless, unless a test says otherwise).
bool Platform_Has_Keyboard_Focus();
void Platform_Set_Headless_Focus(bool focused);

// ---- Keyboard ----
// The state of every scan code: bit 7 set while the key is down. A key pressed and released
// between two reads still reads down once, so a short tap is never lost. All keys read up
// while the window has no keyboard focus. False when the input object is closed.
bool Platform_Read_Keyboard(uint8_t states[KEYBOARD_CODES]);

// ---- Joysticks ----
struct PlatformJoystick;
int Platform_Joystick_Device_Count();
// The device's lasting identity (it keeps it while attached), or -1.
int Platform_Joystick_Device_Id(int device_index);
PlatformJoystick* Platform_Open_Joystick(int device_index);
void Platform_Close_Joystick(PlatformJoystick* joystick);
int Platform_Joystick_Id(const PlatformJoystick* joystick);
bool Platform_Joystick_Attached(const PlatformJoystick* joystick);
// False when the device is gone or the window has no focus: the state then reads centred and
// released.
bool Platform_Read_Joystick(PlatformJoystick* joystick, JoystickState& state);
// A joystick was attached or removed since the last call.
bool Platform_Take_Joystick_Changes();

// ---- The SDL device's own (vesk_platform_sdl) ----
// The scan code of an SDL scancode and back (0 when there is none).
int Platform_Scan_Code_From_Sdl(int sdl_scancode);
int Platform_Sdl_From_Scan_Code(int scan_code);
// Tests: a key event put through SDL's event queue, as the window would receive it.
bool Platform_Push_Key_Event(int scan_code, bool down);
// Tests: virtual joysticks, attached and driven by hand through SDL.
// The new device's index, or -1.
int Platform_Attach_Virtual_Joystick(int axes, int buttons, int hats);
// Values as SDL keeps them: axes -32768..32767, hats as SDL_HAT_* bits (1 up, 2 right, 4 down, 8 left).
bool Platform_Set_Virtual_Joystick(int device_index, int axis_x, int axis_y, uint32_t buttons, int hat_0);
bool Platform_Detach_Virtual_Joystick(int device_index);
