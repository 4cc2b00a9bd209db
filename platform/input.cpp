// The input service: the keyboard's state by scan code, the keys pressed in order, the focus,
// the quit request and the joysticks' records; the device (vesk_platform_sdl) delivers the
// window's events and reads the joysticks.
#include "platform/input.h"

#include "platform/input_internal.h"
#include "platform/window_internal.h"

#include <array>
#include <cstdio>
#include <deque>

namespace {

bool no_device_needed(std::string&) { return true; }
void no_call() {}
bool no_focus() { return false; }
int no_joysticks() { return 0; }
int no_joystick_id(int) { return -1; }
bool no_joystick(int, PlatformJoystick&) { return false; }
void no_close(PlatformJoystick&) {}
bool not_attached(const PlatformJoystick&) { return false; }
void no_read(const PlatformJoystick&, JoystickState&) {}

bool Input_Open = false;
bool Quit_Requested = false;
bool Headless_Focus = true;
bool Window_Focus = false;
bool Joysticks_Changed = false;
std::array<bool, KEYBOARD_CODES> Key_Down{};
std::array<bool, KEYBOARD_CODES> Key_Tapped{};  // went down since the last read
std::deque<int> Key_Presses;

// Key_Presses is left alone, so presses queued before the focus went can still be taken in order.
void release_all_keys()
{
    Key_Down.fill(false);
    Key_Tapped.fill(false);
}

void centred_state(JoystickState& state)
{
    state = JoystickState{};
    // Zero is a real hat direction, straight up, so zeroing the record is not enough: each hat
    // needs the centred value.
    for (uint32_t& hat : state.Hats) hat = JOYSTICK_HAT_CENTRED;
}

}  // namespace

InputDeviceBackend Input_Device = {no_device_needed, no_call,     no_focus, no_call,      no_joysticks,
                                   no_joystick_id,   no_joystick, no_close, not_attached, no_read};

// ---- The events the device delivers ----

void Input_Take_Key(int scan_code, bool down)
{
    // Code 0 is what the SDL table yields for a key without a scan code, so such keys are dropped
    // here.
    if (scan_code <= 0 || scan_code >= KEYBOARD_CODES) return;
    Key_Down[size_t(scan_code)] = down;
    if (down) {
        Key_Tapped[size_t(scan_code)] = true;
        // The queue holds at most 64 presses; a later one is left out of it but still counts in
        // Key_Down and Key_Tapped.
        if (Key_Presses.size() < 64) Key_Presses.push_back(scan_code);
    }
}

void Input_Take_Focus(bool focused)
{
    Window_Focus = focused;
    // A key held while the focus leaves must not still read down on return, even if its release is
    // never delivered.
    if (!focused) release_all_keys();
}

void Input_Take_Joystick_Change() { Joysticks_Changed = true; }

// ---- The input object ----

bool Platform_Input_Open()
{
    // Opens are not counted: a second one changes nothing, and a single close ends the input.
    if (Input_Open) return true;
    std::string why;
    if (!Input_Device.Open(why)) {
        std::fprintf(stderr, "Vesk Duo: cannot open the input devices: %s\n", why.c_str());
        return false;
    }
    Input_Open = true;
    release_all_keys();
    Key_Presses.clear();
    // Focus events report changes only, so the starting value has to be asked for.
    Window_Focus = Input_Device.Window_Has_Focus();
    return true;
}

void Platform_Input_Close()
{
    if (!Input_Open) return;
    Input_Device.Close();
    Input_Open = false;
    release_all_keys();
}

bool Platform_Input_Is_Open() { return Input_Open; }

// ---- Events ----

void Platform_Pump_Events() { Input_Device.Pump_Events(); }

bool Platform_Quit_Requested() { return Quit_Requested; }
void Platform_Request_Quit(bool quit) { Quit_Requested = quit; }

bool Platform_Next_Key_Press(int& scan_code)
{
    if (Key_Presses.empty()) return false;
    scan_code = Key_Presses.front();
    Key_Presses.pop_front();
    return true;
}

// Window_Focus counts only while a window exists; without one the answer is Headless_Focus, true
// until it is set otherwise.
bool Platform_Has_Keyboard_Focus() { return Platform_Device_Window_Exists() ? Window_Focus : Headless_Focus; }

void Platform_Set_Headless_Focus(bool focused)
{
    Headless_Focus = focused;
    if (!focused) release_all_keys();
}

// ---- Keyboard ----

bool Platform_Read_Keyboard(uint8_t states[KEYBOARD_CODES])
{
    if (!Input_Open) return false;
    Platform_Pump_Events();
    const bool focused = Platform_Has_Keyboard_Focus();
    for (size_t code = 0; code < KEYBOARD_CODES; ++code) {
        // Down and up between two reads leaves Key_Down false but Key_Tapped true, so the code
        // reads 0x80 once and then 0. The tap is cleared without focus too, so it cannot surface
        // later.
        states[code] = focused && (Key_Down[code] || Key_Tapped[code]) ? 0x80 : 0;
        Key_Tapped[code] = false;
    }
    return true;
}

// ---- Joysticks ----

int Platform_Joystick_Device_Count() { return Input_Open ? Input_Device.Joystick_Device_Count() : 0; }

int Platform_Joystick_Device_Id(int device_index)
{
    return Input_Open ? Input_Device.Joystick_Device_Id(device_index) : -1;
}

PlatformJoystick* Platform_Open_Joystick(int device_index)
{
    if (!Input_Open) return nullptr;
    PlatformJoystick joystick{};
    if (!Input_Device.Open_Joystick(device_index, joystick)) return nullptr;
    // The record goes on the heap only once the device has opened; the caller owns it and gives it
    // back through Platform_Close_Joystick.
    return new PlatformJoystick{joystick};
}

void Platform_Close_Joystick(PlatformJoystick* joystick)
{
    if (!joystick) return;
    // Closing the input object closed its devices already.
    if (Input_Open) Input_Device.Close_Joystick(*joystick);
    delete joystick;
}

int Platform_Joystick_Id(const PlatformJoystick* joystick) { return joystick ? joystick->Id : -1; }

bool Platform_Joystick_Attached(const PlatformJoystick* joystick)
{
    return joystick && Input_Open && Input_Device.Joystick_Attached(*joystick);
}

bool Platform_Read_Joystick(PlatformJoystick* joystick, JoystickState& state)
{
    // Centring comes before the checks, so a failed read still leaves a defined state, and the
    // device need only fill in the controls it has.
    centred_state(state);
    if (!Platform_Joystick_Attached(joystick) || !Platform_Has_Keyboard_Focus()) return false;
    Input_Device.Read_Joystick(*joystick, state);
    return true;
}

bool Platform_Take_Joystick_Changes()
{
    // Pumping first brings in changes still waiting in the queue; several of them since the last
    // call give one true.
    Platform_Pump_Events();
    const bool changed = Joysticks_Changed;
    Joysticks_Changed = false;
    return changed;
}
