// The 32X's part of the main 68000's map, and its connection to the console and the VDP.
#include "sega32x/sega32x.h"

#include "core/main_bus.h"
#include "vdp/vdp.h"

#include <utility>

namespace {

constexpr Main68kHandlerSet sega_32x_set()
{
    Main68kHandlerSet set = Common_Handler_Set();
    constexpr int low_rom_slots[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    Place_Rom_Banks(set, low_rom_slots, std::make_index_sequence<8>{});
    Fill_Read_Slots(set, 4, 4, Genesis_Read_Sram, Genesis_Read_Sram_Word);
    constexpr int banked_rom_slots[3] = {17, 18, 19};
    Place_Rom_Banks(set, banked_rom_slots, std::make_index_sequence<3>{});
    Fill_Read_Slots(set, 8, 9, Sega32x_Read_Vector_Rom, Sega32x_Read_Vector_Rom_Word);
    Fill_Read_Slots(set, 15, 16, Sega32x_Read_Frame_Buffer, Sega32x_Read_Frame_Buffer_Word);
    Fill_Read_Slots(set, 20, 20, Sega32x_Read_Io, Sega32x_Read_Io_Word);
    Fill_Write_Slots(set, 2, 2, Genesis_Write_Sram, Genesis_Write_Sram_Word);
    Fill_Write_Slots(set, 7, 8, Sega32x_Write_Frame_Buffer, Sega32x_Write_Frame_Buffer_Word);
    Fill_Write_Slots(set, 10, 10, Sega32x_Write_Io, Sega32x_Write_Io_Word);
    return set;
}

void select_32x_map()
{
    Active_Handler_Set = Handler_Set_32X;
    // The frame-buffer copies kept in these slots of the 32X set stay unreachable until the
    // 32X maps them.
    Active_Handler_Set.Read_Byte[15] = Handler_Set_32X.Read_Byte[12];
    Active_Handler_Set.Read_Word[15] = Handler_Set_32X.Read_Word[12];
    Active_Handler_Set.Write_Byte[9] = Handler_Set_32X.Write_Byte[6];
    Active_Handler_Set.Write_Word[9] = Handler_Set_32X.Write_Word[6];
}

// The 32X's windows are handler slots only; a reset puts its ROM bank back to 0.
int reset_32x_fetch_windows(M68kFetchRegion*)
{
    Rom_Bank_32X = 0;
    return 0;
}

}  // namespace

constinit const Main68kHandlerSet Handler_Set_32X = sega_32x_set();

void Connect_32X()
{
    Main68k_Console_Maps[CONSOLE_32X] = {select_32x_map, reset_32x_fetch_windows, Genesis_Read_Dma_Source};
    Add_Main68k_Peek_Form({Sega32x_Read_Io, Sega32x_Peek_Io, Sega32x_Read_Io_Word, Sega32x_Peek_Io_Word});
    Vdp_32X_Memories = {Frame_Buffers_32X, Palette_32X};
}
