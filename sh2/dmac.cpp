// The two DMA channels. A channel starts when its CHCR or DMAOR is written (and when its request
// line is set); an auto-request transfer moves all its units at once, a request-mode transfer
// moves units while the request line stays up and the source supplies data. Transfers run
// inside the write that started them, through the context's page handlers, so their waits fall
// to the SH-2 whose write it was.
#include <algorithm>

#include "sh2/interpreter.h"
#include "sh2/onchip.h"

namespace sh2 {
namespace {

// After the count runs out, a request-mode transfer goes on only for what the 32X FIFO can
// still hold: its 8 words.
constexpr int32_t Units_Past_Count = 8;

// One channel's unit: its size, how each address moves, and the page handlers chosen once
// from the start addresses.
struct Unit {
    unsigned bytes;
    int32_t source_step, destination_step;
    uint32_t source_page, destination_page;

    static int32_t step(uint32_t mode, unsigned bytes)
    {
        if (mode == 1) return static_cast<int32_t>(bytes);
        if (mode == 2) return -static_cast<int32_t>(bytes);
        return 0;
    }
    Unit(const Sh2DmaChannel& ch)
    {
        const uint32_t ts = (ch.Chcr >> 10) & 3;
        bytes = ts == 0 ? 1u : ts == 1 ? 2u : 4u;  // sixteen-byte units go as four longs
        source_step = step((ch.Chcr >> 12) & 3, bytes);
        destination_step = step((ch.Chcr >> 14) & 3, bytes);
        source_page = ch.Sar >> 24;
        destination_page = ch.Dar >> 24;
    }
    uint32_t read(Sh2Context& c, uint32_t address) const
    {
        if (bytes == 1) return c.Read_Byte[source_page](c, address);
        if (bytes == 2) return c.Read_Word[source_page](c, address);
        return c.Read_Long[source_page](c, address);
    }
    void write(Sh2Context& c, uint32_t address, uint32_t value) const
    {
        if (bytes == 1)
            c.Write_Byte[destination_page](c, address, value & 0xFFu);
        else if (bytes == 2)
            c.Write_Word[destination_page](c, address, value & 0xFFFFu);
        else
            c.Write_Long[destination_page](c, address, value);
    }
};

// Units of the channel's count: four per sixteen-byte unit.
int32_t units_of(const Sh2DmaChannel& ch, int32_t count) { return ((ch.Chcr >> 10) & 3) == 3 ? count * 4 : count; }

bool request_line(const Sh2Onchip& o, unsigned channel) { return (channel == 0 ? o.Dreq0_Level : o.Dreq1_Level) != 0; }

uint32_t vector_of(const Sh2Onchip& o, unsigned channel) { return (channel == 0 ? o.Vcrdma0 : o.Vcrdma1) & 0xFFu; }

// The cycles the running slice still holds: those the handlers see, those in reserve and those
// held back to end it early. Waits lower the sum; cutting the slice only moves cycles within it.
int64_t slice_cycles_left(const Sh2Context& c)
{
    return int64_t{c.Cycles_Left} + c.Cycles_In_Reserve + c.Held_Back_Cycles;
}

// One unit, its waits measured and given back at once, so that a transfer of millions of units
// never runs the 32-bit count of the cycles left out of range.
int64_t move_unit(Sh2Context& c, const Unit& unit, uint32_t source, uint32_t destination)
{
    const int64_t before = slice_cycles_left(c);
    unit.write(c, destination, unit.read(c, source));
    const int64_t waits = before - slice_cycles_left(c);
    c.Cycles_Left = static_cast<int32_t>(c.Cycles_Left + waits);
    return waits;
}

// A transfer's waits fall to the SH-2 whose write started it: the running slice takes what it
// still holds, and the SH-2 idles through the rest in the next slices (a transfer started while
// it does not run is idled through wholly then).
void charge_transfer(Sh2Context& c, int64_t waits)
{
    const int64_t room = (c.Status & SH2_RUNNING) ? std::max<int64_t>(0, slice_cycles_left(c)) : 0;
    const int64_t now = std::min(waits, room);
    c.Cycles_Left = static_cast<int32_t>(c.Cycles_Left - now);
    c.Onchip.Dma_Carried_Cycles += static_cast<uint64_t>(waits - now);
}

// A decrementing address is used first and stepped after, as an incrementing one is.
void auto_request(Sh2Context& c, unsigned channel)
{
    Sh2Onchip& o = c.Onchip;
    Sh2DmaChannel& ch = o.Dma[channel];
    const int32_t count = ch.Tcr;
    ch.Tcr = 0;
    if (count <= 0) return;
    const Unit unit(ch);
    uint32_t source = ch.Sar, destination = ch.Dar;
    ch.In_Transfer = 1;
    int64_t waits = 0;
    for (int32_t n = units_of(ch, count); n > 0; --n) {
        waits += move_unit(c, unit, source, destination);
        source += static_cast<uint32_t>(unit.source_step);
        destination += static_cast<uint32_t>(unit.destination_step);
    }
    ch.In_Transfer = 0;
    charge_transfer(c, waits);
    ch.Sar = source;
    ch.Dar = destination;
    ch.Tcr = 0;
    ch.Chcr |= CHCR_TE;
    if (ch.Chcr & CHCR_IE) Sh2_Raise_Onchip_Interrupt(c, vector_of(o, channel) << 8 | o.Dmac_Priority);
}

// Units move one at a time while the request line is up. The count goes down for each but does
// not stop the transfer; what does: the line dropping (the FIFO lowers it as it runs dry), a
// unit whose read took no data (a FIFO that keeps the line up while it cannot be read), a source
// address that left its start page, and the FIFO's capacity once the count is used up.
void external_request(Sh2Context& c, unsigned channel)
{
    Sh2Onchip& o = c.Onchip;
    Sh2DmaChannel& ch = o.Dma[channel];
    int32_t count = units_of(ch, ch.Tcr);
    ch.Tcr = 0;
    if (count == 0) return;
    const Unit unit(ch);
    uint32_t source = ch.Sar, destination = ch.Dar;
    int32_t past_count = 0;
    ch.In_Transfer = 1;
    while (request_line(o, channel)) {
        if (count <= 0 && past_count >= Units_Past_Count) break;
        if (source >> 24 != unit.source_page) break;
        o.Dreq_Data_Taken = 0;
        const uint32_t value = unit.read(c, source);
        if (!o.Dreq_Data_Taken) break;
        unit.write(c, destination, value);
        source += static_cast<uint32_t>(unit.source_step);
        destination += static_cast<uint32_t>(unit.destination_step);
        if (count <= 0) ++past_count;
        --count;
    }
    ch.In_Transfer = 0;
    ch.Sar = source;
    ch.Dar = destination;
    ch.Tcr = count;
    if (count <= 0) ch.Chcr |= CHCR_TE;
}

// A channel runs when DE is set and DMAOR has DME without NMIF or AE; an auto-request channel
// also needs TE clear, a request-mode one its request line. A channel already transferring
// (a handler of its own transfer rewrote CHCR) starts nothing.
void evaluate(Sh2Context& c, unsigned channel)
{
    Sh2Onchip& o = c.Onchip;
    const Sh2DmaChannel& ch = o.Dma[channel];
    if (ch.In_Transfer || !(ch.Chcr & CHCR_DE) || (o.Dmaor & 7) != 1) return;
    if (ch.Chcr & CHCR_AR) {
        if (!(ch.Chcr & CHCR_TE)) auto_request(c, channel);
    } else if (request_line(o, channel)) {
        external_request(c, channel);
    }
}

}  // namespace

// Software cannot set TE: a written 1 keeps the current TE, a written 0 clears it.
void write_chcr(Sh2Context& c, unsigned channel, uint32_t value)
{
    Sh2DmaChannel& ch = c.Onchip.Dma[channel];
    ch.Chcr = (value & ~CHCR_TE) | (ch.Chcr & value & CHCR_TE);
    evaluate(c, channel);
}

// NMIF and AE can only be cleared; DME and PR are written.
void write_dmaor(Sh2Context& c, uint32_t value)
{
    Sh2Onchip& o = c.Onchip;
    o.Dmaor = (o.Dmaor & value & 0x6u) | (value & 0x9u);
    evaluate(c, 0);
    evaluate(c, 1);
}

}  // namespace sh2

void Sh2_Set_Dreq0(Sh2Context& c, uint32_t level)
{
    c.Onchip.Dreq0_Level = level != 0;
    c.Write_Long[0xFF](c, 0xFFFFFF8Cu, c.Onchip.Dma[0].Chcr);
}

void Sh2_Set_Dreq1(Sh2Context& c, uint32_t level)
{
    c.Onchip.Dreq1_Level = level != 0;
    c.Write_Long[0xFF](c, 0xFFFFFF9Cu, c.Onchip.Dma[1].Chcr);
}

void Sh2_Note_Dreq_Data_Taken(Sh2Context& c) { c.Onchip.Dreq_Data_Taken = 1; }
