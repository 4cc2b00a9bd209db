// The 32X part of a GST state: both SH2s, the system registers, the PWM's registers, the 32X
// VDP's registers, the palette, the SDRAM and the two frame buffers, at GST_32X_PART_OFFSET.
//
// Every value a file brings is masked to its field and every pointer is derived again: an
// SH2's program pointer from its PC's fetch region, its run state from the file's sleeping and
// halted bits only (never running, never "no fetch" unless its PC has no region), the 68000's
// map and the frame buffers' owner from the restored bits. What the layout has no place for
// (the H count, the DREQ registers and the FIFO, the PWM's FIFOs, outputs and latches, pending
// SH2 interrupts, the on-chip state that only word writes set) comes back at its reset value,
// so that nothing of the machine that ran before the load stays.
#include "media/state_table.h"

#include "media/media.h"

#include "core/core.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t ANY_U32 = 0xFFFFFFFF;

// ---- The SH2s ----

struct Sh2Staged {
    uint8_t Onchip[512];  // written back through the on-chip handlers
    uint32_t Sr, Gbr, Vbr, Macl, Mach, Pr, Pc;
    uint32_t Status;
};
Sh2Staged Sh2_Staged[2];

template <int Index> constexpr Sh2Context& sh2() { return Index == 0 ? Master_Sh2 : Slave_Sh2; }

constexpr size_t SH2_ROW_COUNT = 11;
consteval std::array<StateRow, SH2_ROW_COUNT> sh2_rows(Sh2Context& c, Sh2Staged& s, uint32_t base)
{
    return {
        State_Array(base + 0x0000, 1, c.Cache_Data, 4096, 0xFF),
        State_Array(base + 0x1000, 1, s.Onchip, 512, 0xFF),
        State_Array(base + 0x1200, 4, c.R, 16, ANY_U32),
        State_Field(base + 0x1240, 4, s.Sr, 0x3F3),
        State_Field(base + 0x1244, 4, s.Gbr, ANY_U32),
        State_Field(base + 0x1248, 4, s.Vbr, ANY_U32),
        State_Field(base + 0x124C, 4, s.Macl, ANY_U32),
        State_Field(base + 0x1250, 4, s.Mach, ANY_U32),
        State_Field(base + 0x1254, 4, s.Pr, ANY_U32),
        State_Field(base + 0x1258, 4, s.Pc, ANY_U32),
        State_Field(base + 0x125C, 4, s.Status, ANY_U32),
    };
}
constexpr std::array<StateRow, SH2_ROW_COUNT> MASTER_ROWS = sh2_rows(Master_Sh2, Sh2_Staged[0], 0x0000);
constexpr std::array<StateRow, SH2_ROW_COUNT> SLAVE_ROWS = sh2_rows(Slave_Sh2, Sh2_Staged[1], 0x1400);

template <int Index> void stage_sh2_export()
{
    const Sh2Context& c = sh2<Index>();
    Sh2Staged& s = Sh2_Staged[Index];
    std::memcpy(s.Onchip, c.Onchip.Onchip_Image, sizeof s.Onchip);
    s.Sr = Sh2_Get_Sr(c);
    s.Gbr = Sh2_Get_Gbr(c);
    s.Vbr = Sh2_Get_Vbr(c);
    s.Macl = Sh2_Get_Macl(c);
    s.Mach = Sh2_Get_Mach(c);
    s.Pr = Sh2_Get_Pr(c);
    s.Pc = Sh2_Get_Pc(c);
    s.Status = c.Status;
}

template <int Index> void stage_sh2_import(uint8_t) { Sh2_Staged[Index] = {}; }

