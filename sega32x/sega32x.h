// The 32X: its start, reset and frames, the two SH2s' map, the system and video registers, the
// frame buffers and palette, the PWM, and the main 68000's 32X windows.
//
// How it is driven:
// - once at application start, Connect_32X: the SH2 contexts with their maps (Init_Master_Sh2,
//   Init_Slave_Sh2), the PWM's reset, the 32X's map of the main 68000 (Handler_Set_32X) and the
//   VDP's view of the frame buffers and palette;
// - a 32X game: media loads the cartridge and calls Start_32X, which loads the three BIOS files
//   (Bios_32X_*_Path), resets every chip, applies the region's timing and installs the frame
//   functions Run_32X_Frame and Run_32X_Frame_No_Render; Reset_32X_System is the hard reset;
// - each frame interleaves the main 68000 in 84-cycle slices with both SH2s and the PWM timer,
//   and draws each visible line with the VDP's Draw_32X_Line.
// What the 32X calls: the SH2s (sh2/sh2.h), the console's map and timing (core/), the VDP's 32X
// registers and colour tables (vdp/vdp.h), the mix buffers (sound/sound.h).
#pragma once

#include <cstdint>

struct Main68kHandlerSet;
struct Sh2Context;
struct RomHeader;

// ---- Memories ----
// Two 128 KB buffers of host-order words; the first 256 words of each are its line table.
extern uint16_t Frame_Buffers_32X[2][0x10000];
extern uint16_t Palette_32X[256];  // as written; bit 15 the priority bit
// The SH2s' 256 KB of SDRAM, big-endian as the SH2s see it.
extern uint8_t Sdram_32X[0x40000];
// The cartridge as the SH2s read it: its first 4 MB in file byte order (big-endian).
inline constexpr uint32_t ROM_32X_SIZE = 0x400000;
extern uint8_t Rom_32X[ROM_32X_SIZE];
// The boot ROMs, in file byte order (big-endian), and the 68000's 256-byte vector ROM in host
// word order.
extern uint8_t Master_Sh2_Bios[2048];
extern uint8_t Slave_Sh2_Bios[1024];
extern uint8_t Vector_Rom_32X[256];

// ---- The connection to the console ----
void Connect_32X();
extern const Main68kHandlerSet Handler_Set_32X;

// ---- Start, reset, frames ----
// Starts the 32X game in Rom_Buffer (file byte order); 1 started, 0 not (a BIOS file missing:
// a message box says which, and nothing is changed).
int Start_32X(RomHeader* header);
void Reset_32X_System();
int Run_32X_Frame();
int Run_32X_Frame_No_Render();
// Each SH2's cycle count at the end of the current line, from 0 at frame start.
extern uint32_t Master_Sh2_Line_Target;
extern uint32_t Slave_Sh2_Line_Target;
// A line's 68000 slice in 68000 cycles, and the SH2 slice that matches it: 84 x SH2 cycles per
// line / 68000 cycles per line, rounded down (252 at 100 % in both regions).
inline constexpr uint32_t MAIN68K_SLICE_32X = 84;
uint32_t Sh2_Slice_Cycles(uint32_t sh2_cycles_per_line);

// ---- The SH2s' map ----
// Application start: each context with its fetch regions and page handlers, then a power-on
// reset.
void Init_Master_Sh2();
void Init_Slave_Sh2();
// Who reaches the frame buffer that is not displayed (FM and FS): the SH2s' page 0x04 (and
// 0x24) and the 68000's window at 0x800000.
void Update_32X_Frame_Buffer_Access();

// ---- The system registers (0xA15100-0xA1513F on the 68000, 0x4000-0x403F on the SH2s) ----
struct SysRegs32X {
    uint8_t Comm[16];         // the eight communication words, big-endian
    uint8_t Adapter_Enable;   // ADEN, 0 or 1
    uint8_t Sh2_Reset_Bit;    // RES as written, 0 or 2
    uint8_t Fm;               // 0: the 68000 owns the 32X VDP, 0x80: the SH2s do
    uint8_t Rv;               // 0 or 1
    uint16_t Fifo[2][4];      // the 68000-to-SH2 FIFO, two halves
    uint32_t Fifo_Fill_Half;  // the half the 68000 fills (0 or 1); the SH2 reads the other
    uint32_t Fifo_Sh2_Count;  // words the SH2 has read from its half
    uint32_t Fifo_68k_Count;  // words the 68000 has written into its half
    uint8_t Dreq_Control;     // 68S (bit 2)
    uint8_t Fifo_Status;      // FIFO_FULL, FIFO_EMPTY or 0
    uint8_t Dreq_Source_High;
    uint16_t Dreq_Source_Low;
    uint8_t Dreq_Destination_High;
    uint16_t Dreq_Destination_Low;
    uint16_t Dreq_Length;  // words, a multiple of 4
    // Per SH2: bit 0 PWM (level 6), 1 CMD (8), 2 H (10), 3 V (12), 7 HEN (H also in V-blank).
    uint8_t Master_Int_Mask;
    uint8_t Slave_Int_Mask;
    uint8_t H_Count;  // lines between H interrupts, minus 1
};
extern SysRegs32X Sys_Regs_32X;
inline constexpr uint8_t FIFO_FULL = 0x80;
inline constexpr uint8_t FIFO_EMPTY = 0x40;
inline constexpr uint8_t DREQ_68S = 0x04;
// The ROM bank of the 68000's 0x900000-0x9FFFFF window (bits 0-1).
extern uint32_t Rom_Bank_32X;

