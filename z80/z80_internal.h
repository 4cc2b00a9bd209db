// Shared between the Z80 record's operations and the interpreter; not for other folders.
#pragma once

#include "z80/z80.h"

// Internal Status bits beside Z80_RUNNING and Z80_HALTED.
inline constexpr uint32_t Z80_RESET_PENDING = 4;  // a register reset asked for while running
inline constexpr uint32_t Z80_NO_TEST_NEXT = 8;   // EI or DI: the next instruction runs untested

// Ends the running slice after the current instruction without losing its budget: the budget
// is set aside in Held_Back_Cycles, and Cycles_Left + Held_Back_Cycles stays the real budget.
void Z80_Cut_Slice(Z80Context& z);

// The register reset itself (Z80_Reset_Registers defers it while the Z80 runs).
void Z80_Apply_Register_Reset(Z80Context& z);
