// The 32X VDP's register block and palette as both processors reach them (the 68000 while it
// owns the VDP, the SH2s while they do; each side's map decides), and the registers' reset.
#include "sega32x/sega32x_internal.h"

#include "vdp/vdp.h"

#include <cstring>

namespace {

enum : uint32_t {
    REG_BITMAP_MODE = 0x0,
    REG_SCREEN_SHIFT = 0x2,
    REG_FILL_LENGTH = 0x4,
    REG_FILL_ADDRESS = 0x6,
    REG_FILL_DATA = 0x8,
    REG_FB_CONTROL = 0xA,
};
constexpr uint32_t FEN = 0x02;

void write_fb_control(uint32_t byte)
{
    VdpRegs32X& r = Vdp_Regs_32X;
    r.Fb_Control = (r.Fb_Control & ~0xFF0000u) | byte << 16;
    // The select takes effect at once only when nothing is being displayed from the buffers
    // (blank mode) or in V-blank; otherwise the frame applies it at the next V-blank.
    if ((r.Bitmap_Mode & 3) == 0 || (r.Fb_Control & FB_VBLK)) {
        r.Fb_Control = (r.Fb_Control & ~0xFFu) | byte;
        Update_32X_Frame_Buffer_Access();
    }
}

}  // namespace

namespace sega32x {

uint16_t read_video_register_word(uint32_t reg, bool peek)
{
    VdpRegs32X& r = Vdp_Regs_32X;
    switch (reg & 0xE) {
        case REG_BITMAP_MODE: return static_cast<uint16_t>(r.Bitmap_Mode);
        case REG_SCREEN_SHIFT: return static_cast<uint16_t>((r.Bitmap_Mode >> 16) & 0xFF);
        case REG_FILL_LENGTH: return static_cast<uint16_t>(r.Fill_Length & 0xFF);
        case REG_FILL_ADDRESS: return static_cast<uint16_t>(r.Fill_Address);
        case REG_FILL_DATA: return static_cast<uint16_t>(r.Fill_Data);
        case REG_FB_CONTROL:
            // FEN is inverted by every read, so a game polling it until it reads 0 finds it
            // within two reads (the fill itself never sets it).
            if (!peek) r.Fb_Control ^= FEN;
            return static_cast<uint16_t>(r.Fb_Control);
        default: return 0;
    }
}

uint8_t read_video_register_byte(uint32_t reg, bool peek)
{
    // The even byte of the control register is VBLK, HBLK and PEN: it does not toggle FEN.
    if ((reg & 0xF) == REG_FB_CONTROL) return static_cast<uint8_t>(Vdp_Regs_32X.Fb_Control >> 8);
    const uint16_t word = read_video_register_word(reg, peek);
    return static_cast<uint8_t>(reg & 1 ? word : word >> 8);
}

void write_video_register_word(uint32_t reg, uint32_t value)
{
    VdpRegs32X& r = Vdp_Regs_32X;
    value &= 0xFFFF;
    switch (reg & 0xE) {
        case REG_BITMAP_MODE: r.Bitmap_Mode = (r.Bitmap_Mode & ~0xFFu) | (value & 0xFF); break;
        case REG_SCREEN_SHIFT: r.Bitmap_Mode = (r.Bitmap_Mode & ~0xFF0000u) | (value & 0xFF) << 16; break;
        case REG_FILL_LENGTH: r.Fill_Length = value & 0xFF; break;
        case REG_FILL_ADDRESS: r.Fill_Address = value; break;
        case REG_FILL_DATA:
            r.Fill_Data = value;
            Fill_32X_Frame_Buffer();
            break;
        case REG_FB_CONTROL: write_fb_control(value & 0xFF); break;
        default: break;
    }
}

// The odd byte acts as a word write of that byte; the even bytes and the word-only registers
// ignore byte writes.
void write_video_register_byte(uint32_t reg, uint32_t value)
{
    if (!(reg & 1)) return;
    const uint32_t word_reg = reg & 0xE;
    if (word_reg == REG_FILL_ADDRESS || word_reg == REG_FILL_DATA) return;
    write_video_register_word(word_reg, value & 0xFF);
}

}  // namespace sega32x

void Write_32X_Palette(uint32_t index, uint16_t value)
{
    index &= 0xFF;
    Palette_32X[index] = value;
    Palette_Colors_32X[index] = Color_Table_32X[value];
}

void Clear_32X_Video()
{
    VdpRegs32X& r = Vdp_Regs_32X;
    r.Bitmap_Mode = 0;
    r.Fb_Control = 0;
    r.Fill_Data = 0;
    r.Fill_Address = 0;
    r.Fill_Length = 0;
    std::memset(Frame_Buffers_32X, 0, sizeof Frame_Buffers_32X);
}
