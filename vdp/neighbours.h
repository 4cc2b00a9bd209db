// What the VDP uses of the console core and the main 68000, declared in one place with the
// types of their own headers; this file includes those headers once they are in the tree.
#pragma once

#include <cstdint>

#include "core/main_bus.h"
#include "media/media.h"

// Console core.
extern int Console_Sega_Cd_On;
extern uint32_t Main68k_Cycles_Per_Line;
extern uint32_t Main68k_Line_Target;
extern uint16_t Cell_Arrange_Table[0x10000];

// Main 68000.
int Main68k_Raise_Interrupt(int level, int vector);
uint32_t Main68k_Read_Cycle_Count();
void Main68k_Consume_Cycles(int cycles);

// Clears the pending level (low 4 bits of the main 68000's first interrupt byte), keeping
// the high bits: the VDP's way of lowering its interrupt line.
void Vdp_Lower_Main68k_Interrupt_Line();
