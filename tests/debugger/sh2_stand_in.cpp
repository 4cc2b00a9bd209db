/*
 * Gives the debugger tests two SH2s on a small map of handlers: word reads on page 0 end in
 * read_registers, and reads on page 6 take big-endian data from Sdram_32X. Reading and peeking
 * share read_registers, and the peek flag decides whether Queue_Words_Taken and Toggled_Register
 * move. Set_Up_Sh2s has to run before Put_Code, because it clears the SDRAM.
 */
#include "sh2_stand_in.h"

#include <cstring>

#include "sega32x/sega32x.h"

namespace sh2_stand_in {

int Queue_Words_Taken;
uint16_t Toggled_Register;

namespace {

constexpr uint16_t QUEUE[2] = {0x0F1F, 0x0F2F};

uint16_t read_registers(Sh2Context& c, uint32_t address, bool peek)
{
    // Charged for peeks too, so a view that is to leave no trace has to put Cycles_Left back
    // itself.
    c.Cycles_Left -= 16;
    switch (address & 0xFFFF) {
        case 0x4000: return &c == &Master_Sh2 ? 0x8000 : 0x8001;
        // The two words alternate. A peek uses the count without raising it and so returns what
        // the next read will.
        case 0x4012: return QUEUE[peek ? Queue_Words_Taken & 1 : Queue_Words_Taken++ & 1];
        case 0x410A: {
            const uint16_t value = Toggled_Register;
            if (!peek) Toggled_Register ^= 2;
            return value;
        }
        default: return static_cast<uint16_t>(0x4000 | (address & 0xFFF));
    }
}
uint16_t read_registers_word(Sh2Context& c, uint32_t address) { return read_registers(c, address, false); }
uint16_t peek_registers_word(Sh2Context& c, uint32_t address) { return read_registers(c, address, true); }

uint16_t read_sdram_word(Sh2Context&, uint32_t address)
{
    // Dropping bit 0 also keeps offset + 1 inside the 256 KB.
    const uint32_t offset = address & 0x3FFFE;
    return static_cast<uint16_t>(Sdram_32X[offset] << 8 | Sdram_32X[offset + 1]);
}
uint32_t read_sdram_long(Sh2Context& c, uint32_t address)
{
    return uint32_t{read_sdram_word(c, address)} << 16 | read_sdram_word(c, address + 2);
}

void set_up_sh2(Sh2Context& c, bool slave)
{
    Init_Sh2_Context(c, slave);
    Set_Sh2_Fetch_Region(c, 0, 0x06000000, 0x0603FFFF, reinterpret_cast<uintptr_t>(Sdram_32X));
    Set_Sh2_Fetch_Region(c, 1, 0, 0, SH2_END_OF_FETCH_REGIONS);
    Set_Sh2_Read_Word_Handler(c, 0x00, 0x00, &read_registers_word);
    Set_Sh2_Read_Word_Handler(c, 0x06, 0x06, &read_sdram_word);
    Set_Sh2_Read_Long_Handler(c, 0x06, 0x06, &read_sdram_long);
}

}  // namespace

void Set_Up_Sh2s()
{
    std::memset(Sdram_32X, 0, sizeof Sdram_32X);
    Queue_Words_Taken = 0;
    Toggled_Register = 0;
    set_up_sh2(Master_Sh2, false);
    set_up_sh2(Slave_Sh2, true);
    Add_Sh2_Peek_Form({&read_registers_word, &peek_registers_word});
}

void Put_Code(uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words) {
        Sdram_32X[address & 0x3FFFF] = static_cast<uint8_t>(w >> 8);
        Sdram_32X[(address + 1) & 0x3FFFF] = static_cast<uint8_t>(w);
        address += 2;
    }
}

}  // namespace sh2_stand_in
