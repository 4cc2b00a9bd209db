// The 32X's memories: the frame buffers and palette, the SDRAM, the SH2s' copy of the cartridge,
// the three boot ROMs, and the ROM bank of the 68000's banked window.
#include "sega32x/sega32x.h"

uint16_t Frame_Buffers_32X[2][0x10000];
uint16_t Palette_32X[256];
uint8_t Sdram_32X[0x40000];
uint8_t Rom_32X[ROM_32X_SIZE];
uint8_t Master_Sh2_Bios[2048];
uint8_t Slave_Sh2_Bios[1024];
uint8_t Vector_Rom_32X[256];
uint32_t Rom_Bank_32X;
