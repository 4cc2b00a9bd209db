// The CD controller (an LC8951): its indexed register file, the sectors the drive places in
// its buffer with the decode report, and the transfers out of the buffer, a piece per scan line
// to PRG RAM, word RAM or PCM wave RAM, or word by word through the CPUs' host ports.
//
// Every address a transfer uses wraps inside its memory: the source inside the ring and its
// tail, the destination inside PRG RAM, word RAM (2M or the sub CPU's 1M bank) or wave RAM.
// The registers the sub CPU programs are 16 bits wide and reach past both.
#include "segacd/segacd.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"

#include <cstring>

// Holds sectors in a ring buffer and hands them out under the sub CPU's control. The drive tick
// advances the block pointers, stores a sector and reports the decode; the sub CPU then sets the
// count DBC and the source DAC through the indexed registers and triggers a transfer. From there
// either Run_Cdc_Dma or the host port reads use up the count, and end_transfer closes it.
// CD_FLAG_TRANSFER marks a transfer in progress, while Cdc_Mode carries the register index, the
// destination and the ready and end bits together.
CdcRegs Cdc;
uint8_t Cdc_Buffer[CDC_BUFFER_SIZE];
// One bit per status register read since the last decode report that had its interrupt enabled.
uint32_t Cdc_Read_Mask;
// Shared with the drive, which keeps its reading flag here, so changes must touch single bits;
// only the full controller reset clears the whole word.
uint32_t Cd_Flags;

namespace {

// The IFSTAT bits are active low: a cleared bit means busy or pending, and setting it ends or
// acknowledges the condition.
constexpr uint32_t IFSTAT_DTBSY = 0x08;
constexpr uint32_t IFSTAT_DECI = 0x20;
constexpr uint32_t IFSTAT_DTEI = 0x40;
constexpr uint32_t IFCTRL_DOUTEN = 0x02;
constexpr uint32_t IFCTRL_DECIEN = 0x20;
constexpr uint32_t IFCTRL_DTEIEN = 0x40;
constexpr uint8_t CTRL0_STAT3_BIT = 0x02;
constexpr uint8_t CTRL0_WRRQ = 0x04;
constexpr uint8_t CTRL0_STAT2_MASK_SELECT = 0x10;
constexpr uint8_t CTRL0_DECEN = 0x80;
// Bits 1, 4 to 9 and 12 to 14, the same set that read_mask_bit can produce; the two must be
// changed together.
constexpr uint32_t ALL_STATUS_READ = 0x73F2;
constexpr uint32_t WA_AT_RESET = 4704;
constexpr uint32_t WORDS_PER_LINE = 256;

enum : uint32_t {
    DESTINATION_MAIN_HOST = 2,
    DESTINATION_SUB_HOST = 3,
    DESTINATION_PCM = 4,
    DESTINATION_PRG_RAM = 5,
    DESTINATION_WORD_RAM = 7,
};

uint32_t register_index() { return Sega_Cd_Regs.Cdc_Mode & 0xF; }
// The other bits of Cdc_Mode hold the destination and the transfer flags and must survive an index
// change.
void set_register_index(uint32_t index) { Sega_Cd_Regs.Cdc_Mode = (Sega_Cd_Regs.Cdc_Mode & ~0xFu) | (index & 0xF); }
uint32_t destination() { return (Sega_Cd_Regs.Cdc_Mode >> 8) & 7; }
bool transfer_running() { return (Cd_Flags & CD_FLAG_TRANSFER) != 0; }

// 59 becomes 0x59; 100 and above do not fit two digits and saturate at 0x99.
uint8_t bcd(int value) { return value >= 100 ? 0x99 : static_cast<uint8_t>((value / 10) << 4 | value % 10); }

uint8_t buffer_byte(uint32_t offset) { return Cdc_Buffer[offset % CDC_BUFFER_SIZE]; }

void set_byte(uint32_t& field, int byte, uint32_t value)
{
    // Byte 1 of 0x1234 set to 0xAB gives 0xAB34.
    const uint32_t shift = 8 * byte;
    field = (field & ~(0xFFu << shift)) | (value & 0xFF) << shift;
}

// The register at the index, the status registers' read bits noted; no other effect.
uint8_t register_value(uint32_t index)
{
    const CdcRegs& c = Cdc;
    switch (index) {
        case 0: return static_cast<uint8_t>(c.COMIN);
        case 1: return static_cast<uint8_t>(c.IFSTAT);
        case 2: return static_cast<uint8_t>(c.DBC);
        case 3: return static_cast<uint8_t>(c.DBC >> 8);
        case 4: return c.HEAD0;
        case 5: return c.HEAD1;
        case 6: return c.HEAD2;
        case 7: return c.HEAD3;
        case 8: return static_cast<uint8_t>(c.PT);
        case 9: return static_cast<uint8_t>(c.PT >> 8);
        case 10: return static_cast<uint8_t>(c.WA);
        case 11: return static_cast<uint8_t>(c.WA >> 8);
        case 12: return c.STAT0;
        case 13: return c.STAT1;
        case 14: return c.STAT2;
        default: return c.STAT3;
    }
}

constexpr uint32_t read_mask_bit(uint32_t index)
{
    return index == 1 || (index >= 4 && index <= 9) || (index >= 12 && index <= 14) ? 1u << index : 0;
}

// Leaves DBC and DAC to the callers, which still need them for the last piece. The end is always
// flagged in Cdc_Mode, but DTEI goes low only if enabled in IFCTRL, and the interrupt also needs
// the gate array's mask bit.
void end_transfer()
{
    Cd_Flags &= ~CD_FLAG_TRANSFER;
    Sega_Cd_Regs.Cdc_Mode = (Sega_Cd_Regs.Cdc_Mode & ~CDC_MODE_DSR) | CDC_MODE_EDT;
    Cdc.IFSTAT |= IFSTAT_DTBSY;
    if (Cdc.IFCTRL & IFCTRL_DTEIEN) {
        Cdc.IFSTAT &= ~IFSTAT_DTEI;
        if (Gate_Array.Int_Mask & 0x20) Sub68k_Raise_Interrupt(5, -1);
    }
}

// The word at DAC, its first buffer byte in the high half.
uint16_t buffer_word(uint32_t dac) { return static_cast<uint16_t>(buffer_byte(dac) << 8 | buffer_byte(dac + 1)); }

// n words from the buffer at DAC into host-word-order memory at `offset`, wrapping per word
// within `size` bytes.
void copy_words_host_order(uint8_t* memory, uint32_t size, uint32_t offset, uint32_t words)
{
    // The offset is wrapped only after a write, so it must start inside the memory; the callers'
    // masks see to that.
    for (uint32_t i = 0; i < words; ++i, offset = (offset + 2) % size)
        Write_Host_Word(memory, offset, buffer_word(Cdc.DAC + 2 * i));
}

void copy_bytes(uint8_t* memory, uint32_t size, uint32_t offset, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i) memory[(offset + i) % size] = buffer_byte(Cdc.DAC + i);
}

