// The on-chip register page (0xFFFFFE00-0xFFFFFFFF, mirrored over page 0xFF from 0xFF000200
// up): every write lands in the register image first, then in the module it concerns; reads
// return the live value of the registers listed below and the image for everything else. The
// word-only watchdog registers take a key in their high byte.
#include "sh2/onchip.h"

#include "sh2/interpreter.h"

namespace sh2 {
namespace {

// 0xFF000000-0xFF0001FF decode nothing: reads give 0, writes are lost.
constexpr bool undecoded(uint32_t address) { return (address & 0x00FFFE00u) == 0; }

uint32_t image(const Sh2Onchip& o, uint32_t r, unsigned bytes)
{
    uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v = v << 8 | o.Onchip_Image[(r + i) & 0x1FF];
    return v;
}
void store_image(Sh2Onchip& o, uint32_t r, unsigned bytes, uint32_t value)
{
    for (unsigned i = 0; i < bytes; ++i)
        o.Onchip_Image[(r + i) & 0x1FF] = static_cast<uint8_t>(value >> 8 * (bytes - 1 - i));
}

uint32_t& ocr(Sh2Onchip& o) { return (o.Tocr & 0x10) ? o.Ocrb : o.Ocra; }

// A 16-bit counter kept in bits 8-23: the byte at high (bits 15-8) or low (7-0).
constexpr uint8_t counter_byte(uint32_t scaled, bool high) { return static_cast<uint8_t>(scaled >> (high ? 16 : 8)); }
constexpr uint32_t with_counter_byte(uint32_t scaled, bool high, uint32_t byte)
{
    const unsigned shift = high ? 16 : 8;
    return (scaled & ~(0xFFu << shift)) | (byte & 0xFFu) << shift;
}

// The long registers with a live value, and whether word accesses reach them by halves.
uint32_t* live_long(Sh2Onchip& o, uint32_t r, bool& word_halves)
{
    word_halves = false;
    switch (r) {
        case DVSR: return reinterpret_cast<uint32_t*>(&o.Dvsr);
        case DVDNT:
        case DVDNTL:
        case DVDNTL_MIRROR: return reinterpret_cast<uint32_t*>(&o.Dvdntl);
        case DVDNTH:
        case DVDNTH_MIRROR: return reinterpret_cast<uint32_t*>(&o.Dvdnth);
        case SAR0: return &o.Dma[0].Sar;
        case DAR0: return &o.Dma[0].Dar;
        case CHCR0: return &o.Dma[0].Chcr;
        case SAR0 + CHANNEL_STRIDE: return &o.Dma[1].Sar;
        case DAR0 + CHANNEL_STRIDE: return &o.Dma[1].Dar;
        case CHCR0 + CHANNEL_STRIDE: return &o.Dma[1].Chcr;
        case DMAOR: return &o.Dmaor;
        default: break;
    }
    word_halves = true;
    switch (r) {
        case DVCR: return &o.Dvcr;
        case VCRDIV: return &o.Vcrdiv;
        case BARA: return &o.Bara;
        case BAMRA: return &o.Bamra;
        case VCRDMA0: return &o.Vcrdma0;
        case VCRDMA1: return &o.Vcrdma1;
        case BCR1: return &o.Bcr1;
        default: return nullptr;
    }
}

void write_bcr1(Sh2Onchip& o, uint32_t value) { o.Bcr1 = (o.Bcr1 & ~0x1FF7u) | (value & 0x1FF7u); }

void write_wtcsr_word(Sh2Onchip& o, uint32_t value)
{
    if ((value >> 8) == 0xA5) {
        o.Wtcsr = static_cast<uint8_t>(value);
        o.Wdt_Shift = o.Wdt_Clock_Shifts[value & 7];
    } else {
        o.Wtcnt = (value & 0xFFu) << 16;
    }
}

void write_rstcsr_word(Sh2Onchip& o, uint32_t value)
{
    if ((value >> 8) == 0x5A)
        o.Rstcsr = static_cast<uint8_t>((o.Rstcsr & 0x80) | (value & 0x60));
    else if (!(value & 0x80))
        o.Rstcsr &= 0x7F;
}

}  // namespace

void init_onchip(Sh2Context& c, bool slave)
{
    static constexpr uint8_t wdt_shifts[8] = {15, 10, 9, 8, 7, 6, 4, 3};
    static constexpr uint8_t frt_shifts[4] = {5, 3, 1, 0};
    Sh2Onchip& o = c.Onchip;
    for (unsigned i = 0; i < 8; ++i) o.Wdt_Clock_Shifts[i] = wdt_shifts[i];
    for (unsigned i = 0; i < 4; ++i) o.Frt_Clock_Shifts[i] = frt_shifts[i];
    o.Bcr1 = slave ? 0x83F0u : 0x03F0u;
    reset_onchip(c);  // the clock selects and compare values a reset gives, so that they agree with the registers
}

void reset_onchip(Sh2Context& c)
{
    Sh2Onchip& o = c.Onchip;
    o.Wtcnt = 0;
    o.Wtcsr = 0;
    o.Rstcsr = 0;
    o.Wdt_Shift = o.Wdt_Clock_Shifts[0];
    o.Frt_Shift = o.Frt_Clock_Shifts[0];
    o.Ocra = o.Ocrb = 0xFFFF00u;
    o.Bara = o.Bamra = 0;
    o.Dma[0].Tcr = o.Dma[1].Tcr = 0;
    o.Dma_Carried_Cycles = 0;
}

}  // namespace sh2

