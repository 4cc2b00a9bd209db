// The main 68000's bus below its work-RAM fast path: the handler sets of the three consoles,
// the active set with its entry points, and the Genesis handlers of ROM, SRAM, work RAM,
// unmapped space and the VDP ports.
#include "core/main_bus.h"

#include "core/core.h"
#include "media/media.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <utility>

uint8_t Main_Ram[0x10000];

namespace {

// Host word order: a word is stored as one host 16-bit value, so its high (even) byte sits at
// offset | 1. A word access at an odd address takes the word that holds that byte, so it never
// reads past the end of its block.
inline uint16_t host_word(const uint8_t* memory, uint32_t offset)
{
    offset &= ~1u;
    return static_cast<uint16_t>(memory[offset] | memory[offset + 1] << 8);
}
inline void store_host_word(uint8_t* memory, uint32_t offset, uint32_t data)
{
    offset &= ~1u;
    memory[offset] = static_cast<uint8_t>(data);
    memory[offset + 1] = static_cast<uint8_t>(data >> 8);
}

bool inside_sram_window(uint32_t address) { return (Sram_Enabled & 1) && address >= Sram_Start && address <= Sram_End; }
// Sram is 64 KB and the window never longer, so the mask only guards a window set from outside.
inline uint32_t sram_offset(uint32_t address) { return (address - Sram_Start) & 0xFFFF; }

}  // namespace