uint16_t read_host_port(uint32_t reader)
{
    if (!transfer_running() || destination() != reader) return 0;
    const uint32_t before = Cdc.DBC;
    Cdc.DBC = (Cdc.DBC - 2) & 0xFFFF;
    // The word that uses up the count is still delivered: with DBC at 4, the first read leaves 2
    // and the second ends the transfer and returns its word. For the main CPU the count may stay
    // wrapped, from 1 to 0xFFFF, while the sub CPU's is set to 0.
    if (before <= 2) {
        end_transfer();
        if (reader == DESTINATION_SUB_HOST) Cdc.DBC = 0;
    }
    const uint16_t word = buffer_word(Cdc.DAC);
    Cdc.DAC = (Cdc.DAC + 2) & 0xFFFF;
    return word;
}

}  // namespace

void Reset_Cdc()
{
    std::memset(Cdc_Buffer, 0, sizeof Cdc_Buffer);
    Cdc = CdcRegs{};
    // All bits high means nothing is busy or pending.
    Cdc.IFSTAT = 0xFF;
    Cdc.HEAD3 = 1;
    Cdc.WA = WA_AT_RESET;
    Cdc.STAT0 = 0x80;
    Cdc_Read_Mask = 0;
}

void Reset_Cd_Controller()
{
    Reset_Cdd();
    Reset_Cdc();
    Sega_Cd_Regs.Cdc_Mode = 0;
    Sega_Cd_Regs.Cdc_Dma_Address = 0;
    Sega_Cd_Regs.Stopwatch = 0;
    Cd_Flags = 0;
    Cdd_Response_Ready = 0;
}

uint8_t Peek_Cdc_Register() { return register_value(register_index()); }

