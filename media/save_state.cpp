// GST save states: the whole machine in one file, ten slots per game. Version 5 is written;
// versions 0 to 5 are read. Everything a file brings is taken to its valid range before it
// reaches a chip, so no later access can leave an array.
#include "media/media.h"
#include "media/media_files.h"

#include "core/console_hooks.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <cstdio>
#include <cstring>

uint8_t State_Buffer[STATE_BUFFER_SIZE];
int State_Slot;

namespace {

constexpr int STATE_MESSAGE_MS = 2000;
constexpr uint8_t GST_VERSION = 5;
// The 68000's status register has no other bits: T, S, the interrupt mask, X N Z V C.
constexpr uint16_t SR_VALID_BITS = 0xA71F;
constexpr uint32_t Z80_BANK_BITS = 0xFF8000;
constexpr uint32_t GST_WORK_RAM = 0x2478;
constexpr uint32_t GST_VRAM = 0x12478;
constexpr uint32_t GST_OLD_PSG = 0x224B8;

uint32_t Get16(const uint8_t* b, uint32_t at) { return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8; }

uint32_t Get32(const uint8_t* b, uint32_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

void Put16(uint8_t* b, uint32_t at, uint32_t value)
{
    b[at] = static_cast<uint8_t>(value);
    b[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* b, uint32_t at, uint32_t value)
{
    Put16(b, at, value & 0xFFFF);
    Put16(b, at + 2, value >> 16);
}

// Bytes a file of this version must hold to be imported: through VRAM, and for versions 2
// and 3 through the PSG registers stored after it.
uint32_t Least_State_Size(uint8_t version)
{
    return version == 2 || version == 3 ? GST_OLD_PSG + 32 : GST_VRAM + 0x10000;
}

// Bytes written, or read at most, for the running console; 0 when none runs. Only a Genesis
// state reads more than it writes: older versions kept the PSG past the end.
uint32_t State_Size(bool reading)
{
    if (Console_Sega_Cd_On) return GST_SEGA_CD_SIZE;
    if (Console_32X_On) return GST_32X_SIZE;
    if (!Console_Genesis_On) return 0;
    return reading ? GST_GENESIS_READ_SIZE : GST_GENESIS_WRITE_SIZE;
}

void Show_Slot_Message(const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, State_Slot);
    Console_Hooks.Show_Screen_Message(text, STATE_MESSAGE_MS);
}

uint32_t Valid_Access(uint32_t access)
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

// The port fields to their ranges: whatever the file or the replayed words left there.
void Mask_Vdp_Port_State()
{
    Vdp_State.Flag &= 1;
    Vdp_State.Access = Valid_Access(Vdp_State.Access);
    Vdp_State.Address &= 0xFFFF;
    Vdp_State.DMA_Mode &= 0xC0;
    Vdp_State.DMA &= 4;
    Vdp_State.DMA_Lenght = 0;
}

void Import_Memories(const uint8_t* b)
{
    for (int i = 0; i < 64; ++i) Cram[i] = static_cast<uint16_t>(Get16(b, 0x112 + 2 * i));
    for (int i = 0; i < 40; ++i) Vsram[i] = static_cast<uint16_t>(Get16(b, 0x192 + 2 * i));
    std::memcpy(Z80_Ram, b + 0x474, sizeof Z80_Ram);
    for (uint32_t i = 0; i < 0x10000; ++i) Main_Ram[i ^ 1] = b[GST_WORK_RAM + i];
    for (uint32_t i = 0; i < 0x8000; ++i)
        Vram[i] = static_cast<uint16_t>(b[GST_VRAM + 2 * i] << 8 | b[GST_VRAM + 2 * i + 1]);
}

void Export_Memories(uint8_t* b)
{
    for (int i = 0; i < 64; ++i) Put16(b, 0x112 + 2 * i, Cram[i]);
    for (int i = 0; i < 40; ++i) Put16(b, 0x192 + 2 * i, Vsram[i]);
    std::memcpy(b + 0x474, Z80_Ram, sizeof Z80_Ram);
    for (uint32_t i = 0; i < 0x10000; ++i) b[GST_WORK_RAM + i] = Main_Ram[i ^ 1];
    for (uint32_t i = 0; i < 0x8000; ++i) {
        b[GST_VRAM + 2 * i] = static_cast<uint8_t>(Vram[i] >> 8);
        b[GST_VRAM + 2 * i + 1] = static_cast<uint8_t>(Vram[i]);
    }
}

void Restore_Psg(const uint8_t* b, uint32_t at, uint32_t stride)
{
    for (int i = 0; i < 8; ++i)
        Psg_Saved_Regs[i] = static_cast<int>(stride == 2 ? Get16(b, at + 2 * i) : Get32(b, at + 4 * i) & 0xFFFF);
    Psg_Restore_State();
}

// The two command words are replayed through the control port so that the VDP derives its
// access code and address itself; the second word's DMA bit is held back, since a replayed
// word must not start a transfer with whatever registers the VDP has at this moment.
void Replay_Command_Words(const uint8_t* b)
{
    uint16_t first = static_cast<uint16_t>(Get16(b, 0x040));
    uint16_t second = static_cast<uint16_t>(Get16(b, 0x042));
    Vdp_State.Flag = 0;
    Vdp_State.Data[0] = Vdp_State.Data[1] = 0;
    Vdp_State.Write = Vdp_State.Access = Vdp_State.Address = 0;
    Vdp_State.DMA_Mode = Vdp_State.DMA = 0;
    Vdp_Write_Control(first);
    Vdp_Write_Control(static_cast<uint16_t>(second & ~0x80u));
    Vdp_State.Data[0] = first;
    Vdp_State.Data[1] = second;
    Vdp_State.Flag = b[0x044];
    Vdp_State.DMA = (b[0x045] & 1u) << 2;
    Vdp_State.Address = Get16(b, 0x048);
}

void Import_Z80_Registers(const uint8_t* b)
{
    Z80Context& z = Z80_Context;
    Z80_Write_Af(z, Get16(b, 0x404));
    z.Bc = Get16(b, 0x408);
    z.De = Get16(b, 0x40C);
    z.Hl = Get16(b, 0x410);
    z.Ix = Get16(b, 0x414);
    z.Iy = Get16(b, 0x418);
    Z80_Write_Pc(z, Get16(b, 0x41C));
    z.Sp = Get16(b, 0x420);
    Z80_Write_Alt_Af(z, Get16(b, 0x424));
    z.Bc2 = Get16(b, 0x428);
    z.De2 = Get16(b, 0x42C);
    z.Hl2 = Get16(b, 0x430);
    z.I = b[0x434];
}

}  // namespace

std::string Get_State_File_Name()
{
    if (State_Slot < 0 || State_Slot > 9) return {};
    char extension[] = ".gs0";
    extension[3] = static_cast<char>('0' + State_Slot);
    return Game_File_Path(State_Path, extension);
}

void Export_Genesis_State(uint8_t* b)
{
    // A DMA still being charged is completed first; no transfer takes more lines than this,
    // so the loop ends even if the counter were left inconsistent.
    for (int lines = 0; Vdp_State.DMA_Lenght != 0 && lines < 0x40000; ++lines) Vdp_Charge_Dma_Line();
    Vdp_State.DMA_Lenght = 0;

    std::memcpy(b, "GST\x40\xE0", 5);
    b[0x050] = GST_VERSION;
    b[0x051] = 0;
    Psg_Save_State();
    for (int i = 0; i < 8; ++i) Put16(b, 0x060 + 2 * i, static_cast<uint32_t>(Psg_Saved_Regs[i]));

    Main68k_Get_Context(&M68k_Staging_Context);
    const M68kContext& cpu = M68k_Staging_Context;
    for (int i = 0; i < 8; ++i) {
        Put32(b, 0x080 + 4 * i, cpu.Dreg[i]);
        Put32(b, 0x0A0 + 4 * i, cpu.Areg[i]);
    }
    Put32(b, 0x0C8, cpu.Pc);
    Put16(b, 0x0D0, cpu.Sr);
    bool supervisor = cpu.Sr & 0x2000;
    Put32(b, 0x0D2, supervisor ? cpu.Inactive_Sp : cpu.Areg[7]);
    Put32(b, 0x0D6, supervisor ? cpu.Areg[7] : cpu.Inactive_Sp);

    Put16(b, 0x040, Vdp_State.Data[0]);
    Put16(b, 0x042, Vdp_State.Data[1]);
    b[0x044] = static_cast<uint8_t>(Vdp_State.Flag);
    b[0x045] = static_cast<uint8_t>((Vdp_State.DMA >> 2) & 1);
    Put16(b, 0x048, Vdp_State.Address);
    uint32_t length = Vdp_State.Dma_Length, source = Vdp_State.Dma_Source;
    Vdp_State.Registers[19] = length & 0xFF;
    Vdp_State.Registers[20] = (length >> 8) & 0xFF;
    Vdp_State.Registers[21] = source & 0xFF;
    Vdp_State.Registers[22] = (source >> 8) & 0xFF;
    Vdp_State.Registers[23] = ((source >> 16) & 0xFF) | (Vdp_State.DMA_Mode & 0xC0);
    for (int r = 0; r < 24; ++r) b[0x0FA + r] = static_cast<uint8_t>(Vdp_State.Registers[r]);

    Ym_Save_Regs(b + 0x1E4);

    const Z80Context& z = Z80_Context;
    Put16(b, 0x404, Z80_Read_Af(z));
    Put16(b, 0x408, z.Bc);
    Put16(b, 0x40C, z.De);
    Put16(b, 0x410, z.Hl);
    Put16(b, 0x414, z.Ix);
    Put16(b, 0x418, z.Iy);
    Put16(b, 0x41C, Z80_Read_Pc(z));
    Put16(b, 0x420, z.Sp);
    Put16(b, 0x424, Z80_Read_Alt_Af(z));
    Put16(b, 0x428, z.Bc2);
    Put16(b, 0x42C, z.De2);
    Put16(b, 0x430, z.Hl2);
    b[0x434] = z.I;
    b[0x436] = static_cast<uint8_t>(z.Iff1 >> 2);
    b[0x438] = (Z80_State & 4) ? 0 : 1;
    b[0x439] = (Z80_State & 2) ? 0 : 1;
    Put32(b, 0x43C, Z80_Bank_Base);

    Export_Memories(b);
}

void Import_Genesis_State(const uint8_t* b)
{
    uint8_t version = b[0x050];
    Vdp_State.Pending_Interrupts = 0;
    Vdp_State.DMA_Lenght = 0;
    Import_Memories(b);
    Ym_Restore_Regs(b + 0x1E4);

    if (version == 2 || version == 3) {
        Vdp_State.Flag = Get32(b, 0x030);
        uint32_t data = Get32(b, 0x034);
        Vdp_State.Data[0] = static_cast<uint16_t>(data);
        Vdp_State.Data[1] = static_cast<uint16_t>(data >> 16);
        Vdp_State.Write = Get32(b, 0x038);
        Vdp_State.Access = Get32(b, 0x03C);
        Vdp_State.Address = Get32(b, 0x040);
        Vdp_State.DMA_Mode = Get32(b, 0x044);
        Vdp_State.DMA = Get32(b, 0x048);
        Z80_State &= ~6u;
        if (b[0x440] & 1) Z80_State |= 2;
        if (b[0x444] & 1) Z80_State |= 4;
        Z80_Bank_Base = Get32(b, 0x448);
        Restore_Psg(b, GST_OLD_PSG, 4);
    } else if (version != 1) {
        Z80_State &= ~6u;
        Z80Context& z = Z80_Context;
        if (version == 4) {
            z.Im = b[0x437];
            z.Iff1 = z.Iff2 = (b[0x438] & 1) ? 4 : 0;
            if (b[0x439] & 1) Z80_State |= 2;
        } else {
            z.Im = 1;
            z.Iff1 = z.Iff2 = (b[0x436] & 1) ? 4 : 0;
            if (!(b[0x439] & 1)) Z80_State |= 2;
            if (!(b[0x438] & 1)) Z80_State |= 4;
        }
        Replay_Command_Words(b);
        Z80_Bank_Base = Get32(b, 0x43C);
        if (version >= 4) Restore_Psg(b, 0x060, 2);
    }
    Mask_Vdp_Port_State();
    Z80_Bank_Base &= Z80_BANK_BITS;

    Import_Z80_Registers(b);

    Main68k_Get_Context(&M68k_Staging_Context);
    for (uint32_t r = 0; r < 24; ++r) Vdp_Write_Register(r, b[0x0FA + r]);
    M68kContext& cpu = M68k_Staging_Context;
    for (int i = 0; i < 8; ++i) {
        cpu.Dreg[i] = Get32(b, 0x080 + 4 * i);
        cpu.Areg[i] = Get32(b, 0x0A0 + 4 * i);
    }
    cpu.Pc = Get32(b, 0x0C8);
    cpu.Sr = static_cast<uint16_t>(Get16(b, 0x0D0) & SR_VALID_BITS);
    if (version == 0 || version >= 3) cpu.Inactive_Sp = Get32(b, (cpu.Sr & 0x2000) ? 0x0D2 : 0x0D6);
    Main68k_Set_Context(&M68k_Staging_Context);
}

int Write_State_File(const char* path)
{
    uint32_t size = State_Size(false);
    if (size == 0 || path == nullptr || path[0] == 0) return 0;
    std::memset(State_Buffer, 0, sizeof State_Buffer);
    Export_Genesis_State(State_Buffer);
    // The Sega CD's and the 32X's parts come with those subsystems; until then they stay zero.
    Enter_Program_Dir();
    if (!Platform_Write_File_Atomic(path, State_Buffer, size)) return 0;
    Show_Slot_Message("STATE %d SAVED");
    return 1;
}

int Read_State_File(const char* path)
{
    uint32_t size = State_Size(true);
    if (size == 0 || path == nullptr || path[0] == 0) return 0;
    std::memset(State_Buffer, 0, sizeof State_Buffer);
    size_t got = 0;
    Enter_Program_Dir();
    if (!Read_File_Prefix(path, State_Buffer, size, got)) return 0;
    // Checked before anything is imported: a file too short for its version changes nothing.
    if (got < 0x51 || got < Least_State_Size(State_Buffer[0x050])) {
        Show_Slot_Message("STATE %d NOT LOADED: FILE TOO SHORT");
        return 0;
    }
    Z80_Reset_Registers(Z80_Context);
    Import_Genesis_State(State_Buffer);
    Console_Hooks.Clear_Screen_Borders();
    Vdp_State.Cram_Dirty = 1;
    Vdp_State.Vram_Dirty = 1;
    Show_Slot_Message("STATE %d LOADED");
    return 1;
}

int State_Slot_Occupied()
{
    Enter_Program_Dir();
    std::string path = Get_State_File_Name();
    return !path.empty() && Platform_File_Exists(path) ? 1 : 0;
}

int Save_State_Slot() { return Write_State_File(Get_State_File_Name().c_str()); }

int Load_State_Slot() { return Read_State_File(Get_State_File_Name().c_str()); }
