// The keyboard and up to eight joysticks, and their mapping onto the controller ports: every
// host input is one input code, and Key_Map gives each button of each player its code.
#include "host/host.h"

#include "core/pad_ports.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

// Turns keyboard and joystick state into the button arrays of the emulated pads, and lets a player
// rebind those buttons. Poll_Input refreshes Key_States and Joystick_States; Is_Input_Active tests
// one code against them, and map_pad writes the answers into a pad. first_active_code goes the
// other way, from state to code, so it and joystick_active must agree on the code layout.
// Everything read between two polls is the state of the last one.
uint8_t Key_States[KEYBOARD_CODES];
JoystickState Joystick_States[JOYSTICK_SLOTS];
// A null entry marks an empty slot; the same index in Joystick_States belongs to the same
// joystick.
PlatformJoystick* Joystick_Devices[JOYSTICK_SLOTS];
// An upper bound on the slots in use, not the number attached: a slot emptied by unplugging still
// counts, so loops test the pointer too.
int Joystick_Count;

// Order: Start, Mode, A, B, C, X, Y, Z, Up, Down, Left, Right.
const PlayerKeys Default_Key_Map[PLAYER_COUNT] = {
    {28, 54, 30, 31, 32, 44, 45, 46, 200, 208, 203, 205},
    {22, 20, 37, 38, 50, 23, 24, 25, 21, 35, 34, 36},
    {},
    {},
    {},
    {},
    {},
    {},
};
PlayerKeys Key_Map[PLAYER_COUNT] = {
    Default_Key_Map[0], Default_Key_Map[1], {}, {}, {}, {}, {}, {},
};

