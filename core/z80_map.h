// The Z80's address space on the Genesis: its RAM, the YM2612, the bank register, the VDP
// and PSG ports and the window into the main 68000's space.
//
// Init_Z80_System once at application start fills the Z80's page tables with these handlers;
// every console start and reset calls Reset_Z80_System. The frames run the Z80 through its own
// calls (z80/z80.h); the main 68000's Z80 area and the debugger reach the same map through the
// slot tables and Z80_Bus_*, which act as the Z80's own accesses would.
#pragma once

#include "z80/z80.h"

#include <array>
#include <cstdint>

// The 68000 address that Z80 address 0x8000 reaches (bits 15-23); 0xFF8000 after a reset.
extern uint32_t Z80_Bank_Base;

// The page handlers again by 4 KB slot (address bits 12-15): the main 68000's Z80 area and
// the debugger use them.
extern const std::array<Z80ReadByteHandler, 16> Z80_Read_Byte_Slots;
extern const std::array<Z80ReadWordHandler, 16> Z80_Read_Word_Slots;
extern const std::array<Z80WriteHandler, 16> Z80_Write_Byte_Slots;
extern const std::array<Z80WriteHandler, 16> Z80_Write_Word_Slots;

int Init_Z80_System();
void Reset_Z80_System();

// Accesses as the Z80 makes them, with their side effects.
uint8_t Z80_Bus_Read_Byte(uint32_t address);
uint16_t Z80_Bus_Read_Word(uint32_t address);
// The byte a Z80 read would give, without any effect of reading it (the debugger's view).
uint8_t Z80_Bus_Peek_Byte(uint32_t address);
void Z80_Bus_Write_Byte(uint32_t address, uint32_t data);
void Z80_Bus_Write_Word(uint32_t address, uint32_t data);