template <int Index> void sanitize_sh2(uint8_t)
{
    Sh2Context& c = sh2<Index>();
    const Sh2Staged& s = Sh2_Staged[Index];
    // The on-chip modules react to their registers as when software wrote them, then derive
    // what only word and long writes set.
    for (uint32_t i = 0; i < sizeof s.Onchip; ++i) Sh2_Write_Byte(c, 0xFFFFFE00u + i, s.Onchip[i]);
    Sh2_Rederive_Onchip_State(c);
    c.Onchip.Dreq0_Level = c.Onchip.Dreq1_Level = 0;  // the FIFO comes back empty
    Sh2_Set_Sr(c, s.Sr);
    Sh2_Set_Gbr(c, s.Gbr);
    Sh2_Set_Vbr(c, s.Vbr);
    Sh2_Set_Macl(c, s.Macl);
    Sh2_Set_Mach(c, s.Mach);
    Sh2_Set_Pr(c, s.Pr);
    std::memset(c.Level_Vectors, 0, sizeof c.Level_Vectors);
    c.Pending_Level = c.Pending_Vector = 0;
    c.Status = s.Status & (SH2_SLEEPING | SH2_HALTED);
    Sh2_Set_Pc(c, s.Pc);
}

// ---- The system registers, the PWM's, the 32X VDP's, the palette and the memories ----

struct SystemStaged {
    uint8_t Adapter_Enable, Fm, Master_Int_Mask, Slave_Int_Mask, Rom_Bank, Rv;
    uint8_t Pwm[4];     // control, then the cycle register, high bytes first
    uint8_t Video[16];  // the register block's bytes, even address first
};
SystemStaged System_Staged;
// The file keeps the buffer not displayed first.
uint16_t Frame_Buffers_Staged[2][0x10000];

constexpr StateRow SYSTEM_ROWS[] = {
    State_Field(0x2700, 1, System_Staged.Adapter_Enable, 0x01),
    State_Field(0x2701, 1, System_Staged.Fm, 0x80),
    State_Field(0x2702, 1, System_Staged.Master_Int_Mask, 0xFF),
    State_Field(0x2703, 1, System_Staged.Slave_Int_Mask, 0xFF),
    State_Field(0x2704, 1, System_Staged.Rom_Bank, 0x03),
    State_Field(0x2705, 1, System_Staged.Rv, 0x01),
    State_Array(0x2740, 1, Sys_Regs_32X.Comm, 16, 0xFF),
    State_Array(0x2750, 1, System_Staged.Pwm, 4, 0xFF),
    State_Array(0x2760, 1, System_Staged.Video, 16, 0xFF),
    State_Array(0x2800, 2, Palette_32X, 256, 0xFFFF),
    State_Array(0x2A00, 1, Sdram_32X, 0x40000, 0xFF),
    State_Array(0x42A00, 2, Frame_Buffers_Staged[0], 0x10000, 0xFFFF),
    State_Array(0x62A00, 2, Frame_Buffers_Staged[1], 0x10000, 0xFFFF),
};
static_assert(State_Rows_End(SYSTEM_ROWS) == GST_32X_SIZE - GST_32X_PART_OFFSET, "the part ends with the buffers");

