// The sub 68000's whole address map: PRG RAM with its write protection, word RAM by mode
// (the dot image in 1M), backup RAM, the PCM chip's registers and wave RAM window, and the
// gate array's sub-side registers at 0xFF8000-0xFF807F; and the sub 68000's set-up.
#include "segacd/segacd.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"

// Sorts every sub 68000 data access by address: the four bus entry points cut the address to 24
// bits, test the ranges in turn, and end in a memory array, the PCM chip or a gate array register
// handler. RAM is kept as host-order 16-bit words, so byte accesses flip address bit 0 while word
// accesses go through the host word helpers. The word RAM mode is looked up on each access, so a
// mode change takes effect at once for data; instruction fetches use the region list instead.
// Init_Sub68k() fills the lists and the bus table before it stages and installs the context.
M68kFetchRegion Sub68k_Fetch_Region_List[3];
// Nothing consults these lists (data access goes through the sub bus); the context carries them.
M68kDataRegion Sub68k_Read_Byte_Region_List[2];
M68kDataRegion Sub68k_Read_Word_Region_List[2];
M68kDataRegion Sub68k_Write_Byte_Region_List[2];
M68kDataRegion Sub68k_Write_Word_Region_List[2];

namespace {

// As a low bound this lies above any 24-bit address, so the entry that carries it matches nothing
// and closes its list.
constexpr uint32_t REGION_LIST_END = 0xFFFFFFFF;

// ---- Memories ----

bool in_prg_ram(uint32_t address) { return address < 0x080000; }
// In 1M mode these 0x40000 addresses are one dot each, which covers the 0x20000 bytes of the sub
// CPU's bank at two dots a byte.
bool in_word_ram(uint32_t address) { return address >= 0x080000 && address < 0x0C0000; }
// The sub CPU's own bank, present in 1M mode only: in 2M mode reads here give 0 and writes are
// dropped.
bool in_word_ram_bank(uint32_t address) { return address >= 0x0C0000 && address < 0x0E0000; }
bool in_backup_ram(uint32_t address) { return address >= 0xFE0000 && address < 0xFF0000; }
// Write only. The read paths have no branch for this range, so reads fall through to 0.
bool in_pcm_registers(uint32_t address) { return address >= 0xFF0000 && address < 0xFF0020; }
// Read only, and the decode looks at address bits 1-4 alone, so the sixteen counter bytes repeat
// every 0x20 addresses.
bool in_pcm_counters(uint32_t address) { return address >= 0xFF0020 && address < 0xFF2000; }
// Shows 0x1000 wave bytes, one per two addresses, so the window repeats every 0x2000 addresses.
bool in_wave_window(uint32_t address) { return address >= 0xFF2000 && address < 0xFF8000; }
bool in_gate_array(uint32_t address) { return address >= 0xFF8000 && address < 0xFF8080; }

// Modes 0 and 1 are the 2M layout, 2 and 3 the 1M one; the low bit then says which CPU has which
// bank.
bool word_ram_1m() { return Word_Ram_Mode >= 2; }
// Writes below the protected size are dropped; a byte's address is compared with bit 0
// inverted, as it sits in the word.
bool prg_ram_protected(uint32_t address) { return address < Gate_Array.Write_Protect * 256; }

// One cell per two addresses, even and odd alike: 0xFE0002 and 0xFE0003 are both cell 1. The
// 0x2000 cells repeat every 0x4000 addresses.
uint32_t backup_cell(uint32_t address) { return (address >> 1) & 0x1FFF; }
// Returns a reference so that reads and writes share one decode. The final mask wraps a bank near
// the top back to the start of the 64 KB wave RAM.
uint8_t& wave_byte(uint32_t address) { return Pcm_Wave_Ram[(Pcm.Bank + ((address >> 1) & 0xFFF)) & 0xFFFF]; }

// The integer play address's low byte at an even k / 2, its high byte at an odd one.
uint8_t pcm_counter(uint32_t address)
{
    // Address bits 2-4 pick the channel and bit 1 the byte: 0xFF0026 gives k = 6, so channel 1,
    // and k / 2 = 3 is odd, so its high byte.
    const uint32_t k = address & 0x1E;
    // The play address has 11 fraction bits, which are shifted out before the 16-bit integer part
    // is taken.
    const uint32_t integer = (Pcm.Channel[(k >> 2) & 7].Addr >> 11) & 0xFFFF;
    return static_cast<uint8_t>((k >> 1) & 1 ? integer >> 8 : integer);
}

// ---- Gate array registers ----

// Byte k of the font data: two 4-bit pixels for font bits 15 - 2k and 14 - 2k.
uint8_t font_byte(uint32_t k)
{
    const uint8_t background = Gate_Array.Font_Colors[0] & 0xF;
    const uint8_t foreground = Gate_Array.Font_Colors[2] & 0xF;
    const uint32_t bits = Gate_Array.Font_Bits;
    // With background 1, foreground 0xF and font bits 0x8000, byte 0 comes out as 0xF1 and the
    // other seven as 0x11. k must stay within 0-7, or the shift count goes negative.
    const uint8_t high = (bits >> (15 - 2 * k)) & 1 ? foreground : background;
    const uint8_t low = (bits >> (14 - 2 * k)) & 1 ? foreground : background;
    return static_cast<uint8_t>(high << 4 | low);
}

// The offset is a byte offset from 0xFF8000. The peek flag changes only offset 0x07, where it
// picks the CDC peek instead of the real register read.
uint8_t read_register(uint32_t offset, bool peek)
{
    const SegaCdRegs& r = Sega_Cd_Regs;
    const GateArray& g = Gate_Array;
    const CdGfxState& gfx = Cd_Gfx;
    // The command words are read only on this side: neither write function has a case for
    // 0x10-0x1F. The status words below are the ones the sub CPU can write.
    if (offset >= 0x10 && offset < 0x20) return Comm_Word_Byte(r.Comm_Command, offset - 0x10);
    if (offset >= 0x20 && offset < 0x30) return Comm_Word_Byte(r.Comm_Status, offset - 0x20);
    // Ten status bytes. The ten command bytes that follow at 0x42-0x4B can be written but read as
    // 0.
    if (offset >= 0x38 && offset < 0x42) return r.Cdd_Status[offset - 0x38];
    if (offset >= 0x50 && offset < 0x58) return font_byte(offset - 0x50);
    switch (offset) {
        case 0x00: return static_cast<uint8_t>(g.Reset_Led);
        case 0x01: return 1;
        case 0x02: return static_cast<uint8_t>(g.Write_Protect);
        // The RET and DMNA bits come from a table entry per mode, not from the mode number,
        // because the hand-shake changes single bits of an entry while the mode stays the same.
        case 0x03: return static_cast<uint8_t>(g.Priority_Mode | Gate_Array_Mode_Bits[Word_Ram_Mode & 3]);
        case 0x04: return static_cast<uint8_t>(r.Cdc_Mode >> 8);
        case 0x05: return static_cast<uint8_t>(r.Cdc_Mode);
        case 0x07: return peek ? Peek_Cdc_Register() : Read_Cdc_Register();
        case 0x0A: return static_cast<uint8_t>(r.Cdc_Dma_Address >> 8);
        case 0x0B: return static_cast<uint8_t>(r.Cdc_Dma_Address);
        // Only the upper 16 bits of the 32-bit stopwatch are visible; the lower 16 are the
        // fraction of a count.
        case 0x0C: return static_cast<uint8_t>(r.Stopwatch >> 24);
        case 0x0D: return static_cast<uint8_t>(r.Stopwatch >> 16);
        case 0x0E: return r.Comm_Flag_Main;
        case 0x0F: return r.Comm_Flag_Sub;
        // The count sits above 16 fraction bits, as write_timer() stores it.
        case 0x31: return static_cast<uint8_t>(g.Timer >> 16);
        case 0x33: return static_cast<uint8_t>(g.Int_Mask);
        case 0x36: return static_cast<uint8_t>(r.Cdd_Control >> 8);
        case 0x37: return static_cast<uint8_t>(r.Cdd_Control);
        // Packs the colours the way write_font_colors() unpacks them: background in the low
        // nibble, foreground in the high one.
        case 0x4D: return static_cast<uint8_t>((g.Font_Colors[0] & 0xF) | (g.Font_Colors[2] & 0xF) << 4);
        case 0x4E: return static_cast<uint8_t>(g.Font_Bits >> 8);
        case 0x4F: return static_cast<uint8_t>(g.Font_Bits);
        case 0x58: return static_cast<uint8_t>(gfx.Stamp_Size >> 8);
        case 0x59: return static_cast<uint8_t>(gfx.Stamp_Size);
        case 0x5A: return static_cast<uint8_t>(gfx.Stamp_Map_Base >> 8);
        case 0x5B: return static_cast<uint8_t>(gfx.Stamp_Map_Base);
        case 0x5D: return static_cast<uint8_t>(gfx.Image_V_Cells);
        case 0x5E: return static_cast<uint8_t>(gfx.Image_Start >> 8);
        case 0x5F: return static_cast<uint8_t>(gfx.Image_Start);
        case 0x61: return static_cast<uint8_t>(gfx.Image_Offset);
        case 0x62: return static_cast<uint8_t>(gfx.Image_H_Dots >> 8);
        case 0x63: return static_cast<uint8_t>(gfx.Image_H_Dots);
        case 0x64: return static_cast<uint8_t>(gfx.Image_V_Dots >> 8);
        case 0x65: return static_cast<uint8_t>(gfx.Image_V_Dots);
        // Some registers that can be written also end here and read as 0, such as the fader at
        // 0x34 and the trace base at 0x66.
        default: return 0;
    }
}

// A word covers its two bytes, but for the controller's host port, which reads a whole word.
uint16_t read_register_word(uint32_t offset, bool peek)
{
    offset &= ~1u;
    // This port has no byte form, as byte reads of 0x08 and 0x09 give 0. A peek answers 0 and
    // leaves the real port read uncalled.
    if (offset == 0x08) return peek ? 0 : Read_Cdc_Host_Data_Sub();
    // At 0x06 the high half is 0 and only the low half reaches the CDC, so a word read makes a
    // single CDC register access.
    return static_cast<uint16_t>(read_register(offset, peek) << 8 | read_register(offset + 1, peek));
}

// Sets the running count as well as the reload value, so a write restarts the timer: 3 is stored
// as 0x030000 and reads back as 3.
void write_timer(uint32_t value) { Gate_Array.Timer_Reload = Gate_Array.Timer = (value & 0xFF) << 16; }

// Enabling level 4 while the sub CPU holds CDD communication reports the drive's status.
void write_interrupt_mask(uint32_t value)
{
    // The old mask is kept to find the moment bit 4 goes from 0 to 1; writing the mask again with
    // the bit still set reports nothing.
    const uint32_t old = Gate_Array.Int_Mask;
    Gate_Array.Int_Mask = value & 0xFF;
    if ((value & 0x10) && !(old & 0x10) && (Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_HOCK)) Report_Cdd_Status();
}

// HOCK is only ever set here; a status update clears it.
void write_cdd_control(uint32_t value)
{
    if (!(value & CDD_CONTROL_HOCK)) return;
    // The counterpart of the test in write_interrupt_mask(): whichever of HOCK and level 4 is
    // switched on second triggers the report. The report comes before the bit is set below, so
    // HOCK is left set whatever the report does to the control word.
    if (!(Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_HOCK) && (Gate_Array.Int_Mask & 0x10)) Report_Cdd_Status();
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_HOCK;
}

void write_font_colors(uint32_t value)
{
    // A value of 0x2F gives background 0xF and foreground 2.
    Gate_Array.Font_Colors[0] = value & 0xF;
    Gate_Array.Font_Colors[2] = (value >> 4) & 0xF;
}

void write_trace_base(uint32_t value)
{
    Cd_Gfx.Trace_Base = value & 0xFFFE;
    // Writing the trace base is what starts the graphics operation, so a program has to set up the
    // stamp and image registers before it. The base must be stored before this call.
    Start_Cd_Gfx();
}

// A 68000 byte write puts the byte on both halves of the data bus. Several 16-bit registers here
// therefore take the value times 0x101, whichever of their two addresses was written.
void write_register(uint32_t offset, uint32_t value)
{
    SegaCdRegs& r = Sega_Cd_Regs;
    CdGfxState& gfx = Cd_Gfx;
    value &= 0xFF;
    if (offset >= 0x20 && offset < 0x30) return Set_Comm_Word_Byte(r.Comm_Status, offset - 0x20, value);
    if (offset >= 0x42 && offset < 0x4C) {
        r.Cdd_Command[offset - 0x42] = static_cast<uint8_t>(value);
        // The command goes out when the last of its ten bytes is written, so the other nine must
        // already be in place.
        if (offset == 0x4B) Dispatch_Cdd_Command();
        return;
    }
    switch (offset) {
        case 0x00: Gate_Array.Reset_Led = value; break;
        // Offset 0x02, the write protection, has no case here, and the word form passes on only
        // its low byte, so the sub CPU cannot change its own protection.
        case 0x03: Write_Sub_Memory_Mode(value); break;
        case 0x04:
            // Replaces bits 8-10 and keeps the low byte and bits 14 and 15: 0x8203 written with 5
            // becomes 0x8503. Bits 14 and 15 survive all three ways of writing this register.
            r.Cdc_Mode = (r.Cdc_Mode & 0xC0FF) | (value & 7) << 8;
            r.Cdc_Dma_Address = 0;
            break;
        // Unlike the high byte's write, this one leaves the DMA address alone.
        case 0x05: r.Cdc_Mode = (r.Cdc_Mode & ~0xFFu) | (value & 0xF); break;
        case 0x07: Write_Cdc_Register(value); break;
        case 0x0A: r.Cdc_Dma_Address = (r.Cdc_Dma_Address & 0xFF) | value << 8; break;
        case 0x0B: r.Cdc_Dma_Address = (r.Cdc_Dma_Address & 0xFF00) | value; break;
        // The written value does not matter; either byte clears the whole stopwatch, fraction
        // included.
        case 0x0C:
        case 0x0D: r.Stopwatch = 0; break;
        // The sub CPU's byte write here lands in its own flag, rotated right by one bit.
        case 0x0E: r.Comm_Flag_Sub = static_cast<uint8_t>((value >> 1 | value << 7) & 0xFF); break;
        case 0x0F: r.Comm_Flag_Sub = static_cast<uint8_t>(value); break;
        case 0x31: write_timer(value); break;
        case 0x33: write_interrupt_mask(value); break;
        case 0x37: write_cdd_control(value); break;
        case 0x4D: write_font_colors(value); break;
        case 0x4E: Gate_Array.Font_Bits = (Gate_Array.Font_Bits & 0xFF) | value << 8; break;
        case 0x4F: Gate_Array.Font_Bits = (Gate_Array.Font_Bits & 0xFF00) | value; break;
        // Keeps the high byte, busy flag included, where the word write clears it.
        case 0x59: gfx.Stamp_Size = (gfx.Stamp_Size & ~0xFFu) | (value & 7); break;
        // The byte fills both halves before the mask: 0x47 becomes 0x4747 and is stored as 0x4740.
        case 0x5A:
        case 0x5B: gfx.Stamp_Map_Base = (value * 0x101) & 0xFFE0; break;
        case 0x5D: gfx.Image_V_Cells = value & 0x1F; break;
        case 0x5E:
        case 0x5F: gfx.Image_Start = (value * 0x101) & 0xFFF8; break;
        case 0x61: gfx.Image_Offset = value & 0x3F; break;
        // Bit 8 of the width comes from the byte's own bit 0: 0x41 becomes 0x4141 and is stored as
        // 0x141.
        case 0x62:
        case 0x63: gfx.Image_H_Dots = (value * 0x101) & 0x1FF; break;
        case 0x64:
        case 0x65: gfx.Image_V_Dots = value; break;
        // Either byte starts the operation by itself, with the byte doubled into both halves of
        // the address.
        case 0x66:
        case 0x67: write_trace_base(value * 0x101); break;
        default: break;
    }
}

void write_register_word(uint32_t offset, uint32_t value)
{
    SegaCdRegs& r = Sega_Cd_Regs;
    CdGfxState& gfx = Cd_Gfx;
    offset &= ~1u;
    value &= 0xFFFF;
    const uint32_t low = value & 0xFF;
    if (offset >= 0x20 && offset < 0x30) {
        // Offsets 0x20-0x2E map to words 0-7, since the mask drops the 0x20 base.
        r.Comm_Status[(offset >> 1) & 7] = static_cast<uint16_t>(value);
        return;
    }
    if (offset >= 0x42 && offset < 0x4C) {
        r.Cdd_Command[offset - 0x42] = static_cast<uint8_t>(value >> 8);
        r.Cdd_Command[offset - 0x41] = static_cast<uint8_t>(low);
        // The word at 0x4A holds command bytes 8 and 9, so it completes the command just as the
        // byte at 0x4B does.
        if (offset == 0x4A) Dispatch_Cdd_Command();
        return;
    }
    switch (offset) {
        case 0x00: Gate_Array.Reset_Led = (value >> 8) & 3; break;
        case 0x02: Write_Sub_Memory_Mode(low); break;
        case 0x04:
            // Takes bits 0-3 and 8-10 from the value and keeps bits 14 and 15 as they were.
            r.Cdc_Mode = (value & 0x70F) | (r.Cdc_Mode & 0xC000);
            r.Cdc_Dma_Address = 0;
            break;
        case 0x06: Write_Cdc_Register(low); break;
        case 0x0A: r.Cdc_Dma_Address = value; break;
        case 0x0C: r.Stopwatch = 0; break;
        case 0x0E: r.Comm_Flag_Sub = static_cast<uint8_t>(low); break;
        case 0x30: write_timer(low); break;
        case 0x32: write_interrupt_mask(low); break;
        // The fader takes word writes only; byte writes to 0x34 and 0x35 are dropped. Bits 0 and
        // 15 are not stored.
        case 0x34: r.Cdd_Fader = static_cast<uint16_t>(value & 0x7FFE); break;
        case 0x36: write_cdd_control(low); break;
        case 0x4C: write_font_colors(low); break;
        case 0x4E: Gate_Array.Font_Bits = value; break;
        case 0x58: gfx.Stamp_Size = value & 7; break;  // busy cleared too
        case 0x5A: gfx.Stamp_Map_Base = value & 0xFFE0; break;
        case 0x5C: gfx.Image_V_Cells = low & 0x1F; break;
        case 0x5E: gfx.Image_Start = value & 0xFFF8; break;
        case 0x60: gfx.Image_Offset = low & 0x3F; break;
        case 0x62: gfx.Image_H_Dots = value & 0x1FF; break;
        case 0x64: gfx.Image_V_Dots = low; break;
        case 0x66: write_trace_base(value); break;
        default: break;
    }
}

// The template flag reaches only the gate array branch, so peeks and real reads share one address
// decode and cannot drift apart.
template <bool Peek> uint16_t read_word(uint32_t address)
{
    // Drops bit 0 with the top byte, so an odd address reads the word that contains it.
    address &= 0xFFFFFE;
    if (in_prg_ram(address)) return Read_Host_Word(Prg_Ram, address);
    if (in_word_ram(address)) {
        // The offset is a dot number here, not a byte offset into word RAM.
        if (word_ram_1m()) return Read_Dot_Image_Word(address - 0x080000);
        return Read_Host_Word(Word_Ram, address & 0x3FFFF);
    }
    if (in_word_ram_bank(address)) return word_ram_1m() ? Read_Host_Word(Sub_Word_Ram_Bank(), address & 0x1FFFF) : 0;
    if (in_backup_ram(address)) return Read_Cell_Word(Backup_Ram, backup_cell(address));
    // The PCM chip is 8 bits wide: its byte comes back in the low half of the word, with 0 above
    // it.
    if (in_pcm_counters(address)) return pcm_counter(address);
    if (in_wave_window(address)) return wave_byte(address);
    if (in_gate_array(address)) return read_register_word(address - 0xFF8000, Peek);
    return 0;
}

}  // namespace

