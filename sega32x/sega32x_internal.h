// What the 32X's own files share: the register blocks as both processors reach them, the frame
// buffers' access rules and the handlers the maps are built from. Nothing outside sega32x/
// includes it.
#pragma once

#include "sega32x/sega32x.h"

#include <cstdint>

struct Sh2Context;

namespace sega32x {

// ---- Big-endian memory, as the SH2s see it ----
inline uint16_t load_be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t load_be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void store_be16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void store_be32(uint8_t* p, uint32_t v)
{
    store_be16(p, v >> 16);
    store_be16(p + 2, v);
}

// ---- Frame buffers ----
// Byte offsets within one buffer: reads take offset & 0x1FFFF; writes take offset & 0x3FFFF,
// from 0x20000 the overwrite image, where bytes of 0 are not stored.
uint8_t frame_buffer_read_byte(const uint16_t* buffer, uint32_t offset);
uint16_t frame_buffer_read_word(const uint16_t* buffer, uint32_t offset);
void frame_buffer_write_byte(uint16_t* buffer, uint32_t offset, uint32_t value);
void frame_buffer_write_word(uint16_t* buffer, uint32_t offset, uint32_t value);

// The 68000's frame-buffer window for each buffer (the 32X set's source slots) and the SH2s'
// page 0x04 handlers for each buffer.
uint8_t main68k_read_frame_buffer_0(uint32_t address);
uint16_t main68k_read_frame_buffer_0_word(uint32_t address);
void main68k_write_frame_buffer_0(uint32_t address, uint32_t data);
void main68k_write_frame_buffer_0_word(uint32_t address, uint32_t data);
uint8_t main68k_read_frame_buffer_1(uint32_t address);
uint16_t main68k_read_frame_buffer_1_word(uint32_t address);
void main68k_write_frame_buffer_1(uint32_t address, uint32_t data);
void main68k_write_frame_buffer_1_word(uint32_t address, uint32_t data);

// The SH2's pages 0x04 and 0x24: frame buffer 0 or 1, or (any other value) nothing there.
void install_sh2_frame_buffer(Sh2Context& c, int buffer);

// ---- The 32X VDP registers and palette (register = address & 0xF, palette entry 0-255) ----
// A word read of the frame-buffer control register toggles FEN unless it is a peek.
uint16_t read_video_register_word(uint32_t reg, bool peek = false);
uint8_t read_video_register_byte(uint32_t reg, bool peek = false);
void write_video_register_word(uint32_t reg, uint32_t value);
void write_video_register_byte(uint32_t reg, uint32_t value);

// ---- The system registers ----
// FM from either side: on a change the frame buffers change hands.
void set_fm(uint32_t fm_bit_set);
// The communication words, big-endian (register & 0xF).
uint16_t read_comm_word(uint32_t reg);
void write_comm_word(uint32_t reg, uint32_t value);
// The FIFO: the 68000's write of 0xA15112 and the master SH2's read of 0x4012.
void write_fifo(uint32_t value);
uint16_t read_fifo(Sh2Context& reader);
// The word read_fifo would take (0 when it would take none), left in the FIFO.
uint16_t peek_fifo();
// The SH2 side of 0x4000-0x403F (register = address & 0x3F) for that SH2; no wait cycles.
uint16_t sh2_read_system_word(Sh2Context& c, uint32_t reg, bool peek = false);
uint8_t sh2_read_system_byte(Sh2Context& c, uint32_t reg);
void sh2_write_system_word(Sh2Context& c, uint32_t reg, uint32_t value);
void sh2_write_system_byte(Sh2Context& c, uint32_t reg, uint32_t value);

// Level 8, 10, 6 or 12 to each SH2 whose mask has the given bits all set.
void raise_sh2_interrupts(uint32_t level, uint8_t mask_bits);

}  // namespace sega32x
