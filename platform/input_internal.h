// What the input service shares with its device backend inside the platform layer: the
// keyboard's state, the focus and the quit request are the service's own; the device delivers
// the window's events into them and reads its joysticks.
#pragma once

#include "platform/input.h"

#include <string>

// A joystick the device opened: its handle there and its lasting identity.
struct PlatformJoystick {
    void* Handle;
    int Id;
};

// Without the SDL library the input object opens with no events and no joysticks.
struct InputDeviceBackend {
    // The event and joystick subsystems.
    bool (*Open)(std::string& why);
    void (*Close)();
    // The main window has the keyboard focus now.
    bool (*Window_Has_Focus)();
    // Delivers every pending event through the Input_Take_ calls below.
    void (*Pump_Events)();
    int (*Joystick_Device_Count)();
    int (*Joystick_Device_Id)(int device_index);  // -1 for none
    // Fills the handle and the identity; false when the device cannot be opened.
    bool (*Open_Joystick)(int device_index, PlatformJoystick& joystick);
    void (*Close_Joystick)(PlatformJoystick& joystick);
    bool (*Joystick_Attached)(const PlatformJoystick& joystick);
    // The axes, hats and buttons the device has, over a state that reads centred.
    void (*Read_Joystick)(const PlatformJoystick& joystick, JoystickState& state);
};
extern InputDeviceBackend Input_Device;

// The events, as the device delivers them: a key by scan code, the window's focus, and a
// joystick attached or removed. The close button asks to quit (Platform_Request_Quit).
void Input_Take_Key(int scan_code, bool down);
void Input_Take_Focus(bool focused);
void Input_Take_Joystick_Change();
