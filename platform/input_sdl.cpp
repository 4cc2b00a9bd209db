// The input device over SDL: the window's events translated (keys by SDL scancode into the
// keyboard's set-1 scan codes), the joysticks, and the test helpers that drive both through SDL's
// own event queue and virtual devices.
#include "platform/sdl_internal.h"

#include <SDL.h>
#include <array>
#include <map>

namespace {

// SDL scancode -> scan code of the keyboard's set-1 codes, extended keys (E0 prefix) at +0x80.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> make_scan_code_table()
{
    // Entries start at 0, meaning no scan code, and SDL scancodes not listed below stay that way.
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    // SDL numbers A to Z consecutively, so this list is in alphabetical order: M is index 12 and
    // gets 0x32, the 50 asserted below.
    const uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
    // SDL also puts 0 after 9, so i = 9 stores 0x0B, the 11 asserted below for the 0 key.
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = uint8_t(0x02 + i);  // 1..9 then 0
    t[SDL_SCANCODE_RETURN] = 0x1C;
    t[SDL_SCANCODE_ESCAPE] = 0x01;
    t[SDL_SCANCODE_BACKSPACE] = 0x0E;
    t[SDL_SCANCODE_TAB] = 0x0F;
    t[SDL_SCANCODE_SPACE] = 0x39;
    t[SDL_SCANCODE_MINUS] = 0x0C;
    t[SDL_SCANCODE_EQUALS] = 0x0D;
    t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
    t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
    t[SDL_SCANCODE_BACKSLASH] = 0x2B;
    // This shares 0x2B with the backslash key. The reverse lookup returns the first match, which
    // is SDL_SCANCODE_BACKSLASH because its number is lower.
    t[SDL_SCANCODE_NONUSHASH] = 0x2B;
    t[SDL_SCANCODE_SEMICOLON] = 0x27;
    t[SDL_SCANCODE_APOSTROPHE] = 0x28;
    t[SDL_SCANCODE_GRAVE] = 0x29;
    t[SDL_SCANCODE_COMMA] = 0x33;
    t[SDL_SCANCODE_PERIOD] = 0x34;
    t[SDL_SCANCODE_SLASH] = 0x35;
    t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
    // Only F1 to F10 run on consecutively, from 0x3B to 0x44; F11 onwards lie elsewhere and are
    // set one by one.
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = uint8_t(0x3B + i);
    t[SDL_SCANCODE_F11] = 0x57;
    t[SDL_SCANCODE_F12] = 0x58;
    t[SDL_SCANCODE_F13] = 0x64;
    t[SDL_SCANCODE_F14] = 0x65;
    t[SDL_SCANCODE_F15] = 0x66;
    t[SDL_SCANCODE_PRINTSCREEN] = 0xB7;
    t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
    // Pause is told apart from Num Lock, 0x45, by the added 0x80.
    t[SDL_SCANCODE_PAUSE] = 0xC5;
    t[SDL_SCANCODE_INSERT] = 0xD2;
    t[SDL_SCANCODE_HOME] = 0xC7;
    t[SDL_SCANCODE_PAGEUP] = 0xC9;
    t[SDL_SCANCODE_DELETE] = 0xD3;
    t[SDL_SCANCODE_END] = 0xCF;
    t[SDL_SCANCODE_PAGEDOWN] = 0xD1;
    t[SDL_SCANCODE_RIGHT] = 0xCD;
    t[SDL_SCANCODE_LEFT] = 0xCB;
    t[SDL_SCANCODE_DOWN] = 0xD0;
    // Cursor up is 0x48 + 0x80 = 0xC8, or 200, while keypad 8 keeps plain 0x48; the offset lets
    // both keys fit in one byte without clashing.
    t[SDL_SCANCODE_UP] = 0xC8;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
    t[SDL_SCANCODE_KP_DIVIDE] = 0xB5;
    t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
    t[SDL_SCANCODE_KP_MINUS] = 0x4A;
    t[SDL_SCANCODE_KP_PLUS] = 0x4E;
    t[SDL_SCANCODE_KP_ENTER] = 0x9C;
    const uint8_t keypad[10] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52};  // 1..9 then 0
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_KP_1 + i] = keypad[i];
    t[SDL_SCANCODE_KP_PERIOD] = 0x53;
    t[SDL_SCANCODE_KP_EQUALS] = 0x8D;
    t[SDL_SCANCODE_KP_COMMA] = 0xB3;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
    t[SDL_SCANCODE_APPLICATION] = 0xDD;
    t[SDL_SCANCODE_POWER] = 0xDE;
    t[SDL_SCANCODE_SLEEP] = 0xDF;
    t[SDL_SCANCODE_MUTE] = 0xA0;
    t[SDL_SCANCODE_VOLUMEUP] = 0xB0;
    t[SDL_SCANCODE_VOLUMEDOWN] = 0xAE;
    t[SDL_SCANCODE_AUDIOPLAY] = 0xA2;
    t[SDL_SCANCODE_AUDIOSTOP] = 0xA4;
    t[SDL_SCANCODE_AUDIOPREV] = 0x90;
    t[SDL_SCANCODE_AUDIONEXT] = 0x99;
    t[SDL_SCANCODE_CALCULATOR] = 0xA1;
    t[SDL_SCANCODE_AC_HOME] = 0xB2;
    t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;  // ABNT C1 / Ro
    t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;  // Kana
    t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;  // Yen
    t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;  // Convert
    t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;  // No convert
    t[SDL_SCANCODE_LCTRL] = 0x1D;
    t[SDL_SCANCODE_LSHIFT] = 0x2A;
    t[SDL_SCANCODE_LALT] = 0x38;
    t[SDL_SCANCODE_LGUI] = 0xDB;
    t[SDL_SCANCODE_RCTRL] = 0x9D;
    t[SDL_SCANCODE_RSHIFT] = 0x36;
    t[SDL_SCANCODE_RALT] = 0xB8;
    t[SDL_SCANCODE_RGUI] = 0xDC;
    return t;
}
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> Scan_Code_Of_Sdl = make_scan_code_table();
// Checked at compile time: M and 0 catch a shifted letter or digit run, and cursor up and right
// Shift catch a mistake with the 0x80 offset.
static_assert(Scan_Code_Of_Sdl[SDL_SCANCODE_RETURN] == 28 && Scan_Code_Of_Sdl[SDL_SCANCODE_A] == 30 &&
              Scan_Code_Of_Sdl[SDL_SCANCODE_UP] == 200 && Scan_Code_Of_Sdl[SDL_SCANCODE_RSHIFT] == 54 &&
              Scan_Code_Of_Sdl[SDL_SCANCODE_M] == 50 && Scan_Code_Of_Sdl[SDL_SCANCODE_0] == 11);

