// The Sega CD part of a GST state, at GST_SEGA_CD_PART_OFFSET: the sub 68000, the gate array and
// its communication words, the CD controller with its buffer, the drive, the graphics chip, the
// PCM chip with its wave RAM, CD audio, PRG RAM and word RAM. The part opens with a tag: states
// written before it was filled have zeros there, and load as they always did (the Genesis part
// alone).
//
// The internal backup RAM and the RAM cartridge are not in the part: they hold the saves of
// every CD game and belong to the .brm, which a load must never roll back.
//
// Everything a file brings is taken to its field's range and every pointer is derived again:
// the fetch windows from the restored modes and bank, the sub 68000's from its context. The
// MP3 decoder's own state has no place: a track that plays starts again at the drive's
// position, so its next samples may differ from those of the run that saved.
#include "media/state_table.h"

#include "media/media.h"

#include "core/cartridge.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"
#include "sound/sound.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint32_t ANY_U32 = 0xFFFFFFFF;

// "SEGACD" and the part's own format, 1.
constexpr uint8_t PART_TAG[8] = {'S', 'E', 'G', 'A', 'C', 'D', 0, 1};

// ---- The sub 68000 ----

M68kContext Sub68k_Staged;

constexpr StateRow SUB68K_ROWS[] = {
    State_Array(0x040, 4, Sub68k_Staged.Dreg, 8, ANY_U32),
    State_Array(0x060, 4, Sub68k_Staged.Areg, 8, ANY_U32),
    State_Field(0x080, 4, Sub68k_Staged.Inactive_Sp, ANY_U32),
    State_Field(0x084, 4, Sub68k_Staged.Pc, 0xFFFFFF),
    State_Field(0x088, 2, Sub68k_Staged.Sr, M68K_SR_VALID_BITS),
    // The stopped flag and a bit per pending level, then each level's vector.
    State_Array(0x090, 1, Sub68k_Staged.Interrupts, 8, 0xFF),
};

void stage_sub68k() { Sub68k_Get_Context(&Sub68k_Staged); }
void stage_sub68k_import(uint8_t) { stage_sub68k(); }
void sanitize_sub68k(uint8_t)
{
    // Between frames the cycle count is taken back to 0 at the next frame's start.
    Sub68k_Staged.Cycle_Count = 0;
    Sub68k_Set_Context(&Sub68k_Staged);
}

// ---- The gate array, the communication words and the memory modes ----

struct GateStaged {
    uint8_t Run_Control;
    uint8_t Word_Ram_Mode;
    uint8_t H_Interrupt_Vector[2];  // the BIOS image's bytes the register replaces, in 68000 order
    uint32_t Prg_Ram_Bank_Offset;
};
GateStaged Gate_Staged;

constexpr StateRow GATE_ROWS[] = {
    State_Field(0x100, 1, Gate_Staged.Run_Control, 0x03),
    State_Field(0x101, 1, Gate_Staged.Word_Ram_Mode, 0x03),
    State_Array(0x102, 1, Gate_Staged.H_Interrupt_Vector, 2, 0xFF),
    State_Field(0x104, 4, Gate_Staged.Prg_Ram_Bank_Offset, 0x60000),
    State_Array(0x108, 1, Gate_Array_Mode_Bits, 4, 0x07),
    State_Field(0x110, 1, Gate_Array.Reset_Led, 0xFF),
    State_Field(0x111, 1, Gate_Array.Write_Protect, 0xFF),
    State_Field(0x112, 1, Gate_Array.Priority_Mode, 0x18),
    State_Field(0x113, 1, Gate_Array.Int_Mask, 0xFF),
    State_Field(0x114, 4, Gate_Array.Timer_Reload, 0xFF0000),
    State_Field(0x118, 4, Gate_Array.Timer, 0xFFFFFF),
    State_Array(0x11C, 1, Gate_Array.Font_Colors, 4, 0x0F),
    State_Field(0x120, 2, Gate_Array.Font_Bits, 0xFFFF),
    State_Field(0x124, 4, Cd_Tick_Clock, 0xFFFF),
    State_Field(0x130, 1, Sega_Cd_Regs.Comm_Flag_Sub, 0xFF),
    State_Field(0x131, 1, Sega_Cd_Regs.Comm_Flag_Main, 0xFF),
    State_Array(0x140, 2, Sega_Cd_Regs.Comm_Command, 8, 0xFFFF),
    State_Array(0x150, 2, Sega_Cd_Regs.Comm_Status, 8, 0xFFFF),
    State_Field(0x160, 2, Sega_Cd_Regs.Cdd_Fader, 0x7FFE),
    State_Field(0x164, 4, Sega_Cd_Regs.Cdd_Control, 0xFFFF),
    State_Array(0x168, 1, Sega_Cd_Regs.Cdd_Status, 10, 0xFF),
    State_Array(0x178, 1, Sega_Cd_Regs.Cdd_Command, 10, 0xFF),
    State_Array(0x188, 4, Sega_Cd_Regs.Cdd_Response, 5, ANY_U32),
    State_Field(0x1A0, 4, Sega_Cd_Regs.Cdc_Mode, 0xC70F),
    State_Field(0x1A4, 4, Sega_Cd_Regs.Cdc_Dma_Address, 0xFFFF),
    State_Field(0x1A8, 4, Sega_Cd_Regs.Stopwatch, 0x0FFFFFFF),
};

