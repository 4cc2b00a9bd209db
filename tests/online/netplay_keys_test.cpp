// The local keys as the netplay record carries them: player 1's keys through SDL's own event
// queue (its dummy video driver), packed into the exchange buffer.
#include "core/pad_ports.h"
#include "host/host.h"
#include "online/online.h"
#include "platform/input.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int KEY_RETURN = 28, KEY_A = 30, KEY_S = 31, KEY_D = 32, KEY_Z = 44, KEY_RSHIFT = 54, KEY_UP = 200,
              KEY_DOWN = 208, KEY_LEFT = 203, KEY_RIGHT = 205;

class PackInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform_Use_Sdl_Backends();
        Platform_Set_Headless_Focus(true);
        ASSERT_EQ(Open_Input_Devices(), 1);
        for (int p = 0; p < PLAYER_COUNT; ++p) Key_Map[p] = Default_Key_Map[p];
        Pad_Port_1.Type = 0;
        std::memset(Netplay_Input, 0xFF, sizeof Netplay_Input);
    }
    void TearDown() override
    {
        for (int code : {KEY_RETURN, KEY_A, KEY_S, KEY_D, KEY_Z, KEY_RSHIFT, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT})
            Platform_Push_Key_Event(code, false);
        Poll_Input();
        Close_Input_Devices();
    }
    static void Hold(std::initializer_list<int> codes)
    {
        for (int code : codes) ASSERT_TRUE(Platform_Push_Key_Event(code, true));
    }
};

}  // namespace

// Player 1's keys travel whatever the local number; bit 7 to 0 of byte 0: Start, A, B, C, Up,
// Down, Left, Right (0 pressed).
TEST_F(PackInputTest, PlayerOnesKeysInTheRecord)
{
    Hold({KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_RETURN, KEY_S});
    Pack_Netplay_Input(3);
    EXPECT_EQ(Netplay_Input[0], 0x56) << "Up wins over Down; Right alone; Start and B pressed";
    EXPECT_EQ(Netplay_Input[1], 0xFF) << "a three-button pad sends no Mode, X, Y, Z";

    Hold({KEY_LEFT, KEY_Z, KEY_RSHIFT});
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
    Netplay_Input[1] = 0xA5;
    Pack_Netplay_Input(1);
    EXPECT_EQ(Netplay_Input[0] & 0x0F, 0x05) << "Left wins over Right";
    EXPECT_EQ(Netplay_Input[1], 0xA3) << "Mode and X pressed; bits 4-7 keep what they held";

    Netplay_Input[0] = 0x12;
    Pack_Netplay_Input(0);
    EXPECT_EQ(Netplay_Input[0], 0x12) << "a watcher packs nothing";
}
