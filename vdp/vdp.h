// The video display processor (VDP): the console's one picture chip, which the Sega CD and
// the 32X use as it is. It keeps its memories (VdpMemories) and registers (VdpState), answers
// the 68000 and the Z80 at its ports, moves data by DMA, and draws the picture a line at a
// time into Screen_Buffer through the colour tables.
//
// Driving it. A console start calls Vdp_Power_Reset and sets Lines_Per_Frame and the PAL
// status bit. Then, every frame, the frame function:
//   1. at the frame start sets Visible_Lines, clears the V-blank status bit, sets Vram_Dirty
//      (the first drawn line rebuilds the sprite cache) and flips the odd-frame bit in
//      interlace mode;
//   2. on every line sets Scan_Line first, charges a running DMA with Vdp_Charge_Dma_Line
//      while DMA_Lenght is non-zero, keeps the H-blank status bit set for the part of the
//      line it treats as horizontal blank, and draws a visible line once, with
//      Draw_Genesis_Line (Draw_32X_Line in a 32X game), between the 68000 slices of that line;
//   3. on the V-blank line sets the V-blank and V-interrupt status bits;
// and calls Vdp_Update_Main68k_Irq after every change of Pending_Interrupts. In between, the
// bus handlers of the 68000 and the Z80 call the ports (Vdp_Read_Data, Vdp_Write_Data_Word
// and _Byte, Vdp_Write_Control, Vdp_Read_Status and the counters) from inside instructions,
// and the 68000 calls Vdp_Acknowledge_Interrupt when it takes level 4 or 6. A change of a
// colour setting or of Pixel_Format calls Rebuild_Color_Tables and sets Cram_Dirty.
//
// What it calls back (vdp/neighbours.h): the main 68000 for its interrupt line
// (Main68k_Raise_Interrupt and its pending level), for the H counter (Main68k_Read_Cycle_Count
// against Main68k_Line_Target and Main68k_Cycles_Per_Line) and for the first line of a DMA
// from 68000 memory (Main68k_Consume_Cycles); and, as DMA sources, the cartridge image, work
// RAM and the Sega CD's memories.
#pragma once

#include <array>
#include <cstdint>

// ---- Sprites ----
struct SpriteCacheEntry {
    int32_t X;            // X position - 128
    int32_t Y;            // Y position - 128
    uint8_t Width;        // cells, 1-4
    uint8_t Height_Code;  // height - 1 in cells, 0-3
    // From Attr, for shadow/highlight lines: palette line 3 (colours 14 and 15 are operators),
    // and that or priority (the line's resolution looks at the banks the sprite leaves).
    bool Operators;
    bool Operators_Or_High;
    int32_t Last_X;
    int32_t Last_Y;
    uint16_t Attr;
    uint16_t Key_Bits;  // the renderer's key bits of an opaque pixel: rank, palette line x 16
    // Worked out with the fields above, for the lines that draw the sprite: its row on line l
    // is ((l ^ Row_Xor) + Row_Add) & 31 (l - Y, mirrored when flipped vertically), in pattern
    // rows from Tile_Row, its tile's first; columns are Column_Rows apart, and Columns of them
    // are drawn from First_Column_X (the rightmost one when flipped horizontally) when the
    // sprite lies wholly inside the line.
    uint32_t Row_Xor;
    uint32_t Row_Add;
    uint16_t Tile_Row;
    uint8_t Column_Rows;
    uint8_t Columns;
    int32_t First_Column_X;
};
constexpr int SPRITE_CACHE_ROOM = 100;
constexpr int SPRITE_CACHE_LIMIT = 80;
// Setting "Sprite limit": bit 0 the per-line limit and the overflow flag (default 1).
extern int Sprite_Limit;

