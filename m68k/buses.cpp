// What the host installs for the two instances, and what it does before it has: every read
// gives 0, every write is ignored, and an acknowledged interrupt leaves nothing pending.
#include "m68k/m68k.h"

namespace {

uint8_t unconnected_read_byte(uint32_t) { return 0; }
uint16_t unconnected_read_word(uint32_t) { return 0; }
void unconnected_write(uint32_t, uint32_t) {}
uint8_t nothing_pending() { return 0; }

// Being constexpr, this lets Active_Handler_Set be constant-initialized, so no static constructor
// elsewhere can run before the slots are filled.
constexpr Main68kHandlerSet unconnected_set()
{
    Main68kHandlerSet set{};
    for (auto& handler : set.Read_Byte) handler = unconnected_read_byte;
    for (auto& handler : set.Read_Word) handler = unconnected_read_word;
    for (auto& handler : set.Write_Byte) handler = unconnected_write;
    for (auto& handler : set.Write_Word) handler = unconnected_write;
    return set;
}

}  // namespace

uint8_t Main_Ram[0x10000];
constinit Main68kHandlerSet Active_Handler_Set = unconnected_set();

uint8_t Main_Bus_Read_Byte(uint32_t address)
{
    // Bits 23-19 pick one of 32 slots of 512 KB and bits 31-24 are dropped: 0xFF8000 reads through
    // slot 31. The handler still gets the whole 24-bit address, not an offset into its slot.
    return Active_Handler_Set.Read_Byte[(address & 0xF80000) >> 19](address & 0xFFFFFF);
}
uint16_t Main_Bus_Read_Word(uint32_t address)
{
    return Active_Handler_Set.Read_Word[(address & 0xF80000) >> 19](address & 0xFFFFFF);
}
void Main_Bus_Write_Byte(uint32_t address, uint32_t data)
{
    // Writes use bits 23-20, so there are 16 slots of 1 MB: 0xFF8000 writes through slot 15. Two
    // neighbouring read slots therefore share one write handler.
    Active_Handler_Set.Write_Byte[(address & 0xF00000) >> 20](address & 0xFFFFFF, data & 0xFF);
}
void Main_Bus_Write_Word(uint32_t address, uint32_t data)
{
    Active_Handler_Set.Write_Word[(address & 0xF00000) >> 20](address & 0xFFFFFF, data & 0xFFFF);
}

// Every slot gets the same handler, so the slot index stops mattering and the handlers must decode
// the address themselves.
void Main68k_Use_Flat_Bus(MainReadByteHandler read_byte, MainReadWordHandler read_word, MainWriteHandler write_byte,
                          MainWriteHandler write_word)
{
    for (auto& handler : Active_Handler_Set.Read_Byte) handler = read_byte;
    for (auto& handler : Active_Handler_Set.Read_Word) handler = read_word;
    for (auto& handler : Active_Handler_Set.Write_Byte) handler = write_byte;
    for (auto& handler : Active_Handler_Set.Write_Word) handler = write_word;
}
uint8_t (*Main68k_Interrupt_Acknowledge)() = nothing_pending;
constinit Sub68kBus Sub68k_Bus = {unconnected_read_byte, unconnected_read_word, unconnected_write, unconnected_write};
