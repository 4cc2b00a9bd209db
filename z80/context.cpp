// The Z80 record: set-up of its page tables, reset, cycle count and register accessors.
#include <cstddef>
#include <cstring>

#include "z80/z80.h"
#include "z80/z80_internal.h"

Z80Context Z80_Context;
uint8_t Z80_Ram[0x2000];
uint8_t Z80_Scratch_Page[0x10001];

uint8_t Z80_Default_Read_Byte(uint32_t address) { return Z80_Scratch_Page[address & 0xFFFF]; }

uint16_t Z80_Default_Read_Word(uint32_t address)
{
    // The guard byte keeps a word at 0xFFFF inside the page.
    uint32_t a = address & 0xFFFF;
    return static_cast<uint16_t>(Z80_Scratch_Page[a] | (Z80_Scratch_Page[a + 1] << 8));
}

void Z80_Default_Write_Byte(uint32_t address, uint32_t data)
{
    Z80_Scratch_Page[address & 0xFFFF] = static_cast<uint8_t>(data);
}

void Z80_Default_Write_Word(uint32_t address, uint32_t data)
{
    uint32_t a = address & 0xFFFF;
    Z80_Scratch_Page[a] = static_cast<uint8_t>(data);
    Z80_Scratch_Page[a + 1] = static_cast<uint8_t>(data >> 8);
}

void Z80_Clear_Context(Z80Context& z)
{
    std::memset(&z, 0, sizeof z);
    std::memset(Z80_Scratch_Page, 0, sizeof Z80_Scratch_Page);
    for (int page = 0; page < 256; ++page) {
        z.Read_Byte[page] = Z80_Default_Read_Byte;
        z.Write_Byte[page] = Z80_Default_Write_Byte;
        z.Read_Word[page] = Z80_Default_Read_Word;
        z.Write_Word[page] = Z80_Default_Write_Word;
        z.Fetch_Base[page] = Z80_Scratch_Page + page * 256;
    }
    z.In_Handler = Z80_Default_Read_Byte;
    z.Out_Handler = Z80_Default_Write_Byte;
}

namespace {

template <class Handler> void map_pages(Handler (&table)[256], uint32_t first_page, uint32_t last_page, Handler handler)
{
    first_page &= 0xFF;
    last_page &= 0xFF;
    for (uint32_t page = first_page; page <= last_page; ++page) table[page] = handler;
}

}  // namespace

void Z80_Map_Read_Byte(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80ReadByteHandler handler)
{
    map_pages(z.Read_Byte, first_page, last_page, handler);
}
void Z80_Map_Read_Word(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80ReadWordHandler handler)
{
    map_pages(z.Read_Word, first_page, last_page, handler);
}
void Z80_Map_Write_Byte(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80WriteHandler handler)
{
    map_pages(z.Write_Byte, first_page, last_page, handler);
}
void Z80_Map_Write_Word(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80WriteHandler handler)
{
    map_pages(z.Write_Word, first_page, last_page, handler);
}

void Z80_Map_Fetch(Z80Context& z, uint32_t first_page, uint32_t last_page, const uint8_t* memory)
{
    first_page &= 0xFF;
    last_page &= 0xFF;
    // Each page keeps a pointer to its own 256 bytes, never one formed before the memory's start.
    for (uint32_t page = first_page; page <= last_page; ++page) z.Fetch_Base[page] = memory + (page - first_page) * 256;
}

void Z80_Set_In_Handler(Z80Context& z, Z80ReadByteHandler handler) { z.In_Handler = handler; }
void Z80_Set_Out_Handler(Z80Context& z, Z80WriteHandler handler) { z.Out_Handler = handler; }

void Z80_Apply_Register_Reset(Z80Context& z)
{
    uint32_t cycle_count = z.Cycle_Count;
    // Every field from A through Held_Back_Cycles.
    std::memset(&z, 0, offsetof(Z80Context, Read_Byte));
    z.Cycle_Count = cycle_count;
    z.F = 0x40;
    z.Ix = 0xFFFF;
    z.Iy = 0xFFFF;
}

