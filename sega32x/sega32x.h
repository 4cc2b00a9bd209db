// The 32X: its start, reset and frames, the two SH2s, the system and video registers, the
// frame buffers and the PWM, and the main 68000's 32X windows.
#pragma once

#include <cstdint>

struct Main68kHandlerSet;

// ---- Memories ----
// Two 128 KB buffers; the first 256 words of each are its line table (word offsets).
extern uint16_t Frame_Buffers_32X[2][0x10000];
extern uint16_t Palette_32X[256];  // as written; bit 15 the priority bit

// ---- The connection to the console ----
// Once at application start: installs the 32X's map of the main 68000 (Handler_Set_32X) and
// shows the VDP its frame buffers and palette.
void Connect_32X();
extern const Main68kHandlerSet Handler_Set_32X;

// ---- The main 68000's 32X handlers (slots of Handler_Set_32X) ----
uint8_t Sega32x_Read_Vector_Rom(uint32_t address);  // read slots 8 and 9
uint16_t Sega32x_Read_Vector_Rom_Word(uint32_t address);
uint8_t Sega32x_Read_Frame_Buffer(uint32_t address);  // read slots 15 and 16
uint16_t Sega32x_Read_Frame_Buffer_Word(uint32_t address);
void Sega32x_Write_Frame_Buffer(uint32_t address, uint32_t data);  // write slots 7 and 8
void Sega32x_Write_Frame_Buffer_Word(uint32_t address, uint32_t data);
uint8_t Sega32x_Read_Io(uint32_t address);  // read slot 20
uint16_t Sega32x_Read_Io_Word(uint32_t address);
void Sega32x_Write_Io(uint32_t address, uint32_t data);  // write slot 10
void Sega32x_Write_Io_Word(uint32_t address, uint32_t data);
// What a read of the 32X registers would return, without popping the FIFO (the debugger).
uint8_t Sega32x_Peek_Io(uint32_t address);
uint16_t Sega32x_Peek_Io_Word(uint32_t address);

// The SH2s' 256 KB of SDRAM, big-endian as the SH2s see it.
extern uint8_t Sdram_32X[0x40000];

// The 32X ROM bank of the 0x900000-0x9FFFFF window.
extern uint32_t Rom_Bank_32X;

struct RomHeader;
// Starts the 32X game in Rom_Buffer; 1 started, 0 not.
int Start_32X(RomHeader* header);
// The hard reset of a running 32X game.
void Reset_32X_System();
// The "PWM State" setting: the PWM is mixed.
extern int Pwm_Enabled;
