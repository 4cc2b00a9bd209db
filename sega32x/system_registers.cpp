// The 32X's system registers, which connect the main 68000 with the two SH2s: adapter enable
// and SH2 reset, the VDP ownership bit FM, RV and the ROM bank, the 68000-to-SH2 FIFO with its
// DMA request, the command interrupt, the communication words, the SH2 interrupt masks and the
// H-interrupt count. The 68000 reaches them at 0xA15100-0xA1517F (with the identification text
// at 0xA130EC and the 32X VDP and palette above), the SH2s at 0x4000-0x403F of page 0.
#include "sega32x/sega32x_internal.h"

#include "core/main_bus.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <cstring>

// Holds the one register block that the 68000 and both SH2s share, and turns each side's reads and
// writes into changes to it. An access from either side is cut down to a register number and
// dispatched by a switch, and both sides end in the same helpers for FM, the communication words
// and the FIFO. A write that changes who owns or sees memory also rebuilds the affected map. The
// FIFO needs an order of calls: the DMA request is set first, then the 68000 writes groups of four
// words, then the SH2 reads them.
SysRegs32X Sys_Regs_32X;

namespace sega32x {

// Nothing is recorded for an SH2 that fails the test, so setting its mask afterwards does not
// bring the interrupt back. With mask_bits 0x0A, a mask of 0x02 is refused and 0x0E passes.
void raise_sh2_interrupts(uint32_t level, uint8_t mask_bits)
{
    if ((Sys_Regs_32X.Master_Int_Mask & mask_bits) == mask_bits) Sh2_Raise_Interrupt(Master_Sh2, level);
    if ((Sys_Regs_32X.Slave_Int_Mask & mask_bits) == mask_bits) Sh2_Raise_Interrupt(Slave_Sh2, level);
}

void set_fm(uint32_t fm_bit_set)
{
    // Callers pass bit 15 of a word or bit 7 of a byte. Both become 0x80, the form the ownership
    // tests use and the one that lands in bit 15 when a register read shifts FM up by 8.
    const uint8_t fm = fm_bit_set ? 0x80 : 0;
    // Rewriting the same owner stops here, so the frame-buffer handlers are reinstalled only on a
    // real change.
    if (fm == Sys_Regs_32X.Fm) return;
    Sys_Regs_32X.Fm = fm;
    Update_32X_Frame_Buffer_Access();
}

// Masking with 0xE turns register 0x2B into offset 0x0A, so an odd address reads the word that
// contains it. The bytes are stored in bus order, which lets the byte writes index Comm directly.
uint16_t read_comm_word(uint32_t reg) { return load_be16(&Sys_Regs_32X.Comm[reg & 0xE]); }
void write_comm_word(uint32_t reg, uint32_t value) { store_be16(&Sys_Regs_32X.Comm[reg & 0xE], value); }

// The 68000 fills one half while the SH2 reads the other. The counts can reach 4 (a full half
// waiting for the SH2), so no write or read indexes a half with a count of 4.
void write_fifo(uint32_t value)
{
    SysRegs32X& r = Sys_Regs_32X;
    // A word is dropped, not queued, when no request is active, when both halves are in use, or
    // when this half already has its four words.
    if (!(r.Dreq_Control & DREQ_68S) || (r.Fifo_Status & FIFO_FULL) || r.Fifo_68k_Count >= 4) return;
    r.Fifo[r.Fifo_Fill_Half & 1][r.Fifo_68k_Count] = static_cast<uint16_t>(value);
    if (++r.Fifo_68k_Count < 4) return;
    // EMPTY means the SH2 has no half left to read, so the full one is handed over at once and
    // filling goes on in the other. Otherwise the SH2 is still reading, so this half waits as FULL
    // with its count left at 4, and read_fifo makes the swap.
    if (r.Fifo_Status & FIFO_EMPTY) {
        r.Fifo_Fill_Half ^= 1;
        r.Fifo_Status = 0;
        r.Fifo_Sh2_Count = r.Fifo_68k_Count = 0;
    } else {
        r.Fifo_Status = FIFO_FULL;
    }
    Sh2_Set_Dreq0(Master_Sh2, 1);
}

namespace {

bool fifo_has_word(const SysRegs32X& r)
{
    return (r.Dreq_Control & DREQ_68S) && !(r.Fifo_Status & FIFO_EMPTY) && r.Fifo_Sh2_Count < 4;
}
// The SH2 reads the half that is not being filled: with Fifo_Fill_Half 1 it takes words from half
// 0.
uint16_t next_fifo_word(const SysRegs32X& r) { return r.Fifo[(r.Fifo_Fill_Half & 1) ^ 1][r.Fifo_Sh2_Count]; }

}  // namespace

uint16_t peek_fifo()
{
    const SysRegs32X& r = Sys_Regs_32X;
    return fifo_has_word(r) ? next_fifo_word(r) : 0;
}

// Words are taken one at a time, but length, status and DREQ change only after the fourth. A read
// that finds no word returns 0 and changes nothing.
uint16_t read_fifo(Sh2Context& reader)
{
    SysRegs32X& r = Sys_Regs_32X;
    if (!fifo_has_word(r)) return 0;
    const uint16_t value = next_fifo_word(r);
    Sh2_Note_Dreq_Data_Taken(reader);
    if (++r.Fifo_Sh2_Count < 4) return value;
    // The length counts words and drops by a whole half. From 8 it goes to 4, then 0, which ends
    // the transfer. A starting length of 0 wraps to 0xFFFC first, so the transfer runs for 65536
    // words.
    r.Dreq_Length = static_cast<uint16_t>(r.Dreq_Length - 4);
    if (r.Dreq_Length == 0) {
        r.Dreq_Control &= ~DREQ_68S;
        r.Fifo_Status = 0;
        Sh2_Set_Dreq0(Master_Sh2, 0);
    } else if (r.Fifo_Status & FIFO_FULL) {
        // The waiting half becomes the one to read, and DREQ stays raised because four more words
        // are ready.
        r.Fifo_Fill_Half ^= 1;
        r.Fifo_Status = 0;
        r.Fifo_Sh2_Count = r.Fifo_68k_Count = 0;
    } else {
        // Fifo_68k_Count is left alone here, since the 68000 may already have put one to three
        // words in the half it is filling. Its fourth word sees EMPTY, swaps the halves and raises
        // DREQ again.
        r.Fifo_Status = FIFO_EMPTY;
        Sh2_Set_Dreq0(Master_Sh2, 0);
    }
    return value;
}

}  // namespace sega32x

