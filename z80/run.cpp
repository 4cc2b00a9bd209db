// Z80_Run through the console's page map.
#include "z80/z80.h"
#include "z80/z80_internal.h"

int Z80_Run(Z80Context& z, uint32_t target) {
  if (target <= z.Cycle_Count) return -1;
  if (z.Status & Z80_RUNNING) return 0;
  z.Cycle_Count = target;
  return 0;
}