void put_word(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
uint32_t get_word(const uint8_t* at) { return uint32_t{at[0]} << 8 | at[1]; }

void stage_system_export()
{
    const SysRegs32X& r = Sys_Regs_32X;
    SystemStaged& s = System_Staged;
    s = {};
    s.Adapter_Enable = r.Adapter_Enable;
    s.Fm = r.Fm;
    s.Master_Int_Mask = r.Master_Int_Mask;
    s.Slave_Int_Mask = r.Slave_Int_Mask;
    s.Rom_Bank = static_cast<uint8_t>(Rom_Bank_32X);
    s.Rv = r.Rv;
    put_word(s.Pwm, Pwm.Control);
    put_word(s.Pwm + 2, Pwm.Cycle_Register);
    // The registers as the SH2s read them, without the read's toggle of FEN.
    const VdpRegs32X& v = Vdp_Regs_32X;
    put_word(s.Video + 0x0, v.Bitmap_Mode);
    put_word(s.Video + 0x2, v.Bitmap_Mode >> 16 & 0xFF);
    put_word(s.Video + 0x4, v.Fill_Length & 0xFF);
    put_word(s.Video + 0x6, v.Fill_Address);
    put_word(s.Video + 0x8, v.Fill_Data);
    put_word(s.Video + 0xA, v.Fb_Control);
    const uint32_t displayed = v.Fb_Control & 1;
    std::copy(std::begin(Frame_Buffers_32X[displayed ^ 1]), std::end(Frame_Buffers_32X[displayed ^ 1]),
              Frame_Buffers_Staged[0]);
    std::copy(std::begin(Frame_Buffers_32X[displayed]), std::end(Frame_Buffers_32X[displayed]),
              Frame_Buffers_Staged[1]);
}

void stage_system_import(uint8_t) { System_Staged = {}; }

void restore_pwm(const SystemStaged& s)
{
    // The FIFOs, outputs and latches have no place in the file: they come back empty.
    Reset_Pwm();
    Pwm.Control = static_cast<uint16_t>(get_word(s.Pwm));
    Set_Pwm_Interrupt_Count(Pwm.Control >> 8);
    Set_Pwm_Cycle(get_word(s.Pwm + 2));
}

void restore_video(const SystemStaged& s)
{
    VdpRegs32X& v = Vdp_Regs_32X;
    // Bit 15 is the region's, which software cannot write.
    const uint32_t ntsc = Region_Pal ? 0 : BITMAP_NTSC;
    v.Bitmap_Mode = ntsc | s.Video[0x1] | uint32_t{s.Video[0x3]} << 16;
    v.Fill_Length = s.Video[0x5];
    v.Fill_Address = get_word(s.Video + 0x6);
    v.Fill_Data = get_word(s.Video + 0x8);
    // VBLK, HBLK and PEN as the frame left them; the request equal to the select, so the next
    // V-blank keeps the buffer shown.
    const uint32_t select = s.Video[0xB];
    v.Fb_Control = (uint32_t{s.Video[0xA]} & 0xE0) << 8 | select | select << 16;
    for (uint32_t i = 0; i < 256; ++i) Write_32X_Palette(i, Palette_32X[i]);
}

void sanitize_system(uint8_t)
{
    const SystemStaged& s = System_Staged;
    SysRegs32X& r = Sys_Regs_32X;
    const uint8_t fm = s.Fm & 0x80;
    // What the layout does not hold takes its reset value: the H count, the DREQ registers,
    // an empty FIFO with 68S clear.
    uint8_t comm[sizeof r.Comm];
    std::memcpy(comm, r.Comm, sizeof comm);
    r = {};
    std::memcpy(r.Comm, comm, sizeof comm);
    r.Adapter_Enable = s.Adapter_Enable & 1;
    r.Rv = s.Rv & 1;
    // An enabled adapter has had its SH2s released from reset by the game.
    r.Sh2_Reset_Bit = r.Adapter_Enable ? 2 : 0;
    r.Master_Int_Mask = s.Master_Int_Mask;
    r.Slave_Int_Mask = s.Slave_Int_Mask;
    r.Fm = fm;
    Rom_Bank_32X = s.Rom_Bank & 3;
    Update_Main68k_32X_Map();
    restore_pwm(s);
    restore_video(s);
    Update_32X_Frame_Buffer_Access();
    const uint32_t displayed = Vdp_Regs_32X.Fb_Control & 1;
    std::copy(std::begin(Frame_Buffers_Staged[0]), std::end(Frame_Buffers_Staged[0]), Frame_Buffers_32X[displayed ^ 1]);
    std::copy(std::begin(Frame_Buffers_Staged[1]), std::end(Frame_Buffers_Staged[1]), Frame_Buffers_32X[displayed]);
}

constexpr StateSection SEGA32X_SECTIONS[] = {
    {MASTER_ROWS, stage_sh2_export<0>, stage_sh2_import<0>, sanitize_sh2<0>},
    {SLAVE_ROWS, stage_sh2_export<1>, stage_sh2_import<1>, sanitize_sh2<1>},
    {SYSTEM_ROWS, stage_system_export, stage_system_import, sanitize_system},
};

}  // namespace

constinit const std::span<const StateSection> Sega32x_State_Sections = SEGA32X_SECTIONS;

void Export_32X_State(uint8_t* part) { Export_State_Part(Sega32x_State_Sections, part); }

void Import_32X_State(const uint8_t* part) { Import_State_Part(Sega32x_State_Sections, part, STATE_LAST_VERSION); }
