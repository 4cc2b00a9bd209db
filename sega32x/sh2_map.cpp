// The SH2s' view of the 32X: each context's fetch regions and page handlers with their wait
// cycles. Page 0 holds the boot ROM (each SH2 its own), the system registers, and, while the
// SH2s own the 32X VDP, its registers and palette; page 0x02 the cartridge, 0x04 a frame
// buffer (frame_buffers.cpp), 0x06 the SDRAM; pages 0x20-0x2F repeat 0x00-0x0F (the cache-
// through space). The cache array (0xC0) and the on-chip registers (0xFF) are the SH2's own.
#include "sega32x/sega32x_internal.h"

#include "sh2/sh2.h"
#include "vdp/vdp.h"

namespace {

using namespace sega32x;

// Wait cycles per access.
constexpr int32_t SYSTEM_BYTE_WAITS = 10;
constexpr int32_t MASTER_SYSTEM_WORD_WAITS = 16;
constexpr int32_t SLAVE_SYSTEM_WORD_WAITS = 14;
constexpr int32_t VIDEO_BYTE_WAITS = 3;
constexpr int32_t VIDEO_WORD_WAITS = 5;
constexpr int32_t ROM_BYTE_WAITS = 6;
constexpr int32_t ROM_WORD_WAITS = 8;

enum class Area { Boot_Rom, System, Video, Palette, None };

bool sh2s_own_vdp() { return (Sys_Regs_32X.Fm & 0x80) != 0; }

Area area_of(uint32_t address)
{
    const uint32_t offset = address & 0xFFFFFF;
    if (offset < 0x4000) return Area::Boot_Rom;
    if (offset < 0x4100) return Area::System;
    if (offset < 0x4400 && sh2s_own_vdp()) return offset < 0x4200 ? Area::Video : Area::Palette;
    return Area::None;
}

template <bool Slave> const uint8_t* boot_rom(uint32_t address, uint32_t alignment_mask)
{
    if constexpr (Slave)
        return Slave_Sh2_Bios + (address & 0x3FF & alignment_mask);
    else
        return Master_Sh2_Bios + (address & 0x7FF & alignment_mask);
}

template <bool Slave> constexpr int32_t system_word_waits()
{
    return Slave ? SLAVE_SYSTEM_WORD_WAITS : MASTER_SYSTEM_WORD_WAITS;
}

// The palette takes words at even addresses and longs at multiples of 4 only.
uint32_t palette_entry(uint32_t address) { return (address & 0x1FE) >> 1; }

template <bool Slave> uint8_t read_page0_byte(Sh2Context& c, uint32_t address)
{
    switch (area_of(address)) {
        case Area::Boot_Rom: return *boot_rom<Slave>(address, ~0u);
        case Area::System: c.Cycles_Left -= SYSTEM_BYTE_WAITS; return sh2_read_system_byte(c, address);
        case Area::Video: c.Cycles_Left -= VIDEO_BYTE_WAITS; return read_video_register_byte(address);
        default: return 0;
    }
}

// The peek form (the debugger's reads) pops no FIFO word and toggles no FEN.
template <bool Slave, bool Peek = false> uint16_t read_page0_word(Sh2Context& c, uint32_t address)
{
    switch (area_of(address)) {
        case Area::Boot_Rom: return load_be16(boot_rom<Slave>(address, ~1u));
        case Area::System: c.Cycles_Left -= system_word_waits<Slave>(); return sh2_read_system_word(c, address, Peek);
        case Area::Video: c.Cycles_Left -= VIDEO_WORD_WAITS; return read_video_register_word(address, Peek);
        case Area::Palette: return (address & 1) ? 0 : Palette_32X[palette_entry(address)];
        default: return 0;
    }
}

template <bool Slave> uint32_t read_page0_long(Sh2Context& c, uint32_t address)
{
    switch (area_of(address)) {
        case Area::Boot_Rom: return load_be32(boot_rom<Slave>(address, ~3u));
        case Area::System: {
            // The low word is read first (the FIFO at 0x4012 pops before 0x4010 is read).
            address &= ~3u;
            c.Cycles_Left -= 2 * system_word_waits<Slave>();
            const uint16_t low = sh2_read_system_word(c, address + 2);
            return uint32_t{sh2_read_system_word(c, address)} << 16 | low;
        }
        case Area::Video: {
            address &= ~3u;
            c.Cycles_Left -= 2 * VIDEO_WORD_WAITS;
            const uint16_t high = read_video_register_word(address);
            return uint32_t{high} << 16 | read_video_register_word(address + 2);
        }
        case Area::Palette: {
            if (address & 3) return 0;
            const uint32_t entry = palette_entry(address);
            return uint32_t{Palette_32X[entry]} << 16 | Palette_32X[entry + 1];
        }
        default: return 0;
    }
}

template <bool Slave> void write_page0_byte(Sh2Context& c, uint32_t address, uint32_t value)
{
    switch (area_of(address)) {
        case Area::System:
            c.Cycles_Left -= SYSTEM_BYTE_WAITS;
            sh2_write_system_byte(c, address, value);
            break;
        case Area::Video:
            c.Cycles_Left -= VIDEO_BYTE_WAITS;
            write_video_register_byte(address, value);
            break;
        default: break;  // the boot ROM, and the palette, which takes no bytes
    }
}

template <bool Slave> void write_page0_word(Sh2Context& c, uint32_t address, uint32_t value)
{
    switch (area_of(address)) {
        case Area::System:
            c.Cycles_Left -= system_word_waits<Slave>();
            sh2_write_system_word(c, address, value);
            break;
        case Area::Video:
            c.Cycles_Left -= VIDEO_WORD_WAITS;
            write_video_register_word(address, value);
            break;
        case Area::Palette:
            if (!(address & 1)) Write_32X_Palette(palette_entry(address), static_cast<uint16_t>(value));
            break;
        default: break;
    }
}

template <bool Slave> void write_page0_long(Sh2Context& c, uint32_t address, uint32_t value)
{
    switch (area_of(address)) {
        case Area::System:
            // The low word goes first, as the bus splits the long.
            address &= ~3u;
            c.Cycles_Left -= 2 * system_word_waits<Slave>();
            sh2_write_system_word(c, address + 2, value & 0xFFFF);
            sh2_write_system_word(c, address, value >> 16);
            break;
        case Area::Video:
            // Address before data: a long write over the fill address and data fills from the
            // address it writes.
            address &= ~3u;
            c.Cycles_Left -= 2 * VIDEO_WORD_WAITS;
            write_video_register_word(address, value >> 16);
            write_video_register_word(address + 2, value & 0xFFFF);
            break;
        case Area::Palette:
            if (address & 3) break;
            Write_32X_Palette(palette_entry(address), static_cast<uint16_t>(value >> 16));
            Write_32X_Palette(palette_entry(address) + 1, static_cast<uint16_t>(value));
            break;
        default: break;
    }
}

// Page 0x02: the cartridge, read only.
uint8_t read_rom_byte(Sh2Context& c, uint32_t address)
{
    c.Cycles_Left -= ROM_BYTE_WAITS;
    return Rom_32X[address & 0x3FFFFF];
}
uint16_t read_rom_word(Sh2Context& c, uint32_t address)
{
    c.Cycles_Left -= ROM_WORD_WAITS;
    return load_be16(Rom_32X + (address & 0x3FFFFE));
}
uint32_t read_rom_long(Sh2Context& c, uint32_t address)
{
    c.Cycles_Left -= ROM_WORD_WAITS;
    return load_be32(Rom_32X + (address & 0x3FFFFC));
}

// Page 0x06: the SDRAM, without waits.
uint8_t read_sdram_byte(Sh2Context&, uint32_t address) { return Sdram_32X[address & 0x3FFFF]; }
uint16_t read_sdram_word(Sh2Context&, uint32_t address) { return load_be16(Sdram_32X + (address & 0x3FFFE)); }
uint32_t read_sdram_long(Sh2Context&, uint32_t address) { return load_be32(Sdram_32X + (address & 0x3FFFC)); }
void write_sdram_byte(Sh2Context&, uint32_t address, uint32_t value)
{
    Sdram_32X[address & 0x3FFFF] = static_cast<uint8_t>(value);
}
void write_sdram_word(Sh2Context&, uint32_t address, uint32_t value)
{
    store_be16(Sdram_32X + (address & 0x3FFFE), value);
}
void write_sdram_long(Sh2Context&, uint32_t address, uint32_t value)
{
    store_be32(Sdram_32X + (address & 0x3FFFC), value);
}

uintptr_t host(const void* memory) { return reinterpret_cast<uintptr_t>(memory); }

template <bool Slave> void init_sh2(Sh2Context& c)
{
    Init_Sh2_Context(c, Slave ? 1 : 0);
    const uintptr_t boot = host(Slave ? Slave_Sh2_Bios : Master_Sh2_Bios);
    const uint32_t boot_bytes = Slave ? sizeof Slave_Sh2_Bios : sizeof Master_Sh2_Bios;
    Set_Sh2_Fetch_Region(c, 0, 0x06000000, 0x0603FFFF, host(Sdram_32X), sizeof Sdram_32X);
    Set_Sh2_Fetch_Region(c, 1, 0x26000000, 0x2603FFFF, host(Sdram_32X), sizeof Sdram_32X);
    Set_Sh2_Fetch_Region(c, 2, 0x02000000, 0x023FFFFF, host(Rom_32X), sizeof Rom_32X);
    Set_Sh2_Fetch_Region(c, 3, 0x22000000, 0x223FFFFF, host(Rom_32X), sizeof Rom_32X);
    // The boot regions cover 1 KB on both SH2s; the master's 2 KB buffer lets its code run on
    // past 0x400 without a jump.
    Set_Sh2_Fetch_Region(c, 4, 0x00000000, 0x000003FF, boot, boot_bytes);
    Set_Sh2_Fetch_Region(c, 5, 0x20000000, 0x200003FF, boot, boot_bytes);
    Set_Sh2_Fetch_Region(c, 6, 0xC0000000, 0xC0000FFF, host(c.Cache_Data), sizeof c.Cache_Data);
    Set_Sh2_Fetch_Region(c, 7, 0, 0, SH2_END_OF_FETCH_REGIONS);

    Set_Sh2_Page_Handlers(c, 0x00, 0x00,
                          {read_page0_byte<Slave>, read_page0_word<Slave>, read_page0_long<Slave>,
                           write_page0_byte<Slave>, write_page0_word<Slave>, write_page0_long<Slave>});
    Add_Sh2_Peek_Form({read_page0_word<Slave>, read_page0_word<Slave, true>});
    Set_Sh2_Page_Handlers(c, 0x02, 0x02,
                          {read_rom_byte, read_rom_word, read_rom_long, Do_Nothing, Do_Nothing, Do_Nothing});
    install_sh2_frame_buffer(c, 1);
    Set_Sh2_Page_Handlers(
        c, 0x06, 0x06,
        {read_sdram_byte, read_sdram_word, read_sdram_long, write_sdram_byte, write_sdram_word, write_sdram_long});
    Mirror_Sh2_Cache_Through(c);
    Sh2_Reset(c, 0);
}

}  // namespace

void Init_Master_Sh2() { init_sh2<false>(Master_Sh2); }
void Init_Slave_Sh2() { init_sh2<true>(Slave_Sh2); }