// Handles the tests hold on virtual devices, by device id, to drive them.
std::map<int, SDL_Joystick*> Virtual_Handles;

// Handle is a void pointer so that the shared header needs no SDL types; the cast holds because
// open_joystick stores an SDL_Joystick there.
SDL_Joystick* handle_of(const PlatformJoystick& joystick) { return static_cast<SDL_Joystick*>(joystick.Handle); }

void take_key(const SDL_KeyboardEvent& key, bool down)
{
    const int scancode = key.keysym.scancode;
    // The value indexes the table, so it is checked first. A key without an entry goes on as 0,
    // which Input_Take_Key ignores.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
    Input_Take_Key(Scan_Code_Of_Sdl[size_t(scancode)], down);
}

void take_window_event(const SDL_WindowEvent& window)
{
    switch (window.event) {
        // SDL also sends SDL_QUIT when the last window closes; both set the same flag, so hearing
        // of it twice does no harm.
        case SDL_WINDOWEVENT_CLOSE: Platform_Request_Quit(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Input_Take_Focus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Input_Take_Focus(false); break;
        default: break;
    }
}

int32_t scale_axis(Sint16 value)
{
    // Widening first keeps the product, at most 32,768,000 in size, within 32 bits. Division drops
    // the fraction: 16384 gives 500, 32767 gives 1000, -32768 gives -1000, and values from -32 to
    // 32 give 0.
    const int32_t scaled = int32_t(value) * 1000 / 32767;
    return scaled < -1000 ? -1000 : scaled;
}

uint32_t hat_hundredths(Uint8 hat)
{
    // SDL reports a diagonal as two bits together, such as up 1 and right 2 making 3, which
    // becomes 4500. No bits, or a pair such as up with down, falls to the default and reads
    // centred.
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return JOYSTICK_HAT_CENTRED;
    }
}

