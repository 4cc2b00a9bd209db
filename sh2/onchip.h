// The on-chip modules as the register handlers, the execution loop and the reset drive them:
// the division unit, the DMA controller and the two timers. Nothing outside sh2/ includes it.
#pragma once

#include <cstdint>

#include "sh2/sh2.h"

namespace sh2 {

// Register offsets (address & 0x1FF) that the modules answer to.
inline constexpr uint32_t TIER = 0x010, FTCSR = 0x011, FRC_H = 0x012, FRC_L = 0x013, OCR_H = 0x014, OCR_L = 0x015,
                          FRT_TCR = 0x016, TOCR = 0x017, ICR_H = 0x018, ICR_L = 0x019;
inline constexpr uint32_t IPRB = 0x060, VCRC_FIC = 0x066, VCRC_FOC = 0x067, VCRD_FOV = 0x068;
inline constexpr uint32_t WTCSR = 0x080, WTCNT = 0x081, RSTCSR_KEY = 0x082, RSTCSR = 0x083;
inline constexpr uint32_t IPRA = 0x0E2, VCRWDT = 0x0E4;
inline constexpr uint32_t DVSR = 0x100, DVDNT = 0x104, DVCR = 0x108, VCRDIV = 0x10C, DVDNTH = 0x110, DVDNTL = 0x114,
                          DVDNTH_MIRROR = 0x118, DVDNTL_MIRROR = 0x11C;
inline constexpr uint32_t BARA = 0x140, BAMRA = 0x144;
inline constexpr uint32_t SAR0 = 0x180, DAR0 = 0x184, TCR0 = 0x188, CHCR0 = 0x18C, CHANNEL_STRIDE = 0x10;
inline constexpr uint32_t VCRDMA0 = 0x1A0, VCRDMA1 = 0x1A8, DMAOR = 0x1B0, BCR1 = 0x1E0;

// CHCR bits.
inline constexpr uint32_t CHCR_DE = 0x0001, CHCR_TE = 0x0002, CHCR_IE = 0x0004, CHCR_AR = 0x0200;

void init_onchip(Sh2Context& c, bool slave);
// The module state a reset returns to (the rest keeps its values).
void reset_onchip(Sh2Context& c);

// Division unit: a write of DVDNT (32-bit dividend) or of DVDNTL (the low half of a 64-bit one).
void divide_32(Sh2Context& c, uint32_t dividend);
void divide_64(Sh2Context& c, uint32_t dividend_low);

// DMA controller: a CHCR write, a DMAOR write, and the request check both make.
void write_chcr(Sh2Context& c, unsigned channel, uint32_t value);
void write_dmaor(Sh2Context& c, uint32_t value);

// The free-running timer always, the watchdog while enabled, by the cycles of one slice.
void advance_timers(Sh2Context& c, uint32_t cycles);

}  // namespace sh2