// ---- The memories ----
// The chip's memories and the renderer's sprite cache in one record, beside VdpState: a reset,
// a save state or a debug view takes the whole chip from these two. VRAM, CRAM and VSRAM keep
// 16-bit words as host values: VDP byte address a is byte a ^ 1 of the array seen as bytes,
// the even address being the high byte of its word.
struct VdpMemories {
    alignas(16) uint16_t Vram[0x8000];                 // 64 KB
    uint16_t Cram[64];                                 // word (address & 0x7E) / 2; colour in the low 12 bits
    uint16_t Vsram[64];                                // words 0-39 scroll values; 40-63 port and DMA only
    SpriteCacheEntry Sprite_Cache[SPRITE_CACHE_ROOM];  // the attribute table in link order
    uint32_t Sprite_Cache_Count;                       // entries of the last full rebuild
    uint8_t Visible_Sprites[SPRITE_CACHE_ROOM];        // cache entries drawn on the current line
    uint32_t Visible_Sprite_Count;
};
extern VdpMemories Vdp_Memories;
// The names the rest of the system uses: fixed views of the record, free to use.
inline constexpr auto& Vram = Vdp_Memories.Vram;
inline constexpr auto& Cram = Vdp_Memories.Cram;
inline constexpr auto& Vsram = Vdp_Memories.Vsram;
inline constexpr auto& Sprite_Cache = Vdp_Memories.Sprite_Cache;
inline constexpr auto& Sprite_Cache_Count = Vdp_Memories.Sprite_Cache_Count;
inline constexpr auto& Visible_Sprites = Vdp_Memories.Visible_Sprites;
inline constexpr auto& Visible_Sprite_Count = Vdp_Memories.Visible_Sprite_Count;

// ---- The state record (field order is part of the save-state and debugger contract) ----
struct VdpState {
    uint32_t Registers[24];  // byte last written, in the low byte (register 7: & 0x3F)
    uint32_t Dma_Length;     // registers 19 (byte 0) and 20 (byte 1)
    uint32_t Dma_Source;     // 68000 word address: registers 21, 22, 23 & 0x7F
    uint32_t Scroll_A_Base;  // VRAM byte offsets of the tables
    uint32_t Scroll_B_Base;
    uint32_t Window_Base;
    uint32_t Sprite_Table_Base;
    uint32_t H_Scroll_Base;
    uint32_t Cells_Per_Line;      // 32 (H32) or 40 (H40)
    uint32_t Window_Row_Shift;    // 5 or 6
    uint32_t Line_Pixels;         // 256 or 320
    uint32_t Line_Offset;         // 32 or 0
    uint32_t H_Scroll_Mask;       // 0, 7, 0x1F8 or 0x1FF
    uint32_t Scroll_Shift;        // log2 of the plane width in cells
    uint32_t Scroll_H_Mask;       // plane column mask
    uint32_t Scroll_V_Mask;       // plane row mask (0 for the width code 2)
    uint32_t V_Scroll_Mode;       // 0 full screen, 0x7E two-cell columns
    uint32_t Window_H;            // window width in cells
    uint32_t Window_V;            // window height in cell rows
    uint32_t Flag;                // 1 between the two words of a command
    uint16_t Data[2];             // last first and last second command word
    uint32_t Write;               // shown by the debugger only
    uint32_t Access;              // VDP_ACCESS_* below
    uint32_t Address;             // 16-bit data-port address
    uint32_t DMA_Mode;            // register 23 & 0xC0
    uint32_t DMA;                 // DMA kind of an armed fill (bit 2), else 0
    uint32_t DMA_Lenght;          // transfer units still to charge line by line
    uint32_t Dma_Type;            // 0 to VRAM, 1 to CRAM/VSRAM, 2 fill, 3 copy
    uint32_t Status;              // status word in the low 16 bits
    uint32_t Pending_Interrupts;  // bit 2 H-interrupt, bit 3 V-interrupt
    uint32_t Scan_Line;           // set by the frame functions
    uint32_t Lines_Per_Frame;     // 262 or 312
    uint32_t Visible_Lines;       // 224 or 240
    uint32_t Cram_Dirty;          // Vdp_Palette must be rebuilt before the next line
    uint32_t Vram_Dirty;          // bit 0 full sprite-cache rebuild, bit 1 table moved
};
extern VdpState Vdp_State;

