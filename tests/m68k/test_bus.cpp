/*
 * Backs either 68000 instance with one flat memory and records the accesses made through the bus
 * handlers. The byte and word handlers funnel into read_bus and write_bus, which touch Memory,
 * append to Log and then call On_Access. Set_Up must run before each use of an instance: it clears
 * this shared state, installs the handlers and fetch regions, and resets the processor last, once
 * the vectors are in memory.
 */
#include "tests/m68k/test_bus.h"

#include <cstring>

namespace test_bus {

uint8_t Memory[0x1000000];
std::vector<Access> Log;
std::function<void(const Access&)> On_Access;
uint8_t Vdp_Answer;
int Vdp_Acknowledges;

namespace {
// Static because the contexts keep pointers to it after Set_Up returns.
M68kFetchRegion regions[2];
// Index 0 is the main instance, 1 the sub; each jump table is built once per process, however
// often Set_Up runs.
bool tables_built[2];

uint32_t read_bus(uint32_t a, bool word)
{
    a &= 0xFFFFFF;
    uint32_t v;
    if (word) {
        // An odd word address reads the even word below it, but Log keeps the odd address: 0x1001
        // reads 0x1000.
        v = Peek_Word(a & ~1u);
    } else {
        // Words lie in host order, so on a little-endian host the bytes of each pair are swapped:
        // after Poke_Word(0x1000, 0x1234), index 0x1001 holds 0x12, which is what a byte read of
        // 0x1000 must give.
        v = Memory[a ^ 1];
    }
    Log.push_back({'r', word, a, v});
    // The value is already fetched, so a hook that changes Memory affects later reads, not this
    // one. Its argument refers into Log and holds only until Log grows or is cleared.
    if (On_Access) On_Access(Log.back());
    return v;
}
void write_bus(uint32_t a, uint32_t v, bool word)
{
    a &= 0xFFFFFF;
    if (word) {
        Poke_Word(a & ~1u, static_cast<uint16_t>(v));
    } else {
        Memory[a ^ 1] = static_cast<uint8_t>(v);
    }
    // Logs the value as passed, before the narrowing to 8 or 16 bits that Memory gets.
    Log.push_back({'w', word, a, v});
    if (On_Access) On_Access(Log.back());
}
uint8_t read_byte(uint32_t a) { return static_cast<uint8_t>(read_bus(a, false)); }
uint16_t read_word(uint32_t a) { return static_cast<uint16_t>(read_bus(a, true)); }
void write_byte(uint32_t a, uint32_t d) { write_bus(a, d, false); }
void write_word(uint32_t a, uint32_t d) { write_bus(a, d, true); }
uint8_t acknowledge_like_the_vdp()
{
    ++Vdp_Acknowledges;
    return Vdp_Answer;
}
}  // namespace

void Poke_Word(uint32_t address, uint16_t value) { std::memcpy(&Memory[address & 0xFFFFFE], &value, 2); }
uint16_t Peek_Word(uint32_t address)
{
    uint16_t v;
    std::memcpy(&v, &Memory[address & 0xFFFFFE], 2);
    return v;
}
void Poke_Long(uint32_t address, uint32_t value)
{
    // The high half goes to the lower address, the 68000's order for a long.
    Poke_Word(address, static_cast<uint16_t>(value >> 16));
    Poke_Word(address + 2, static_cast<uint16_t>(value));
}
void Poke_Words(uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words) {
        Poke_Word(address, w);
        address += 2;
    }
}

void Set_Up(bool main_instance, uint32_t ssp, uint32_t pc)
{
    std::memset(Memory, 0, sizeof Memory);
    std::memset(Main_Ram, 0, sizeof Main_Ram);
    Log.clear();
    On_Access = nullptr;
    Vdp_Answer = 0;
    Vdp_Acknowledges = 0;
    Poke_Long(0, ssp);
    Poke_Long(4, pc);
    // The main instance's region stops below 0xE00000, leaving the work RAM window out.
    regions[0] = {0, main_instance ? 0xDFFFFFu : 0xFFFFFFu, reinterpret_cast<uintptr_t>(Memory)};
    regions[1] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
    M68k_Staging_Context = M68kContext{};
    M68k_Staging_Context.Fetch_Regions = regions;
    M68k_Staging_Context.Supervisor_Fetch_Regions = regions;
    M68k_Staging_Context.User_Fetch_Regions = regions;
    if (main_instance) {
        Main68k_Use_Flat_Bus(read_byte, read_word, write_byte, write_word);
        Main68k_Interrupt_Acknowledge = acknowledge_like_the_vdp;
        Main68k_Set_Context(&M68k_Staging_Context);
        Main68k_Context.Cycle_Count = 0;
        if (!tables_built[0]) Main68k_Build_Jump_Table();
        tables_built[0] = true;
        Main68k_Context.Saved_Cycles_Left = -1;
        Main68k_Context.Exec_State = 0;
        Main68k_Context.Slice_Length = 0;
        Main68k_Context.Held_Back_Cycles = 0;
        std::memset(Main68k_Context.Interrupts, 0, 8);
        Main68k_Reset();
    } else {
        Sub68k_Bus = {read_byte, read_word, write_byte, write_word};
        Sub68k_Set_Context(&M68k_Staging_Context);
        if (!tables_built[1]) Sub68k_Build_Jump_Table();
        tables_built[1] = true;
        Sub68k_Context.Saved_Cycles_Left = -1;
        Sub68k_Context.Exec_State = 0;
        Sub68k_Context.Slice_Length = 0;
        Sub68k_Context.Held_Back_Cycles = 0;
        std::memset(Sub68k_Context.Interrupts, 0, 8);
        Sub68k_Reset();
    }
}

}  // namespace test_bus