template <int Bank> uint8_t Genesis_Read_Rom_Bank(uint32_t address)
{
    static_assert(Bank >= 0 && Bank < 12);
    return Rom_Buffer[(Bank * 0x80000 + (address & 0x7FFFF)) ^ 1];
}
template <int Bank> uint16_t Genesis_Read_Rom_Bank_Word(uint32_t address)
{
    static_assert(Bank >= 0 && Bank < 12);
    return host_word(Rom_Buffer, Bank * 0x80000 + (address & 0x7FFFF));
}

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
    if (inside_sram_window(address) && (Sram_Writable & 1)) Sram[sram_offset(address)] = static_cast<uint8_t>(data);
}
void Genesis_Write_Sram_Word(uint32_t address, uint32_t data)
{
    if (!inside_sram_window(address) || !(Sram_Writable & 1)) return;
    const uint32_t offset = sram_offset(address) & ~1u;
    Sram[offset] = static_cast<uint8_t>(data >> 8);
    Sram[offset + 1] = static_cast<uint8_t>(data);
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

template <size_t... Banks> constexpr void place_rom_banks(Main68kHandlerSet& set, const int (&slots)[sizeof...(Banks)],
                                                          std::index_sequence<Banks...>)
{
    ((set.Read_Byte[slots[Banks]] = Genesis_Read_Rom_Bank<Banks>,
      set.Read_Word[slots[Banks]] = Genesis_Read_Rom_Bank_Word<Banks>),
     ...);
}

constexpr void fill_reads(Main68kHandlerSet& set, int first, int last, MainReadByteHandler byte,
                          MainReadWordHandler word)
{
    for (int slot = first; slot <= last; ++slot) {
        set.Read_Byte[slot] = byte;
        set.Read_Word[slot] = word;
    }
}
constexpr void fill_writes(Main68kHandlerSet& set, int first, int last, MainWriteHandler byte, MainWriteHandler word)
{
    for (int slot = first; slot <= last; ++slot) {
        set.Write_Byte[slot] = byte;
        set.Write_Word[slot] = word;
    }
}

// Every slot reads 0 and ignores writes, with the VDP and work RAM where every console has them.
constexpr Main68kHandlerSet common_set()
{
    Main68kHandlerSet set{};
    fill_reads(set, 0, 31, Genesis_Read_Unmapped, Genesis_Read_Unmapped_Word);
    fill_writes(set, 0, 15, Genesis_Write_Ignore, Genesis_Write_Ignore);
    fill_reads(set, 24, 24, Genesis_Read_Vdp, Genesis_Read_Vdp_Word);
    fill_reads(set, 28, 31, Genesis_Read_Ram, Genesis_Read_Ram_Word);
    fill_writes(set, 12, 12, Genesis_Write_Vdp, Genesis_Write_Vdp_Word);
    fill_writes(set, 14, 15, Genesis_Write_Ram, Genesis_Write_Ram_Word);
    return set;
}

constexpr Main68kHandlerSet genesis_set()
{
    Main68kHandlerSet set = common_set();
    constexpr int rom_slots[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    place_rom_banks(set, rom_slots, std::make_index_sequence<12>{});
    fill_reads(set, 4, 4, Genesis_Read_Sram, Genesis_Read_Sram_Word);
    fill_reads(set, 20, 20, Genesis_Read_Io, Genesis_Read_Io_Word);
    fill_writes(set, 0, 9, Genesis_Write_Sram, Genesis_Write_Sram_Word);
    fill_writes(set, 10, 10, Genesis_Write_Io, Genesis_Write_Io_Word);
    return set;
}

constexpr Main68kHandlerSet sega_cd_set()
{
    Main68kHandlerSet set = common_set();
    fill_reads(set, 0, 0, Sega_Cd_Read_Bios_Prg_Ram, Sega_Cd_Read_Bios_Prg_Ram_Word);
    fill_reads(set, 4, 4, Sega_Cd_Read_Word_Ram, Sega_Cd_Read_Word_Ram_Word);
    fill_reads(set, 8, 8, Sega_Cd_Read_Ram_Cart_Size, Sega_Cd_Read_Ram_Cart_Size_Word);
    fill_reads(set, 12, 12, Sega_Cd_Read_Ram_Cart_Data, Sega_Cd_Read_Ram_Cart_Data_Word);
    fill_reads(set, 15, 15, Sega_Cd_Read_Ram_Cart_Control, Sega_Cd_Read_Ram_Cart_Control_Word);
    fill_reads(set, 20, 20, Sega_Cd_Read_Io, Sega_Cd_Read_Io_Word);
    fill_writes(set, 0, 0, Sega_Cd_Write_Bios_Prg_Ram, Sega_Cd_Write_Bios_Prg_Ram_Word);
    fill_writes(set, 2, 2, Sega_Cd_Write_Word_Ram, Sega_Cd_Write_Word_Ram_Word);
    fill_writes(set, 6, 6, Sega_Cd_Write_Ram_Cart_Data, Sega_Cd_Write_Ram_Cart_Data_Word);
    fill_writes(set, 7, 7, Sega_Cd_Write_Ram_Cart_Control, Sega_Cd_Write_Ram_Cart_Control_Word);
    fill_writes(set, 10, 10, Sega_Cd_Write_Io, Sega_Cd_Write_Io_Word);
    return set;
}

constexpr Main68kHandlerSet sega_32x_set()
{
    Main68kHandlerSet set = common_set();
    constexpr int low_rom_slots[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    place_rom_banks(set, low_rom_slots, std::make_index_sequence<8>{});
    fill_reads(set, 4, 4, Genesis_Read_Sram, Genesis_Read_Sram_Word);
    constexpr int banked_rom_slots[3] = {17, 18, 19};
    place_rom_banks(set, banked_rom_slots, std::make_index_sequence<3>{});
    fill_reads(set, 8, 9, Sega32x_Read_Vector_Rom, Sega32x_Read_Vector_Rom_Word);
    fill_reads(set, 15, 16, Sega32x_Read_Frame_Buffer, Sega32x_Read_Frame_Buffer_Word);
    fill_reads(set, 20, 20, Sega32x_Read_Io, Sega32x_Read_Io_Word);
    fill_writes(set, 2, 2, Genesis_Write_Sram, Genesis_Write_Sram_Word);
    fill_writes(set, 7, 8, Sega32x_Write_Frame_Buffer, Sega32x_Write_Frame_Buffer_Word);
    fill_writes(set, 10, 10, Sega32x_Write_Io, Sega32x_Write_Io_Word);
    return set;
}

// Before the first selection every read gives 0 and every write is ignored.
constexpr Main68kHandlerSet unselected_set()
{
    Main68kHandlerSet set{};
    fill_reads(set, 0, 31, Genesis_Read_Unmapped, Genesis_Read_Unmapped_Word);
    fill_writes(set, 0, 15, Genesis_Write_Ignore, Genesis_Write_Ignore);
    return set;
}

}  // namespace

constinit const Main68kHandlerSet Handler_Set_Genesis = genesis_set();
constinit const Main68kHandlerSet Handler_Set_Sega_Cd = sega_cd_set();
constinit const Main68kHandlerSet Handler_Set_32X = sega_32x_set();
constinit Main68kHandlerSet Active_Handler_Set = unselected_set();

uint8_t Main_Bus_Read_Byte(uint32_t address)
{
    return Active_Handler_Set.Read_Byte[(address & 0xF80000) >> 19](address & 0xFFFFFF);
}
uint16_t Main_Bus_Read_Word(uint32_t address)
{
    return Active_Handler_Set.Read_Word[(address & 0xF80000) >> 19](address & 0xFFFFFF);
}
// Every handler with a side effect on reading has a peek form; the others are plain reads.
uint8_t Main_Bus_Peek_Byte(uint32_t address)
{
    address &= 0xFFFFFF;
    const MainReadByteHandler handler = Active_Handler_Set.Read_Byte[address >> 19];
    if (handler == Genesis_Read_Vdp) return Genesis_Peek_Vdp(address);
    if (handler == Genesis_Read_Io) return Genesis_Peek_Io(address);
    if (handler == Sega_Cd_Read_Io) return Sega_Cd_Peek_Io(address);
    if (handler == Sega32x_Read_Io) return Sega32x_Peek_Io(address);
    return handler(address);
}
uint16_t Main_Bus_Peek_Word(uint32_t address)
{
    address &= 0xFFFFFF;
    const MainReadWordHandler handler = Active_Handler_Set.Read_Word[address >> 19];
    if (handler == Genesis_Read_Vdp_Word) return Genesis_Peek_Vdp_Word(address);
    if (handler == Genesis_Read_Io_Word) return Genesis_Peek_Io_Word(address);
    if (handler == Sega_Cd_Read_Io_Word) return Sega_Cd_Peek_Io_Word(address);
    if (handler == Sega32x_Read_Io_Word) return Sega32x_Peek_Io_Word(address);
    return handler(address);
}
void Main_Bus_Write_Byte(uint32_t address, uint32_t data)
{
    Active_Handler_Set.Write_Byte[(address & 0xF00000) >> 20](address & 0xFFFFFF, data & 0xFF);
}
void Main_Bus_Write_Word(uint32_t address, uint32_t data)
{
    Active_Handler_Set.Write_Word[(address & 0xF00000) >> 20](address & 0xFFFFFF, data & 0xFFFF);
}

void Select_Main68k_Map(int console)
{
    if (console == CONSOLE_32X) {
        Active_Handler_Set = Handler_Set_32X;
        // The frame-buffer copies kept in these slots of the 32X set stay unreachable until
        // the 32X maps them.
        Active_Handler_Set.Read_Byte[15] = Handler_Set_32X.Read_Byte[12];
        Active_Handler_Set.Read_Word[15] = Handler_Set_32X.Read_Word[12];
        Active_Handler_Set.Write_Byte[9] = Handler_Set_32X.Write_Byte[6];
        Active_Handler_Set.Write_Word[9] = Handler_Set_32X.Write_Word[6];
    } else if (console >= CONSOLE_SEGA_CD) {
        Active_Handler_Set = Handler_Set_Sega_Cd;
    } else {
        Active_Handler_Set = Handler_Set_Genesis;
    }
}