namespace {

using namespace sega32x;

// ---- The 68000 side ----

constexpr char IDENTIFICATION[4] = {'M', 'A', 'R', 'S'};

bool in_identification(uint32_t address) { return address >= 0xA130EC && address <= 0xA150FF; }
bool in_system_registers(uint32_t address) { return address >= 0xA15100 && address <= 0xA1517F; }
bool in_video_registers(uint32_t address) { return address >= 0xA15180 && address <= 0xA1518F; }
bool in_palette(uint32_t address) { return address >= 0xA15200 && address <= 0xA153FF; }
// Wider than the three ranges above together: the gap at 0xA15190-0xA151FF belongs to the 32X too,
// where reads give 0 and writes are dropped instead of going to the Genesis handlers.
bool in_32x_area(uint32_t address) { return address >= 0xA15100 && address <= 0xA153FF; }
bool main68k_owns_vdp() { return !(Sys_Regs_32X.Fm & 0x80); }

void write_adapter_control(uint32_t byte)
{
    SysRegs32X& r = Sys_Regs_32X;
    const uint8_t reset_bit = byte & 2;
    // Only a change of the bit from 0 to 1 resets the SH2s. Writing 3 after 0 resets both and
    // enables the adapter; writing 3 again does neither.
    const bool reset_rises = reset_bit && !r.Sh2_Reset_Bit;
    r.Sh2_Reset_Bit = reset_bit;
    if (reset_rises) {
        Sh2_Reset(Master_Sh2, 1);
        Sh2_Reset(Slave_Sh2, 1);
    }
    const uint8_t enable = byte & 1;
    if (enable != r.Adapter_Enable) {
        r.Adapter_Enable = enable;
        Update_Main68k_32X_Map();
    }
}

// Not latched: a request the masks refuse is lost.
void write_command_interrupt(uint32_t byte)
{
    // Each request bit is checked against its own SH2's mask: byte 3 with only the slave's mask
    // bit set interrupts the slave alone.
    if ((byte & 1) && (Sys_Regs_32X.Master_Int_Mask & 0x02)) Sh2_Raise_Interrupt(Master_Sh2, 8);
    if ((byte & 2) && (Sys_Regs_32X.Slave_Int_Mask & 0x02)) Sh2_Raise_Interrupt(Slave_Sh2, 8);
}

void write_bank(uint32_t byte)
{
    Rom_Bank_32X = byte & 3;
    Update_32X_Rom_Bank();
}

void write_dreq_control(uint32_t byte)
{
    SysRegs32X& r = Sys_Regs_32X;
    const uint8_t rv = byte & 1;
    const uint8_t request = byte & DREQ_68S;
    // The FIFO is emptied only when a request starts, so rewriting this register during a
    // transfer, for instance to change RV, keeps the words already queued. It must start as EMPTY,
    // or the first four words would be marked FULL instead of being handed to the SH2.
    if (request && r.Dreq_Control == 0) {
        r.Fifo_Status = FIFO_EMPTY;
        r.Fifo_Sh2_Count = r.Fifo_68k_Count = 0;
    }
    r.Dreq_Control = request;
    if (rv != r.Rv) {
        r.Rv = rv;
        Update_Main68k_32X_Map();
    }
}

uint16_t main68k_system_word(uint32_t reg)
{
    const SysRegs32X& r = Sys_Regs_32X;
    if (reg >= 0x40) return 0;
    if (reg >= 0x20 && reg < 0x30) return read_comm_word(reg);
    if (reg >= 0x30) return Read_Pwm_Word(reg & 0xF);
    switch (reg & 0x3E) {
        // Bit 7 of the low byte always reads as 1. With FM, the reset bit and the adapter enable
        // all set, the word is 0x8083.
        case 0x00: return static_cast<uint16_t>(r.Fm << 8 | 0x80 | r.Sh2_Reset_Bit | r.Adapter_Enable);
        case 0x04: return static_cast<uint16_t>(Rom_Bank_32X & 3);
        case 0x06: return static_cast<uint16_t>(r.Rv | (r.Dreq_Control & DREQ_68S) | (r.Fifo_Status & FIFO_FULL));
        case 0x08: return r.Dreq_Source_High;
        case 0x0A: return r.Dreq_Source_Low;
        case 0x0C: return r.Dreq_Destination_High;
        case 0x0E: return r.Dreq_Destination_Low;
        case 0x10: return r.Dreq_Length;
        default: return 0;  // the FIFO is write-only for the 68000
    }
}

uint8_t main68k_system_byte(uint32_t reg)
{
    if (reg >= 0x40 || (reg >= 0x08 && reg < 0x20)) return 0;  // word-only registers
    const uint16_t word = main68k_system_word(reg & ~1u);
    return static_cast<uint8_t>(reg & 1 ? word : word >> 8);
}

void main68k_write_system_word(uint32_t reg, uint32_t value)
{
    SysRegs32X& r = Sys_Regs_32X;
    value &= 0xFFFF;
    if (reg >= 0x40) return;
    if (reg >= 0x20 && reg < 0x30) return write_comm_word(reg, value);
    if (reg >= 0x30) return Write_Pwm_Word(reg & 0xF, value, true);
    switch (reg & 0x3E) {
        case 0x00:
            set_fm(value & 0x8000);
            write_adapter_control(value & 0xFF);
            break;
        case 0x02: write_command_interrupt(value & 0xFF); break;
        case 0x04: write_bank(value & 0xFF); break;
        case 0x06: write_dreq_control(value & 0xFF); break;
        case 0x08: r.Dreq_Source_High = static_cast<uint8_t>(value); break;
        case 0x0A: r.Dreq_Source_Low = static_cast<uint16_t>(value & 0xFFFE); break;
        case 0x0C: r.Dreq_Destination_High = static_cast<uint8_t>(value); break;
        case 0x0E: r.Dreq_Destination_Low = static_cast<uint16_t>(value); break;
        // Rounded down to a multiple of 4, so 7 is stored as 4. read_fifo subtracts 4 and tests
        // for exactly 0, which a length such as 6 would step past.
        case 0x10: r.Dreq_Length = static_cast<uint16_t>(value & 0xFFFC); break;
        case 0x12: write_fifo(value); break;
        default: break;
    }
}

void main68k_write_system_byte(uint32_t reg, uint32_t value)
{
    value &= 0xFF;
    if (reg >= 0x40 || (reg >= 0x08 && reg < 0x20)) return;  // word-only registers
    if (reg >= 0x20 && reg < 0x30) {
        Sys_Regs_32X.Comm[reg & 0xF] = static_cast<uint8_t>(value);
        return;
    }
    if (reg >= 0x30) return Write_Pwm_Byte(reg & 0xF, value, true);
    switch (reg) {
        case 0x00: set_fm(value & 0x80); break;
        case 0x01: write_adapter_control(value); break;
        case 0x03: write_command_interrupt(value); break;
        case 0x05: write_bank(value); break;
        case 0x07: write_dreq_control(value); break;
        default: break;
    }
}

uint16_t main68k_palette_word(uint32_t address) { return Palette_32X[((address - 0xA15200) >> 1) & 0xFF]; }

uint16_t read_32x_word(uint32_t address, bool peek)
{
    // Tested before ownership, so the 68000 can still reach FM and take the VDP back while the
    // SH2s own it.
    if (in_system_registers(address)) return main68k_system_word(address & 0x7E);
    if (!main68k_owns_vdp()) return 0;
    if (in_video_registers(address)) return read_video_register_word(address & 0xF, peek);
    if (in_palette(address)) return main68k_palette_word(address);
    return 0;
}

uint8_t read_32x_byte(uint32_t address, bool peek)
{
    if (in_system_registers(address)) return main68k_system_byte(address & 0x7F);
    if (main68k_owns_vdp() && in_video_registers(address)) return read_video_register_byte(address & 0xF, peek);
    return 0;  // the palette takes words only
}

uint16_t identification_word(uint32_t address)
{
    // Bit 1 picks the half of the text: 0xA130EC gives "MA" (0x4D41) and 0xA130EE gives "RS"
    // (0x5253), repeating every four bytes through the range.
    const uint32_t at = address & 2;
    return static_cast<uint16_t>(IDENTIFICATION[at] << 8 | IDENTIFICATION[at + 1]);
}

}  // namespace

