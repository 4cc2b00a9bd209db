// The 32X line: the console layers are drawn as usual, then composed pixel by pixel with the
// line of the displayed 32X frame buffer by its bitmap mode and priority bit.
#include "vdp/vdp_internal.h"

namespace {

// What the view shows before a 32X connects.
uint16_t no_frame_buffers[2][0x10000];
uint16_t no_palette[256];

}  // namespace

VdpRegs32X Vdp_Regs_32X;
Vdp32XMemories Vdp_32X_Memories = {no_frame_buffers, no_palette};

namespace {

using ComposeRoutine = void (*)(uint16_t* cells, uint32_t count, const uint16_t* buffer, uint32_t offset);

// Frame-buffer reads wrap within the buffer: the line table entry is the game's own value.
inline uint16_t Buffer_Word(const uint16_t* buffer, uint32_t offset) { return buffer[offset & 0xFFFF]; }

inline bool Console_Transparent(uint16_t cell) { return (cell & 0x0F) == 0; }

void Compose_Blank(uint16_t* cells, uint32_t count, const uint16_t*, uint32_t)
{
    for (uint32_t x = 0; x < count; ++x) cells[x] = Vdp_Palette[cells[x] & 0xFF];
}

template <bool Priority> void Compose_Direct(uint16_t* cells, uint32_t count, const uint16_t* buffer, uint32_t offset)
{
    for (uint32_t x = 0; x < count; ++x) {
        const uint16_t w = Buffer_Word(buffer, offset + x);
        const bool front = ((w >> 15) != 0) != Priority;
        cells[x] = (front || Console_Transparent(cells[x])) ? Color_Table_32X[w] : Vdp_Palette[cells[x] & 0xFF];
    }
}

template <bool Priority> inline uint16_t Packed_Pixel(uint16_t cell, uint32_t index)
{
    const bool front = ((Vdp_32X_Memories.Palette[index] >> 15) != 0) != Priority;
    return (front || Console_Transparent(cell)) ? Palette_Colors_32X[index] : Vdp_Palette[cell & 0xFF];
}

// Two palette indices per word, the high byte first; shifted, the line starts one pixel in.
template <bool Priority, bool Shift>
void Compose_Packed(uint16_t* cells, uint32_t count, const uint16_t* buffer, uint32_t offset)
{
    for (uint32_t m = 0; 2 * m < count; ++m) {
        const uint16_t w = Buffer_Word(buffer, offset + m);
        uint32_t first, second;
        if (Shift) {
            first = w & 0xFF;
            second = Buffer_Word(buffer, offset + m + 1) >> 8;
        } else {
            first = w >> 8;
            second = w & 0xFF;
        }
        cells[2 * m] = Packed_Pixel<Priority>(cells[2 * m], first);
        cells[2 * m + 1] = Packed_Pixel<Priority>(cells[2 * m + 1], second);
    }
}

void Compose_Run_Length(uint16_t* cells, uint32_t count, const uint16_t* buffer, uint32_t offset)
{
    uint32_t x = 0;
    for (uint32_t k = 0; x < count; ++k) {
        const uint16_t w = Buffer_Word(buffer, offset + k);
        const uint16_t colour = Palette_Colors_32X[w & 0xFF];
        for (uint32_t run = (w >> 8) + 1u; run > 0 && x < count; --run) cells[x++] = colour;
    }
}

// Indexed by mode + 4 * PRI + 8 * SFT.
constexpr ComposeRoutine COMPOSE_ROUTINES[16] = {
    Compose_Blank, Compose_Packed<false, false>, Compose_Direct<false>, Compose_Run_Length,
    Compose_Blank, Compose_Packed<true, false>,  Compose_Direct<true>,  Compose_Run_Length,
    Compose_Blank, Compose_Packed<false, true>,  Compose_Direct<false>, Compose_Run_Length,
    Compose_Blank, Compose_Packed<true, true>,   Compose_Direct<true>,  Compose_Run_Length,
};

void Compose_32X_Line(uint16_t* line_start)
{
    const uint32_t mode = Vdp_Regs_32X.Bitmap_Mode & 3;
    const uint32_t priority = (Vdp_Regs_32X.Bitmap_Mode >> 7) & 1;
    const uint32_t shift = (Vdp_Regs_32X.Bitmap_Mode >> 16) & 1;
    const uint16_t* buffer = Vdp_32X_Memories.Frame_Buffers[Vdp_Regs_32X.Fb_Control & 1];
    const uint32_t offset = buffer[Vdp_State.Scan_Line & 0xFF];
    const uint32_t count = (160 - Vdp_State.Line_Offset) * 2;
    COMPOSE_ROUTINES[mode + 4 * priority + 8 * shift](line_start + SCREEN_PICTURE_START, count, buffer, offset);
}

}  // namespace

void Draw_32X_Line()
{
    uint16_t* line_start = Current_Line_Start();
    if (!line_start) return;
    if (!Vdp_Display_Enabled()) {
        // A pending palette change waits for the next line drawn with the display on.
        Blank_Line_Cells(line_start);
        Compose_32X_Line(line_start);
        return;
    }
    Update_Sprite_Cache(false);  // the 32X line never halves Y
    if (Vdp_Shadow_Highlight())
        Draw_Line_Layers<true, false>(line_start);
    else
        Draw_Line_Layers<false, false>(line_start);
    if (Vdp_State.Cram_Dirty) Refresh_Vdp_Palette();
    Compose_32X_Line(line_start);
}