enum : uint32_t {
    VDP_ACCESS_NONE = 0,
    VDP_ACCESS_VRAM_READ = 5,
    VDP_ACCESS_CRAM_READ = 6,
    VDP_ACCESS_VSRAM_READ = 7,
    VDP_ACCESS_VRAM_WRITE = 9,
    VDP_ACCESS_CRAM_WRITE = 10,
    VDP_ACCESS_VSRAM_WRITE = 11,
};

enum : uint32_t {
    VDP_STATUS_PAL = 0x01,
    VDP_STATUS_DMA_BUSY = 0x02,
    VDP_STATUS_H_BLANK = 0x04,
    VDP_STATUS_V_BLANK = 0x08,
    VDP_STATUS_ODD_FRAME = 0x10,
    VDP_STATUS_SPRITE_COLLISION = 0x20,
    VDP_STATUS_SPRITE_OVERFLOW = 0x40,
    VDP_STATUS_V_INTERRUPT = 0x80,
    VDP_STATUS_FIFO_FULL = 0x100,
    VDP_STATUS_FIFO_EMPTY = 0x200,
};

enum : uint32_t {
    VDP_PENDING_H_INTERRUPT = 0x04,
    VDP_PENDING_V_INTERRUPT = 0x08,
};

// Pair i: the H32 and H40 counter values after i 68000 cycles of a line.
constexpr std::array<std::array<uint8_t, 2>, 512> Make_H_Counter_Table()
{
    std::array<std::array<uint8_t, 2>, 512> t{};
    for (uint32_t i = 0; i < 512; ++i) {
        t[i][0] = static_cast<uint8_t>(i * 170 / 488 - 24);
        t[i][1] = static_cast<uint8_t>(i * 205 / 488 - 28);
    }
    return t;
}
inline constexpr std::array<std::array<uint8_t, 2>, 512> H_Counter_Table = Make_H_Counter_Table();
static_assert(H_Counter_Table[0][0] == 0xE8 && H_Counter_Table[0][1] == 0xE4);
static_assert(H_Counter_Table[487][0] == 0x91 && H_Counter_Table[511][1] == 0xBA);

// ---- What the VDP asks of the console ----
// The VDP reaches the main 68000 and the console's memory map only through these calls. The
// console installs the 68000's at application start and the DMA source with each console's
// map; until then the 68000 calls do nothing (0 cycles) and a DMA from 68000 memory finds
// nothing to read. All of them run inside the main 68000's bus callbacks or between its runs.
struct VdpHooks {
    // The main 68000's interrupt line: level 6 or 4 raised, or the VDP's level cleared.
    void (*Raise_Main68k_Interrupt)(int level);
    void (*Clear_Main68k_Interrupt)();
    // Main 68000 cycles since the current line began, where the H counter stands.
    uint32_t (*Main68k_Line_Cycles)();
    uint32_t (*Main68k_Cycles_Per_Line)();
    // Takes cycles from the running 68000 instruction (the first line of a DMA from its memory).
    void (*Consume_Main68k_Cycles)(uint32_t cycles);
    // A DMA's words from 68000 memory: count words from the even 24-bit byte address, in
    // transfer order, each memory wrapping within itself. False when nothing there can be
    // read (word RAM held by the sub CPU): the transfer then moves nothing.
    bool (*Read_Dma_Source)(uint32_t address, uint16_t* words, uint32_t count);
};
extern VdpHooks Vdp_Hooks;

// ---- Reset and registers ----
void Vdp_Power_Reset();
// Register number & 0x1F (24-31 ignored), value & 0xFF; recomputes the derived fields.
void Vdp_Write_Register(uint32_t reg, uint32_t value);