uint8_t Sub_Bus_Read_Byte(uint32_t address)
{
    address &= 0xFFFFFF;
    // Flipping bit 0 finds a big-endian byte inside a host-order word: address 0x100 is at index
    // 0x101.
    if (in_prg_ram(address)) return Prg_Ram[address ^ 1];
    if (in_word_ram(address)) {
        if (word_ram_1m()) return Read_Dot_Image_Byte(address - 0x080000);
        return Word_Ram[(address & 0x3FFFF) ^ 1];
    }
    if (in_word_ram_bank(address)) return word_ram_1m() ? Sub_Word_Ram_Bank()[(address & 0x1FFFF) ^ 1] : 0;
    if (in_backup_ram(address)) return Backup_Ram[backup_cell(address)];
    if (in_pcm_counters(address)) return pcm_counter(address);
    if (in_wave_window(address)) return wave_byte(address);
    // Always a real read, with whatever effect reading the CDC register has.
    if (in_gate_array(address)) return read_register(address - 0xFF8000, false);
    return 0;
}

uint16_t Sub_Bus_Read_Word(uint32_t address) { return read_word<false>(address); }
uint16_t Sub_Bus_Peek_Word(uint32_t address) { return read_word<true>(address); }

void Sub_Bus_Write_Byte(uint32_t address, uint32_t data)
{
    address &= 0xFFFFFF;
    data &= 0xFF;
    if (in_prg_ram(address)) {
        // With Write_Protect at 2 the limit is 0x200, so bytes 0x000-0x1FF are dropped without an
        // error. The limit is a multiple of 256, so both bytes of a word fall on the same side of
        // it.
        if (!prg_ram_protected(address ^ 1)) Prg_Ram[address ^ 1] = static_cast<uint8_t>(data);
    } else if (in_word_ram(address)) {
        if (word_ram_1m())
            Write_Dot_Image_Byte(address - 0x080000, data);
        else
            Word_Ram[(address & 0x3FFFF) ^ 1] = static_cast<uint8_t>(data);
    } else if (in_word_ram_bank(address)) {
        if (word_ram_1m()) Sub_Word_Ram_Bank()[(address & 0x1FFFF) ^ 1] = static_cast<uint8_t>(data);
    } else if (in_backup_ram(address)) {
        Backup_Ram[backup_cell(address)] = static_cast<uint8_t>(data);
    } else if (in_pcm_registers(address)) {
        // Passes on registers 0-8 only; 0xFF0010 and 0xFF0011 both reach register 8, and the rest
        // of the range is ignored.
        if (address < 0xFF0012) Write_Pcm_Register((address >> 1) & 0x1F, data);
    } else if (in_wave_window(address)) {
        wave_byte(address) = static_cast<uint8_t>(data);
    } else if (in_gate_array(address)) {
        write_register(address - 0xFF8000, data);
    }
}

