// Z80_Run_Flat over one 64 KB array.
#include "z80/slice.h"
#include "z80/z80_flat.h"

uint8_t Z80_Flat_Memory[0x10000];

int Z80_Run_Flat(Z80Context& z, uint32_t target) { return z80::run_slice<z80::FlatMemory>(z, target); }
