// The main 68000's bus: the entry points that dispatch through the active handler set,
// and the work RAM that the 68000 also reaches directly.
#pragma once

#include <cstdint>

// 64 KB of work RAM in host word order: the byte at 68000 offset x is element x ^ 1.
extern uint8_t Main_Ram[0x10000];

// Addresses are taken to their low 24 bits; data to 8 or 16 bits.
uint8_t Main_Bus_Read_Byte(uint32_t address);
uint16_t Main_Bus_Read_Word(uint32_t address);
void Main_Bus_Write_Byte(uint32_t address, uint32_t data);
void Main_Bus_Write_Word(uint32_t address, uint32_t data);
