// Z80_Run through the console's page map.
#include "z80/slice.h"
#include "z80/z80.h"

int Z80_Run(Z80Context& z, uint32_t target) { return z80::run_slice<z80::ConsoleMemory>(z, target); }
