// The Sega CD's part of the main 68000's map: its handler set, the fetch windows of PRG RAM
// and word RAM at every reset, and the connection of both to the console.
#include "segacd/segacd.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"

#include <utility>

namespace {

constexpr Main68kHandlerSet sega_cd_set()
{
    Main68kHandlerSet set = Common_Handler_Set();
    Fill_Read_Slots(set, 0, 0, Sega_Cd_Read_Bios_Prg_Ram, Sega_Cd_Read_Bios_Prg_Ram_Word);
    Fill_Read_Slots(set, 4, 4, Sega_Cd_Read_Word_Ram, Sega_Cd_Read_Word_Ram_Word);
    Fill_Read_Slots(set, 8, 8, Sega_Cd_Read_Ram_Cart_Size, Sega_Cd_Read_Ram_Cart_Size_Word);
    Fill_Read_Slots(set, 12, 12, Sega_Cd_Read_Ram_Cart_Data, Sega_Cd_Read_Ram_Cart_Data_Word);
    Fill_Read_Slots(set, 15, 15, Sega_Cd_Read_Ram_Cart_Control, Sega_Cd_Read_Ram_Cart_Control_Word);
    Fill_Read_Slots(set, 20, 20, Sega_Cd_Read_Io, Sega_Cd_Read_Io_Word);
    Fill_Write_Slots(set, 0, 0, Sega_Cd_Write_Bios_Prg_Ram, Sega_Cd_Write_Bios_Prg_Ram_Word);
    Fill_Write_Slots(set, 2, 2, Sega_Cd_Write_Word_Ram, Sega_Cd_Write_Word_Ram_Word);
    Fill_Write_Slots(set, 6, 6, Sega_Cd_Write_Ram_Cart_Data, Sega_Cd_Write_Ram_Cart_Data_Word);
    Fill_Write_Slots(set, 7, 7, Sega_Cd_Write_Ram_Cart_Control, Sega_Cd_Write_Ram_Cart_Control_Word);
    Fill_Write_Slots(set, 10, 10, Sega_Cd_Write_Io, Sega_Cd_Write_Io_Word);
    return set;
}

void select_sega_cd_map() { Active_Handler_Set = Handler_Set_Sega_Cd; }

// Entry 2 word RAM, entry 3 PRG RAM through the main CPU's bank, which a reset sets to 0.
int reset_sega_cd_fetch_windows(M68kFetchRegion* windows)
{
    Prg_Ram_Bank_Offset = 0;
    Update_Word_Ram_Windows();
    windows[1] = {0x020000, 0x03FFFF, 0};
    Update_Prg_Ram_Window();
    return 2;
}

}  // namespace

constinit const Main68kHandlerSet Handler_Set_Sega_Cd = sega_cd_set();

void Connect_Sega_Cd()
{
    Build_Cell_Arrange_Table();
    Main68k_Console_Maps[CONSOLE_SEGA_CD] = {select_sega_cd_map, reset_sega_cd_fetch_windows};
}
