/*
 * Reserves zero-initialised static storage for the add-on memories that the header declares
 * extern.
 */
#include "vdp/addon_memories.h"

uint8_t Prg_Ram[0x80000];
uint32_t Prg_Ram_Bank_Offset;
uint8_t Word_Ram[0x40000];
uint8_t Word_Ram_1M[2][0x20000];
uint32_t Word_Ram_Mode;

VdpRegs32X Vdp_Regs_32X;
uint16_t Frame_Buffers_32X[2][0x10000];
uint16_t Palette_32X[256];
