/*
 * Feeds key events and virtual joysticks through the real input path and checks what a poll writes
 * to the pads. The path runs from a pushed event through Poll_Controllers and Key_Map to the
 * Buttons arrays, where 0 means pressed and 1 released. Nothing shows up before the next poll, so
 * the tests push, poll and then look. Devices, key maps and pads are globals that the fixture sets
 * again for each test. Input codes are also tested directly with Is_Input_Active, and key
 * redefinition with a dialog that closes the window.
 */
#include "tests/host/host_fixture.h"

#include "core/pad_ports.h"
#include "host/host.h"
#include "platform/platform.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int KEY_RETURN = 28, KEY_A = 30, KEY_S = 31, KEY_Z = 44, KEY_UP = 200, KEY_DOWN = 208, KEY_LEFT = 203,
              KEY_RIGHT = 205, KEY_RSHIFT = 54;

struct InputFixture : testing::Test {
    void SetUp() override
    {
        // The keys and joysticks are SDL's; the picture stays with the headless presenter.
        Platform_Use_Sdl_Backends();
        Reset_Host_Fixture();
        // Without focus a poll reports no keys, so every test starts with it.
        Platform_Set_Headless_Focus(true);
        ASSERT_EQ(Open_Input_Devices(), 1);
        // Tests rewrite entries of Key_Map, so the defaults are copied back each time.
        for (int p = 0; p < PLAYER_COUNT; ++p) Key_Map[p] = Default_Key_Map[p];
        for (PadPort* port : {&Pad_Port_1, &Pad_Port_2}) {
            port->Type = 0;
            // Every button starts as released. A poll skips the fields a pad type does not have,
            // so a value left by an earlier test would stay there.
            for (uint32_t& b : port->Buttons) b = 1;
        }
        for (TeamPad* pad : {&Team_Pad_1B, &Team_Pad_1C, &Team_Pad_1D, &Team_Pad_2B, &Team_Pad_2C, &Team_Pad_2D}) {
            pad->Type = 0;
            for (uint32_t& b : pad->Buttons) b = 1;
        }
    }
    void TearDown() override
    {
        Close_Input_Devices();
        Platform_Request_Quit(false);
    }
    // Keys go through the real event queue and are read back by the next poll.
    static void keys(std::initializer_list<int> codes, bool down)
    {
        // A failed push ends only this helper, as ASSERT returns from the function it stands in;
        // the calling test carries on.
        for (int code : codes) ASSERT_TRUE(Platform_Push_Key_Event(code, down));
    }
};

}  // namespace

TEST_F(InputFixture, KeysDriveBothPadsWithTheirPriorities)
{
    keys({KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_RETURN, KEY_A}, true);
    keys({37 /* K: player 2's A */, 35 /* H: player 2's down */}, true);
    Poll_Controllers();
    const uint32_t* p1 = Pad_Port_1.Buttons;
    EXPECT_EQ(p1[PAD_UP], 0u) << "Up beats Down";
    EXPECT_EQ(p1[PAD_DOWN], 1u);
    EXPECT_EQ(p1[PAD_LEFT], 0u) << "Left beats Right";
    EXPECT_EQ(p1[PAD_RIGHT], 1u);
    EXPECT_EQ(p1[PAD_START], 0u);
    EXPECT_EQ(p1[PAD_A], 0u);
    EXPECT_EQ(p1[PAD_B], 1u);
    EXPECT_EQ(Pad_Port_2.Buttons[PAD_A], 0u);
    EXPECT_EQ(Pad_Port_2.Buttons[PAD_DOWN], 0u);
    EXPECT_EQ(Pad_Port_2.Buttons[PAD_UP], 1u);

    // Down and Right were held all along and only hidden, so they take over without a new key
    // press.
    keys({KEY_UP, KEY_LEFT}, false);
    Poll_Controllers();
    EXPECT_EQ(p1[PAD_UP], 1u);
    EXPECT_EQ(p1[PAD_DOWN], 0u);
    EXPECT_EQ(p1[PAD_RIGHT], 0u);
}

