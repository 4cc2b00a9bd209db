// The main 68000's bus below its work-RAM fast path: the handler sets of the three consoles,
// the active set with its entry points, and the Genesis handlers of ROM, SRAM, work RAM,
// unmapped space and the VDP ports.
#include "core/main_bus.h"

#include "core/cartridge.h"
#include "core/core.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <utility>

namespace {

// Host word order: a word is stored as one host 16-bit value, so its high (even) byte sits at
// offset | 1. A word access at an odd address takes the word that holds that byte, so it never
// reads past the end of its block.
inline uint16_t host_word(const uint8_t* memory, uint32_t offset) { return Read_Host_Word(memory, offset & ~1u); }
inline void store_host_word(uint8_t* memory, uint32_t offset, uint32_t data)
{
    Write_Host_Word(memory, offset & ~1u, data);
}

bool inside_sram_window(uint32_t address) { return (Sram_Enabled & 1) && address >= Sram_Start && address <= Sram_End; }
// Sram is 64 KB and the window never longer, so the mask only guards a window set from outside.
inline uint32_t sram_offset(uint32_t address) { return (address - Sram_Start) & 0xFFFF; }

}  // namespace

// Only read slot 4 holds the window's reads: a window placed elsewhere is written but reads ROM.
uint8_t Genesis_Read_Sram(uint32_t address)
{
    if (!inside_sram_window(address)) return Genesis_Read_Rom_Bank<4>(address);
    return Sram_Read_Off ? 0 : Sram[sram_offset(address)];
}
uint16_t Genesis_Read_Sram_Word(uint32_t address)
{
    if (!inside_sram_window(address)) return Genesis_Read_Rom_Bank_Word<4>(address);
    if (Sram_Read_Off) return 0;
    const uint32_t offset = sram_offset(address) & ~1u;
    return static_cast<uint16_t>(Sram[offset] << 8 | Sram[offset + 1]);
}
void Genesis_Write_Sram(uint32_t address, uint32_t data)
{
    if (!inside_sram_window(address) || !(Sram_Writable & 1)) return;
    const uint32_t offset = sram_offset(address);
    Sram[offset] = static_cast<uint8_t>(data);
    Sram_Written_End = std::max(Sram_Written_End, offset + 1);
}
void Genesis_Write_Sram_Word(uint32_t address, uint32_t data)
{
    if (!inside_sram_window(address) || !(Sram_Writable & 1)) return;
    const uint32_t offset = sram_offset(address) & ~1u;
    Sram[offset] = static_cast<uint8_t>(data >> 8);
    Sram[offset + 1] = static_cast<uint8_t>(data);
    Sram_Written_End = std::max(Sram_Written_End, offset + 2);
}

uint8_t Genesis_Read_Ram(uint32_t address) { return Main_Ram[(address & 0xFFFF) ^ 1]; }
uint16_t Genesis_Read_Ram_Word(uint32_t address) { return host_word(Main_Ram, address & 0xFFFF); }
void Genesis_Write_Ram(uint32_t address, uint32_t data)
{
    Main_Ram[(address & 0xFFFF) ^ 1] = static_cast<uint8_t>(data);
}
void Genesis_Write_Ram_Word(uint32_t address, uint32_t data) { store_host_word(Main_Ram, address & 0xFFFF, data); }

uint8_t Genesis_Read_Unmapped(uint32_t) { return 0; }
uint16_t Genesis_Read_Unmapped_Word(uint32_t) { return 0; }
void Genesis_Write_Ignore(uint32_t, uint32_t) {}

// The VDP has no mirrors here: only the listed addresses do anything.
uint8_t Genesis_Read_Vdp(uint32_t address)
{
    if (address >= 0xC00004 && address <= 0xC00007) {
        const uint16_t status = Vdp_Read_Status();
        return static_cast<uint8_t>(address & 1 ? status : status >> 8);
    }
    if (address == 0xC00008) return Vdp_Read_V_Counter();
    if (address == 0xC00009) return Vdp_Read_H_Counter();
    return 0;
}
uint16_t Genesis_Read_Vdp_Word(uint32_t address)
{
    if (address >= 0xC00000 && address <= 0xC00003) return Vdp_Read_Data();
    if (address >= 0xC00004 && address <= 0xC00007) return Vdp_Read_Status();
    if (address == 0xC00008 || address == 0xC00009) {
        const uint8_t v = Vdp_Read_V_Counter();
        const uint8_t h = Vdp_Read_H_Counter();
        return static_cast<uint16_t>(v << 8 | h);
    }
    return 0;
}
// The status without clearing its bits; the data port without moving its address (0).
uint8_t Genesis_Peek_Vdp(uint32_t address)
{
    if (address >= 0xC00004 && address <= 0xC00007) {
        const uint16_t status = Vdp_Peek_Status();
        return static_cast<uint8_t>(address & 1 ? status : status >> 8);
    }
    return Genesis_Read_Vdp(address);
}
uint16_t Genesis_Peek_Vdp_Word(uint32_t address)
{
    if (address >= 0xC00000 && address <= 0xC00003) return 0;
    if (address >= 0xC00004 && address <= 0xC00007) return Vdp_Peek_Status();
    return Genesis_Read_Vdp_Word(address);
}
void Genesis_Write_Vdp(uint32_t address, uint32_t data)
{
    if (address >= 0xC00000 && address <= 0xC00003)
        Vdp_Write_Data_Byte(data & 0xFF);
    else if (address == 0xC00011)
        Psg_Write_Port(data & 0xFF);
}
void Genesis_Write_Vdp_Word(uint32_t address, uint32_t data)
{
    if (address >= 0xC00000 && address <= 0xC00003)
        Vdp_Write_Data_Word(data & 0xFFFF);
    else if (address >= 0xC00004 && address <= 0xC00007)
        Vdp_Write_Control(data & 0xFFFF);
}

