// The free-running timer and the watchdog, advanced once per slice by the slice's cycles: each
// counter is scaled (a fraction below the count) and a clock select is a shift, so one addition
// advances it by any number of cycles. Their interrupts come at slice granularity.
#include "sh2/onchip.h"

namespace sh2 {
namespace {

// The timer's vectors and priority are read from the image when it interrupts: priority IPRB
// bits 8-11, vectors in VCRC and VCRD.
void frt_interrupt(Sh2Context& c, uint32_t vector_register)
{
    const Sh2Onchip& o = c.Onchip;
    const uint32_t priority = o.Onchip_Image[IPRB] & 15u;
    const uint32_t vector = o.Onchip_Image[vector_register] & 0x7Fu;
    Sh2_Raise_Onchip_Interrupt(c, vector << 8 | priority);
}

void advance_frt(Sh2Context& c, uint32_t cycles)
{
    Sh2Onchip& o = c.Onchip;
    const uint64_t old = o.Frc;
    uint64_t count = old + (uint64_t{cycles} << o.Frt_Shift);
    if (old < o.Ocra && o.Ocra <= count) {
        o.Ftcsr |= 0x08;                // OCFA
        if (o.Ftcsr & 0x01) count = 0;  // CCLRA
        if (o.Tier & 0x08) frt_interrupt(c, VCRC_FOC);
    }
    if (old < o.Ocrb && o.Ocrb <= count) {
        o.Ftcsr |= 0x04;  // OCFB
        if (o.Tier & 0x04) frt_interrupt(c, VCRC_FOC);
    }
    if (count > 0xFFFFFF) {
        o.Ftcsr |= 0x02;  // OVF
        count &= 0xFFFFFF;
        if (o.Tier & 0x02) frt_interrupt(c, VCRD_FOV);
    }
    o.Frc = static_cast<uint32_t>(count);
}

// On overflow the interval timer interrupts (no enable bit); the watchdog resets the SH-2
// through its vectors when RSTE is set (RSTS chooses a manual reset) and sets WOVF.
void advance_wdt(Sh2Context& c, uint32_t cycles)
{
    Sh2Onchip& o = c.Onchip;
    const uint64_t count = o.Wtcnt + (uint64_t{cycles} << o.Wdt_Shift);
    if (count <= 0xFFFFFF) {
        o.Wtcnt = static_cast<uint32_t>(count);
        return;
    }
    o.Wtcnt = 0;
    if (!(o.Wtcsr & 0x40)) {
        o.Wtcsr |= 0x80;
        Sh2_Raise_Onchip_Interrupt(c, uint32_t{o.Wdt_Vector} << 8 | o.Wdt_Priority);
        return;
    }
    if (o.Rstcsr & 0x40) Sh2_Reset(c, (o.Rstcsr >> 5) & 1);
    o.Rstcsr |= 0x80;
}

}  // namespace

void advance_timers(Sh2Context& c, uint32_t cycles)
{
    advance_frt(c, cycles);
    if (c.Onchip.Wtcsr & 0x20) advance_wdt(c, cycles);
}

}  // namespace sh2

void Sh2_Capture_Frt_Input(Sh2Context& c)
{
    Sh2Onchip& o = c.Onchip;
    o.Icr = o.Frc;
    o.Ftcsr |= 0x80;
    if (o.Tier & 0x80) sh2::frt_interrupt(c, sh2::VCRC_FIC);
}