TEST_F(InputFixture, SixButtonFieldsOnlyOnSixButtonPads)
{
    Pad_Port_1.Buttons[PAD_X] = 7;  // a mark: a three-button pad's X is never written
    keys({KEY_Z, KEY_RSHIFT}, true);
    Poll_Controllers();
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_X], 7u);
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_MODE], 1u);
    // Both keys are still held; only the pad type changes between the two polls.
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
    Poll_Controllers();
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_X], 0u);
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_MODE], 0u);
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_Y], 1u);
}

TEST_F(InputFixture, TeamplayerPadsOnlyBehindAnAdapter)
{
    Key_Map[5].B = KEY_S;  // player 2-B's B
    Key_Map[2].C = KEY_S;  // player 1-B's C
    keys({KEY_S}, true);
    Poll_Controllers();
    EXPECT_EQ(Team_Pad_2B.Buttons[PAD_B], 1u) << "no teamplayer on port 2";
    EXPECT_EQ(Team_Pad_1B.Buttons[PAD_C], 1u);
    // Only port 2 gets the adapter, so the same held key now reaches 2-B while 1-B stays released.
    Pad_Port_2.Type = PAD_TYPE_TEAMPLAYER;
    Poll_Controllers();
    EXPECT_EQ(Team_Pad_2B.Buttons[PAD_B], 0u);
    EXPECT_EQ(Team_Pad_1B.Buttons[PAD_C], 1u);
    EXPECT_EQ(Team_Pad_2C.Buttons[PAD_B], 1u) << "player 2-C has no key there";
}

TEST_F(InputFixture, ATapBetweenPollsCountsAndFocusLossReleasesEverything)
{
    keys({KEY_A}, true);
    keys({KEY_A}, false);
    Poll_Controllers();
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_A], 0u) << "pressed and released before the poll";
    // The tap is reported once; the next poll finds the key up.
    Poll_Controllers();
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_A], 1u);

    keys({KEY_A}, true);
    // The key goes down and no release is pushed, so only the lost focus can make it read as
    // released.
    Platform_Set_Headless_Focus(false);
    Poll_Controllers();
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_A], 1u) << "no focus, no keys";
    Platform_Set_Headless_Focus(true);
}

