// Word RAM's two layouts and the hand-shake between the CPUs that moves it: 2M (one block
// owned by one CPU at a time) and 1M (a bank each, swapped), the conversions between them,
// both CPUs' fetch windows, and the sub CPU's dot image of its 1M bank.
#include "segacd/segacd.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"

namespace {

constexpr uint8_t RET = 0x1;
constexpr uint8_t DMNA = 0x2;
constexpr uint8_t MODE_1M = 0x4;

bool in_1m_mode(uint32_t mode) { return mode >= 2; }
// The 1M modes' DMNA bit: set by the main CPU's request, cleared by the sub CPU's answer.
void set_1m_dmna(bool set)
{
    for (int mode : {2, 3}) {
        if (set)
            Gate_Array_Mode_Bits[mode] |= DMNA;
        else
            Gate_Array_Mode_Bits[mode] &= ~DMNA;
    }
}

// The priority mode's rule: underwrite only over clear dots, overwrite (0x10, and 0x18 for
// these writes) only with set ones.
bool priority_lets_write(bool current_clear, bool new_set)
{
    switch (Gate_Array.Priority_Mode) {
        case 0x08: return current_clear;
        case 0x10:
        case 0x18: return new_set;
        default: return true;
    }
}

M68kFetchRegion window(uint32_t low, uint32_t high, uint8_t* memory)
{
    return {low, high, reinterpret_cast<uintptr_t>(memory) - low};
}

}  // namespace

uint8_t* Main_Word_Ram_Bank() { return Word_Ram_1M[(Word_Ram_Mode & 3) == 3 ? 1 : 0]; }
uint8_t* Sub_Word_Ram_Bank() { return Word_Ram_1M[(Word_Ram_Mode & 3) == 3 ? 0 : 1]; }

// Bank 0 holds the even words of the 2M layout, bank 1 the odd ones.
void Split_Word_Ram()
{
    for (uint32_t k = 0; k < 0x10000; ++k) {
        Write_Host_Word(Word_Ram_1M[0], 2 * k, Read_Host_Word(Word_Ram, 4 * k));
        Write_Host_Word(Word_Ram_1M[1], 2 * k, Read_Host_Word(Word_Ram, 4 * k + 2));
    }
}

void Join_Word_Ram()
{
    for (uint32_t k = 0; k < 0x10000; ++k) {
        Write_Host_Word(Word_Ram, 4 * k, Read_Host_Word(Word_Ram_1M[0], 2 * k));
        Write_Host_Word(Word_Ram, 4 * k + 2, Read_Host_Word(Word_Ram_1M[1], 2 * k));
    }
}

void Update_Word_Ram_Windows()
{
    const uint32_t mode = Word_Ram_Mode & 3;
    if (!in_1m_mode(mode)) {
        Main68k_Fetch_Region_List[2] = window(0x200000, 0x23FFFF, Word_Ram);
        Sub68k_Fetch_Region_List[1] = window(0x080000, 0x0BFFFF, Word_Ram);
    } else {
        Main68k_Fetch_Region_List[2] = window(0x200000, 0x21FFFF, Main_Word_Ram_Bank());
        Sub68k_Fetch_Region_List[1] = window(0x0C0000, 0x0DFFFF, Sub_Word_Ram_Bank());
    }
}

void Write_Main_Memory_Mode(uint32_t value)
{
    const uint32_t bank_offset = ((value >> 6) & 3) * 0x20000;
    const bool dmna = value & DMNA;
    if (!in_1m_mode(Word_Ram_Mode)) {
        Prg_Ram_Bank_Offset = bank_offset;
        if (dmna) {
            Word_Ram_Mode = 1;
            Update_Word_Ram_Windows();
        }
    } else {
        // DMNA reads 1 until the sub CPU's next mode write answers it.
        if (!dmna) set_1m_dmna(true);
        Prg_Ram_Bank_Offset = bank_offset;
    }
    Update_Prg_Ram_Window();
}

void Write_Sub_Memory_Mode(uint32_t value)
{
    const uint32_t ret = value & RET;
    const uint32_t old_mode = Word_Ram_Mode & 3;
    Gate_Array.Priority_Mode = value & 0x18;
    if (value & MODE_1M) {
        Word_Ram_Mode = 2 + ret;
        if (!in_1m_mode(old_mode)) {
            set_1m_dmna(false);
            Split_Word_Ram();
        } else if (ret != (old_mode & 1)) {
            set_1m_dmna(false);  // the banks swap
        }
    } else {
        set_1m_dmna(false);
        if (ret) {
            Word_Ram_Mode = 0;
            if (in_1m_mode(old_mode)) Join_Word_Ram();
        } else if (in_1m_mode(old_mode)) {
            // Neither RET nor DMNA reads until the next scan line restores them.
            Gate_Array_Mode_Bits[0] &= ~RET;
            Gate_Array_Mode_Bits[1] &= ~DMNA;
            Word_Ram_Mode = old_mode & 1;
            Join_Word_Ram();
        }
    }
    Update_Word_Ram_Windows();
}

// Dot p lives in byte p >> 1 of the sub CPU's bank: the high nibble for an even dot.
uint8_t Read_Dot_Image_Byte(uint32_t dot)
{
    const uint8_t byte = Sub_Word_Ram_Bank()[((dot >> 1) & 0x1FFFF) ^ 1];
    return dot & 1 ? byte & 0xF : byte >> 4;
}

uint16_t Read_Dot_Image_Word(uint32_t dot)
{
    const uint8_t byte = Sub_Word_Ram_Bank()[((dot >> 1) & 0x1FFFF) ^ 1];
    return static_cast<uint16_t>((byte >> 4) << 8 | (byte & 0xF));
}

void Write_Dot_Image_Byte(uint32_t dot, uint32_t value)
{
    uint8_t& byte = Sub_Word_Ram_Bank()[((dot >> 1) & 0x1FFFF) ^ 1];
    const uint8_t shift = dot & 1 ? 0 : 4;
    const uint8_t pixel = value & 0xF;
    if (priority_lets_write(((byte >> shift) & 0xF) == 0, pixel != 0))
        byte = static_cast<uint8_t>((byte & ~(0xF << shift)) | pixel << shift);
}

// A word is the byte of two dots: underwritten only where both are clear, overwritten only
// with both set.
void Write_Dot_Image_Word(uint32_t dot, uint32_t value)
{
    uint8_t& byte = Sub_Word_Ram_Bank()[((dot >> 1) & 0x1FFFF) ^ 1];
    const uint8_t high = (value >> 8) & 0xF;
    const uint8_t low = value & 0xF;
    if (priority_lets_write(byte == 0, high != 0 && low != 0)) byte = static_cast<uint8_t>(high << 4 | low);
}