uint8_t Sega32x_Read_Io(uint32_t address)
{
    if (in_identification(address)) return static_cast<uint8_t>(IDENTIFICATION[address & 3]);
    if (in_32x_area(address)) return read_32x_byte(address, false);
    return Genesis_Read_Io(address);
}

uint16_t Sega32x_Read_Io_Word(uint32_t address)
{
    if (in_identification(address)) return identification_word(address);
    if (in_32x_area(address)) return read_32x_word(address, false);
    return Genesis_Read_Io_Word(address);
}

uint8_t Sega32x_Peek_Io(uint32_t address)
{
    if (in_identification(address)) return static_cast<uint8_t>(IDENTIFICATION[address & 3]);
    if (in_32x_area(address)) return read_32x_byte(address, true);
    return Genesis_Peek_Io(address);
}

uint16_t Sega32x_Peek_Io_Word(uint32_t address)
{
    if (in_identification(address)) return identification_word(address);
    if (in_32x_area(address)) return read_32x_word(address, true);
    return Genesis_Peek_Io_Word(address);
}

void Sega32x_Write_Io(uint32_t address, uint32_t data)
{
    // The identification range is not tested here, so writes to it go on to the Genesis handler,
    // although reads are answered above.
    if (!in_32x_area(address)) return Genesis_Write_Io(address, data);
    if (in_system_registers(address)) return main68k_write_system_byte(address & 0x7F, data);
    if (main68k_owns_vdp() && in_video_registers(address)) write_video_register_byte(address & 0xF, data);
}

