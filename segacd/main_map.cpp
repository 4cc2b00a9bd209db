// The Sega CD's part of the main 68000's map: its handler set, the fetch windows of PRG RAM
// and word RAM at every reset, what a VDP DMA reads, and the connection of all three to the
// console.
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

// Count words from host-word-order memory, the offset wrapping with the mask; at(offset)
// gives the memory offset of the word the transfer offset reaches.
template <class At>
void read_words(const uint8_t* memory, uint32_t offset, uint32_t wrap, uint16_t* words, uint32_t count, At at)
{
    for (uint32_t i = 0; i < count; ++i, offset = (offset + 2) & wrap) words[i] = Read_Host_Word(memory, at(offset));
}
uint32_t straight(uint32_t offset) { return offset; }
uint32_t through_cell_image(uint32_t offset) { return static_cast<uint32_t>(Cell_Arrange_Table[offset >> 1]) * 2; }

}  // namespace

constinit const Main68kHandlerSet Handler_Set_Sega_Cd = sega_cd_set();

bool Sega_Cd_Read_Dma_Source(uint32_t address, uint16_t* words, uint32_t count)
{
    if (address < Rom_Size || address >= 0x240000) return Genesis_Read_Dma_Source(address, words, count);
    count = count < 0xFFFF ? count : 0xFFFF;
    if (address < 0x40000) {
        read_words(Prg_Ram, ((address & 0x1FFFE) + Prg_Ram_Bank_Offset) & 0x7FFFE, 0x7FFFE, words, count, straight);
        return true;
    }
    // Word RAM is read one word behind the source address.
    switch (Word_Ram_Mode & 3) {
        case 0: read_words(Word_Ram, (address - 2) & 0x3FFFE, 0x3FFFE, words, count, straight); return true;
        case 1: return false;
        default: {
            const uint8_t* bank = Word_Ram_1M[(Word_Ram_Mode & 3) - 2];
            read_words(bank, (address - 2) & 0x1FFFE, 0x1FFFE, words, count,
                       address < 0x220000 ? straight : through_cell_image);
            return true;
        }
    }
}

void Connect_Sega_Cd_Map()
{
    Main68k_Console_Maps[CONSOLE_SEGA_CD] = {select_sega_cd_map, reset_sega_cd_fetch_windows, Sega_Cd_Read_Dma_Source};
    Add_Main68k_Peek_Form({Sega_Cd_Read_Io, Sega_Cd_Peek_Io, Sega_Cd_Read_Io_Word, Sega_Cd_Peek_Io_Word});
}