void stage_gate_array()
{
    GateStaged& s = Gate_Staged;
    s.Run_Control = Sub68k_Run_Control;
    s.Word_Ram_Mode = static_cast<uint8_t>(Word_Ram_Mode);
    s.H_Interrupt_Vector[0] = Rom_Buffer[H_INTERRUPT_VECTOR_OFFSET ^ 1];
    s.H_Interrupt_Vector[1] = Rom_Buffer[(H_INTERRUPT_VECTOR_OFFSET + 1) ^ 1];
    s.Prg_Ram_Bank_Offset = Prg_Ram_Bank_Offset;
}
void stage_gate_array_import(uint8_t) { stage_gate_array(); }

void sanitize_gate_array(uint8_t)
{
    const GateStaged& s = Gate_Staged;
    Sub68k_Run_Control = s.Run_Control;
    Word_Ram_Mode = s.Word_Ram_Mode;
    Rom_Buffer[H_INTERRUPT_VECTOR_OFFSET ^ 1] = s.H_Interrupt_Vector[0];
    Rom_Buffer[(H_INTERRUPT_VECTOR_OFFSET + 1) ^ 1] = s.H_Interrupt_Vector[1];
    Prg_Ram_Bank_Offset = s.Prg_Ram_Bank_Offset;
    Update_Prg_Ram_Window();
    Update_Word_Ram_Windows();
}

// ---- The CD controller ----

constexpr StateRow CDC_ROWS[] = {
    State_Field(0x200, 1, Cdc.COMIN, 0xFF),
    State_Field(0x201, 1, Cdc.IFSTAT, 0xFF),
    State_Field(0x202, 2, Cdc.DBC, 0xFFFF),
    State_Field(0x204, 2, Cdc.DAC, 0xFFFF),
    State_Field(0x206, 1, Cdc.HEAD0, 0xFF),
    State_Field(0x207, 1, Cdc.HEAD1, 0xFF),
    State_Field(0x208, 1, Cdc.HEAD2, 0xFF),
    State_Field(0x209, 1, Cdc.HEAD3, 0xFF),
    State_Field(0x20A, 2, Cdc.PT, 0xFFFF),
    State_Field(0x20C, 2, Cdc.WA, 0xFFFF),
    State_Field(0x20E, 1, Cdc.STAT0, 0xFF),
    State_Field(0x20F, 1, Cdc.STAT1, 0xFF),
    State_Field(0x210, 1, Cdc.STAT2, 0xFF),
    State_Field(0x211, 1, Cdc.STAT3, 0xFF),
    State_Field(0x212, 1, Cdc.SBOUT, 0xFF),
    State_Field(0x213, 1, Cdc.IFCTRL, 0xFF),
    State_Field(0x214, 1, Cdc.CTRL0, 0xFF),
    State_Field(0x215, 1, Cdc.CTRL1, 0xFF),
    State_Field(0x216, 1, Cdc.Register_14, 0xFF),
    State_Field(0x218, 2, Cdc_Read_Mask, 0xFFFF),
    State_Field(0x21C, 1, Cd_Flags, CD_FLAG_READING | CD_FLAG_TRANSFER),
    State_Array(0x5000, 1, Cdc_Buffer, CDC_BUFFER_SIZE, 0xFF),
};

// ---- The drive and its tray ----

constexpr int PAST_LAST_TRACK = 100;