void Z80_Reset_Registers(Z80Context& z)
{
    if (z.Status & Z80_RUNNING) {
        // The interpreter holds the registers of the running slice; resetting them under it would
        // be undone when it stores them back, so the slice ends after this instruction and resets.
        z.Status |= Z80_RESET_PENDING;
        Z80_Cut_Slice(z);
        return;
    }
    Z80_Apply_Register_Reset(z);
}

uint32_t Z80_Read_Cycle_Count(const Z80Context& z)
{
    if (z.Status & Z80_RUNNING)
        return z.Cycle_Count + static_cast<uint32_t>(z.Cycles_Asked - (z.Cycles_Left + z.Held_Back_Cycles));
    return z.Cycle_Count;
}

void Z80_Clear_Cycle_Count(Z80Context& z) { z.Cycle_Count = 0; }
void Z80_Set_Cycle_Count(Z80Context& z, uint32_t value) { z.Cycle_Count = value; }

void Z80_Add_To_Cycle_Count(Z80Context& z, uint32_t cycles)
{
    if (z.Status & Z80_RUNNING)
        z.Cycles_Left -= static_cast<int32_t>(cycles);
    else
        z.Cycle_Count += cycles;
}

void Z80_Raise_Irq(Z80Context& z, uint32_t data)
{
    z.IVect = static_cast<uint8_t>(data);
    z.ILine = Z80_ILINE_IRQ;
    Z80_Cut_Slice(z);
}

void Z80_Raise_Nmi(Z80Context& z)
{
    z.IVect = 0x66;
    z.ILine = Z80_ILINE_NMI;
    Z80_Cut_Slice(z);
}

void Z80_Cut_Slice(Z80Context& z)
{
    if (!(z.Status & Z80_RUNNING)) return;
    // A budget already negative (the instruction after EI) ends the slice anyway.
    if (z.Cycles_Left > 0) {
        z.Held_Back_Cycles += z.Cycles_Left;
        z.Cycles_Left = 0;
    }
}

uint32_t Z80_Read_Pc(const Z80Context& z)
{
    if (z.Status & Z80_RUNNING) return 0xFFFFFFFF;
    return z.Pc & 0xFFFF;
}

void Z80_Write_Pc(Z80Context& z, uint32_t pc)
{
    if (z.Status & Z80_RUNNING) return;
    z.Pc = pc & 0xFFFF;
}

namespace {

// AF as the program sees it: bits 3 and 5 of F come from the XY byte.
uint32_t pack_af(uint8_t a, uint8_t f, uint8_t xy) { return static_cast<uint32_t>(a << 8) | (f & 0xD7) | (xy & 0x28); }

void unpack_af(uint32_t af, uint8_t& a, uint8_t& f, uint8_t& xy)
{
    a = static_cast<uint8_t>(af >> 8);
    f = static_cast<uint8_t>(af & 0xD7);
    xy = static_cast<uint8_t>(af & 0x28);
}

}  // namespace

uint32_t Z80_Read_Af(const Z80Context& z) { return (z.Status & Z80_RUNNING) ? 0xFFFFFFFF : pack_af(z.A, z.F, z.F_XY); }

void Z80_Write_Af(Z80Context& z, uint32_t af)
{
    if (!(z.Status & Z80_RUNNING)) unpack_af(af, z.A, z.F, z.F_XY);
}

uint32_t Z80_Read_Alt_Af(const Z80Context& z)
{
    return (z.Status & Z80_RUNNING) ? 0xFFFFFFFF : pack_af(z.A2, z.F2, z.F2_XY);
}

void Z80_Write_Alt_Af(Z80Context& z, uint32_t af)
{
    if (!(z.Status & Z80_RUNNING)) unpack_af(af, z.A2, z.F2, z.F2_XY);
}
