// The VDP's memories and state record, the power-on reset and the register writes that keep
// the derived fields in step with the registers.
#include <algorithm>
#include <cstring>

#include "vdp/vdp_internal.h"

// Stores the VDP registers and works out, at each write, the table bases, scroll masks and line
// sizes that depend on them, so that the sprite code can read ready values. Control-port register
// commands and the reset both go through Vdp_Write_Register. Changes that call for later work are
// left as marks in Cram_Dirty and Vram_Dirty; Update_Sprite_Cache consumes the second.
VdpMemories Vdp_Memories;
VdpState Vdp_State;

namespace {

void no_interrupt_line(int) {}
void no_interrupt_clear() {}
uint32_t no_cycles() { return 0; }
void no_cycles_taken(uint32_t) {}
bool no_dma_source(uint32_t, uint16_t*, uint32_t) { return false; }

}  // namespace

// Constant initialisation puts callable defaults here before any dynamic initialiser runs.
constinit VdpHooks Vdp_Hooks = {no_interrupt_line, no_interrupt_clear, no_cycles,
                                no_cycles,         no_cycles_taken,    no_dma_source};
alignas(8) uint16_t Screen_Buffer[SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_LINES];

namespace {

// Register 12 bit 0 alone decides the masks of registers 3 and 5; the geometry of register 12
// itself looks at bits 0 and 7 (see Apply_Register_12).
uint32_t Window_Base_For(uint32_t reg3, bool h40) { return (reg3 & (h40 ? 0x3C : 0x3E)) << 10; }
// The wider mode drops one more low bit, so its table starts on a 1024-byte boundary instead of
// 512: 0x7F gives 0xFC00 there and 0xFE00 otherwise.
uint32_t Sprite_Base_For(uint32_t reg5, bool h40) { return (reg5 & (h40 ? 0x7E : 0x7F)) << 9; }

void Apply_Window_Width()
{
    // The register counts in pairs of cells: 0x1F gives 62, cut to the line's 40 or 32. The result
    // depends on Cells_Per_Line, so a width change must run this again.
    Vdp_State.Window_H = std::min<uint32_t>(2 * (Vdp_State.Registers[17] & 0x1F), Vdp_State.Cells_Per_Line);
}

void Apply_Register_12(uint32_t v)
{
    VdpState& s = Vdp_State;
    const bool h40 = (v & 0x81) != 0;
    s.Cells_Per_Line = h40 ? 40 : 32;
    s.Window_Row_Shift = h40 ? 6 : 5;
    s.Line_Pixels = h40 ? 320 : 256;
    // 32 is half of the 64 pixels by which the narrow line falls short of 320.
    s.Line_Offset = h40 ? 0 : 32;
    s.Window_Base = Window_Base_For(s.Registers[3], h40);
    s.Sprite_Table_Base = Sprite_Base_For(s.Registers[5], h40);
    Apply_Window_Width();
    s.Cram_Dirty = 1;
}

// Register 16: index (bits 4-5) * 4 + (bits 0-1). Width code 2 keeps every line on row 0.
constexpr uint8_t SCROLL_V_MASKS[16] = {
    0x1F, 0x1F, 0x00, 0x1F,  // height code 0
    0x3F, 0x3F, 0x00, 0x1F,  // height code 1
    0x1F, 0x1F, 0x00, 0x1F,  // height code 2 (32 rows)
    0x7F, 0x3F, 0x00, 0x1F,  // height code 3
};
constexpr uint8_t SCROLL_SHIFTS[4] = {5, 6, 6, 7};

}  // namespace

