// The Sega CD's memories as the main 68000's handlers see them: the BIOS and the PRG-RAM bank
// window, word RAM by mode (the 1M cell image included), and the RAM cartridge with its size
// and control registers.
#include "segacd/segacd.h"

#include "core/cartridge.h"
#include "core/main_bus.h"

namespace {

constexpr uint32_t PRG_WINDOW_START = 0x020000;
constexpr uint32_t PRG_WINDOW_END = 0x040000;
constexpr uint32_t BIOS_WINDOW_MASK = 0x1FFFF;

// The main CPU's data accesses reach PRG RAM only while the sub CPU does not run alone.
bool prg_window_open() { return Sub68k_Run_Control != 1; }
uint32_t prg_offset(uint32_t address)
{
    return ((Prg_Ram_Bank_Offset & 0x60000) + (address - PRG_WINDOW_START)) & 0x7FFFF;
}

// Host offset of a main-CPU word-RAM address (below 0x240000) in the memory *memory points
// to afterwards: the 2M array, or the main CPU's bank, through the cell image above 0x220000.
uint32_t word_ram_offset(uint32_t address, uint8_t*& memory)
{
    if (Word_Ram_Mode < 2) {
        memory = Word_Ram;
        return address & 0x3FFFF;
    }
    memory = Main_Word_Ram_Bank();
    if (address < 0x220000) return address & 0x1FFFF;
    // The cell image: the table gives the bank word; a byte is that word's high byte at an
    // even address, its low byte at an odd one.
    return uint32_t{Cell_Arrange_Table[(address >> 1) & 0xFFFF]} * 2 + (address & 1);
}

bool ram_cart_present() { return (Ram_Cart_Control & RAM_CART_PRESENT) != 0; }
bool ram_cart_writable() { return Ram_Cart_Control == (RAM_CART_PRESENT | 1); }
uint32_t ram_cart_cell(uint32_t address) { return (address & 0x1FFFF) >> 1; }

}  // namespace

uint8_t Sega_Cd_Read_Bios_Prg_Ram(uint32_t address)
{
    if (address < PRG_WINDOW_START) return Rom_Buffer[(address & BIOS_WINDOW_MASK) ^ 1];
    if (address >= PRG_WINDOW_END || !prg_window_open()) return 0;
    return Prg_Ram[prg_offset(address) ^ 1];
}
uint16_t Sega_Cd_Read_Bios_Prg_Ram_Word(uint32_t address)
{
    address &= ~1u;
    if (address < PRG_WINDOW_START) return Read_Host_Word(Rom_Buffer, address & BIOS_WINDOW_MASK);
    if (address >= PRG_WINDOW_END || !prg_window_open()) return 0;
    return Read_Host_Word(Prg_Ram, prg_offset(address));
}
void Sega_Cd_Write_Bios_Prg_Ram(uint32_t address, uint32_t data)
{
    if (address < PRG_WINDOW_START || address >= PRG_WINDOW_END || !prg_window_open()) return;
    Prg_Ram[prg_offset(address) ^ 1] = static_cast<uint8_t>(data);
}
void Sega_Cd_Write_Bios_Prg_Ram_Word(uint32_t address, uint32_t data)
{
    address &= ~1u;
    if (address < PRG_WINDOW_START || address >= PRG_WINDOW_END || !prg_window_open()) return;
    Write_Host_Word(Prg_Ram, prg_offset(address), data);
}

uint8_t Sega_Cd_Read_Word_Ram(uint32_t address)
{
    if (address >= 0x240000) return 0;
    uint8_t* memory;
    const uint32_t offset = word_ram_offset(address, memory);
    return memory[offset ^ 1];
}
uint16_t Sega_Cd_Read_Word_Ram_Word(uint32_t address)
{
    if (address >= 0x240000) return 0;
    uint8_t* memory;
    const uint32_t offset = word_ram_offset(address & ~1u, memory);
    return Read_Host_Word(memory, offset);
}
void Sega_Cd_Write_Word_Ram(uint32_t address, uint32_t data)
{
    if (address >= 0x240000) return;
    uint8_t* memory;
    const uint32_t offset = word_ram_offset(address, memory);
    memory[offset ^ 1] = static_cast<uint8_t>(data);
}
void Sega_Cd_Write_Word_Ram_Word(uint32_t address, uint32_t data)
{
    if (address >= 0x240000) return;
    uint8_t* memory;
    const uint32_t offset = word_ram_offset(address & ~1u, memory);
    Write_Host_Word(memory, offset, data);
}

uint8_t Sega_Cd_Read_Ram_Cart_Size(uint32_t address)
{
    return address == 0x400001 ? static_cast<uint8_t>(Ram_Cart_Size) : 0;
}
uint16_t Sega_Cd_Read_Ram_Cart_Size_Word(uint32_t address)
{
    return address == 0x400000 ? static_cast<uint16_t>(Ram_Cart_Size) : 0;
}

uint8_t Sega_Cd_Read_Ram_Cart_Data(uint32_t address)
{
    if (address >= 0x620000 || !ram_cart_present()) return 0;
    return Ram_Cart[ram_cart_cell(address)];
}
uint16_t Sega_Cd_Read_Ram_Cart_Data_Word(uint32_t address)
{
    if (address >= 0x620000 || !ram_cart_present()) return 0;
    return Read_Cell_Word(Ram_Cart, ram_cart_cell(address));
}
void Sega_Cd_Write_Ram_Cart_Data(uint32_t address, uint32_t data)
{
    if (address >= 0x620000 || !ram_cart_writable()) return;
    Ram_Cart[ram_cart_cell(address)] = static_cast<uint8_t>(data);
}
void Sega_Cd_Write_Ram_Cart_Data_Word(uint32_t address, uint32_t data)
{
    if (address >= 0x620000 || !ram_cart_writable()) return;
    Write_Cell_Word(Ram_Cart, ram_cart_cell(address), data);
}

uint8_t Sega_Cd_Read_Ram_Cart_Control(uint32_t address)
{
    return address == 0x7FFFFF ? static_cast<uint8_t>(Ram_Cart_Control) : 0;
}
uint16_t Sega_Cd_Read_Ram_Cart_Control_Word(uint32_t address)
{
    return address == 0x7FFFFE ? static_cast<uint16_t>(Ram_Cart_Control & 0xFF) : 0;
}
void Sega_Cd_Write_Ram_Cart_Control(uint32_t address, uint32_t data)
{
    if (address == 0x7FFFFF) Ram_Cart_Control = (Ram_Cart_Control & ~0xFFu) | (data & 0xFF);
}
void Sega_Cd_Write_Ram_Cart_Control_Word(uint32_t address, uint32_t data)
{
    if (address == 0x7FFFFE) Ram_Cart_Control = (Ram_Cart_Control & ~0xFFu) | (data & 0xFF);
}

void Update_Prg_Ram_Window()
{
    const uint32_t bank_offset = Prg_Ram_Bank_Offset & 0x60000;
    Main68k_Fetch_Region_List[3].Offset = reinterpret_cast<uintptr_t>(Prg_Ram + bank_offset) - PRG_WINDOW_START;
}
