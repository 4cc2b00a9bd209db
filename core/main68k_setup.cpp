// The main 68000's host-side set-up: its region lists, the context it starts from, and its
// reset for each console with the fetch regions of that console's memory.
#include "core/main_bus.h"

#include "core/cartridge.h"
#include "core/core.h"
#include "m68k/m68k.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t REGION_LIST_END = 0xFFFFFFFF;

uintptr_t offset_of(const uint8_t* memory, uint32_t low)
{
    return reinterpret_cast<uintptr_t>(memory) - low;  // wraps: host address of a is a + Offset
}

M68kFetchRegion ram_region(uint32_t low, uint32_t high) { return {low, high, offset_of(Main_Ram, low)}; }

M68kDataRegion bus_region(uint32_t low, uint32_t high, uintptr_t handler) { return {low, high, handler, 0}; }

template <class Handler> uintptr_t handler_address(Handler handler) { return reinterpret_cast<uintptr_t>(handler); }

void select_genesis_map() { Active_Handler_Set = Handler_Set_Genesis; }

void raise_main68k_interrupt(int level) { Main68k_Raise_Interrupt(level, -1); }
uint32_t main68k_line_cycles() { return Main68k_Read_Cycle_Count() - (Main68k_Line_Target - Main68k_Cycles_Per_Line); }
uint32_t main68k_cycles_per_line() { return Main68k_Cycles_Per_Line; }

// The VDP drives the 68000's interrupt line, answers its acknowledge, reads its place in the
// line and takes the cycles of a DMA from its memory.
void connect_vdp()
{
    Vdp_Hooks.Raise_Main68k_Interrupt = raise_main68k_interrupt;
    Vdp_Hooks.Clear_Main68k_Interrupt = Main68k_Clear_Interrupt;
    Vdp_Hooks.Main68k_Line_Cycles = main68k_line_cycles;
    Vdp_Hooks.Main68k_Cycles_Per_Line = main68k_cycles_per_line;
    Vdp_Hooks.Consume_Main68k_Cycles = Main68k_Consume_Cycles;
    Main68k_Interrupt_Acknowledge = Vdp_Acknowledge_Interrupt;
}
int no_fetch_windows(M68kFetchRegion*) { return 0; }

}  // namespace

Main68kConsoleMap Main68k_Console_Maps[3] = {
    {select_genesis_map, no_fetch_windows, Genesis_Read_Dma_Source},
    {select_genesis_map, no_fetch_windows, Genesis_Read_Dma_Source},
    {select_genesis_map, no_fetch_windows, Genesis_Read_Dma_Source},
};

void Do_Nothing() {}

void Stage_M68k_Context(M68kFetchRegion* fetch, M68kDataRegion* read_byte, M68kDataRegion* read_word,
                        M68kDataRegion* write_byte, M68kDataRegion* write_word)
{
    M68kContext& staging = M68k_Staging_Context;
    std::memset(&staging, 0, M68k_Public_Context_Size);
    staging.Fetch_Regions = staging.Supervisor_Fetch_Regions = staging.User_Fetch_Regions = fetch;
    staging.Read_Byte_Regions = staging.Supervisor_Read_Byte_Regions = staging.User_Read_Byte_Regions = read_byte;
    staging.Read_Word_Regions = staging.Supervisor_Read_Word_Regions = staging.User_Read_Word_Regions = read_word;
    staging.Write_Byte_Regions = staging.Supervisor_Write_Byte_Regions = staging.User_Write_Byte_Regions = write_byte;
    staging.Write_Word_Regions = staging.Supervisor_Write_Word_Regions = staging.User_Write_Word_Regions = write_word;
    staging.Reset_Callback = Do_Nothing;
}

M68kFetchRegion Main68k_Fetch_Region_List[MAIN68K_FETCH_REGION_ROOM] = {
    {0x000000, 0x3FFFFF, 0},  // the ROM: the first reset points it at Rom_Buffer
    {REGION_LIST_END, 0, 0},
};

// Nothing consults these lists (data access follows fixed rules); the context carries them.
M68kDataRegion Main68k_Read_Byte_Region_List[4];
M68kDataRegion Main68k_Read_Word_Region_List[4];
M68kDataRegion Main68k_Write_Byte_Region_List[3];
M68kDataRegion Main68k_Write_Word_Region_List[3];