namespace {

// Both comparisons are strict, so an axis at exactly 500 or -500 still counts as centred.
constexpr int AXIS_THRESHOLD = 500;
// Matched exactly: a hat reporting a value between two of these, such as 4500, activates no
// direction.
constexpr uint32_t HAT_VALUES[4] = {0, 9000, 18000, 27000};

// Each slot owns a block of 0x100 codes. Within it 1 to 4 are axis directions, 0x10 to 0x2F
// buttons, and from 0x80 hats, with the hat in bits 4-5 and the direction, 1 to 4, in the low
// bits. Hat 1 at 9000 gives 0x80 + 0x10 + 1 + 1 = 0x92.
uint32_t joystick_code(int j, uint32_t low) { return INPUT_JOYSTICK_BASE + uint32_t(j) * 0x100 + low; }

// The hats need their own reset: the zero left by JoystickState{} equals HAT_VALUES[0] and would
// read as a held direction.
void clear_slot(int slot)
{
    Platform_Close_Joystick(Joystick_Devices[slot]);
    Joystick_Devices[slot] = nullptr;
    Joystick_States[slot] = JoystickState{};
    for (uint32_t& hat : Joystick_States[slot].Hats) hat = JOYSTICK_HAT_CENTRED;
}

// Compares device ids, because a device's index is only its place in the current list and says
// nothing about its slot.
bool slot_holds(int device_id)
{
    for (int j = 0; j < Joystick_Count; ++j)
        if (Joystick_Devices[j] && Platform_Joystick_Id(Joystick_Devices[j]) == device_id) return true;
    return false;
}

// A joystick removed leaves its slot empty, so the codes of the others keep their meaning; a
// joystick attached takes the first empty slot.
void follow_hot_plug()
{
    // Departures go first, so a joystick attached in the same pass can take the slot just freed.
    for (int j = 0; j < Joystick_Count; ++j)
        if (Joystick_Devices[j] && !Platform_Joystick_Attached(Joystick_Devices[j])) clear_slot(j);
    const int devices = Platform_Joystick_Device_Count();
    for (int index = 0; index < devices; ++index) {
        if (slot_holds(Platform_Joystick_Device_Id(index))) continue;
        int slot = 0;
        while (slot < Joystick_Count && Joystick_Devices[slot]) ++slot;
        if (slot >= JOYSTICK_SLOTS) return;
        PlatformJoystick* joystick = Platform_Open_Joystick(index);
        if (!joystick) {
            std::fprintf(stderr, "Vesk Duo: a joystick was attached but cannot be opened\n");
            continue;
        }
        Joystick_Devices[slot] = joystick;
        // Grows only when no gap was found. With slots 0 and 1 in use and 0 unplugged, a new
        // joystick takes slot 0 and the count stays 2.
        if (slot == Joystick_Count) ++Joystick_Count;
    }
}

bool joystick_active(int j, uint32_t code)
{
    const JoystickState& s = Joystick_States[j];
    if (code & 0x80) {
        const uint32_t direction = code & 0xF;
        // The range test comes before the lookup, since a direction of 0 or above 4 would index
        // outside HAT_VALUES.
        return direction >= 1 && direction <= 4 && s.Hats[(code >> 4) & 3] == HAT_VALUES[direction - 1];
    }
    if (code & 0x70) {
        // Codes 0x10 to 0x2F become buttons 0 to 31; 0x30 to 0x7F give 32 or more and are refused.
        const uint32_t button = (code & 0xFF) - 0x10;
        return button < 32 && s.Buttons[button] != 0;
    }
    switch (code & 0xF) {
        case 1: return s.Y < -AXIS_THRESHOLD;
        case 2: return s.Y > AXIS_THRESHOLD;
        case 3: return s.X < -AXIS_THRESHOLD;
        case 4: return s.X > AXIS_THRESHOLD;
        default: return false;
    }
}

// When several inputs are held, the order of the scan decides: keyboard from code 1 up, then each
// slot's axes, hats and buttons. A stick resting beyond the threshold therefore hides the buttons
// of its own slot and all later slots.
uint32_t first_active_code()
{
    for (uint32_t code = 1; code < KEYBOARD_CODES; ++code)
        if (Key_States[code] & 0x80) return code;
    for (int j = 0; j < Joystick_Count; ++j) {
        if (!Joystick_Devices[j]) continue;
        const JoystickState& s = Joystick_States[j];
        if (s.Y < -AXIS_THRESHOLD) return joystick_code(j, 1);
        if (s.Y > AXIS_THRESHOLD) return joystick_code(j, 2);
        if (s.X < -AXIS_THRESHOLD) return joystick_code(j, 3);
        if (s.X > AXIS_THRESHOLD) return joystick_code(j, 4);
        for (uint32_t d = 0; d < 4; ++d)
            for (uint32_t h = 0; h < 4; ++h)
                if (s.Hats[h] == HAT_VALUES[d]) return joystick_code(j, 0x80 + h * 0x10 + d + 1);
        for (uint32_t n = 0; n < 32; ++n)
            if (s.Buttons[n]) return joystick_code(j, 0x10 + n);
    }
    return NO_INPUT;
}

// 1 released, 0 pressed; Up wins over Down and Left over Right.
void map_pad(uint32_t type, uint32_t* buttons, const PlayerKeys& k)
{
    auto pressed = [](uint32_t code) { return Is_Input_Active(code) ? 0u : 1u; };
    if (Is_Input_Active(k.Up)) {
        buttons[PAD_UP] = 0;
        buttons[PAD_DOWN] = 1;
    } else {
        buttons[PAD_UP] = 1;
        buttons[PAD_DOWN] = pressed(k.Down);
    }
    if (Is_Input_Active(k.Left)) {
        buttons[PAD_LEFT] = 0;
        buttons[PAD_RIGHT] = 1;
    } else {
        buttons[PAD_LEFT] = 1;
        buttons[PAD_RIGHT] = pressed(k.Right);
    }
    buttons[PAD_START] = pressed(k.Start);
    buttons[PAD_A] = pressed(k.A);
    buttons[PAD_B] = pressed(k.B);
    buttons[PAD_C] = pressed(k.C);
    // A pad without the six-button flag keeps whatever its Mode, X, Y and Z entries already held.
    if (!(type & PAD_TYPE_SIX_BUTTONS)) return;
    buttons[PAD_MODE] = pressed(k.Mode);
    buttons[PAD_X] = pressed(k.X);
    buttons[PAD_Y] = pressed(k.Y);
    buttons[PAD_Z] = pressed(k.Z);
}

// Sleeps while the window's events are served and the dialog is redrawn.
void sleep_serving_window(uint32_t ms, KeyPromptDialog* dialog)
{
    // Counts nominal steps of 10 ms, not measured time: 250 makes 25 rounds, and redrawing adds to
    // the real duration.
    for (uint32_t slept = 0; slept < ms && !Platform_Quit_Requested(); slept += 10) {
        Platform_Pump_Events();
        if (dialog->Redraw) dialog->Redraw(dialog);
        Platform_Sleep_Ms(10);
    }
}

// Gives Wait_Input's untyped callback its dialog back; the context must be a KeyPromptDialog.
void redraw_dialog(void* dialog)
{
    auto* d = static_cast<KeyPromptDialog*>(dialog);
    if (d->Redraw) d->Redraw(d);
}

}  // namespace