uint8_t Read_Cdc_Register()
{
    const uint32_t index = register_index();
    const uint8_t value = register_value(index);
    // The value was taken before these side effects, so a change to STAT3 below shows only at the
    // next read.
    Cdc_Read_Mask |= read_mask_bit(index);
    // Reading the last register acknowledges the decode interrupt and keeps the index at 15; lower
    // indexes step on by one.
    if (index == 15) {
        Cdc.IFSTAT |= IFSTAT_DECI;
        if ((Cdc.CTRL0 & CTRL0_DECEN) && (Cdc.IFCTRL & IFCTRL_DECIEN) &&
            (Cdc_Read_Mask & ALL_STATUS_READ) == ALL_STATUS_READ)
            Cdc.STAT3 = 0x80;
        return value;
    }
    set_register_index(index + 1);
    return value;
}

void Write_Cdc_Register(uint32_t value)
{
    CdcRegs& c = Cdc;
    value &= 0xFF;
    const uint32_t index = register_index();
    uint32_t next = index + 1;
    switch (index) {
        case 0: c.SBOUT = value; break;
        case 1:
            c.IFCTRL = value;
            // Switching the output off aborts a transfer without the end flag or interrupt that
            // end_transfer would give.
            if (!(value & IFCTRL_DOUTEN)) {
                c.DBC = 0;
                Cd_Flags &= ~CD_FLAG_TRANSFER;
                c.IFSTAT |= IFSTAT_DTBSY;
            }
            break;
        case 2: set_byte(c.DBC, 0, value); break;
        case 3: set_byte(c.DBC, 1, value); break;
        case 4: set_byte(c.DAC, 0, value); break;
        case 5: set_byte(c.DAC, 1, value); break;
        case 6:  // DTTRG
            // The trigger is ignored while output is disabled, so IFCTRL has to be written first.
            // Clearing the end flag keeps a previous transfer's end from being taken for this
            // one's.
            if (c.IFCTRL & IFCTRL_DOUTEN) {
                c.IFSTAT &= ~IFSTAT_DTBSY;
                Cd_Flags |= CD_FLAG_TRANSFER;
                Sega_Cd_Regs.Cdc_Mode &= ~CDC_MODE_EDT;
            }
            next = 6;
            break;
        case 7:  // DTACK
            // Any value written acknowledges the transfer-end interrupt.
            c.IFSTAT |= IFSTAT_DTEI;
            next = 7;
            break;
        case 8: set_byte(c.WA, 0, value); break;
        case 9: set_byte(c.WA, 1, value); break;
        case 10: c.CTRL0 = static_cast<uint8_t>(value); break;
        case 11: c.CTRL1 = static_cast<uint8_t>(value); break;
        case 12: set_byte(c.PT, 0, value); break;
        case 13: set_byte(c.PT, 1, value); break;
        case 14:
            c.Register_14 = static_cast<uint8_t>(value);
            next = 14;
            break;
        default:  // RESET
            Reset_Cdc();
            // Reset_Cdc leaves Cdc_Mode alone, so the index stays here until the sub CPU selects
            // another.
            next = 15;
            break;
    }
    set_register_index(next);
}

void Update_Cdc_Header()
{
    if (Cdc.CTRL1 & 1) {
        Cdc.HEAD0 = Cdc.HEAD1 = Cdc.HEAD2 = Cdc.HEAD3 = 0;
        return;
    }
    int minute, second, frame;
    Convert_Lba_To_Msf(Cd_Lba, minute, second, frame);
    // Position 4510 is 1:02:10 and is stored as 0x01, 0x02, 0x10.
    Cdc.HEAD0 = bcd(minute);
    Cdc.HEAD1 = bcd(second);
    Cdc.HEAD2 = bcd(frame);
    Cdc.HEAD3 = 1;
}