void Sub_Bus_Write_Word(uint32_t address, uint32_t data)
{
    address &= 0xFFFFFE;
    data &= 0xFFFF;
    if (in_prg_ram(address)) {
        // The address is even and so is the limit, so one test covers both bytes.
        if (!prg_ram_protected(address)) Write_Host_Word(Prg_Ram, address, data);
    } else if (in_word_ram(address)) {
        if (word_ram_1m())
            Write_Dot_Image_Word(address - 0x080000, data);
        else
            Write_Host_Word(Word_Ram, address & 0x3FFFF, data);
    } else if (in_word_ram_bank(address)) {
        if (word_ram_1m()) Write_Host_Word(Sub_Word_Ram_Bank(), address & 0x1FFFF, data);
    } else if (in_backup_ram(address)) {
        Write_Cell_Word(Backup_Ram, backup_cell(address), data);
    } else if (in_pcm_registers(address)) {
        if (address < 0xFF0012) Write_Pcm_Register((address >> 1) & 0x1F, data & 0xFF);
    } else if (in_wave_window(address)) {
        // Only the low byte of the word is stored, in one wave cell.
        wave_byte(address) = static_cast<uint8_t>(data);
    } else if (in_gate_array(address)) {
        write_register_word(address - 0xFF8000, data);
    }
}

