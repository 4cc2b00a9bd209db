// The processor side of the VDP: data and control ports, status and H/V counters.
#include <array>

#include "vdp/vdp_internal.h"

namespace {

struct AccessCode {
    uint8_t access;
    uint8_t dma_kind;  // bits 0-1 target (1 VRAM, 2 CRAM, 3 VSRAM), bit 2 fill allowed, 8 copy
};

// Indexed by CD5-CD0. CD4 is ignored below 0x20, so 0x10-0x1F repeat 0x00-0x0F.
constexpr std::array<AccessCode, 64> Make_Access_Codes()
{
    std::array<AccessCode, 64> t{};
    for (int low = 0; low < 0x20; low += 0x10) {
        t[low + 0x00] = {VDP_ACCESS_VRAM_READ, 0};
        t[low + 0x01] = {VDP_ACCESS_VRAM_WRITE, 0};
        t[low + 0x03] = {VDP_ACCESS_CRAM_WRITE, 0};
        t[low + 0x04] = {VDP_ACCESS_VSRAM_READ, 0};
        t[low + 0x05] = {VDP_ACCESS_VSRAM_WRITE, 0};
        t[low + 0x08] = {VDP_ACCESS_CRAM_READ, 0};
    }
    t[0x20] = {VDP_ACCESS_VRAM_READ, 0};
    t[0x24] = {VDP_ACCESS_VSRAM_READ, 0};
    t[0x28] = {VDP_ACCESS_CRAM_READ, 0};
    t[0x21] = {VDP_ACCESS_VRAM_WRITE, 5};
    t[0x23] = {VDP_ACCESS_CRAM_WRITE, 2};
    t[0x25] = {VDP_ACCESS_VSRAM_WRITE, 3};
    t[0x30] = {VDP_ACCESS_NONE, 8};
    t[0x31] = {VDP_ACCESS_NONE, 1};
    t[0x33] = {VDP_ACCESS_NONE, 2};
    t[0x35] = {VDP_ACCESS_NONE, 3};
    return t;
}
constexpr std::array<AccessCode, 64> Vdp_Access_Codes = Make_Access_Codes();
static_assert(Vdp_Access_Codes[0x11].access == VDP_ACCESS_VRAM_WRITE);
static_assert(Vdp_Access_Codes[0x21].dma_kind == 5 && Vdp_Access_Codes[0x30].dma_kind == 8);
static_assert(Vdp_Access_Codes[0x02].access == VDP_ACCESS_NONE);

uint32_t Line_Cycles_Elapsed() { return Vdp_Hooks.Main68k_Line_Cycles() & 0x1FF; }

void Advance_Address() { Vdp_State.Address = (Vdp_State.Address + Vdp_State.Registers[15]) & 0xFFFF; }

}  // namespace

void Vdp_Write_Control(uint16_t w)
{
    VdpState& s = Vdp_State;
    if (s.Flag == 0) {
        if ((w & 0xC000) == 0x8000) {
            s.Access = VDP_ACCESS_VRAM_READ;
            s.Address = 0;
            Vdp_Write_Register((w >> 8) & 0x1F, w & 0xFF);
            return;
        }
        // A lone first word takes effect at once, with the previous command's high bits.
        s.Data[0] = w;
        s.Flag = 1;
        s.Address = (w & 0x3FFFu) | ((s.Data[1] & 3u) << 14);
        const uint32_t code = (((s.Data[1] >> 4) & 0xFu) << 2) | (w >> 14);
        s.Access = Vdp_Access_Codes[code].access;
        return;
    }
    // Always a second word while Flag is set, also when its top bits are 10.
    s.Data[1] = w;
    s.Flag = 0;
    s.Address = (s.Data[0] & 0x3FFFu) | ((w & 3u) << 14);
    const uint32_t code = (((w >> 4) & 0xFu) << 2) | (s.Data[0] >> 14);
    s.Access = Vdp_Access_Codes[code].access;
    if (Vdp_Access_Codes[code].dma_kind != 0) Vdp_Start_Dma(Vdp_Access_Codes[code].dma_kind);
}

void Vdp_Write_Data_Word(uint16_t w)
{
    VdpState& s = Vdp_State;
    s.Flag = 0;
    if (s.DMA & 4) {
        Vdp_Fill_Vram(w);
        return;
    }
    switch (s.Access) {
        case VDP_ACCESS_VRAM_WRITE:
            if (s.Address & 1) w = static_cast<uint16_t>((w >> 8) | (w << 8));
            Vram[(s.Address & 0xFFFF) >> 1] = w;
            s.Vram_Dirty = 1;
            break;
        case VDP_ACCESS_CRAM_WRITE:
            Cram[(s.Address & 0x7E) >> 1] = w;
            s.Cram_Dirty = 1;
            break;
        case VDP_ACCESS_VSRAM_WRITE: Vsram[(s.Address & 0x7E) >> 1] = w; break;
        default: return;  // no target: the address does not move
    }
    Advance_Address();
}

void Vdp_Write_Data_Byte(uint8_t b) { Vdp_Write_Data_Word(static_cast<uint16_t>((b << 8) | b)); }

uint16_t Vdp_Read_Data()
{
    VdpState& s = Vdp_State;
    s.Flag = 0;
    uint16_t result;
    switch (s.Access) {
        case VDP_ACCESS_VRAM_READ: result = Vram[(s.Address & 0xFFFF) >> 1]; break;
        case VDP_ACCESS_CRAM_READ: result = Cram[(s.Address & 0x7E) >> 1]; break;
        case VDP_ACCESS_VSRAM_READ: result = Vsram[(s.Address & 0x7E) >> 1]; break;
        default: return 0;
    }
    Advance_Address();
    return result;
}

uint16_t Vdp_Peek_Status()
{
    uint32_t result = Vdp_State.Status & 0xFFFF;
    if (!Vdp_Display_Enabled()) result |= VDP_STATUS_V_BLANK;
    return static_cast<uint16_t>(result);
}

uint16_t Vdp_Read_Status()
{
    VdpState& s = Vdp_State;
    const uint32_t result = Vdp_Peek_Status();
    // Every read flips the high byte (FIFO bits), clears collision and overflow, and clears
    // the V-interrupt flag unless the stored V-blank bit stays set.
    uint32_t next = ((s.Status ^ 0xFF00) & ~0x0060u) & 0xFFFF;
    if (!(next & VDP_STATUS_V_BLANK)) next &= ~VDP_STATUS_V_INTERRUPT;
    s.Status = next;
    return static_cast<uint16_t>(result);
}

uint8_t Vdp_Read_H_Counter() { return H_Counter_Table[Line_Cycles_Elapsed()][Vdp_Is_H40() ? 1 : 0]; }

uint8_t Vdp_Read_V_Counter()
{
    const VdpState& s = Vdp_State;
    const uint32_t h = Vdp_Read_H_Counter();
    const uint32_t threshold = Vdp_Is_H40() ? 0xA4 : 0x84;
    uint32_t v = s.Scan_Line + ((h >= threshold && h <= 0xE0) ? 1 : 0);
    if (s.Status & VDP_STATUS_PAL) {
        if (v >= 0x103) v -= 0x38;
    } else {
        if (v >= 0xEB) v -= 6;
    }
    v &= 0xFF;
    if (s.Registers[12] & 2) v = ((v << 1) | (v >> 7)) & 0xFF;
    return static_cast<uint8_t>(v);
}
