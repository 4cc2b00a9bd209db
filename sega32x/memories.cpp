// The 32X's video memories and the ROM bank of its banked cartridge window.
#include "sega32x/sega32x.h"

uint16_t Frame_Buffers_32X[2][0x10000];
uint16_t Palette_32X[256];
uint32_t Rom_Bank_32X;