namespace {

constexpr Main68kHandlerSet genesis_set()
{
    Main68kHandlerSet set = Common_Handler_Set();
    constexpr int rom_slots[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Place_Rom_Banks(set, rom_slots, std::make_index_sequence<12>{});
    Fill_Read_Slots(set, 4, 4, Genesis_Read_Sram, Genesis_Read_Sram_Word);
    Fill_Read_Slots(set, 20, 20, Genesis_Read_Io, Genesis_Read_Io_Word);
    Fill_Write_Slots(set, 0, 9, Genesis_Write_Sram, Genesis_Write_Sram_Word);
    Fill_Write_Slots(set, 10, 10, Genesis_Write_Io, Genesis_Write_Io_Word);
    return set;
}

}  // namespace

constinit const Main68kHandlerSet Handler_Set_Genesis = genesis_set();

namespace {

// The VDP ports and the I/O area, and room for one form of each add-on.
constexpr int PEEK_FORM_ROOM = 4;
Main68kPeekForm Peek_Forms[PEEK_FORM_ROOM] = {
    {Genesis_Read_Vdp, Genesis_Peek_Vdp, Genesis_Read_Vdp_Word, Genesis_Peek_Vdp_Word},
    {Genesis_Read_Io, Genesis_Peek_Io, Genesis_Read_Io_Word, Genesis_Peek_Io_Word},
};
int Peek_Form_Count = 2;

}  // namespace

void Add_Main68k_Peek_Form(const Main68kPeekForm& form)
{
    for (int i = 0; i < Peek_Form_Count; ++i)
        if (Peek_Forms[i].Read_Byte == form.Read_Byte && Peek_Forms[i].Read_Word == form.Read_Word) return;
    if (Peek_Form_Count < PEEK_FORM_ROOM) Peek_Forms[Peek_Form_Count++] = form;
}

uint8_t Main_Bus_Peek_Byte(uint32_t address)
{
    address &= 0xFFFFFF;
    const MainReadByteHandler handler = Active_Handler_Set.Read_Byte[address >> 19];
    for (int i = 0; i < Peek_Form_Count; ++i)
        if (handler == Peek_Forms[i].Read_Byte) return Peek_Forms[i].Peek_Byte(address);
    return handler(address);
}
uint16_t Main_Bus_Peek_Word(uint32_t address)
{
    address &= 0xFFFFFF;
    const MainReadWordHandler handler = Active_Handler_Set.Read_Word[address >> 19];
    for (int i = 0; i < Peek_Form_Count; ++i)
        if (handler == Peek_Forms[i].Read_Word) return Peek_Forms[i].Peek_Word(address);
    return handler(address);
}

void Select_Main68k_Map(int console)
{
    const int map = console == CONSOLE_32X       ? CONSOLE_32X
                    : console >= CONSOLE_SEGA_CD ? CONSOLE_SEGA_CD
                                                 : CONSOLE_GENESIS;
    Main68k_Console_Maps[map].Select();
    Vdp_Hooks.Read_Dma_Source = Main68k_Console_Maps[map].Read_Dma_Source;
}

bool Genesis_Read_Dma_Source(uint32_t address, uint16_t* words, uint32_t count)
{
    count = count < 0xFFFF ? count : 0xFFFF;
    if (address < Rom_Size) {
        // The ROM does not wrap: the start is at most 0x3FFFFE and a transfer at most 0xFFFF
        // words, so it stays inside Rom_Buffer.
        uint32_t offset = address & 0x3FFFFE;
        for (uint32_t i = 0; i < count; ++i, offset += 2) words[i] = Read_Host_Word(Rom_Buffer, offset);
        return true;
    }
    uint32_t offset = address & 0xFFFE;
    for (uint32_t i = 0; i < count; ++i, offset = (offset + 2) & 0xFFFE) words[i] = Read_Host_Word(Main_Ram, offset);
    return true;
}
static_assert(0x3FFFFE + 2 * 0xFFFF < ROM_BUFFER_SIZE, "a ROM transfer must stay inside Rom_Buffer");