struct DriveStaged {
    uint32_t Lba;  // two's complement
    uint8_t Disc_Present;
};
DriveStaged Drive_Staged;

constexpr StateRow CDD_ROWS[] = {
    State_Field(0x280, 1, Cdd_Response_Ready, 0x01),
    State_Field(0x284, 4, Cd_Drive_Status, 0x1FF00),
    State_Field(0x288, 4, Drive_Staged.Lba, ANY_U32),
    State_Field(0x28C, 1, Cd_Track, 0x7F),
    State_Field(0x290, 4, Cd_Seek_Countdown, 0xFFFFF),
    State_Field(0x294, 1, Drive_Staged.Disc_Present, 0x01),
    State_Array(0x600, 1, Cd_Sector_Buffer, sizeof Cd_Sector_Buffer, 0xFF),
};

void stage_drive()
{
    Drive_Staged.Lba = static_cast<uint32_t>(Cd_Lba);
    Drive_Staged.Disc_Present = Cd_Disc_Present ? 1 : 0;
}
void stage_drive_import(uint8_t) { stage_drive(); }

bool known_drive_status(uint32_t status)
{
    switch (status) {
        case CDD_STATUS_STOPPED:
        case CDD_STATUS_PLAYING:
        case CDD_STATUS_FAST_FORWARD:
        case CDD_STATUS_PAUSED:
        case CDD_STATUS_TRAY_OPEN:
        case CDD_STATUS_STOPPED_WITH_DISC:
        case CDD_STATUS_REWIND: return true;
        default: return false;
    }
}

void sanitize_drive(uint8_t)
{
    Cd_Lba = std::clamp(static_cast<int32_t>(Drive_Staged.Lba), CD_LEAD_IN_LBA, CD_LAST_LBA);
    Cd_Track = std::min(Cd_Track, PAST_LAST_TRACK);
    if (!known_drive_status(Cd_Drive_Status)) Cd_Drive_Status = CDD_STATUS_STOPPED;
    // A disc comes back only with the dialog: a state saved with the disc in cannot put back
    // one that is out now, and one saved with the tray open takes the disc out as opening did.
    if (!Drive_Staged.Disc_Present && Cd_Disc_Present) Close_Cd_Image_Tracks();
    if (Drive_Staged.Disc_Present && !Cd_Disc_Present) {
        Cd_Drive_Status = CDD_STATUS_TRAY_OPEN;
        Cd_Flags &= ~CD_FLAG_READING;
    }
    Cd_Disc_Present = Drive_Staged.Disc_Present && Cd_Disc_Present;
    // What a real drive read ahead is for the old position.
    if (Cd_Source_Mode == CD_SOURCE_DRIVE) Clear_Aspi_Read_Ahead();
}

// ---- CD audio ----

constexpr uint8_t NO_MP3_TRACK = 99;

struct AudioStaged {
    int16_t Left[CDDA_RING_SIZE];
    int16_t Right[CDDA_RING_SIZE];
    uint8_t Mp3_Track_Index;
};
AudioStaged Audio_Staged;

constexpr StateRow AUDIO_ROWS[] = {
    State_Field(0x300, 2, Cdda_Write_Index, CDDA_RING_SIZE - 1),
    State_Field(0x302, 2, Cdda_Read_Index, CDDA_RING_SIZE - 1),
    State_Field(0x304, 1, Cdda_Restart, 0x01),
    State_Field(0x305, 1, Audio_Staged.Mp3_Track_Index, 0x7F),
    State_Array(0x1000, 2, Audio_Staged.Left, CDDA_RING_SIZE, 0xFFFF),
    State_Array(0x3000, 2, Audio_Staged.Right, CDDA_RING_SIZE, 0xFFFF),
};

