// The Z80's address map: RAM, YM2612, bank register, VDP and PSG ports, and the 32 KB window
// into the main 68000's space. The same handlers fill the Z80's page tables and the 4 KB
// slot tables that the 68000's Z80 area and the debugger go through.
#include "core/z80_map.h"

#include "core/main_bus.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <array>
#include <cstring>

uint32_t Z80_Bank_Base = 0xFF8000;

namespace {

uint8_t Z80_Read_Unmapped(uint32_t) { return 0; }
uint16_t Z80_Read_Unmapped_Word(uint32_t) { return 0; }
void Z80_Write_Ignore(uint32_t, uint32_t) {}

// RAM mirrors every 8 KB; a word at the end of the RAM takes its high byte from its start.
uint8_t Z80_Read_Ram(uint32_t address) { return Z80_Ram[address & 0x1FFF]; }
uint16_t Z80_Read_Ram_Word(uint32_t address)
{
    return static_cast<uint16_t>(Z80_Ram[address & 0x1FFF] | Z80_Ram[(address + 1) & 0x1FFF] << 8);
}
void Z80_Write_Ram(uint32_t address, uint32_t data) { Z80_Ram[address & 0x1FFF] = static_cast<uint8_t>(data); }
void Z80_Write_Ram_Word(uint32_t address, uint32_t data)
{
    Z80_Ram[address & 0x1FFF] = static_cast<uint8_t>(data);
    Z80_Ram[(address + 1) & 0x1FFF] = static_cast<uint8_t>(data >> 8);
}

// Every port reads the same status.
uint8_t Z80_Read_Ym2612(uint32_t) { return Ym_Read_Status(); }
uint16_t Z80_Read_Ym2612_Word(uint32_t) { return Ym_Read_Status(); }
void Z80_Write_Ym2612(uint32_t address, uint32_t data) { Ym_Write(address & 3, data & 0xFF); }
void Z80_Write_Ym2612_Word(uint32_t address, uint32_t data)
{
    Ym_Write(address & 3, data & 0xFF);
    Ym_Write((address + 1) & 3, (data >> 8) & 0xFF);
}

// A 9-bit shift register of 68000 address bits 15-23: each write shifts one bit in at the top.
uint8_t Z80_Read_Bank_Register(uint32_t) { return 0; }
uint16_t Z80_Read_Bank_Register_Word(uint32_t) { return 0; }
void Z80_Write_Bank_Register(uint32_t address, uint32_t data)
{
    if ((address & 0xFF00) != 0x6000) return;
    Z80_Bank_Base = ((Z80_Bank_Base & 0xFF0000) >> 1) + ((data & 1) << 23);
}

uint8_t Z80_Read_Vdp_Area(uint32_t address)
{
    address &= 0xFFFF;
    if (address >= 0x7F04 && address <= 0x7F07) {
        const uint16_t status = Vdp_Read_Status();
        return static_cast<uint8_t>(address & 1 ? status : status >> 8);
    }
    if (address == 0x7F08) return Vdp_Read_V_Counter();
    if (address == 0x7F09) return Vdp_Read_H_Counter();
    return 0;
}
// Words keep the 68000's byte order here: status high byte and V counter in the high byte.
uint16_t Z80_Read_Vdp_Area_Word(uint32_t address)
{
    address &= 0xFFFF;
    if (address >= 0x7F04 && address <= 0x7F07) return Vdp_Read_Status();
    if (address == 0x7F08 || address == 0x7F09) {
        const uint8_t v = Vdp_Read_V_Counter();
        const uint8_t h = Vdp_Read_H_Counter();
        return static_cast<uint16_t>(v << 8 | h);
    }
    return 0;
}
// The control port is out of the Z80's reach.
void Z80_Write_Vdp_Area(uint32_t address, uint32_t data)
{
    address &= 0xFFFF;
    if (address == 0x7F11)
        Psg_Write_Port(data & 0xFF);
    else if (address >= 0x7000 && address <= 0x7F03)
        Vdp_Write_Data_Byte(data & 0xFF);
}
void Z80_Write_Vdp_Area_Word(uint32_t address, uint32_t data)
{
    address &= 0xFFFF;
    if (address == 0x7F11)
        Psg_Write_Port(data & 0xFFFF);
    else if (address >= 0x7000 && address <= 0x7F03)
        Vdp_Write_Data_Word(data & 0xFFFF);
}

// The + 1 of a word's second byte applies to the 68000 address, past the window if need be.
uint32_t window_address(uint32_t address) { return Z80_Bank_Base + (address & 0x7FFF); }
uint8_t Z80_Read_Main_Window(uint32_t address) { return Main_Bus_Read_Byte(window_address(address)); }
uint16_t Z80_Read_Main_Window_Word(uint32_t address)
{
    const uint32_t window = window_address(address);
    const uint8_t low = Main_Bus_Read_Byte(window);
    const uint8_t high = Main_Bus_Read_Byte(window + 1);
    return static_cast<uint16_t>(high << 8 | low);
}
void Z80_Write_Main_Window(uint32_t address, uint32_t data)
{
    Main_Bus_Write_Byte(window_address(address), data & 0xFF);
}
void Z80_Write_Main_Window_Word(uint32_t address, uint32_t data)
{
    const uint32_t window = window_address(address);
    Main_Bus_Write_Byte(window, data & 0xFF);
    Main_Bus_Write_Byte(window + 1, (data >> 8) & 0xFF);
}

// The five areas by page range, shared by the page tables and the slot tables.
struct Z80Area {
    uint32_t first_page, last_page;
    Z80ReadByteHandler read_byte;
    Z80ReadWordHandler read_word;
    Z80WriteHandler write_byte;
    Z80WriteHandler write_word;
};
constexpr Z80Area AREAS[] = {
    {0x00, 0x3F, Z80_Read_Ram, Z80_Read_Ram_Word, Z80_Write_Ram, Z80_Write_Ram_Word},
    {0x40, 0x5F, Z80_Read_Ym2612, Z80_Read_Ym2612_Word, Z80_Write_Ym2612, Z80_Write_Ym2612_Word},
    {0x60, 0x6F, Z80_Read_Bank_Register, Z80_Read_Bank_Register_Word, Z80_Write_Bank_Register, Z80_Write_Bank_Register},
    {0x70, 0x7F, Z80_Read_Vdp_Area, Z80_Read_Vdp_Area_Word, Z80_Write_Vdp_Area, Z80_Write_Vdp_Area_Word},
    {0x80, 0xFF, Z80_Read_Main_Window, Z80_Read_Main_Window_Word, Z80_Write_Main_Window, Z80_Write_Main_Window_Word},
};

template <class Handler, Handler Z80Area::*Field> constexpr std::array<Handler, 16> slot_table()
{
    std::array<Handler, 16> slots{};
    for (const Z80Area& area : AREAS)
        for (uint32_t slot = area.first_page >> 4; slot <= area.last_page >> 4; ++slot) slots[slot] = area.*Field;
    return slots;
}

}  // namespace