bool open_input(std::string& why)
{
    // Joysticks send their events with the window in the background too; they are read as
    // released then, like the keyboard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL counts subsystem starts, so this one is paired with the SDL_QuitSubSystem call in
    // close_input, which must name the same flags.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK) == 0) return true;
    why = SDL_GetError();
    return false;
}

void close_input()
{
    // The test handles are closed while the joystick subsystem is still running, since they mean
    // nothing after it has shut down.
    for (auto& [id, handle] : Virtual_Handles) SDL_JoystickClose(handle);
    Virtual_Handles.clear();
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

// The window is tested first because, with no window and no focus, both pointers would be null and
// compare equal.
bool window_has_focus() { return Platform_Sdl_Window() && SDL_GetKeyboardFocus() == Platform_Sdl_Window(); }

void pump_events()
{
    // Platform_Pump_Events does not check that the input is open, so this keeps SDL from being
    // polled before its event subsystem is up.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    // Drains the whole queue; event types not handled below are taken off it and discarded.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: Platform_Request_Quit(true); break;
            case SDL_WINDOWEVENT: take_window_event(event.window); break;
            case SDL_KEYDOWN: take_key(event.key, true); break;
            case SDL_KEYUP: take_key(event.key, false); break;
            case SDL_JOYDEVICEADDED:
            case SDL_JOYDEVICEREMOVED: Input_Take_Joystick_Change(); break;
            case SDL_RENDER_TARGETS_RESET:
            // Renderer resets arrive in the same queue as input, so the video side hears of them
            // only when events are pumped.
            case SDL_RENDER_DEVICE_RESET: Platform_Video_Device_Reset(); break;
            default: break;
        }
    }
}

int joystick_device_count() { return SDL_NumJoysticks(); }
// A device index can shift as joysticks come and go; the instance id stays with the device while
// it is attached.
int joystick_device_id(int device_index) { return int(SDL_JoystickGetDeviceInstanceID(device_index)); }

bool open_joystick(int device_index, PlatformJoystick& joystick)
{
    SDL_Joystick* device = SDL_JoystickOpen(device_index);
    if (!device) return false;
    // The same instance id that joystick_device_id reports, so an open joystick can be matched
    // against the device list.
    joystick = {device, int(SDL_JoystickInstanceID(device))};
    return true;
}

void close_joystick(PlatformJoystick& joystick) { SDL_JoystickClose(handle_of(joystick)); }

bool joystick_attached(const PlatformJoystick& joystick)
{
    return SDL_JoystickGetAttached(handle_of(joystick)) == SDL_TRUE;
}

void read_joystick(const PlatformJoystick& joystick, JoystickState& state)
{
    SDL_Joystick* device = handle_of(joystick);
    int32_t* axes[8] = {&state.X,          &state.Y,          &state.Z,          &state.Rotation_X,
                        &state.Rotation_Y, &state.Rotation_Z, &state.Sliders[0], &state.Sliders[1]};
    const int axis_count = SDL_JoystickNumAxes(device);
    // Axes are assigned by number in the order above. A two-axis stick sets only X and Y and
    // leaves the rest at the 0 from centred_state; axes past the eighth are ignored.
    for (int a = 0; a < axis_count && a < 8; ++a) *axes[a] = scale_axis(SDL_JoystickGetAxis(device, a));
    const int hat_count = SDL_JoystickNumHats(device);
    for (int h = 0; h < hat_count && h < 4; ++h) state.Hats[h] = hat_hundredths(SDL_JoystickGetHat(device, h));
    const int button_count = SDL_JoystickNumButtons(device);
    for (int b = 0; b < button_count && b < 32; ++b) state.Buttons[b] = SDL_JoystickGetButton(device, b) ? 0x80 : 0;
}

}  // namespace

