// The main 68000's map on the console: the Genesis handler set and its handlers, the maps the
// add-ons bring, and the main 68000's set-up and reset per console. The bus itself (the
// handler-set type, the active set, its entry points and the work RAM) is the 68000's own
// (m68k/m68k.h); the console fills it.
//
// Init_Main68k once at application start; the add-ons put their maps into
// Main68k_Console_Maps when they connect; every console start and reset calls
// Reset_Main68k_Console with its console, which resets the 68000 and selects the map (its
// handler set and the VDP's DMA source); bank switching then rewrites single slots of
// Active_Handler_Set. The handlers run inside the 68000's bus callbacks.
#pragma once

#include "core/cartridge.h"
#include "m68k/m68k.h"

#include <cstddef>
#include <cstdint>
#include <utility>

// What a read would return, without its side effects (the debugger's reads): a handler whose
// read has an effect is read through its peek form. The console's own (the VDP ports, the I/O
// area) are known from the start; an add-on adds its own when it connects.
uint8_t Main_Bus_Peek_Byte(uint32_t address);
uint16_t Main_Bus_Peek_Word(uint32_t address);
struct Main68kPeekForm {
    MainReadByteHandler Read_Byte;
    MainReadByteHandler Peek_Byte;
    MainReadWordHandler Read_Word;
    MainReadWordHandler Peek_Word;
};
void Add_Main68k_Peek_Form(const Main68kPeekForm& form);

extern const Main68kHandlerSet Handler_Set_Genesis;

struct M68kFetchRegion;
enum : int { CONSOLE_GENESIS = 0, CONSOLE_32X = 1, CONSOLE_SEGA_CD = 2 };
// What a console brings to the main 68000's map. Select copies its handler set into
// Active_Handler_Set; Reset_Fetch_Windows resets the console's own windows, places their
// fetch regions from the entry it is given (entry 2 of Main68k_Fetch_Region_List) on and
// returns how many it placed (at most 2). The Genesis map is the core's own; the add-ons install theirs
// when they connect (Connect_Sega_Cd, Connect_32X), and until then their console runs the
// Genesis map.
struct Main68kConsoleMap {
    void (*Select)();
    int (*Reset_Fetch_Windows)(M68kFetchRegion* list);
    // What a VDP DMA from 68000 memory reads on this console (Vdp_Hooks.Read_Dma_Source).
    bool (*Read_Dma_Source)(uint32_t address, uint16_t* words, uint32_t count);
};
// The Genesis's DMA source: the cartridge below Rom_Size, work RAM everywhere else. At most
// 0xFFFF words, as a transfer's length register holds.
bool Genesis_Read_Dma_Source(uint32_t address, uint16_t* words, uint32_t count);
// By CONSOLE_GENESIS, CONSOLE_32X, CONSOLE_SEGA_CD.
extern Main68kConsoleMap Main68k_Console_Maps[3];
// Selects the console's map: 1 the 32X, 2 or more the Sega CD, anything else the Genesis.
void Select_Main68k_Map(int console);
// Application start: the main 68000's context, region lists and jump table, and its
// connection to the VDP (interrupt line, acknowledge, line position, DMA cycles).
int Init_Main68k();
// Clears work RAM, rewrites the fetch regions, resets the 68000 and selects the map.
void Reset_Main68k_Console(int console);
// An empty routine: the main 68000's reset callback, so that RESET resets nothing else.
void Do_Nothing();
// M68k_Staging_Context zeroed, its three modes' region lists pointed at these and its reset
// callback at Do_Nothing: what either 68000's Set_Context takes at application start.
void Stage_M68k_Context(M68kFetchRegion* fetch, M68kDataRegion* read_byte, M68kDataRegion* read_word,
                        M68kDataRegion* write_byte, M68kDataRegion* write_word);

// The 68000 word at an even offset of a memory kept in host word order.
inline uint16_t Read_Host_Word(const uint8_t* memory, uint32_t offset)
{
    return static_cast<uint16_t>(memory[offset] | memory[offset + 1] << 8);
}
inline void Write_Host_Word(uint8_t* memory, uint32_t offset, uint32_t word)
{
    memory[offset] = static_cast<uint8_t>(word);
    memory[offset + 1] = static_cast<uint8_t>(word >> 8);
}

