// What the VDP uses of the console core, the main 68000 and the cartridge image. The core's
// names are declared here with the types of core/core.h until that header is in the tree.
#pragma once

#include <cstdint>

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "media/media.h"

extern int Console_Sega_Cd_On;
extern uint32_t Main68k_Cycles_Per_Line;
extern uint32_t Main68k_Line_Target;
extern uint16_t Cell_Arrange_Table[0x10000];