// The rings hold the 16-bit samples of the sectors written into them.
int16_t ring_sample(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

void stage_audio()
{
    AudioStaged& s = Audio_Staged;
    for (int i = 0; i < CDDA_RING_SIZE; ++i) {
        s.Left[i] = ring_sample(Cdda_Ring_Left[i]);
        s.Right[i] = ring_sample(Cdda_Ring_Right[i]);
    }
    s.Mp3_Track_Index = Mp3_Track_Index;
}
void stage_audio_import(uint8_t) { stage_audio(); }

void sanitize_audio(uint8_t)
{
    const AudioStaged& s = Audio_Staged;
    for (int i = 0; i < CDDA_RING_SIZE; ++i) {
        Cdda_Ring_Left[i] = s.Left[i];
        Cdda_Ring_Right[i] = s.Right[i];
    }
    // An MP3 starts again where the drive reads, in the track the run went on into; whatever
    // the decoder held of the run before is dropped.
    const int index = std::min<int>(s.Mp3_Track_Index, NO_MP3_TRACK);
    if (index < NO_MP3_TRACK && Cd_Disc_Present && Cd_Track_Files[index].Type == CD_TRACK_MP3) {
        const int32_t start = Get_Track_Start_Lba(Cd_Toc.First_Track + index);
        Start_Mp3_Track(index, std::max<int32_t>(Cd_Lba - start, 0));
        return;
    }
    // No MP3 plays: a number naming another kind of track would feed its file to the decoder.
    Mp3_Track_Index = NO_MP3_TRACK;
    Reset_Mp3_Decoder();
    Mp3_Pcm_Count = Mp3_Pcm_Read = 0;
    Mp3_File_Pos = 0;
}

// ---- The graphics chip ----

constexpr StateRow GFX_ROWS[] = {
    State_Field(0x380, 4, Cd_Gfx.Stamp_Size, CD_GFX_BUSY | 0x7),
    State_Field(0x384, 4, Cd_Gfx.Stamp_Map_Base, 0xFFE0),
    State_Field(0x388, 4, Cd_Gfx.Image_V_Cells, 0x1F),
    State_Field(0x38C, 4, Cd_Gfx.Image_Start, 0xFFF8),
    State_Field(0x390, 4, Cd_Gfx.Image_Offset, 0x3F),
    State_Field(0x394, 4, Cd_Gfx.Image_H_Dots, 0x1FF),
    State_Field(0x398, 4, Cd_Gfx.Image_V_Dots, 0xFF),
    State_Field(0x39C, 4, Cd_Gfx.Trace_Base, 0xFFFE),
    State_Field(0x3A0, 4, Cd_Gfx.Map_Ptr, sizeof Word_Ram - 1),
    State_Field(0x3A4, 4, Cd_Gfx.Image_Ptr, ANY_U32),
    State_Field(0x3A8, 4, Cd_Gfx.Trace_Ptr, sizeof Word_Ram - 1),
    State_Field(0x3AC, 4, Cd_Gfx.Render_Routine, 0x1F),
    State_Field(0x3B0, 4, Cd_Gfx.Line_Budget, ANY_U32),
    State_Field(0x3B4, 4, Cd_Gfx.Line_Step, ANY_U32),
    State_Field(0x3B8, 4, Cd_Gfx.Delta_X, ANY_U32),
    State_Field(0x3BC, 4, Cd_Gfx.Delta_Y, ANY_U32),
    State_Field(0x3C0, 4, Cd_Gfx.Dot_In_Column, 0x7),
    State_Field(0x3C4, 4, Cd_Gfx.Image_Line, ANY_U32),
    State_Field(0x3C8, 4, Cd_Gfx.Dots_Left, 0x1FF),
};

void sanitize_gfx(uint8_t)
{
    // No more image lines a scan line than the fastest speed gives.
    Cd_Gfx.Line_Step = std::min(Cd_Gfx.Line_Step, Cd_Gfx_Speed_Table[0]);
}

// ---- The PCM chip ----

constexpr size_t PCM_CHANNEL_BYTES = 40;
constexpr size_t PCM_CHANNEL_ROWS = 10;

consteval std::array<StateRow, PCM_CHANNEL_ROWS> pcm_channel_rows(PcmChannel& c, uint32_t base)
{
    return {
        State_Field(base + 0x00, 1, c.Env, 0xFF),           State_Field(base + 0x01, 1, c.Pan, 0xFF),
        State_Field(base + 0x02, 1, c.Mul_L, 0xFF),         State_Field(base + 0x03, 1, c.Mul_R, 0xFF),
        State_Field(base + 0x04, 4, c.St_Addr, 0xFF << 19), State_Field(base + 0x08, 2, c.Loop_Addr, 0xFFFF),
        State_Field(base + 0x0C, 4, c.Addr, 0x7FFFFFF),     State_Field(base + 0x10, 2, c.Step_B, 0xFFFF),
        State_Field(base + 0x12, 1, c.Enable, 0x01),        State_Field(base + 0x13, 1, c.Data, 0x7F),
    };
}

consteval std::array<StateRow, 3 + 8 * PCM_CHANNEL_ROWS + 1> pcm_rows()
{
    std::array<StateRow, 3 + 8 * PCM_CHANNEL_ROWS + 1> rows{};
    rows[0] = State_Field(0x400, 1, Pcm.Enable, 0xFF);
    rows[1] = State_Field(0x401, 1, Pcm.Cur_Chan, 0x07);
    rows[2] = State_Field(0x402, 2, Pcm.Bank, 0xF000);
    size_t at = 3;
    for (uint32_t n = 0; n < 8; ++n)
        for (const StateRow& row : pcm_channel_rows(Pcm.Channel[n], 0x410 + PCM_CHANNEL_BYTES * n)) rows[at++] = row;
    rows[at] = State_Array(0xE000, 1, Pcm_Wave_Ram, sizeof Pcm_Wave_Ram, 0xFF);
    return rows;
}
constexpr auto PCM_ROWS = pcm_rows();
static_assert(0x410 + PCM_CHANNEL_BYTES * 8 <= 0x600, "the channels end before the sector buffer");

void sanitize_pcm(uint8_t)
{
    Pcm.Enable = Pcm.Enable ? 0xFF : 0;
    // The steps follow from the output rate of this run.
    Set_Pcm_Rate(Sound_Rate);
}

// ---- PRG RAM and word RAM ----

// Word RAM as its mode holds it: the 2M layout, or bank 0 then bank 1.
uint8_t Word_Ram_Staged[sizeof Word_Ram];
static_assert(sizeof Word_Ram_Staged == sizeof Word_Ram_1M);

constexpr StateRow MEMORY_ROWS[] = {
    State_Array(0x20000, 1, Prg_Ram, sizeof Prg_Ram, 0xFF, STATE_ALL_VERSIONS, StateOrder::Host_Words),
    State_Array(0xA0000, 1, Word_Ram_Staged, sizeof Word_Ram_Staged, 0xFF, STATE_ALL_VERSIONS, StateOrder::Host_Words),
};
static_assert(State_Rows_End(MEMORY_ROWS) <= GST_SEGA_CD_SIZE - GST_SEGA_CD_PART_OFFSET, "the part fits its area");

void stage_memories()
{
    if (Word_Ram_Mode >= 2)
        std::memcpy(Word_Ram_Staged, Word_Ram_1M, sizeof Word_Ram_Staged);
    else
        std::memcpy(Word_Ram_Staged, Word_Ram, sizeof Word_Ram_Staged);
}

// After the gate array's section: the mode is the file's.
void sanitize_memories(uint8_t)
{
    if (Word_Ram_Mode >= 2) {
        std::memcpy(Word_Ram_1M, Word_Ram_Staged, sizeof Word_Ram_Staged);
        Join_Word_Ram();
    } else {
        std::memcpy(Word_Ram, Word_Ram_Staged, sizeof Word_Ram_Staged);
        Split_Word_Ram();
    }
}

constexpr StateSection SEGA_CD_SECTIONS[] = {
    {SUB68K_ROWS, stage_sub68k, stage_sub68k_import, sanitize_sub68k},
    {GATE_ROWS, stage_gate_array, stage_gate_array_import, sanitize_gate_array},
    {CDC_ROWS, nullptr, nullptr, nullptr},
    {CDD_ROWS, stage_drive, stage_drive_import, sanitize_drive},
    {AUDIO_ROWS, stage_audio, stage_audio_import, sanitize_audio},
    {GFX_ROWS, nullptr, nullptr, sanitize_gfx},
    {PCM_ROWS, nullptr, nullptr, sanitize_pcm},
    {MEMORY_ROWS, stage_memories, nullptr, sanitize_memories},
};

}  // namespace

constinit const std::span<const StateSection> Sega_Cd_State_Sections = SEGA_CD_SECTIONS;

void Export_Sega_Cd_State(uint8_t* part)
{
    std::memcpy(part, PART_TAG, sizeof PART_TAG);
    Export_State_Part(Sega_Cd_State_Sections, part);
}

bool Sega_Cd_State_Present(const uint8_t* part) { return std::memcmp(part, PART_TAG, sizeof PART_TAG) == 0; }

void Import_Sega_Cd_State(const uint8_t* part) { Import_State_Part(Sega_Cd_State_Sections, part, STATE_LAST_VERSION); }
