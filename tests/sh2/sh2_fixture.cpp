/*
 * Backs the SH-2 tests with two host arrays as memory and drives the processor over them. Data
 * accesses by the SH-2 go through page handlers, which align the address and, on page 0, charge
 * wait cycles; the poke and peek helpers reach the same bytes without either. Setting up comes
 * first, since it zeroes both arrays and the waits, then code is placed, a start address set and
 * slices run. The arrays are shared by all contexts, so setting up a second one also wipes the
 * first one's memory.
 */
#include "sh2_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace sh2_test {

uint8_t Low_Memory[Memory_Bytes];
uint8_t High_Memory[Memory_Bytes];
int32_t Low_Memory_Waits[5];

namespace {

// Bits 24-27 equal to 6 select the high array and any other address the low one; the offset wraps
// at 256 KB. So 0x26000010 gives High_Memory[0x10], and 0x00040000 gives Low_Memory[0].
uint8_t* byte_at(uint32_t address)
{
    if ((address & 0x0F000000u) == 0x06000000u) return High_Memory + (address & (Memory_Bytes - 1));
    return Low_Memory + (address & (Memory_Bytes - 1));
}

uint32_t load(uint32_t address, unsigned bytes)
{
    uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v = v << 8 | byte_at(address + i)[0];
    return v;
}
void store(uint32_t address, unsigned bytes, uint32_t value)
{
    // The most significant byte goes first: with 4 bytes the shifts are 24, 16, 8, 0. With 2 bytes
    // the upper half of value is dropped.
    for (unsigned i = 0; i < bytes; ++i) byte_at(address + i)[0] = static_cast<uint8_t>(value >> 8 * (bytes - 1 - i));
}

template <unsigned Bytes> uint32_t read_low(Sh2Context& c, uint32_t address)
{
    // Waits come straight off the running slice's remaining cycles, so a large enough charge can
    // take the balance below zero.
    c.Cycles_Left -= Low_Memory_Waits[Bytes];
    // The mask needs a power-of-two size: a long read at 0x1003 loads from 0x1000.
    return load(address & ~(Bytes - 1), Bytes);
}
template <unsigned Bytes> void write_low(Sh2Context& c, uint32_t address, uint32_t value)
{
    c.Cycles_Left -= Low_Memory_Waits[Bytes];
    store(address & ~(Bytes - 1), Bytes, value);
}
uint8_t read_low_byte(Sh2Context& c, uint32_t a) { return static_cast<uint8_t>(read_low<1>(c, a)); }
uint16_t read_low_word(Sh2Context& c, uint32_t a) { return static_cast<uint16_t>(read_low<2>(c, a)); }

template <unsigned Bytes> uint32_t read_high(Sh2Context&, uint32_t address)
{
    return load(address & ~(Bytes - 1), Bytes);
}
template <unsigned Bytes> void write_high(Sh2Context&, uint32_t address, uint32_t value)
{
    store(address & ~(Bytes - 1), Bytes, value);
}
uint8_t read_high_byte(Sh2Context& c, uint32_t a) { return static_cast<uint8_t>(read_high<1>(c, a)); }
uint16_t read_high_word(Sh2Context& c, uint32_t a) { return static_cast<uint16_t>(read_high<2>(c, a)); }

}  // namespace

void Set_Up_Machine(Sh2Context& c, bool slave)
{
    std::memset(Low_Memory, 0, sizeof Low_Memory);
    std::memset(High_Memory, 0, sizeof High_Memory);
    std::memset(Low_Memory_Waits, 0, sizeof Low_Memory_Waits);
    Init_Sh2_Context(c, slave);
    Set_Sh2_Fetch_Region(c, 0, 0x00000000, 0x0003FFFF, reinterpret_cast<uintptr_t>(Low_Memory));
    Set_Sh2_Fetch_Region(c, 1, 0x06000000, 0x0603FFFF, reinterpret_cast<uintptr_t>(High_Memory));
    Set_Sh2_Fetch_Region(c, 2, 0xC0000000, 0xC0000FFF, reinterpret_cast<uintptr_t>(c.Cache_Data));
    // An entry without memory, marking the end of the three regions above.
    Set_Sh2_Fetch_Region(c, 3, 0, 0, SH2_END_OF_FETCH_REGIONS);
    Set_Sh2_Page_Handlers(c, 0x00, 0x00,
                          {&read_low_byte, &read_low_word, &read_low<4>, &write_low<1>, &write_low<2>, &write_low<4>});
    Set_Sh2_Page_Handlers(
        c, 0x06, 0x06,
        {&read_high_byte, &read_high_word, &read_high<4>, &write_high<1>, &write_high<2>, &write_high<4>});
}

void Poke16(uint32_t address, uint32_t value) { store(address, 2, value); }
void Poke32(uint32_t address, uint32_t value) { store(address, 4, value); }
uint32_t Peek16(uint32_t address) { return load(address, 2); }
uint32_t Peek32(uint32_t address) { return load(address, 4); }

void Put_Code(uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words) {
        Poke16(address, w);
        address += 2;
    }
}

bool Load_Program(const std::string& name)
{
    const std::string path = std::string(SH2_PROGRAM_DIR) + "/" + name + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Reading stops at 256 KB; after a shorter program the memory keeps what it held. An empty
    // file counts as a failure.
    size_t n = std::fread(Low_Memory, 1, sizeof Low_Memory, f);
    std::fclose(f);
    return n > 0;
}

uint32_t Symbol(const std::string& program, const std::string& label)
{
    std::ifstream in(std::string(SH2_PROGRAM_DIR) + "/" + program + ".sym");
    std::string address, type, name;
    // Each entry must be three whitespace-separated fields, the address in hex. A listing that
    // cannot be opened ends the loop at once and gives the same result as an unknown label.
    while (in >> address >> type >> name)
        if (name == label) return static_cast<uint32_t>(std::stoul(address, nullptr, 16));
    return 0xFFFFFFFFu;
}

void Start_At(Sh2Context& c, uint32_t address)
{
    c.Status = 0;  // awake, whatever the last program ended in
    Sh2_Set_Pc(c, address + 4);
}

bool Run_Until_Stopped(Sh2Context& c, uint32_t max_cycles, uint32_t slice)
{
    Sh2_Clear_Cycle_Count(c);
    while (c.Cycle_Count < max_cycles) {
        if (c.Status & (SH2_SLEEPING | SH2_HALTED | SH2_NO_FETCH)) return true;
        Sh2_Execute(c, c.Cycle_Count + slice);
    }
    // The last slice may both use up the budget and stop the SH-2, so the status is looked at once
    // more.
    return (c.Status & (SH2_SLEEPING | SH2_HALTED | SH2_NO_FETCH)) != 0;
}

void ProgramTest::load(const char* program)
{
    Set_Up_Machine(c);
    // A failed assertion returns from this method alone, leaving name at the previous program.
    ASSERT_TRUE(Load_Program(program)) << program;
    name = program;
}

void ProgramTest::start(const char* label)
{
    ASSERT_NE(at(label), 0xFFFFFFFFu) << label;
    Start_At(c, at(label));
    Sh2_Clear_Cycle_Count(c);
}

uint32_t ProgramTest::run_counting()
{
    // The cap of 10000 slices ends a program that never stops; the count includes whatever had
    // accumulated before the call.
    for (int n = 0; n < 10000 && !(c.Status & (SH2_SLEEPING | SH2_HALTED | SH2_NO_FETCH)); ++n)
        Sh2_Execute(c, c.Cycle_Count + 1);
    return c.Cycle_Count;
}

}  // namespace sh2_test
