// The buses the host installs for the two instances, and what they do before it has: every
// read gives 0 and every write is ignored.
#include "m68k/m68k.h"

namespace {

uint8_t unconnected_read_byte(uint32_t) { return 0; }
uint16_t unconnected_read_word(uint32_t) { return 0; }
void unconnected_write(uint32_t, uint32_t) {}

}  // namespace

constinit Sub68kBus Sub68k_Bus = {unconnected_read_byte, unconnected_read_word, unconnected_write, unconnected_write};