int Open_Input_Devices()
{
    Close_Input_Devices();
    if (!Platform_Input_Open()) {
        Platform_Message_Box("DirectInput failed ...You must have DirectX 5", "Error", MESSAGE_BOX_OK);
        return 0;
    }
    // Needed even after the close above, which returns early when input was not open and so leaves
    // the hats uncentred.
    for (int j = 0; j < JOYSTICK_SLOTS; ++j) clear_slot(j);
    Joystick_Count = 0;
    const int devices = Platform_Joystick_Device_Count();
    for (int index = 0; index < devices; ++index)
        if (!Enum_Joystick_Callback(index)) break;
    // The devices seen now are taken; later arrivals and departures come as changes.
    Platform_Take_Joystick_Changes();
    return 1;
}

// Returning 0 ends the enumeration, 1 continues it. A device that fails to open uses up no slot,
// so the next one takes its place.
int Enum_Joystick_Callback(int device_index)
{
    if (Joystick_Count >= JOYSTICK_SLOTS) return 0;
    clear_slot(Joystick_Count);
    PlatformJoystick* joystick = Platform_Open_Joystick(device_index);
    if (!joystick) {
        Platform_Message_Box("IDirectInput::CreateDevice FAILED", "erreur joystick", MESSAGE_BOX_OK);
        return 1;
    }
    Joystick_Devices[Joystick_Count++] = joystick;
    return 1;
}

void Close_Input_Devices()
{
    if (!Platform_Input_Is_Open()) return;
    for (int j = 0; j < JOYSTICK_SLOTS; ++j) clear_slot(j);
    Joystick_Count = 0;
    Platform_Input_Close();
}

void Reacquire_Keyboard()
{
    // The keyboard is read from the window's events: there is nothing to acquire again.
}

void Poll_Input()
{
    if (!Platform_Read_Keyboard(Key_States)) Reacquire_Keyboard();
    // Slots are updated before the reads, so a new joystick is read in this same poll and a
    // departed one is skipped.
    if (Platform_Take_Joystick_Changes()) follow_hot_plug();
    for (int j = 0; j < Joystick_Count; ++j)
        if (Joystick_Devices[j]) Platform_Read_Joystick(Joystick_Devices[j], Joystick_States[j]);
}

int Is_Input_Active(uint32_t code)
{
    if (code < KEYBOARD_CODES) return (Key_States[code] & 0x80) ? 1 : 0;
    // Bits 8 to 11 can name 16 slots, hence the range check before the device lookup.
    const uint32_t j = (code >> 8) & 0xF;
    if (j >= JOYSTICK_SLOTS || !Joystick_Devices[j]) return 0;
    return joystick_active(int(j), code) ? 1 : 0;
}

// Reports what is held, not what was newly pressed: an input already down is returned at the first
// poll. Callers asking repeatedly must leave time for its release.
uint32_t Wait_Input(void (*redraw)(void*), void* redraw_context)
{
    for (;;) {
        Poll_Input();
        if (Platform_Quit_Requested()) return NO_INPUT;
        const uint32_t code = first_active_code();
        if (code != NO_INPUT) return code;
        if (redraw) redraw(redraw_context);
        // A person is being waited for: a millisecond between polls keeps the processor free.
        Platform_Sleep_Ms(1);
    }
}

