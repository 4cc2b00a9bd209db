// A small stand-in for the console's Z80 map: RAM fetch at 0x0000-0x3FFF, a recording I/O
// memory behind pages 0x40-0xFF, and hooks that let a handler act on the running Z80.
#pragma once

#include <cstdint>
#include <functional>

extern uint8_t Fake_High_Memory[0x10000];
extern int Fake_Handler_Calls;
// Called by every write handler with the address and data; tests set it.
extern std::function<void(uint32_t, uint32_t)> Fake_Write_Hook;

// Z80_Clear_Context, RAM fetch on pages 0x00-0x3F, the fake handlers on 0x40-0xFF; clears
// Z80_Ram, the high memory and the hook; resets the registers and the cycle count.
void Set_Up_Fake_Console_Map();