constinit const std::array<Z80ReadByteHandler, 16> Z80_Read_Byte_Slots =
    slot_table<Z80ReadByteHandler, &Z80Area::read_byte>();
constinit const std::array<Z80ReadWordHandler, 16> Z80_Read_Word_Slots =
    slot_table<Z80ReadWordHandler, &Z80Area::read_word>();
constinit const std::array<Z80WriteHandler, 16> Z80_Write_Byte_Slots =
    slot_table<Z80WriteHandler, &Z80Area::write_byte>();
constinit const std::array<Z80WriteHandler, 16> Z80_Write_Word_Slots =
    slot_table<Z80WriteHandler, &Z80Area::write_word>();

int Init_Z80_System()
{
    Z80_Clear_Context(Z80_Context);
    // Instructions at 0x2000-0x3FFF come from the same 8 KB.
    Z80_Map_Fetch(Z80_Context, 0x00, 0x1F, Z80_Ram);
    Z80_Map_Fetch(Z80_Context, 0x20, 0x3F, Z80_Ram);
    Z80_Map_Read_Byte(Z80_Context, 0x00, 0xFF, Z80_Read_Unmapped);
    Z80_Map_Read_Word(Z80_Context, 0x00, 0xFF, Z80_Read_Unmapped_Word);
    Z80_Map_Write_Byte(Z80_Context, 0x00, 0xFF, Z80_Write_Ignore);
    Z80_Map_Write_Word(Z80_Context, 0x00, 0xFF, Z80_Write_Ignore);
    for (const Z80Area& area : AREAS) {
        Z80_Map_Read_Byte(Z80_Context, area.first_page, area.last_page, area.read_byte);
        Z80_Map_Read_Word(Z80_Context, area.first_page, area.last_page, area.read_word);
        Z80_Map_Write_Byte(Z80_Context, area.first_page, area.last_page, area.write_byte);
        Z80_Map_Write_Word(Z80_Context, area.first_page, area.last_page, area.write_word);
    }
    Reset_Z80_System();
    return 1;
}

void Reset_Z80_System()
{
    std::memset(Z80_Ram, 0, sizeof Z80_Ram);
    Z80_Bank_Base = 0xFF8000;
    Z80_State &= Z80_STATE_ENABLED;  // the enable setting stays; the 68000 holds the bus, the reset line is released
    Bus_Request_Cycle = 0;
    Bus_Request_Was_Running = 0;
    Z80_Reset_Registers(Z80_Context);
}

uint8_t Z80_Bus_Read_Byte(uint32_t address) { return Z80_Read_Byte_Slots[(address & 0xF000) >> 12](address & 0x7FFF); }

// As Z80_Bus_Read_Byte, without the effects of reading the VDP status or the 68000's I/O.
uint8_t Z80_Bus_Peek_Byte(uint32_t address)
{
    const Z80ReadByteHandler handler = Z80_Read_Byte_Slots[(address & 0xF000) >> 12];
    address &= 0x7FFF;
    if (handler == Z80_Read_Main_Window) return Main_Bus_Peek_Byte(window_address(address));
    if (handler != Z80_Read_Vdp_Area) return handler(address);
    if (address >= 0x7F04 && address <= 0x7F07) {
        const uint16_t status = Vdp_Peek_Status();
        return static_cast<uint8_t>(address & 1 ? status : status >> 8);
    }
    return Z80_Read_Vdp_Area(address);
}
uint16_t Z80_Bus_Read_Word(uint32_t address) { return Z80_Read_Word_Slots[(address & 0xF000) >> 12](address & 0x7FFF); }
void Z80_Bus_Write_Byte(uint32_t address, uint32_t data)
{
    Z80_Write_Byte_Slots[(address & 0xF000) >> 12](address & 0x7FFF, data & 0xFF);
}
void Z80_Bus_Write_Word(uint32_t address, uint32_t data)
{
    Z80_Write_Word_Slots[(address & 0xF000) >> 12](address & 0x7FFF, data & 0xFFFF);
}