using namespace sh2;

uint8_t Sh2_Read_Onchip_Byte(Sh2Context& c, uint32_t address)
{
    if (undecoded(address)) return 0;
    Sh2Onchip& o = c.Onchip;
    const uint32_t r = address & 0x1FF;
    switch (r) {
        case TIER: return o.Tier | 1;
        case FTCSR: return o.Ftcsr;
        case FRC_H:
        case FRC_L: return counter_byte(o.Frc, r == FRC_H);
        case OCR_H:
        case OCR_L: return counter_byte(ocr(o), r == OCR_H);
        case FRT_TCR: return o.Frt_Tcr;
        case TOCR: return o.Tocr | 0xE0;
        case ICR_H:
        case ICR_L: return counter_byte(o.Icr, r == ICR_H);
        case WTCSR: return o.Wtcsr;
        case WTCNT: return static_cast<uint8_t>(o.Wtcnt >> 16);
        case RSTCSR: return o.Rstcsr;
        default: return o.Onchip_Image[r];
    }
}

uint16_t Sh2_Read_Onchip_Word(Sh2Context& c, uint32_t address)
{
    if (undecoded(address)) return 0;
    Sh2Onchip& o = c.Onchip;
    const uint32_t r = address & 0x1FE;
    bool word_halves;
    if (const uint32_t* live = live_long(o, r & ~3u, word_halves); live && word_halves)
        return static_cast<uint16_t>((r & 2) ? *live : *live >> 16);
    return static_cast<uint16_t>(image(o, r, 2));
}

uint32_t Sh2_Read_Onchip_Long(Sh2Context& c, uint32_t address)
{
    if (undecoded(address)) return 0;
    Sh2Onchip& o = c.Onchip;
    const uint32_t r = address & 0x1FC;
    if (r == TCR0 || r == TCR0 + CHANNEL_STRIDE)
        return static_cast<uint32_t>(o.Dma[r == TCR0 ? 0 : 1].Tcr) & 0xFFFFFFu;  // a 24-bit register
    bool word_halves;
    if (const uint32_t* live = live_long(o, r, word_halves)) return *live;
    return image(o, r, 4);
}