void Vdp_Write_Register(uint32_t reg, uint32_t value)
{
    reg &= 0x1F;
    value &= 0xFF;
    if (reg >= 24) return;
    VdpState& s = Vdp_State;
    // Stored before the switch, because the helpers below read Registers rather than the value.
    s.Registers[reg] = value;
    const bool reg12_bit0 = (s.Registers[12] & 1) != 0;
    switch (reg) {
        case 0:
        case 1: Vdp_Update_Main68k_Irq(); break;
        case 2: s.Scroll_A_Base = (value & 0x38) << 10; break;
        case 3: s.Window_Base = Window_Base_For(value, reg12_bit0); break;
        case 4: s.Scroll_B_Base = (value & 0x07) << 13; break;
        case 5:
            s.Sprite_Table_Base = Sprite_Base_For(value, reg12_bit0);
            // Bit 1 alone asks for the partial sprite rebuild; OR keeps a pending bit 0, which
            // forces the full one.
            s.Vram_Dirty |= 2;
            break;
        case 7:
            s.Registers[7] = value & 0x3F;
            s.Cram_Dirty = 1;
            break;
        case 11: {
            constexpr uint32_t H_SCROLL_MASKS[4] = {0, 7, 0x1F8, 0x1FF};
            s.H_Scroll_Mask = H_SCROLL_MASKS[value & 3];
            s.V_Scroll_Mode = (value & 4) ? 0x7E : 0;
            break;
        }
        case 12: Apply_Register_12(value); break;
        case 13: s.H_Scroll_Base = (value & 0x3F) << 10; break;
        case 16: {
            const uint32_t width = value & 3;
            s.Scroll_Shift = SCROLL_SHIFTS[width];
            s.Scroll_H_Mask = (1u << SCROLL_SHIFTS[width]) - 1;
            // Value 0x33 picks index 15: shift 7, horizontal mask 0x7F, vertical mask 0x1F.
            s.Scroll_V_Mask = SCROLL_V_MASKS[((value >> 4) & 3) * 4 + width];
            break;
        }
        case 17: Apply_Window_Width(); break;
        case 18: s.Window_V = value & 0x1F; break;
        case 19: s.Dma_Length = (s.Dma_Length & 0xFF00) | value; break;
        case 20: s.Dma_Length = (s.Dma_Length & 0x00FF) | (value << 8); break;
        case 21: s.Dma_Source = (s.Dma_Source & 0xFFFF00) | value; break;
        case 22: s.Dma_Source = (s.Dma_Source & 0xFF00FF) | (value << 8); break;
        case 23:
            // Bit 6 goes into both the source and the mode: 0x40 gives source bits 0x400000 and
            // mode 0x40.
            s.Dma_Source = (s.Dma_Source & 0x00FFFF) | ((value & 0x7F) << 16);
            s.DMA_Mode = value & 0xC0;
            break;
        default: break;  // 6, 8, 9, 10, 14, 15: stored only
    }
}

void Vdp_Power_Reset()
{
    VdpState& s = Vdp_State;
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
    std::memset(Vram, 0, sizeof Vram);
    std::memset(Cram, 0, sizeof Cram);
    std::memset(Vsram, 0, 40 * sizeof Vsram[0]);  // words 40-63 survive a reset
    std::memset(Vdp_Palette, 0, 100 * sizeof Vdp_Palette[0]);
    std::memset(Sprite_Cache, 0, sizeof Sprite_Cache);
    std::memset(Visible_Sprites, 0, sizeof Visible_Sprites);
    Sprite_Cache_Count = 0;
    Visible_Sprite_Count = 0;

    // Register 23 is not written: its value and the source's byte 2 survive the reset.
    for (uint32_t r = 0; r <= 22; ++r) Vdp_Write_Register(r, 0);

    s.Status = VDP_STATUS_FIFO_EMPTY;
    s.Pending_Interrupts = 0;
    s.DMA_Lenght = 0;
    s.Dma_Type = 0;
    s.Flag = 0;
    // A first control word borrows its high address and code bits from Data[1], so an old command
    // would otherwise steer the next one.
    s.Data[0] = s.Data[1] = 0;
    s.Write = 0;
    s.Access = 0;
    s.Address = 0;
    s.DMA_Mode = 0;
    s.DMA = 0;
    s.Cram_Dirty = 1;
    // Must follow the register writes: register 5 leaves bit 1 set, and alone that would keep the
    // sprite count at the zero set above.
    s.Vram_Dirty = 1;
}
