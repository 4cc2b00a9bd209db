// The add-on memories that the VDP reads: the Sega CD's program and word RAM (DMA sources)
// and the 32X's frame buffers, palette and video registers (the 32X line composition).
// They belong to segacd/ and sega32x/; they are declared and defined here, as plain data,
// until those folders hold them, and then this header gives way to theirs.
#pragma once

#include <cstdint>

// ---- Sega CD ----
extern uint8_t Prg_Ram[0x80000];         // 512 KB, host word order
extern uint32_t Prg_Ram_Bank_Offset;     // the 128 KB bank the main CPU sees, a byte offset
extern uint8_t Word_Ram[0x40000];        // 2M layout, host word order
extern uint8_t Word_Ram_1M[2][0x20000];  // 1M layout: bank 0, bank 1
// 0 2M to the main CPU, 1 2M to the sub CPU, 2 1M bank 0 to main, 3 1M bank 1 to main.
extern uint32_t Word_Ram_Mode;

// ---- 32X ----
struct VdpRegs32X {
    uint32_t Bitmap_Mode;  // bits 0-1 mode, bit 7 PRI, bit 15 NTSC, bits 16-23 screen shift
    uint32_t Fb_Control;   // bit 0 FS (displayed buffer), bits 13-15 PEN/HBLK/VBLK
    uint32_t Fill_Data;
    uint32_t Fill_Address;
    uint32_t Fill_Length;
};
extern VdpRegs32X Vdp_Regs_32X;
// Two 128 KB buffers; the first 256 words of each are its line table (word offsets).
extern uint16_t Frame_Buffers_32X[2][0x10000];
extern uint16_t Palette_32X[256];  // as written; bit 15 the priority bit