void Sh2_Write_Onchip_Byte(Sh2Context& c, uint32_t address, uint32_t value)
{
    if (undecoded(address)) return;
    Sh2Onchip& o = c.Onchip;
    const uint32_t r = address & 0x1FF;
    value &= 0xFF;
    o.Onchip_Image[r] = static_cast<uint8_t>(value);
    switch (r) {
        case TIER: o.Tier = static_cast<uint8_t>(value & 0x8E); break;
        case FTCSR: o.Ftcsr = static_cast<uint8_t>((o.Ftcsr & value & 0xFE) | (value & 1)); break;
        case FRC_H:
        case FRC_L: o.Frc = with_counter_byte(o.Frc, r == FRC_H, value); break;
        case OCR_H:
        case OCR_L: ocr(o) = with_counter_byte(ocr(o), r == OCR_H, value); break;
        case FRT_TCR:
            o.Frt_Tcr = static_cast<uint8_t>(value);
            o.Frt_Shift = o.Frt_Clock_Shifts[value & 3];
            break;
        case TOCR: o.Tocr = static_cast<uint8_t>(value); break;
        case IPRA:
            o.Divu_Priority = static_cast<uint8_t>(value >> 4);
            o.Dmac_Priority = static_cast<uint8_t>(value & 15);
            break;
        case IPRA + 1: o.Wdt_Priority = static_cast<uint8_t>(value >> 4); break;
        case VCRWDT: o.Wdt_Vector = static_cast<uint8_t>(value & 0x7F); break;
        default: break;
    }
}

void Sh2_Write_Onchip_Word(Sh2Context& c, uint32_t address, uint32_t value)
{
    if (undecoded(address)) return;
    Sh2Onchip& o = c.Onchip;
    const uint32_t r = address & 0x1FE;
    value &= 0xFFFF;
    store_image(o, r, 2, value);
    switch (r) {
        case WTCSR: write_wtcsr_word(o, value); return;
        case RSTCSR_KEY: write_rstcsr_word(o, value); return;
        case IPRA:
            o.Divu_Priority = static_cast<uint8_t>((value >> 12) & 15);
            o.Dmac_Priority = static_cast<uint8_t>((value >> 8) & 15);
            o.Wdt_Priority = static_cast<uint8_t>((value >> 4) & 15);
            return;
        case VCRWDT: o.Wdt_Vector = static_cast<uint8_t>((value >> 8) & 0x7F); return;
        case BCR1: return;  // the key half
        case BCR1 + 2: write_bcr1(o, value); return;
        default: break;
    }
    bool word_halves;
    if (uint32_t* live = live_long(o, r & ~3u, word_halves); live && word_halves)
        *live = (r & 2) ? (*live & 0xFFFF0000u) | value : (*live & 0xFFFFu) | value << 16;
}

void Sh2_Write_Onchip_Long(Sh2Context& c, uint32_t address, uint32_t value)
{
    if (undecoded(address)) return;
    Sh2Onchip& o = c.Onchip;
    const uint32_t r = address & 0x1FC;
    store_image(o, r, 4, value);
    switch (r) {
        case DVSR: o.Dvsr = static_cast<int32_t>(value); break;
        case DVDNT: divide_32(c, value); break;
        case DVCR: o.Dvcr = value; break;
        case VCRDIV: o.Vcrdiv = value; break;
        case DVDNTH:
        case DVDNTH_MIRROR: o.Dvdnth = static_cast<int32_t>(value); break;
        case DVDNTL:
        case DVDNTL_MIRROR: divide_64(c, value); break;
        case BARA: o.Bara = value; break;
        case BAMRA: o.Bamra = value; break;
        case SAR0: o.Dma[0].Sar = value; break;
        case DAR0: o.Dma[0].Dar = value; break;
        case TCR0: o.Dma[0].Tcr = static_cast<int32_t>(value & 0xFFFFFFu); break;
        case CHCR0: write_chcr(c, 0, value); break;
        case SAR0 + CHANNEL_STRIDE: o.Dma[1].Sar = value; break;
        case DAR0 + CHANNEL_STRIDE: o.Dma[1].Dar = value; break;
        case TCR0 + CHANNEL_STRIDE: o.Dma[1].Tcr = static_cast<int32_t>(value & 0xFFFFFFu); break;
        case CHCR0 + CHANNEL_STRIDE: write_chcr(c, 1, value); break;
        case VCRDMA0: o.Vcrdma0 = value; break;
        case VCRDMA1: o.Vcrdma1 = value; break;
        case DMAOR: write_dmaor(c, value); break;
        case BCR1: write_bcr1(o, value); break;
        default: break;
    }
}