void Poll_Controllers()
{
    Poll_Input();
    map_pad(Pad_Port_1.Type, Pad_Port_1.Buttons, Key_Map[0]);
    map_pad(Pad_Port_2.Type, Pad_Port_2.Buttons, Key_Map[1]);
    // The extra pads have fixed Key_Map entries, 2 to 4 for port 1 and 5 to 7 for port 2, whether
    // or not the other port has a team player.
    if (Pad_Port_1.Type & PAD_TYPE_TEAMPLAYER) {
        map_pad(Team_Pad_1B.Type, Team_Pad_1B.Buttons, Key_Map[2]);
        map_pad(Team_Pad_1C.Type, Team_Pad_1C.Buttons, Key_Map[3]);
        map_pad(Team_Pad_1D.Type, Team_Pad_1D.Buttons, Key_Map[4]);
    }
    if (Pad_Port_2.Type & PAD_TYPE_TEAMPLAYER) {
        map_pad(Team_Pad_2B.Type, Team_Pad_2B.Buttons, Key_Map[5]);
        map_pad(Team_Pad_2C.Type, Team_Pad_2C.Buttons, Key_Map[6]);
        map_pad(Team_Pad_2D.Type, Team_Pad_2D.Buttons, Key_Map[7]);
    }
}

// Returns 0 when there is no dialog, no controls or no such player; otherwise 1, even if quitting
// cut the prompts short.
int Redefine_Keys(KeyPromptDialog* dialog, int player, int six_buttons)
{
    if (!dialog) return 0;
    sleep_serving_window(250, dialog);
    if (!dialog->Has_Controls || player < 0 || player >= PLAYER_COUNT) return 0;
    PlayerKeys& keys = Key_Map[player];
    struct Button {
        const char* name;
        uint32_t PlayerKeys::*code;
    };
    // The first eight entries are those asked for without six_buttons, so Mode, X, Y and Z must
    // stay last.
    static constexpr Button buttons[12] = {
        {"UP", &PlayerKeys::Up},       {"DOWN", &PlayerKeys::Down},   {"LEFT", &PlayerKeys::Left},
        {"RIGHT", &PlayerKeys::Right}, {"START", &PlayerKeys::Start}, {"A", &PlayerKeys::A},
        {"B", &PlayerKeys::B},         {"C", &PlayerKeys::C},         {"MODE", &PlayerKeys::Mode},
        {"X", &PlayerKeys::X},         {"Y", &PlayerKeys::Y},         {"Z", &PlayerKeys::Z},
    };
    const int count = six_buttons ? 12 : 8;
    for (int b = 0; b < count && !Platform_Quit_Requested(); ++b) {
        std::snprintf(dialog->Prompt, sizeof dialog->Prompt, "INPUT KEY FOR %s", buttons[b].name);
        const uint32_t code = Wait_Input(redraw_dialog, dialog);
        // A window closed meanwhile answers no code: the button keeps the one it had.
        if (code == NO_INPUT) break;
        // Goes straight into Key_Map, so buttons answered before an interruption keep their new
        // codes. One code may serve several buttons.
        keys.*buttons[b].code = code;
        sleep_serving_window(250, dialog);
    }
    if (!Platform_Quit_Requested()) {
        std::snprintf(dialog->Prompt, sizeof dialog->Prompt, "CONFIGURATION SUCCESSFULL");
        std::snprintf(dialog->Second_Line, sizeof dialog->Second_Line, "PRESS A KEY TO CONTINUE ...");
        Wait_Input(redraw_dialog, dialog);
        sleep_serving_window(500, dialog);
    }
    // The keys pressed to answer must not reach the dialog as commands afterwards.
    for (int scan_code; Platform_Next_Key_Press(scan_code);) {}
    dialog->Prompt[0] = 0;
    dialog->Second_Line[0] = 0;
    return 1;
}
