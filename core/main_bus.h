// The main 68000's bus: the entry points that dispatch through the active handler set,
// the handler sets of the three consoles, the work RAM that the 68000 also reaches directly,
// and the main 68000's set-up and reset per console.
#pragma once

#include <cstdint>

// 64 KB of work RAM in host word order: the byte at 68000 offset x is element x ^ 1.
extern uint8_t Main_Ram[0x10000];

// Addresses are taken to their low 24 bits; data to 8 or 16 bits.
uint8_t Main_Bus_Read_Byte(uint32_t address);
uint16_t Main_Bus_Read_Word(uint32_t address);
void Main_Bus_Write_Byte(uint32_t address, uint32_t data);
// What a read would return, without its side effects (the debugger's reads).
uint8_t Main_Bus_Peek_Byte(uint32_t address);
uint16_t Main_Bus_Peek_Word(uint32_t address);
void Main_Bus_Write_Word(uint32_t address, uint32_t data);

// A handler decodes the whole 24-bit address it is given, whatever slot it sits in.
using MainReadByteHandler = uint8_t (*)(uint32_t address);
using MainReadWordHandler = uint16_t (*)(uint32_t address);
using MainWriteHandler = void (*)(uint32_t address, uint32_t data);

// Read slots of 512 KB (address bits 19-23), write slots of 1 MB (bits 20-23).
struct Main68kHandlerSet {
    MainReadByteHandler Read_Byte[32];
    MainReadWordHandler Read_Word[32];
    MainWriteHandler Write_Byte[16];
    MainWriteHandler Write_Word[16];
};
extern const Main68kHandlerSet Handler_Set_Genesis;
extern const Main68kHandlerSet Handler_Set_Sega_Cd;
extern const Main68kHandlerSet Handler_Set_32X;
// The set the entry points consult; bank switching rewrites single slots of it.
extern Main68kHandlerSet Active_Handler_Set;

enum : int { CONSOLE_GENESIS = 0, CONSOLE_32X = 1, CONSOLE_SEGA_CD = 2 };
// Copies the console's set into Active_Handler_Set (2 or more: Sega CD).
void Select_Main68k_Map(int console);
// Application start: the main 68000's context, region lists and jump table.
int Init_Main68k();
// Clears work RAM, rewrites the fetch regions, resets the 68000 and selects the map.
void Reset_Main68k_Console(int console);

// ---- The Genesis set's handlers (the Sega CD and 32X sets share several) ----
// ROM bank n (0-11) shows ROM offset n * 0x80000 + (address & 0x7FFFF) in whatever slot holds it.
template <int Bank> uint8_t Genesis_Read_Rom_Bank(uint32_t address);
template <int Bank> uint16_t Genesis_Read_Rom_Bank_Word(uint32_t address);
uint8_t Genesis_Read_Sram(uint32_t address);
uint16_t Genesis_Read_Sram_Word(uint32_t address);
void Genesis_Write_Sram(uint32_t address, uint32_t data);
void Genesis_Write_Sram_Word(uint32_t address, uint32_t data);
uint8_t Genesis_Read_Ram(uint32_t address);
uint16_t Genesis_Read_Ram_Word(uint32_t address);
void Genesis_Write_Ram(uint32_t address, uint32_t data);
void Genesis_Write_Ram_Word(uint32_t address, uint32_t data);
uint8_t Genesis_Read_Unmapped(uint32_t address);
uint16_t Genesis_Read_Unmapped_Word(uint32_t address);
void Genesis_Write_Ignore(uint32_t address, uint32_t data);
uint8_t Genesis_Read_Vdp(uint32_t address);
uint16_t Genesis_Read_Vdp_Word(uint32_t address);
void Genesis_Write_Vdp(uint32_t address, uint32_t data);
uint8_t Genesis_Peek_Vdp(uint32_t address);
uint16_t Genesis_Peek_Vdp_Word(uint32_t address);
void Genesis_Write_Vdp_Word(uint32_t address, uint32_t data);
// 0xA00000-0xAFFFFF: the Z80 area, the I/O registers, the Z80 bus request and reset, the
// SRAM control and the bank registers.
uint8_t Genesis_Read_Io(uint32_t address);
uint16_t Genesis_Read_Io_Word(uint32_t address);
void Genesis_Write_Io(uint32_t address, uint32_t data);
uint8_t Genesis_Peek_Io(uint32_t address);
uint16_t Genesis_Peek_Io_Word(uint32_t address);
void Genesis_Write_Io_Word(uint32_t address, uint32_t data);

// ---- I/O area state ----
// Bit 0 the Z80 is enabled (a setting), bit 1 it owns its bus, bit 2 it is held in reset;
// it runs only when the value is exactly Z80_STATE_RUNNING.
extern uint32_t Z80_State;
inline constexpr uint32_t Z80_STATE_ENABLED = 1;
inline constexpr uint32_t Z80_STATE_OWNS_BUS = 2;
inline constexpr uint32_t Z80_STATE_IN_RESET = 4;
inline constexpr uint32_t Z80_STATE_RUNNING = Z80_STATE_ENABLED | Z80_STATE_OWNS_BUS;
// The main 68000's cycle count at the last bus request (-1000 at every frame start) and
// whether the Z80 owned its bus then.
extern uint32_t Bus_Request_Cycle;
extern uint8_t Bus_Request_Was_Running;
// Inverted by every word read of 0xA11100, never reset.
extern uint8_t Bus_Read_Toggle;
uint8_t Version_Register();

// ---- The main 68000's region lists ----
struct M68kFetchRegion;
struct M68kDataRegion;
inline constexpr int MAIN68K_FETCH_REGION_ROOM = 7;
// Rewritten at every reset per console; the Sega CD and 32X window code rewrite single entries.
extern M68kFetchRegion Main68k_Fetch_Region_List[MAIN68K_FETCH_REGION_ROOM];
extern M68kDataRegion Main68k_Read_Byte_Region_List[4];
extern M68kDataRegion Main68k_Read_Word_Region_List[4];
extern M68kDataRegion Main68k_Write_Byte_Region_List[3];
extern M68kDataRegion Main68k_Write_Word_Region_List[3];