// The image holds what software last wrote, not the live state, so a state restored byte by
// byte carries only that: each module is brought back from it as its own write path would set
// it from reset values, with no transfer started and no division run.
void Sh2_Rederive_Onchip_State(Sh2Context& c)
{
    Sh2Onchip& o = c.Onchip;
    reset_onchip(c);
    // Free-running timer: the flags cannot be carried (the image holds the last clearing write);
    // the compare register the image holds is the one TOCR selects.
    o.Tier = static_cast<uint8_t>(o.Onchip_Image[TIER] & 0x8E);
    o.Ftcsr = static_cast<uint8_t>(o.Onchip_Image[FTCSR] & 1);
    o.Frc = image(o, FRC_H, 2) << 8;
    o.Frt_Tcr = o.Onchip_Image[FRT_TCR];
    o.Frt_Shift = o.Frt_Clock_Shifts[o.Frt_Tcr & 3];
    o.Tocr = o.Onchip_Image[TOCR];
    ocr(o) = image(o, OCR_H, 2) << 8;
    o.Icr = image(o, ICR_H, 2) << 8;
    // Watchdog: decoded by the key of the last word written.
    write_wtcsr_word(o, image(o, WTCSR, 2));
    write_rstcsr_word(o, image(o, RSTCSR_KEY, 2));
    // Priorities and vectors.
    o.Divu_Priority = o.Onchip_Image[IPRA] >> 4;
    o.Dmac_Priority = o.Onchip_Image[IPRA] & 15;
    o.Wdt_Priority = o.Onchip_Image[IPRA + 1] >> 4;
    o.Wdt_Vector = o.Onchip_Image[VCRWDT] & 0x7F;
    o.Vcrdiv = image(o, VCRDIV, 4);
    o.Vcrdma0 = image(o, VCRDMA0, 4);
    o.Vcrdma1 = image(o, VCRDMA1, 4);
    // Division unit: the operands as last written.
    o.Dvsr = static_cast<int32_t>(image(o, DVSR, 4));
    o.Dvdnth = static_cast<int32_t>(image(o, DVDNTH, 4));
    o.Dvdntl = static_cast<int32_t>(image(o, DVDNTL, 4));
    o.Dvcr = image(o, DVCR, 4);
    o.Bara = image(o, BARA, 4);
    o.Bamra = image(o, BAMRA, 4);
    // DMA: the channels come back idle; NMIF and AE, set only by the hardware, are not carried.
    for (unsigned n = 0; n < 2; ++n) {
        const uint32_t base = SAR0 + n * CHANNEL_STRIDE;
        Sh2DmaChannel& ch = o.Dma[n];
        ch.Sar = image(o, base, 4);
        ch.Dar = image(o, base + 4, 4);
        ch.Tcr = static_cast<int32_t>(image(o, base + 8, 4) & 0xFFFFFFu);
        ch.Chcr = image(o, base + 12, 4);
        ch.In_Transfer = 0;
    }
    o.Dmaor = image(o, DMAOR, 4) & 0x9u;
    // BCR1 is written with 0xA55A in its upper half: an image without the key never had it.
    if (image(o, BCR1, 2) == 0xA55A) write_bcr1(o, image(o, BCR1 + 2, 2));
}
