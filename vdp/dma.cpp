// DMA: every transfer runs to completion when it starts; its duration is modelled afterwards
// by counting its length down line by line (Vdp_Charge_Dma_Line). What a transfer from 68000
// memory reads is the console map's business (Vdp_Hooks.Read_Dma_Source).
#include "vdp/vdp_internal.h"

namespace {

// Transfer units per line by Dma_Type + 4 * H40 (register 12 bit 0) + 8 * active line.
constexpr uint32_t Dma_Units_Per_Line[16] = {
    83,  167, 166, 83,   // blank H32
    102, 205, 204, 102,  // blank H40
    8,   16,  15,  8,    // active H32
    9,   18,  17,  9,    // active H40
};

enum DmaTarget : uint32_t { TARGET_NONE = 0, TARGET_VRAM = 1, TARGET_CRAM = 2, TARGET_VSRAM = 3 };

// The words of the running transfer from 68000 memory: at most 0xFFFF of them.
uint16_t Dma_Source_Words[0x10000];

void Vdp_Copy_Vram(uint32_t length, uint32_t destination)
{
    VdpState& s = Vdp_State;
    s.Status |= VDP_STATUS_DMA_BUSY;
    uint32_t source = s.Dma_Source & 0xFFFF;
    s.Dma_Length = 0;
    s.DMA_Lenght = length;
    s.Dma_Type = 3;
    s.Vram_Dirty = 1;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(Vram);
    for (uint32_t i = 0; i < length; ++i) {
        // Host index to host index: VDP byte (d ^ 1) takes VDP byte (s ^ 1).
        bytes[destination] = bytes[source];
        source = (source + 1) & 0xFFFF;
        destination = (destination + Vdp_State.Registers[15]) & 0xFFFF;
    }
    s.Dma_Source = source;
    s.Address = destination;
}

}  // namespace

void Vdp_Start_Dma(uint32_t dma_kind)
{
    VdpState& s = Vdp_State;
    if (!(s.Registers[1] & 0x10)) {
        s.DMA = 0;
        return;
    }
    if ((dma_kind & 4) && s.DMA_Mode == 0x80) {
        s.DMA = dma_kind;  // armed: the next data-port write runs the fill
        return;
    }
    const uint32_t length = s.Dma_Length & 0xFFFF;
    if (length == 0) {
        s.DMA = 0;
        return;
    }
    uint32_t destination = s.Address;
    if (s.DMA_Mode == 0xC0) {
        Vdp_Copy_Vram(length, destination);
        return;
    }
    if (s.DMA_Mode & 0x80) {
        s.DMA = 0;
        return;
    }
    const uint32_t target = dma_kind & 3;
    if (target == TARGET_CRAM || target == TARGET_VSRAM) destination &= 0x7F;
    // A command without a target, or a source the map cannot read (word RAM given to the sub
    // CPU), moves nothing but still leaves the busy bit set until a later transfer's charge ends.
    s.Status |= VDP_STATUS_DMA_BUSY;
    s.DMA = 0;
    if (target == TARGET_NONE || !Vdp_Hooks.Read_Dma_Source((s.Dma_Source * 2) & 0xFFFFFE, Dma_Source_Words, length))
        return;
    if (target == TARGET_VRAM) {
        s.Vram_Dirty = 1;
        s.Dma_Type = 0;
    } else {
        if (target == TARGET_CRAM) s.Cram_Dirty = 1;
        s.Dma_Type = 1;
    }
    const uint32_t increment = s.Registers[15];
    for (uint32_t i = 0; i < length; ++i) {
        uint16_t w = Dma_Source_Words[i];
        switch (target) {
            case TARGET_VRAM:
                if (destination & 1) w = static_cast<uint16_t>((w >> 8) | (w << 8));
                Vram[(destination & 0xFFFF) >> 1] = w;
                break;
            case TARGET_CRAM: Cram[(destination & 0x7E) >> 1] = w; break;
            default: Vsram[(destination & 0x7E) >> 1] = w; break;
        }
        destination = (destination + increment) & 0xFFFF;
    }
    s.Address = destination;
    s.Dma_Length = 0;
    s.Dma_Source = (s.Dma_Source + length) & 0x7FFFFF;
    s.DMA_Lenght = length;
    Vdp_Hooks.Consume_Main68k_Cycles(Vdp_Charge_Dma_Line());
}

void Vdp_Fill_Vram(uint16_t w)
{
    VdpState& s = Vdp_State;
    uint32_t a = s.Address & 0xFFFF;
    const uint32_t length = s.Dma_Length & 0xFFFF;
    s.Dma_Length = 0;
    s.DMA = 0;
    s.Status |= VDP_STATUS_DMA_BUSY;
    s.Dma_Type = 2;
    s.Vram_Dirty = 1;
    Vram_Set_Byte(a, static_cast<uint8_t>(w));
    s.DMA_Lenght = length ? length : 0xFFFF;
    const uint32_t writes = length ? length + 1 : 0x10000;
    const uint8_t high = static_cast<uint8_t>(w >> 8);
    const uint32_t increment = s.Registers[15];
    for (uint32_t i = 0; i < writes; ++i) {
        Vram_Set_Byte(a ^ 1, high);
        a = (a + increment) & 0xFFFF;
    }
    s.Address = a;
}

uint32_t Vdp_Charge_Dma_Line()
{
    VdpState& s = Vdp_State;
    const bool active = s.Scan_Line < s.Visible_Lines && Vdp_Display_Enabled();
    const uint32_t type = s.Dma_Type & 3;
    const uint32_t units = Dma_Units_Per_Line[type + 4 * (s.Registers[12] & 1) + (active ? 8 : 0)];
    const bool from_68000 = type <= 1;
    const uint32_t cycles_per_line = Vdp_Hooks.Main68k_Cycles_Per_Line();
    if (s.DMA_Lenght > units) {
        s.DMA_Lenght -= units;
        return from_68000 ? cycles_per_line : 0;
    }
    const uint32_t rest = s.DMA_Lenght;
    s.DMA_Lenght = 0;
    s.Status &= ~VDP_STATUS_DMA_BUSY;
    return from_68000 ? (rest * ((cycles_per_line << 16) / units)) >> 16 : 0;
}
