/*
 * Gives the Z80 tests a memory map with RAM at the bottom and counted handlers over a plain 64 KB
 * array above it. The context, memories, counter and hook are globals, so Set_Up_Fake_Console_Map
 * has to run before each test that uses them.
 */
#include "fake_console_map.h"

#include <cstring>

#include "z80/z80.h"

uint8_t Fake_High_Memory[0x10000];
int Fake_Handler_Calls;
std::function<void(uint32_t, uint32_t)> Fake_Write_Hook;

namespace {

uint8_t read_byte(uint32_t a)
{
    ++Fake_Handler_Calls;
    return Fake_High_Memory[a & 0xFFFF];
}
uint16_t read_word(uint32_t a)
{
    ++Fake_Handler_Calls;
    // Low byte first; the second address wraps from 0xFFFF to 0x0000. A word counts as one call.
    return static_cast<uint16_t>(Fake_High_Memory[a & 0xFFFF] | Fake_High_Memory[(a + 1) & 0xFFFF] << 8);
}
void write_byte(uint32_t a, uint32_t v)
{
    ++Fake_Handler_Calls;
    Fake_High_Memory[a & 0xFFFF] = static_cast<uint8_t>(v);
    // Runs after the store, so the hook sees the new contents.
    if (Fake_Write_Hook) Fake_Write_Hook(a, v);
}
void write_word(uint32_t a, uint32_t v)
{
    ++Fake_Handler_Calls;
    Fake_High_Memory[a & 0xFFFF] = static_cast<uint8_t>(v);
    Fake_High_Memory[(a + 1) & 0xFFFF] = static_cast<uint8_t>(v >> 8);
    if (Fake_Write_Hook) Fake_Write_Hook(a, v);
}

}  // namespace

void Set_Up_Fake_Console_Map()
{
    Z80Context& z = Z80_Context;
    // Comes before the mappings, because it puts the defaults back on every page.
    Z80_Clear_Context(z);
    Z80_Map_Fetch(z, 0x00, 0x1F, Z80_Ram);
    // The same RAM again, so 0x2000 mirrors 0x0000.
    Z80_Map_Fetch(z, 0x20, 0x3F, Z80_Ram);
    Z80_Map_Read_Byte(z, 0x40, 0xFF, read_byte);
    Z80_Map_Read_Word(z, 0x40, 0xFF, read_word);
    Z80_Map_Write_Byte(z, 0x40, 0xFF, write_byte);
    Z80_Map_Write_Word(z, 0x40, 0xFF, write_word);
    std::memset(Z80_Ram, 0, sizeof Z80_Ram);
    std::memset(Fake_High_Memory, 0, sizeof Fake_High_Memory);
    Fake_Handler_Calls = 0;
    Fake_Write_Hook = nullptr;
    Z80_Reset_Registers(z);
    Z80_Clear_Cycle_Count(z);
}