// The entries are positional and must follow the member order of InputDeviceBackend. Some share a
// signature, such as close_input and pump_events, so swapping them would still compile.
const InputDeviceBackend Sdl_Input_Device = {
    open_input,         close_input,   window_has_focus, pump_events,       joystick_device_count,
    joystick_device_id, open_joystick, close_joystick,   joystick_attached, read_joystick};

// ---- Scan codes ----

int Platform_Scan_Code_From_Sdl(int sdl_scancode)
{
    return sdl_scancode >= 0 && sdl_scancode < SDL_NUM_SCANCODES ? Scan_Code_Of_Sdl[size_t(sdl_scancode)] : 0;
}

int Platform_Sdl_From_Scan_Code(int scan_code)
{
    // Code 0 must be refused here, or the search would match the first SDL scancode that has no
    // entry.
    if (scan_code <= 0 || scan_code >= KEYBOARD_CODES) return 0;
    for (size_t s = 0; s < Scan_Code_Of_Sdl.size(); ++s)
        if (Scan_Code_Of_Sdl[s] == scan_code) return int(s);
    return 0;
}

// ---- Test helpers ----

bool Platform_Push_Key_Event(int scan_code, bool down)
{
    // The event is only queued: the keyboard state changes at the next pump, by the same path as a
    // real key press. Codes that no SDL scancode maps to are refused.
    const int sdl_scancode = Platform_Sdl_From_Scan_Code(scan_code);
    if (!Platform_Input_Is_Open() || sdl_scancode == 0) return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_Scancode(sdl_scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(sdl_scancode));
    return SDL_PushEvent(&event) == 1;
}

int Platform_Attach_Virtual_Joystick(int axes, int buttons, int hats)
{
    if (!Platform_Input_Is_Open()) return -1;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
    if (index < 0) return -1;
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    if (!handle) {
        // Without a handle the device could not be driven, so it is detached again instead of
        // being left in the device list.
        SDL_JoystickDetachVirtual(index);
        return -1;
    }
    // Stored by instance id, not by the returned index, which may come to mean another device
    // later.
    Virtual_Handles[int(SDL_JoystickInstanceID(handle))] = handle;
    return index;
}

bool Platform_Set_Virtual_Joystick(int device_index, int axis_x, int axis_y, uint32_t buttons, int hat_0)
{
    // The index is turned into the instance id first. With the input closed the id is -1, which
    // finds nothing.
    auto found = Virtual_Handles.find(Platform_Joystick_Device_Id(device_index));
    if (found == Virtual_Handles.end()) return false;
    SDL_Joystick* handle = found->second;
    bool ok = SDL_JoystickSetVirtualAxis(handle, 0, Sint16(axis_x)) == 0;
    // The call stands before "&& ok" so that it still runs after an earlier failure; the other way
    // round, the remaining values would be skipped.
    ok = SDL_JoystickSetVirtualAxis(handle, 1, Sint16(axis_y)) == 0 && ok;
    const int button_count = SDL_JoystickNumButtons(handle);
    // Bit b of the mask drives button b: a mask of 5 presses buttons 0 and 2 and releases the
    // others.
    for (int b = 0; b < button_count && b < 32; ++b)
        ok = SDL_JoystickSetVirtualButton(handle, b, (buttons >> b) & 1 ? SDL_PRESSED : SDL_RELEASED) == 0 && ok;
    if (SDL_JoystickNumHats(handle) > 0) ok = SDL_JoystickSetVirtualHat(handle, 0, Uint8(hat_0)) == 0 && ok;
    // The values reach the device's state at the next update.
    SDL_JoystickUpdate();
    return ok;
}

bool Platform_Detach_Virtual_Joystick(int device_index)
{
    auto found = Virtual_Handles.find(Platform_Joystick_Device_Id(device_index));
    if (found == Virtual_Handles.end()) return false;
    SDL_JoystickClose(found->second);
    // Erased so that close_input does not close the same handle a second time.
    Virtual_Handles.erase(found);
    return SDL_JoystickDetachVirtual(device_index) == 0;
}