namespace {

void fill_data_region_lists()
{
    const uintptr_t ram = offset_of(Main_Ram, 0);
    const M68kDataRegion end = {REGION_LIST_END, 0, 0, 0};
    const M68kDataRegion rom = {0x000000, 0x3FFFFF, 0, 0};
    const M68kDataRegion work_ram = {0xFF0000, 0xFFFFFF, 0, ram};
    Main68k_Read_Byte_Region_List[0] = rom;
    Main68k_Read_Byte_Region_List[1] = work_ram;
    Main68k_Read_Byte_Region_List[2] = bus_region(0x400000, 0xFEFFFF, handler_address(Main_Bus_Read_Byte));
    Main68k_Read_Byte_Region_List[3] = end;
    Main68k_Read_Word_Region_List[0] = rom;
    Main68k_Read_Word_Region_List[1] = work_ram;
    Main68k_Read_Word_Region_List[2] = bus_region(0x400000, 0xFEFFFF, handler_address(Main_Bus_Read_Word));
    Main68k_Read_Word_Region_List[3] = end;
    Main68k_Write_Byte_Region_List[0] = work_ram;
    Main68k_Write_Byte_Region_List[1] = bus_region(0x000000, 0xFEFFFF, handler_address(Main_Bus_Write_Byte));
    Main68k_Write_Byte_Region_List[2] = end;
    Main68k_Write_Word_Region_List[0] = work_ram;
    Main68k_Write_Word_Region_List[1] = bus_region(0x000000, 0xFEFFFF, handler_address(Main_Bus_Write_Word));
    Main68k_Write_Word_Region_List[2] = end;
}

}  // namespace

int Init_Main68k()
{
    connect_vdp();
    fill_data_region_lists();
    Main68k_Fetch_Region_List[1] = ram_region(0xFF0000, 0xFFFFFF);
    Main68k_Fetch_Region_List[2] = ram_region(0xF00000, 0xF0FFFF);
    Main68k_Fetch_Region_List[3] = ram_region(0xEF0000, 0xEFFFFF);
    Main68k_Fetch_Region_List[4] = {REGION_LIST_END, 0, 0};
    Main68k_Fetch_Region_List[0].Offset = offset_of(Rom_Buffer, 0);

    Stage_M68k_Context(Main68k_Fetch_Region_List, Main68k_Read_Byte_Region_List, Main68k_Read_Word_Region_List,
                       Main68k_Write_Byte_Region_List, Main68k_Write_Word_Region_List);
    Main68k_Set_Context(&M68k_Staging_Context);
    Main68k_Build_Jump_Table();
    return 1;
}

void Reset_Main68k_Console(int console)
{
    std::memset(Main_Ram, 0, sizeof Main_Ram);
    // Only the loaded bytes are fetchable; an empty image leaves an entry that holds no address.
    const uint32_t rom_size = Rom_Size < ROM_BUFFER_SIZE ? Rom_Size : ROM_BUFFER_SIZE;
    M68kFetchRegion* list = Main68k_Fetch_Region_List;
    list[0] = rom_size ? M68kFetchRegion{0, rom_size - 1, offset_of(Rom_Buffer, 0)} : M68kFetchRegion{1, 0, 0};
    list[1] = ram_region(0xFF0000, 0xFFFFFF);
    // The console's own windows sit between work RAM and its two fetchable mirrors; only the
    // code 2 itself resets the Sega CD's (the map selection takes any code from 2 up).
    const int map = console == CONSOLE_32X || console == CONSOLE_SEGA_CD ? console : CONSOLE_GENESIS;
    const int windows = Main68k_Console_Maps[map].Reset_Fetch_Windows(list + 2);
    const int next = 2 + std::clamp(windows, 0, MAIN68K_FETCH_REGION_ROOM - 5);
    list[next] = ram_region(0xF00000, 0xF0FFFF);
    list[next + 1] = ram_region(0xEF0000, 0xEFFFFF);
    list[next + 2] = {REGION_LIST_END, 0, 0};
    Main68k_Reset();
    Select_Main68k_Map(console);
}