int Init_Sub68k()
{
    // A region's base is the host address minus the region's low address, so adding the 68000
    // address gives the host pointer. PRG RAM starts at 0 and needs no correction.
    Sub68k_Fetch_Region_List[0] = {0x000000, 0x07FFFF, reinterpret_cast<uintptr_t>(Prg_Ram)};
    // Starts out in the 2M layout. Update_Word_Ram_Windows() rewrites entry 1 on mode changes, so
    // word RAM has to stay at this index.
    Sub68k_Fetch_Region_List[1] = {0x080000, 0x0BFFFF, reinterpret_cast<uintptr_t>(Word_Ram) - 0x080000};
    Sub68k_Fetch_Region_List[2] = {REGION_LIST_END, 0, 0};
    const M68kDataRegion end = {REGION_LIST_END, 0, 0, 0};
    // Makes one region that spans the whole 24-bit space and carries the handler's address, so the
    // range decode stays in the bus functions.
    const auto bus = [](auto handler) {
        return M68kDataRegion{0x000000, 0xFFFFFF, reinterpret_cast<uintptr_t>(handler), 0};
    };
    Sub68k_Read_Byte_Region_List[0] = bus(Sub_Bus_Read_Byte);
    Sub68k_Read_Word_Region_List[0] = bus(Sub_Bus_Read_Word);
    Sub68k_Write_Byte_Region_List[0] = bus(Sub_Bus_Write_Byte);
    Sub68k_Write_Word_Region_List[0] = bus(Sub_Bus_Write_Word);
    Sub68k_Read_Byte_Region_List[1] = Sub68k_Read_Word_Region_List[1] = end;
    Sub68k_Write_Byte_Region_List[1] = Sub68k_Write_Word_Region_List[1] = end;
    Sub68k_Bus = {Sub_Bus_Read_Byte, Sub_Bus_Read_Word, Sub_Bus_Write_Byte, Sub_Bus_Write_Word};

    // Staging comes first because the staged context is what Sub68k_Set_Context() is handed on the
    // next step.
    Stage_M68k_Context(Sub68k_Fetch_Region_List, Sub68k_Read_Byte_Region_List, Sub68k_Read_Word_Region_List,
                       Sub68k_Write_Byte_Region_List, Sub68k_Write_Word_Region_List);
    Sub68k_Set_Context(&M68k_Staging_Context);
    Sub68k_Build_Jump_Table();
    return 1;
}