// ---- Ports ----
uint16_t Vdp_Read_Data();
void Vdp_Write_Data_Word(uint16_t word);
void Vdp_Write_Data_Byte(uint8_t byte);
// Runs inside a main 68000 memory callback: a DMA from 68000 memory charges its first line
// to the running instruction.
void Vdp_Write_Control(uint16_t word);
uint16_t Vdp_Read_Status();
// What Vdp_Read_Status would return, without its effects on the stored status (the debugger).
uint16_t Vdp_Peek_Status();
uint8_t Vdp_Read_H_Counter();
uint8_t Vdp_Read_V_Counter();

// ---- Interrupts ----
void Vdp_Update_Main68k_Irq();
// The main 68000's next pending level after it took a VDP interrupt.
uint8_t Vdp_Acknowledge_Interrupt();

// ---- DMA ----
// Main 68000 cycles a running DMA takes from the current line; counts DMA_Lenght down.
uint32_t Vdp_Charge_Dma_Line();
void Vdp_Fill_Vram(uint16_t word);

// ---- Driven by the frame functions ----
// Every console's frame takes these steps around its processors' runs, in this order: the
// visible lines at frame start, Vdp_Begin_Frame, then per line the H-blank window and, on the
// visible lines and the V-blank line, the H-interrupt count; on the V-blank line V-blank and
// then the V-interrupt. The frame owns Scan_Line and the H-interrupt counter (one frame long).

// 240 when PAL and register 1 bit 3 are set, else 224; stored in Visible_Lines and returned.
inline uint32_t Vdp_Choose_Visible_Lines(bool pal)
{
    Vdp_State.Visible_Lines = (pal && (Vdp_State.Registers[1] & 0x08)) ? 240 : 224;
    return Vdp_State.Visible_Lines;
}
// V-blank off, the sprite cache marked for rebuilding, the odd-frame bit toggled in interlace,
// line 0; returns the H-interrupt counter loaded from register 10.
inline int32_t Vdp_Begin_Frame()
{
    VdpState& s = Vdp_State;
    s.Status &= ~VDP_STATUS_V_BLANK;
    s.Vram_Dirty = 1;
    if (s.Registers[12] & 0x02) s.Status ^= VDP_STATUS_ODD_FRAME;
    s.Scan_Line = 0;
    return static_cast<int32_t>(s.Registers[10] & 0xFF);
}
inline void Vdp_Begin_H_Blank() { Vdp_State.Status |= VDP_STATUS_H_BLANK; }
inline void Vdp_End_H_Blank() { Vdp_State.Status &= ~VDP_STATUS_H_BLANK; }
// A visible line's count: below 0 the counter reloads from register 10 and an H-interrupt is
// made pending and passed to the 68000.
inline void Vdp_Count_H_Interrupt(int32_t& counter)
{
    if (--counter >= 0) return;
    Vdp_State.Pending_Interrupts |= VDP_PENDING_H_INTERRUPT;
    counter = static_cast<int32_t>(Vdp_State.Registers[10] & 0xFF);
    Vdp_Update_Main68k_Irq();
}
// The V-blank line's count, before the 68000 runs any of it: the same without the reload.
inline void Vdp_Count_Last_H_Interrupt(int32_t& counter)
{
    if (--counter >= 0) return;
    Vdp_State.Pending_Interrupts |= VDP_PENDING_H_INTERRUPT;
    Vdp_Update_Main68k_Irq();
}
// The V-blank line starts in V-blank and H-blank.
inline void Vdp_Enter_V_Blank() { Vdp_State.Status |= VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK; }
// A little way into the V-blank line: H-blank off, status bit 7, the V-interrupt made pending
// and passed to the 68000.
inline void Vdp_Raise_V_Interrupt()
{
    Vdp_State.Status &= ~VDP_STATUS_H_BLANK;
    Vdp_State.Status |= VDP_STATUS_V_INTERRUPT;
    Vdp_State.Pending_Interrupts |= VDP_PENDING_V_INTERRUPT;
    Vdp_Update_Main68k_Irq();
}

