// What the host installs for the two instances, and what it does before it has: every read
// gives 0, every write is ignored, and an acknowledged interrupt leaves nothing pending.
#include "m68k/m68k.h"

namespace {

uint8_t unconnected_read_byte(uint32_t) { return 0; }
uint16_t unconnected_read_word(uint32_t) { return 0; }
void unconnected_write(uint32_t, uint32_t) {}
uint8_t nothing_pending() { return 0; }

}  // namespace

uint8_t (*Main68k_Interrupt_Acknowledge)() = nothing_pending;
constinit Sub68kBus Sub68k_Bus = {unconnected_read_byte, unconnected_read_word, unconnected_write, unconnected_write};