void Run_Cdc_Dma()
{
    if (!transfer_running()) return;
    SegaCdRegs& r = Sega_Cd_Regs;
    const uint32_t target = destination();
    if (target == DESTINATION_MAIN_HOST || target == DESTINATION_SUB_HOST) {
        // The CPUs fetch these words themselves through read_host_port; this only signals that
        // data is ready.
        r.Cdc_Mode |= CDC_MODE_DSR;
        return;
    }
    if (target != DESTINATION_PCM && target != DESTINATION_PRG_RAM && target != DESTINATION_WORD_RAM) return;

    uint32_t words = WORDS_PER_LINE;
    // A count of 2047 takes four calls: 2047, 1535 and 1023 each move 512 bytes, then 511 is
    // rounded up to 256 words, making 2048 bytes in all.
    const bool last = Cdc.DBC <= 2 * WORDS_PER_LINE;
    if (last) {
        words = (Cdc.DBC + 1) >> 1;
        end_transfer();
    }
    uint32_t address_step;
    if (target == DESTINATION_PCM) {
        // The DMA address counts units of 4 bytes here and of 8 bytes for the other memories, so a
        // full piece advances it by 128 or by 64.
        copy_bytes(Pcm_Wave_Ram, sizeof Pcm_Wave_Ram, Pcm.Bank + (r.Cdc_Dma_Address & 0x3FF) * 4, 2 * words);
        address_step = 2 * words / 4;
    } else if (target == DESTINATION_PRG_RAM) {
        copy_words_host_order(Prg_Ram, sizeof Prg_Ram, (r.Cdc_Dma_Address & 0xFFFF) * 8, words);
        address_step = 2 * words / 8;
    } else if (Word_Ram_Mode < 2) {
        copy_words_host_order(Word_Ram, sizeof Word_Ram, (r.Cdc_Dma_Address & 0x7FFF) * 8, words);
        address_step = 2 * words / 8;
    } else {
        // A 1M bank is half the size of the 2M word RAM, hence a mask one bit narrower.
        copy_words_host_order(Sub_Word_Ram_Bank(), sizeof Word_Ram_1M[0], (r.Cdc_Dma_Address & 0x3FFF) * 8, words);
        address_step = 2 * words / 8;
    }
    r.Cdc_Dma_Address = (r.Cdc_Dma_Address + address_step) & 0xFFFF;
    Cdc.DAC = (Cdc.DAC + 2 * words) & 0xFFFF;
    Cdc.DBC = last ? 0 : Cdc.DBC - 2 * words;
}

uint16_t Read_Cdc_Host_Data_Main() { return read_host_port(DESTINATION_MAIN_HOST); }
uint16_t Read_Cdc_Host_Data_Sub() { return read_host_port(DESTINATION_SUB_HOST); }

void Advance_Cdc_Block()
{
    // Both pointers move by a raw sector even when only 2052 bytes are stored. The mask needs a
    // ring size that is a power of two: from 30576 the next block starts at 32928 - 32768 = 160.
    Cdc.WA = (Cdc.WA + CD_RAW_SECTOR_SIZE) & (CDC_RING_SIZE - 1);
    Cdc.PT = (Cdc.PT + CD_RAW_SECTOR_SIZE) & (CDC_RING_SIZE - 1);
}

// The block pointer is 15 bits: a sector from it ends inside the tail past the ring.
void Place_Cdc_Data_Sector(const uint8_t* data_2048_bytes)
{
    // Advancing before the write leaves PT on the newest sector's header, where the sub CPU looks
    // for it.
    Advance_Cdc_Block();
    uint8_t* at = Cdc_Buffer + Cdc.PT;
    at[0] = Cdc.HEAD0;
    at[1] = Cdc.HEAD1;
    at[2] = Cdc.HEAD2;
    at[3] = Cdc.HEAD3;
    std::memcpy(at + 4, data_2048_bytes, 2048);
}

void Copy_Cdc_Audio_Sector(const uint8_t* raw_2352_bytes)
{
    std::memcpy(Cdc_Buffer + Cdc.PT, raw_2352_bytes, CD_RAW_SECTOR_SIZE);
}

void Report_Cdc_Decode()
{
    CdcRegs& c = Cdc;
    if (!(c.CTRL0 & CTRL0_DECEN)) return;
    c.STAT0 = 0x80;
    // Passes on bits 2 and 3 of CTRL1, or bit 3 alone when the select bit is set: 0x0D gives 0x0C
    // or 0x08.
    c.STAT2 = c.CTRL1 & ((c.CTRL0 & CTRL0_STAT2_MASK_SELECT) ? 0x08 : 0x0C);
    c.STAT3 = (c.CTRL0 & CTRL0_STAT3_BIT) ? 0x20 : 0;
    // The status bytes are renewed even without the interrupt; the read mask and DECI change only
    // when it is enabled.
    if (!(c.IFCTRL & IFCTRL_DECIEN)) return;
    if (Gate_Array.Int_Mask & 0x20) Sub68k_Raise_Interrupt(5, -1);
    Cdc_Read_Mask = 0;
    c.IFSTAT &= ~IFSTAT_DECI;
}

// Both bits are needed: with the decoder on but writing off, data sectors are reported but not
// stored.
bool Cdc_Writes_Sectors() { return (Cdc.CTRL0 & (CTRL0_DECEN | CTRL0_WRRQ)) == (CTRL0_DECEN | CTRL0_WRRQ); }
bool Cdc_Decoder_On() { return (Cdc.CTRL0 & CTRL0_DECEN) != 0; }