// ---- The Genesis set's handlers (the Sega CD and 32X sets share several) ----
// ROM bank n (0-11) shows ROM offset n * 0x80000 + (address & 0x7FFFF) in whatever slot holds it.
template <int Bank> uint8_t Genesis_Read_Rom_Bank(uint32_t address)
{
    static_assert(Bank >= 0 && Bank < 12);
    return Rom_Buffer[(Bank * 0x80000 + (address & 0x7FFFF)) ^ 1];
}
// A word at an odd address is the word that holds that byte, so it never reads past the image.
template <int Bank> uint16_t Genesis_Read_Rom_Bank_Word(uint32_t address)
{
    static_assert(Bank >= 0 && Bank < 12);
    return Read_Host_Word(Rom_Buffer, (Bank * 0x80000 + (address & 0x7FFFF)) & ~1u);
}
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

// ---- Building a console's handler set ----
constexpr void Fill_Read_Slots(Main68kHandlerSet& set, int first, int last, MainReadByteHandler byte,
                               MainReadWordHandler word)
{
    for (int slot = first; slot <= last; ++slot) {
        set.Read_Byte[slot] = byte;
        set.Read_Word[slot] = word;
    }
}
constexpr void Fill_Write_Slots(Main68kHandlerSet& set, int first, int last, MainWriteHandler byte,
                                MainWriteHandler word)
{
    for (int slot = first; slot <= last; ++slot) {
        set.Write_Byte[slot] = byte;
        set.Write_Word[slot] = word;
    }
}
// ROM bank i into read slot slots[i], for the banks 0 .. count - 1.
template <size_t... Banks> constexpr void Place_Rom_Banks(Main68kHandlerSet& set, const int (&slots)[sizeof...(Banks)],
                                                          std::index_sequence<Banks...>)
{
    ((set.Read_Byte[slots[Banks]] = Genesis_Read_Rom_Bank<Banks>,
      set.Read_Word[slots[Banks]] = Genesis_Read_Rom_Bank_Word<Banks>),
     ...);
}
// Every slot reads 0 and ignores writes, with the VDP and work RAM where every console has them.
constexpr Main68kHandlerSet Common_Handler_Set()
{
    Main68kHandlerSet set{};
    Fill_Read_Slots(set, 0, 31, Genesis_Read_Unmapped, Genesis_Read_Unmapped_Word);
    Fill_Write_Slots(set, 0, 15, Genesis_Write_Ignore, Genesis_Write_Ignore);
    Fill_Read_Slots(set, 24, 24, Genesis_Read_Vdp, Genesis_Read_Vdp_Word);
    Fill_Read_Slots(set, 28, 31, Genesis_Read_Ram, Genesis_Read_Ram_Word);
    Fill_Write_Slots(set, 12, 12, Genesis_Write_Vdp, Genesis_Write_Vdp_Word);
    Fill_Write_Slots(set, 14, 15, Genesis_Write_Ram, Genesis_Write_Ram_Word);
    return set;
}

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
// Reads of 0xA11100 still show the Z80 running for this many cycles after a request (the
// Sega CD's set: 32).
inline constexpr uint32_t BUS_REQUEST_WINDOW_CYCLES = 16;
// 0xA11100 as a byte, and as a word with the toggle in its low byte (a peek leaves the toggle).
uint8_t Bus_Request_Status(uint32_t window_cycles);
uint16_t Bus_Request_Word(uint32_t window_cycles, bool peek);
uint8_t Version_Register();

// ---- The main 68000's region lists ----
struct M68kDataRegion;
inline constexpr int MAIN68K_FETCH_REGION_ROOM = 7;
// Rewritten at every reset per console; the Sega CD and 32X window code rewrite single entries.
extern M68kFetchRegion Main68k_Fetch_Region_List[MAIN68K_FETCH_REGION_ROOM];
extern M68kDataRegion Main68k_Read_Byte_Region_List[4];
extern M68kDataRegion Main68k_Read_Word_Region_List[4];
extern M68kDataRegion Main68k_Write_Byte_Region_List[3];
extern M68kDataRegion Main68k_Write_Word_Region_List[3];
