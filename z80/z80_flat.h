// The Z80 over a flat 64 KB memory, for the CPU vectors and the CP/M harness: the same
// instruction code as the console's Z80_Run, with every data access and fetch in one array.
#pragma once

#include <cstdint>

#include "z80/z80.h"

extern uint8_t Z80_Flat_Memory[0x10000];

// As Z80_Run, over Z80_Flat_Memory; the page tables of the context are not used.
int Z80_Run_Flat(Z80Context& z, uint32_t target);
