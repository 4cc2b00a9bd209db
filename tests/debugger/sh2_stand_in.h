// The SH2s with the part of the 32X's map the debug views reach: the SDRAM at 0x06000000
// (fetchable) and a register page on page 0 whose reads have effects, as the FIFO (0x4012 pops a
// word) and the frame-buffer control (0x410A toggles a bit) have, with its peek form. Every
// other register reads 0x4000 | its offset; 0x4000 reads 0x8000 on the master, 0x8001 on the
// slave.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "sh2/sh2.h"

namespace sh2_stand_in {

extern int Queue_Words_Taken;      // words the reads of 0x4012 have popped
extern uint16_t Toggled_Register;  // what 0x410A reads; each read flips bit 1

// Clears the SDRAM and the registers' state and builds both SH2s over them.
void Set_Up_Sh2s();
// Opcode words into the SDRAM (big-endian) from an SH2 address on.
void Put_Code(uint32_t address, std::initializer_list<uint16_t> words);

}  // namespace sh2_stand_in