void Sega32x_Write_Io_Word(uint32_t address, uint32_t data)
{
    if (!in_32x_area(address)) return Genesis_Write_Io_Word(address, data);
    if (in_system_registers(address)) return main68k_write_system_word(address & 0x7E, data);
    if (!main68k_owns_vdp()) return;
    if (in_video_registers(address))
        write_video_register_word(address & 0xF, data);
    else if (in_palette(address))
        Write_32X_Palette(((address - 0xA15200) >> 1) & 0xFF, static_cast<uint16_t>(data));
}

// ---- The SH2 side ----

namespace sega32x {

namespace {

uint8_t& own_mask(const Sh2Context& c)
{
    // Chosen by the context's address, so callers must pass the global Master_Sh2 or Slave_Sh2
    // itself. A copy of the slave's context would get the master's mask.
    return &c == &Slave_Sh2 ? Sys_Regs_32X.Slave_Int_Mask : Sys_Regs_32X.Master_Int_Mask;
}

}  // namespace

uint16_t sh2_read_system_word(Sh2Context& c, uint32_t reg, bool peek)
{
    const SysRegs32X& r = Sys_Regs_32X;
    reg &= 0x3E;
    if (reg >= 0x20 && reg < 0x30) return read_comm_word(reg);
    if (reg >= 0x30) return Read_Pwm_Word(reg & 0xF);
    switch (reg) {
        // The low byte differs by reader, the high byte does not. FM set, adapter enabled and a
        // mask of 0x0A read as 0x820A.
        case 0x00: return static_cast<uint16_t>((r.Fm | r.Adapter_Enable << 1) << 8 | own_mask(c));
        case 0x04: return r.H_Count;
        case 0x06: return static_cast<uint16_t>(r.Fifo_Status << 8 | r.Rv | (r.Dreq_Control & DREQ_68S));
        case 0x08: return r.Dreq_Source_High;
        case 0x0A: return r.Dreq_Source_Low;
        case 0x0C: return r.Dreq_Destination_High;
        case 0x0E: return r.Dreq_Destination_Low;
        case 0x10: return r.Dreq_Length;
        // The one register here whose read changes state: a normal read takes a word from the
        // FIFO, a peek leaves it there.
        case 0x12: return peek ? peek_fifo() : read_fifo(c);
        default: return 0;
    }
}

uint8_t sh2_read_system_byte(Sh2Context& c, uint32_t reg)
{
    reg &= 0x3F;
    if (reg >= 0x08 && reg < 0x20) return 0;  // the DREQ registers and the FIFO take words only
    if (reg >= 0x30) return Read_Pwm_Byte(reg & 0xF);
    const uint16_t word = sh2_read_system_word(c, reg & ~1u, true);
    return static_cast<uint8_t>(reg & 1 ? word : word >> 8);
}

void sh2_write_system_word(Sh2Context& c, uint32_t reg, uint32_t value)
{
    reg &= 0x3E;
    value &= 0xFFFF;
    if (reg >= 0x20 && reg < 0x30) return write_comm_word(reg, value);
    if (reg >= 0x30) return Write_Pwm_Word(reg & 0xF, value, false);
    if (reg == 0x00) {
        // One word write sets both the mask and FM, so writing 0x0008 to enable an interrupt also
        // gives the VDP to the 68000. A byte write to 0x4001 changes the mask alone.
        own_mask(c) = static_cast<uint8_t>(value);
        set_fm(value & 0x8000);
    } else if (reg == 0x04) {
        // There is a single count for both SH2s, so the last write from either one holds.
        Sys_Regs_32X.H_Count = static_cast<uint8_t>(value);
    }
    // 0x4006-0x401F are read-only, the interrupt-clear registers included.
}

void sh2_write_system_byte(Sh2Context& c, uint32_t reg, uint32_t value)
{
    reg &= 0x3F;
    value &= 0xFF;
    if (reg >= 0x20 && reg < 0x30) {
        Sys_Regs_32X.Comm[reg & 0xF] = static_cast<uint8_t>(value);
        return;
    }
    if (reg >= 0x30) return Write_Pwm_Byte(reg & 0xF, value, false);
    switch (reg) {
        case 0x00: set_fm(value & 0x80); break;
        case 0x01: own_mask(c) = static_cast<uint8_t>(value); break;
        case 0x05: Sys_Regs_32X.H_Count = static_cast<uint8_t>(value); break;
        default: break;
    }
}

}  // namespace sega32x

// ---- Resets ----

void Reset_Master_Sh2()
{
    Sh2_Reset(Master_Sh2, 0);
    SysRegs32X& r = Sys_Regs_32X;
    // The whole block is cleared, FM, FIFO and communication words included, except the reset bit
    // and the slave's mask, which Reset_Slave_Sh2 clears itself. FM changes here without set_fm,
    // so the caller must refresh the frame-buffer access and the 68000's map afterwards, as
    // reset_32x_hardware does.
    const uint8_t reset_bit = r.Sh2_Reset_Bit;
    const uint8_t slave_mask = r.Slave_Int_Mask;
    std::memset(&r, 0, sizeof r);
    r.Sh2_Reset_Bit = reset_bit;
    r.Slave_Int_Mask = slave_mask;
}

void Reset_Slave_Sh2()
{
    Sh2_Reset(Slave_Sh2, 0);
    Sys_Regs_32X.Slave_Int_Mask = 0;
}
