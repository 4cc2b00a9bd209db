// The Genesis part of a GST state: the rows of each chip and the steps around them. Version 5
// is written; versions 0 to 5 are read, each from the places its files keep. Everything a file
// brings is taken to its valid range before it reaches a chip, so no later access can leave an
// array.
//
// A state is taken between frames. What the layout has no place for is derived where the
// frame leaves it fixed (the VDP's status bits of the V-blank lines), carried in the fields it
// has (a stopped 68000 or a halted Z80 is saved at its STOP or HALT, which runs again after a
// load), and otherwise set to one value, so that a load never keeps anything of the machine
// that ran before it.
#include "media/state_table.h"

#include "media/media.h"

#include "core/main_bus.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <cstring>

namespace {

constexpr uint8_t V0 = STATE_VERSION_0, V2 = STATE_VERSION_2, V3 = STATE_VERSION_3, V4 = STATE_VERSION_4,
                  V5 = STATE_VERSION_5;
constexpr uint32_t ANY_U32 = 0xFFFFFFFF;

// ---- VDP ----

// Versions 0, 4 and 5 keep the port as its two command words, replayed on import; versions 2
// and 3 keep the port fields themselves.
constexpr uint8_t COMMAND_WORD_VERSIONS = V0 | V4 | V5;
constexpr uint8_t PORT_FIELD_VERSIONS = V2 | V3;

struct VdpStaged {
    uint8_t Registers[24];  // applied through Vdp_Write_Register, after the replay
    uint8_t Fill_Armed;     // bit 2 of VdpState.DMA
};
VdpStaged Vdp_Staged;

constexpr StateRow VDP_ROWS[] = {
    State_Array(0x040, 2, Vdp_State.Data, 2, 0xFFFF, COMMAND_WORD_VERSIONS),
    State_Field(0x044, 1, Vdp_State.Flag, 1, COMMAND_WORD_VERSIONS),
    State_Field(0x045, 1, Vdp_Staged.Fill_Armed, 1, COMMAND_WORD_VERSIONS),
    State_Field(0x048, 2, Vdp_State.Address, 0xFFFF, COMMAND_WORD_VERSIONS),
    State_Field(0x030, 4, Vdp_State.Flag, 1, PORT_FIELD_VERSIONS),
    State_Array(0x034, 2, Vdp_State.Data, 2, 0xFFFF, PORT_FIELD_VERSIONS),
    State_Field(0x038, 4, Vdp_State.Write, ANY_U32, PORT_FIELD_VERSIONS),
    State_Field(0x03C, 4, Vdp_State.Access, ANY_U32, PORT_FIELD_VERSIONS),
    State_Field(0x040, 4, Vdp_State.Address, 0xFFFF, PORT_FIELD_VERSIONS),
    State_Field(0x044, 4, Vdp_State.DMA_Mode, 0xC0, PORT_FIELD_VERSIONS),
    State_Field(0x048, 4, Vdp_State.DMA, 4, PORT_FIELD_VERSIONS),
    State_Array(0x0FA, 1, Vdp_Staged.Registers, 24, 0xFF),
    State_Array(0x112, 2, Cram, 64, 0xFFFF),
    State_Array(0x192, 2, Vsram, 40, 0xFFFF),
    State_Array(0x12478, 2, Vram, 0x8000, 0xFFFF, STATE_ALL_VERSIONS, StateOrder::Big),
};

void stage_vdp_export()
{
    VdpState& s = Vdp_State;
    // A DMA still being charged is completed first; no transfer takes more lines than this,
    // so the loop ends even if the counter were left inconsistent.
    for (int lines = 0; s.DMA_Lenght != 0 && lines < 0x40000; ++lines) Vdp_Charge_Dma_Line();
    s.DMA_Lenght = 0;
    s.Registers[19] = s.Dma_Length & 0xFF;
    s.Registers[20] = (s.Dma_Length >> 8) & 0xFF;
    s.Registers[21] = s.Dma_Source & 0xFF;
    s.Registers[22] = (s.Dma_Source >> 8) & 0xFF;
    s.Registers[23] = ((s.Dma_Source >> 16) & 0xFF) | (s.DMA_Mode & 0xC0);
    for (int r = 0; r < 24; ++r) Vdp_Staged.Registers[r] = static_cast<uint8_t>(s.Registers[r]);
    Vdp_Staged.Fill_Armed = static_cast<uint8_t>((s.DMA >> 2) & 1);
}

uint32_t valid_access(uint32_t access)
{
    switch (access) {
        case VDP_ACCESS_VRAM_READ:
        case VDP_ACCESS_CRAM_READ:
        case VDP_ACCESS_VSRAM_READ:
        case VDP_ACCESS_VRAM_WRITE:
        case VDP_ACCESS_CRAM_WRITE:
        case VDP_ACCESS_VSRAM_WRITE: return access;
        default: return VDP_ACCESS_NONE;
    }
}

// The two command words go through the control port so that the VDP derives its access code
// itself. DMA is held off meanwhile: a replayed word must not start a transfer with whatever
// registers the VDP has at this moment (the file's registers are written next). The words'
// own DMA bit stays, since it is part of the access code (a copy command has no target).
void replay_command_words()
{
    VdpState& s = Vdp_State;
    const uint16_t first = s.Data[0], second = s.Data[1];
    const uint32_t flag = s.Flag, address = s.Address;
    s.Flag = 0;
    s.Data[0] = s.Data[1] = 0;
    s.Write = s.Access = s.Address = 0;
    s.DMA_Mode = s.DMA = 0;
    s.Registers[1] &= ~0x10u;
    Vdp_Write_Control(first);
    Vdp_Write_Control(second);
    s.Data[0] = first;
    s.Data[1] = second;
    s.Flag = flag;
    s.DMA = uint32_t{Vdp_Staged.Fill_Armed} << 2;
    s.Address = address;
}

void sanitize_vdp(uint8_t version)
{
    VdpState& s = Vdp_State;
    if (State_Version_Bit(version) & COMMAND_WORD_VERSIONS) replay_command_words();
    s.Flag &= 1;
    s.Access = valid_access(s.Access);
    s.Address &= 0xFFFF;
    s.DMA_Mode &= 0xC0;
    s.DMA &= 4;
    s.DMA_Lenght = 0;
    s.Pending_Interrupts = 0;  // the layout has no place for them
    for (uint32_t r = 0; r < 24; ++r) Vdp_Write_Register(r, Vdp_Staged.Registers[r]);
    // Between frames the VDP is in its V-blank lines: V-blank and the V-interrupt flag are set
    // there every frame (no status read clears the flag before the next frame), H-blank is not,
    // and the export ended any DMA. The odd-frame and sprite bits and the phase of the FIFO
    // bits have no place in the file: they take their power-on values.
    s.Status = (s.Status & VDP_STATUS_PAL) | VDP_STATUS_FIFO_EMPTY | VDP_STATUS_V_BLANK | VDP_STATUS_V_INTERRUPT;
}

// ---- YM2612 and PSG ----

uint8_t Ym_Staged[512];

constexpr StateRow YM_ROWS[] = {
    State_Array(0x1E4, 1, Ym_Staged, 512, 0xFF),
};

void stage_ym_export() { Ym_Save_Regs(Ym_Staged); }
void sanitize_ym(uint8_t) { Ym_Restore_Regs(Ym_Staged); }

constexpr uint8_t PSG_VERSIONS = V2 | V3 | V4 | V5;

constexpr StateRow PSG_ROWS[] = {
    State_Array(0x060, 2, Psg_Saved_Regs, 8, 0xFFFF, V4 | V5),
    State_Array(0x224B8, 4, Psg_Saved_Regs, 8, 0xFFFF, V2 | V3),
};

void stage_psg_export() { Psg_Save_State(); }

void sanitize_psg(uint8_t version)
{
    if (State_Version_Bit(version) & PSG_VERSIONS) Psg_Restore_State();
}

// ---- Z80 ----

struct Z80Staged {
    uint32_t Af, Pc, Alt_Af;  // through the accessors
    uint8_t Interrupts_On;    // bit 0
    uint8_t Interrupt_Mode;   // version 4
    uint8_t Out_Of_Reset;     // bit 0; versions 0 and 5
    uint8_t Bus_Bit;          // bit 0: the 68000 holds the bus (versions 0, 5), the Z80 owns it (4)
    uint8_t Owns_Bus_Old;     // bit 0; versions 2 and 3
    uint8_t In_Reset_Old;     // bit 0; versions 2 and 3
};
Z80Staged Z80_Staged;

constexpr uint8_t HALT_OPCODE = 0x76;

constexpr StateRow Z80_ROWS[] = {
    State_Field(0x404, 2, Z80_Staged.Af, 0xFFFF),
    State_Field(0x408, 2, Z80_Context.Bc, 0xFFFF),
    State_Field(0x40C, 2, Z80_Context.De, 0xFFFF),
    State_Field(0x410, 2, Z80_Context.Hl, 0xFFFF),
    State_Field(0x414, 2, Z80_Context.Ix, 0xFFFF),
    State_Field(0x418, 2, Z80_Context.Iy, 0xFFFF),
    State_Field(0x41C, 2, Z80_Staged.Pc, 0xFFFF),
    State_Field(0x420, 2, Z80_Context.Sp, 0xFFFF),
    State_Field(0x424, 2, Z80_Staged.Alt_Af, 0xFFFF),
    State_Field(0x428, 2, Z80_Context.Bc2, 0xFFFF),
    State_Field(0x42C, 2, Z80_Context.De2, 0xFFFF),
    State_Field(0x430, 2, Z80_Context.Hl2, 0xFFFF),
    State_Field(0x434, 1, Z80_Context.I, 0xFF),
    State_Field(0x436, 1, Z80_Staged.Interrupts_On, 1, V0 | V5),
    State_Field(0x437, 1, Z80_Staged.Interrupt_Mode, 0xFF, V4),
    State_Field(0x438, 1, Z80_Staged.Interrupts_On, 1, V4),
    State_Field(0x438, 1, Z80_Staged.Out_Of_Reset, 1, V0 | V5),
    State_Field(0x439, 1, Z80_Staged.Bus_Bit, 1, V0 | V4 | V5),
    State_Field(0x43C, 4, Z80_Bank_Base, 0xFF8000, V0 | V4 | V5),
    State_Field(0x440, 1, Z80_Staged.Owns_Bus_Old, 1, V2 | V3),
    State_Field(0x444, 1, Z80_Staged.In_Reset_Old, 1, V2 | V3),
    State_Field(0x448, 4, Z80_Bank_Base, 0xFF8000, V2 | V3),
    State_Array(0x474, 1, Z80_Ram, 0x2000, 0xFF),
};

void stage_z80_export()
{
    const Z80Context& z = Z80_Context;
    Z80_Staged.Af = Z80_Read_Af(z);
    Z80_Staged.Alt_Af = Z80_Read_Alt_Af(z);
    uint32_t pc = Z80_Read_Pc(z);
    // A halted Z80 is saved at its HALT (a prefixed one ends in the same byte): the file has
    // no halt flag, and the HALT run again halts it the same way.
    const uint32_t halt_at = (pc - 1) & 0xFFFF;
    if ((z.Status & Z80_HALTED) && z.Fetch_Base[halt_at >> 8][halt_at & 0xFF] == HALT_OPCODE) pc = halt_at;
    Z80_Staged.Pc = pc;
    Z80_Staged.Interrupts_On = static_cast<uint8_t>(z.Iff1 >> 2);
    Z80_Staged.Out_Of_Reset = (Z80_State & Z80_STATE_IN_RESET) ? 0 : 1;
    Z80_Staged.Bus_Bit = (Z80_State & Z80_STATE_OWNS_BUS) ? 0 : 1;
}

void stage_z80_import(uint8_t) { Z80_Staged = {}; }

void sanitize_z80(uint8_t version)
{
    Z80Context& z = Z80_Context;
    const uint8_t bit = State_Version_Bit(version);
    const uint8_t interrupts = Z80_Staged.Interrupts_On ? 4 : 0;
    if (bit & (V2 | V3)) {
        Z80_State &= ~(Z80_STATE_OWNS_BUS | Z80_STATE_IN_RESET);
        if (Z80_Staged.Owns_Bus_Old) Z80_State |= Z80_STATE_OWNS_BUS;
        if (Z80_Staged.In_Reset_Old) Z80_State |= Z80_STATE_IN_RESET;
    } else if (bit & V4) {
        Z80_State &= ~(Z80_STATE_OWNS_BUS | Z80_STATE_IN_RESET);
        z.Im = Z80_Staged.Interrupt_Mode;
        z.Iff1 = z.Iff2 = interrupts;
        if (Z80_Staged.Bus_Bit) Z80_State |= Z80_STATE_OWNS_BUS;
    } else if (bit & (V0 | V5)) {
        Z80_State &= ~(Z80_STATE_OWNS_BUS | Z80_STATE_IN_RESET);
        z.Im = 1;
        z.Iff1 = z.Iff2 = interrupts;
        if (!Z80_Staged.Bus_Bit) Z80_State |= Z80_STATE_OWNS_BUS;
        if (!Z80_Staged.Out_Of_Reset) Z80_State |= Z80_STATE_IN_RESET;
    }
    Z80_Write_Af(z, Z80_Staged.Af);
    Z80_Write_Pc(z, Z80_Staged.Pc);
    Z80_Write_Alt_Af(z, Z80_Staged.Alt_Af);
}

// ---- Main 68000 ----

constexpr uint16_t SR_SUPERVISOR = 0x2000;
constexpr uint32_t STOP_OPCODE = 0x4E72;
constexpr uint8_t INACTIVE_SP_VERSIONS = V0 | V3 | V4 | V5;

uint32_t M68k_Stack_Pointers[2];  // as the file keeps them: user, then supervisor

constexpr StateRow M68K_ROWS[] = {
    State_Array(0x080, 4, M68k_Staging_Context.Dreg, 8, ANY_U32),
    State_Array(0x0A0, 4, M68k_Staging_Context.Areg, 8, ANY_U32),
    State_Field(0x0C8, 4, M68k_Staging_Context.Pc, ANY_U32),
    State_Field(0x0D0, 2, M68k_Staging_Context.Sr, M68K_SR_VALID_BITS),
    State_Array(0x0D2, 4, M68k_Stack_Pointers, 2, ANY_U32, INACTIVE_SP_VERSIONS),
    State_Array(0x2478, 1, Main_Ram, 0x10000, 0xFF, STATE_ALL_VERSIONS, StateOrder::Host_Words),
};

void stage_m68k_export()
{
    M68kContext& cpu = M68k_Staging_Context;
    Main68k_Get_Context(&cpu);
    const bool supervisor = cpu.Sr & SR_SUPERVISOR;
    M68k_Stack_Pointers[0] = supervisor ? cpu.Inactive_Sp : cpu.Areg[7];
    M68k_Stack_Pointers[1] = supervisor ? cpu.Areg[7] : cpu.Inactive_Sp;
    // A stopped 68000 is saved at its STOP: the file has no stopped flag, and the STOP run
    // again (its SR is the one it set) stops it the same way. One that left supervisor mode
    // with its STOP could not run it again, and stays saved past it.
    const bool stopped = cpu.Interrupts[0] & MAIN68K_STOPPED_FLAG;
    if (stopped && supervisor && Main68k_Fetch_Word(cpu.Pc - 4) == STOP_OPCODE &&
        (Main68k_Fetch_Word(cpu.Pc - 2) & M68K_SR_VALID_BITS) == cpu.Sr)
        cpu.Pc -= 4;
}

void stage_m68k_import(uint8_t) { Main68k_Get_Context(&M68k_Staging_Context); }

void sanitize_m68k(uint8_t version)
{
    M68kContext& cpu = M68k_Staging_Context;
    if (State_Version_Bit(version) & INACTIVE_SP_VERSIONS)
        cpu.Inactive_Sp = M68k_Stack_Pointers[(cpu.Sr & SR_SUPERVISOR) ? 0 : 1];
    // No interrupt is pending (the VDP's were cleared with its port) and a stopped CPU comes
    // back at its STOP: nothing of the machine that ran before the load stays.
    std::memset(cpu.Interrupts, 0, sizeof cpu.Interrupts);
    Main68k_Set_Context(&cpu);
    Vdp_Update_Main68k_Irq();
}

constexpr StateSection GENESIS_SECTIONS[] = {
    {VDP_ROWS, stage_vdp_export, nullptr, sanitize_vdp},
    {YM_ROWS, stage_ym_export, nullptr, sanitize_ym},
    {PSG_ROWS, stage_psg_export, nullptr, sanitize_psg},
    {Z80_ROWS, stage_z80_export, stage_z80_import, sanitize_z80},
    {M68K_ROWS, stage_m68k_export, stage_m68k_import, sanitize_m68k},
};

constexpr uint32_t genesis_rows_end(uint8_t versions)
{
    uint32_t end = 0;
    for (const StateSection& section : GENESIS_SECTIONS) {
        const uint32_t section_end = State_Rows_End(section.rows, versions);
        if (section_end > end) end = section_end;
    }
    return end;
}
static_assert(genesis_rows_end(STATE_WRITTEN) == GST_GENESIS_WRITE_SIZE, "a save writes through the end of VRAM");
static_assert(genesis_rows_end(STATE_ALL_VERSIONS) <= GST_GENESIS_READ_SIZE, "every row lies inside a load");

}  // namespace

constinit const std::span<const StateSection> Genesis_State_Sections = GENESIS_SECTIONS;