// ---- The picture ----
constexpr int SCREEN_BUFFER_WIDTH = 336;  // 8 margin pixels, up to 320 picture, margin
constexpr int SCREEN_BUFFER_LINES = 240;
constexpr int SCREEN_PICTURE_START = 8;  // first picture pixel of each line
// Line n at n * 336; host pixels in Pixel_Format after a line is drawn.
extern uint16_t Screen_Buffer[SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_LINES];

// Draws line Vdp_State.Scan_Line (a backdrop line while the display is off).
void Draw_Genesis_Line();
// The line renderer's forms, which draw the same pictures: BASELINE on any processor, AVX2
// (twice the pixels per step) where the processor has it. The fastest available one is in use
// from the start; a test or a benchmark can choose another.
enum class VdpLineRenderer { BASELINE, AVX2 };
// The form in use from the start on a processor with or without AVX2.
VdpLineRenderer Vdp_Starting_Line_Renderer(bool processor_has_avx2);
bool Vdp_Line_Renderer_Available(VdpLineRenderer form);
// False, keeping the form in use, when form is not available here.
bool Vdp_Use_Line_Renderer(VdpLineRenderer form);
VdpLineRenderer Vdp_Line_Renderer_In_Use();
// The same layers composed with the displayed 32X frame buffer.
void Draw_32X_Line();

// ---- The 32X picture ----
// The 32X's video registers, as the line composition reads them; the 32X writes them and the
// region choice writes the NTSC bit.
struct VdpRegs32X {
    uint32_t Bitmap_Mode;  // bits 0-1 mode, bit 7 PRI, bit 15 NTSC, bits 16-23 screen shift
    uint32_t Fb_Control;   // bit 0 FS (displayed buffer), bits 13-15 PEN/HBLK/VBLK
    uint32_t Fill_Data;
    uint32_t Fill_Address;
    uint32_t Fill_Length;
};
extern VdpRegs32X Vdp_Regs_32X;
// The 32X's frame buffers and palette are its own memories (Frame_Buffers_32X, Palette_32X);
// the composition and the colour tables read them through this view, which the 32X installs
// when it connects. Until then both read as zero.
struct Vdp32XMemories {
    const uint16_t (*Frame_Buffers)[0x10000];  // two 128 KB buffers, each starting with its line table
    const uint16_t* Palette;                   // 256 colours as written; bit 15 the priority bit
};
extern Vdp32XMemories Vdp_32X_Memories;

// ---- Colours ----
// Bit 0 set: RGB 5:5:5; clear: RGB 5:6:5.
extern int Pixel_Format;
// Colour settings: percent 0-200 (default 100), channel maxima 0-255 (default 255), flags.
extern int Brightness;
extern int Contrast;
extern int Red_Max;
extern int Green_Max;
extern int Blue_Max;
extern int Greyscale;
extern int Invert_Colors;

extern uint16_t Cram_Color_Table[4096];   // 12-bit CRAM colour -> host pixel
extern uint16_t Color_Table_32X[65536];   // 16-bit 32X colour (bit 15 ignored) -> host pixel
extern uint16_t Palette_Colors_32X[256];  // the 32X palette through Color_Table_32X
extern uint16_t Vdp_Palette[256];         // line-cell index -> host pixel

// Rebuilds the three colour tables from the settings and Pixel_Format; callers set
// Vdp_State.Cram_Dirty so that the next drawn line refreshes Vdp_Palette.
void Rebuild_Color_Tables();
// Rebuilds Vdp_Palette from Cram (when Cram_Dirty is set).
void Refresh_Vdp_Palette();