void Reset_Master_Sh2();
void Reset_Slave_Sh2();
// The main 68000's map for the current ADEN and RV: its fetch regions and read slot 0.
void Update_Main68k_32X_Map();
// The banked window's read slots and fetch region, while ADEN = 1 and RV = 0.
void Update_32X_Rom_Bank();

// The 68000's view: reads have their effects; the peek forms read without them (the debugger).
uint8_t Sega32x_Read_Io(uint32_t address);  // read slot 20: 0xA00000-0xA7FFFF
uint16_t Sega32x_Read_Io_Word(uint32_t address);
void Sega32x_Write_Io(uint32_t address, uint32_t data);  // write slot 10: 0xA00000-0xAFFFFF
void Sega32x_Write_Io_Word(uint32_t address, uint32_t data);
uint8_t Sega32x_Peek_Io(uint32_t address);
uint16_t Sega32x_Peek_Io_Word(uint32_t address);

// ---- The 32X VDP (its registers are the VDP's Vdp_Regs_32X), frame buffers and palette ----
// The bits the 32X sets itself: the region's NTSC bit of Bitmap_Mode, and Fb_Control's V-blank,
// H-blank and palette-access flags.
inline constexpr uint32_t BITMAP_NTSC = 0x8000;
inline constexpr uint32_t FB_VBLK = 0x8000;
inline constexpr uint32_t FB_HBLK = 0x4000;
inline constexpr uint32_t FB_PEN = 0x2000;
// Registers cleared and both frame buffers cleared; the palette stays.
void Clear_32X_Video();
// Fill_Length + 1 words of Fill_Data into the buffer not displayed, from word Fill_Address,
// wrapping within its 256-word block.
void Fill_32X_Frame_Buffer();
// Entry i as written, and its host pixel.
void Write_32X_Palette(uint32_t index, uint16_t value);
// The debugger's view of a frame buffer (index bit 0) in the current bitmap mode: 220 lines from
// pixel 8 of row 0, and the palette as 2 x 2 blocks on rows 220-223. Nothing in blank mode.
void Draw_32X_Frame_Buffer(int index);

// ---- PWM ----
struct PwmState {
    uint16_t Right_Fifo[4];
    uint16_t Left_Fifo[4];
    uint32_t Right_Read;
    uint32_t Right_Write;
    uint32_t Left_Read;
    uint32_t Left_Write;
    uint32_t Period;  // (cycle register - 1) & 0xFFF in PWM ticks; 0 stops the timer
    uint32_t Next_Expiry;
    uint8_t Countdown;  // periods left to the next interrupt
    uint32_t Right_Output;
    uint32_t Left_Output;
    uint16_t Control;         // bits 0-3 the routing, 8-11 the interrupt interval
    uint32_t Pwm_Clock;       // PWM ticks into the frame: 3 per 68000 cycle
    uint8_t Interrupt_Count;  // 1-16 periods per interrupt
    uint8_t Pwm_Enabled;      // the "PWM State" setting
    uint16_t Cycle_Register;
    uint8_t Left_High_Latch;
    uint8_t Right_High_Latch;
};
extern PwmState Pwm;
// PWM ticks per 68000 cycle.
inline constexpr uint32_t PWM_TICKS_PER_MAIN68K_CYCLE = 3;

// The registers, FIFOs, outputs and latches to their reset values; the "PWM State" setting and
// the frame's PWM clock stay.
void Reset_Pwm();
void Set_Pwm_Cycle(uint32_t value);
void Set_Pwm_Interrupt_Count(uint32_t value);
// A frame's start: the clock and the next period's expiry back to 0.
void Clear_Pwm_Clock();
// At most one timer period per call, at the given PWM clock.
void Update_Pwm(uint32_t clock);
void Pop_Pwm_Fifos();
// The outputs' level added to the line's samples.
void Mix_Pwm(int32_t** buffers, int count);
// The FIFO status of the left, right and mono (left) registers: FIFO_FULL, FIFO_EMPTY or 0.
uint8_t Pwm_Fifo_Status(uint32_t which);
// The PWM registers as both processors reach them (register = address & 0xF; 0x0 control,
// 0x2 cycle, 0x4 left, 0x6 right, 0x8 mono). The 68000's control writes differ from the SH2s'.
uint16_t Read_Pwm_Word(uint32_t reg);
uint8_t Read_Pwm_Byte(uint32_t reg);
void Write_Pwm_Word(uint32_t reg, uint32_t value, bool from_main68k);
void Write_Pwm_Byte(uint32_t reg, uint32_t value, bool from_main68k);