TEST_F(InputFixture, InputCodesDecodedAndCheckedBeforeUse)
{
    // A scripted state in slot 2, as the poll leaves it.
    Joystick_Count = 3;
    PlatformJoystick* fake = reinterpret_cast<PlatformJoystick*>(&Joystick_States[7]);  // any non-null mark
    Joystick_Devices[2] = fake;
    JoystickState& s = Joystick_States[2];
    s = JoystickState{};
    // A zeroed hat would read as up, since 0 is the angle for up, so every hat is centred first.
    for (uint32_t& hat : s.Hats) hat = JOYSTICK_HAT_CENTRED;
    s.X = 600;
    s.Y = -500;
    s.Hats[1] = 0;
    s.Buttons[31] = 0x80;
    struct Case {
        uint32_t code;
        int active;
        const char* why;
    };
    // The third hex digit from the right is the slot and the low byte the control: 1 to 4 are axis
    // directions, 0x10 + n is button n, and 0x80 + 16 x hat + direction is a hat. So 0x122F is
    // slot 2, button 0x2F - 0x10 = 31. An axis must go beyond 500 to count, which is why -500 is
    // not up.
    const Case cases[] = {
        {0x1204, 1, "X 600 is right"},
        {0x1203, 0, "not left"},
        {0x1201, 0, "Y -500 is not up"},
        {0x1291, 1, "hat 1 up"},
        {0x1281, 0, "hat 0 centred"},
        {0x1292, 0, "hat 1 is not at 9000"},
        {0x1295, 0, "no direction 5"},
        {0x122F, 1, "button 31"},
        {0x1230, 0, "button 32 does not exist"},
        {0x127F, 0, "button 111 does not exist"},
        {0x1104, 0, "slot 1 holds no device"},
        {0x1904, 0, "joystick 9"},
        {0xFFFFFFFFu, 0, "joystick 15 of a huge code"},
        {0x1200, 0, "no direction 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Is_Input_Active(c.code), c.active);
    }
    // The mark is no real joystick, so it is taken out before TearDown closes the devices.
    Joystick_Devices[2] = nullptr;
    Joystick_Count = 0;
}

TEST_F(InputFixture, VirtualJoystickIsPickedUpAndDropped)
{
    const int device = Platform_Attach_Virtual_Joystick(2, 12, 1);
    ASSERT_GE(device, 0);
    Poll_Controllers();
    ASSERT_EQ(Joystick_Count, 1);
    ASSERT_NE(Joystick_Devices[0], nullptr);
    // These follow the same code layout for slot 0: axis right, button 3 and hat 0 up.
    Key_Map[0].Right = INPUT_JOYSTICK_BASE + 4;
    Key_Map[0].B = INPUT_JOYSTICK_BASE + 0x10 + 3;
    Key_Map[0].Up = INPUT_JOYSTICK_BASE + 0x80 + 1;
    ASSERT_TRUE(Platform_Set_Virtual_Joystick(device, 19661, 0, 1u << 3, 1 /* hat up */));
    Poll_Controllers();
    // Axis values are scaled to thousandths: 19661 x 1000 / 32768 is 600.006, cut to 600.
    EXPECT_EQ(Joystick_States[0].X, 600);
    EXPECT_EQ(Joystick_States[0].Hats[0], 0u);
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_RIGHT], 0u);
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_B], 0u);
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_UP], 0u);
    ASSERT_TRUE(Platform_Set_Virtual_Joystick(device, 16384, 0, 0, 0));
    Poll_Controllers();
    EXPECT_EQ(Joystick_States[0].X, 500) << "exactly 500 is not yet right";
    EXPECT_EQ(Pad_Port_1.Buttons[PAD_RIGHT], 1u);

    ASSERT_TRUE(Platform_Detach_Virtual_Joystick(device));
    Poll_Controllers();
    EXPECT_EQ(Joystick_Devices[0], nullptr) << "its slot is emptied";
    EXPECT_EQ(Is_Input_Active(INPUT_JOYSTICK_BASE + 4), 0);
    // A new one takes the empty slot.
    const int again = Platform_Attach_Virtual_Joystick(2, 4, 0);
    ASSERT_GE(again, 0);
    Poll_Controllers();
    EXPECT_NE(Joystick_Devices[0], nullptr);
    // A count of 2 would mean that the new device was added behind the emptied slot.
    EXPECT_EQ(Joystick_Count, 1);
    Platform_Detach_Virtual_Joystick(again);
}

TEST_F(InputFixture, WaitInputAndRedefinitionEndWhenTheWindowCloses)
{
    keys({KEY_S, KEY_A}, true);
    // S was pushed first, but A has the lower code, 30 against 31.
    EXPECT_EQ(Wait_Input(), uint32_t(KEY_A)) << "the lowest held code wins";
    keys({KEY_S, KEY_A}, false);
    // Takes in the two releases, so that no key is still held when the redefinition starts.
    Poll_Input();

    // Closed while waiting: no code, and the buttons keep theirs.
    KeyPromptDialog dialog{};
    dialog.Has_Controls = 1;
    // The quit request comes from inside Redefine_Keys, when it redraws the dialog, so the window
    // closes in the middle of the redefinition.
    dialog.Redraw = [](KeyPromptDialog*) { Platform_Request_Quit(true); };
    const PlayerKeys before = Key_Map[0];
    EXPECT_EQ(Redefine_Keys(&dialog, 0, 1), 1);
    EXPECT_EQ(std::memcmp(&before, &Key_Map[0], sizeof before), 0);
    // The quit request is still set here and ends the wait; with no key held, nothing else would.
    // It must not be cleared before this call.
    EXPECT_EQ(Wait_Input(), NO_INPUT);
    Platform_Request_Quit(false);

    KeyPromptDialog no_controls{};
    // Has_Controls is 0 in the zeroed dialog, so the call returns 0 although no quit request is
    // pending.
    EXPECT_EQ(Redefine_Keys(&no_controls, 0, 0), 0);
}
