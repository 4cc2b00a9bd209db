// The two controller ports: 3- and 6-button pads and the teamplayer adapter with its two modes.
//
// The host writes the button fields before each frame; the main 68000 reads and writes the
// ports through the I/O area (Read_Pad_Port_*, Write_Pad_Port_*); every frame function calls
// Age_Pad_Counters once per line; whoever changes a port's teamplayer bit or a pad's type calls
// Build_Teamplayer_Tables afterwards.
#pragma once

#include <cstdint>

// Button order of every pad record: 1 released, 0 pressed.
enum : int {
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_START,
    PAD_MODE,
    PAD_A,
    PAD_B,
    PAD_C,
    PAD_X,
    PAD_Y,
    PAD_Z,
    PAD_BUTTON_COUNT
};

inline constexpr uint32_t PAD_TYPE_SIX_BUTTONS = 0x01;
inline constexpr uint32_t PAD_TYPE_TEAMPLAYER = 0x10;

struct PadPort {
    uint32_t Data;     // last byte written to the data register (bit 6 TH, bit 5 TR)
    uint32_t Control;  // the control register as last written
    uint8_t Th_Count;  // TH rising edges; low two bits are the 6-button phase
    uint8_t Tr_Count;  // TR rising edges while a teamplayer is on; low four bits its step
    uint8_t Age;       // scan lines since the last data write, stopping at 26
    uint32_t Type;     // bit 0 pad A has six buttons, bit 4 a teamplayer is connected
    uint32_t Buttons[PAD_BUTTON_COUNT];
};

struct TeamPad {
    uint32_t Type;  // bit 0 six buttons (read as Type & 1)
    uint32_t Buttons[PAD_BUTTON_COUNT];
};

extern PadPort Pad_Port_1, Pad_Port_2;
extern TeamPad Team_Pad_1B, Team_Pad_1C, Team_Pad_1D;
extern TeamPad Team_Pad_2B, Team_Pad_2C, Team_Pad_2D;

uint8_t Read_Pad_Port_1();
uint8_t Read_Pad_Port_2();
void Write_Pad_Port_1(uint32_t value);
void Write_Pad_Port_2(uint32_t value);
// Once per scan line from every frame function.
void Age_Pad_Counters();
// After any change of a port's teamplayer bit or a pad's type.
void Build_Teamplayer_Tables();
// Clears a port's TH and TR counts together.
void Clear_Pad_Counts(PadPort& port);
