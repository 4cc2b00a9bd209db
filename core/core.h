// The console core: starting and resetting a Genesis game, the region and the timing that
// every frame function reads, the frame functions themselves and the tables built once at
// application start.
//
// The console wires the chips together and is driven from above in this order:
// - once at application start: Init_Main68k (the 68000 and its lines to the VDP),
//   Init_Z80_System, Build_Lookup_Tables, Connect_Sound, the add-ons' Connect_Sega_Cd and
//   Connect_32X, and the layers' hooks (Install_Media_Hooks, Install_Host_Hooks,
//   Install_Front_End_Hooks);
//   then Load_Idle_Genesis_Bios for the idle screen;
// - a game: media fills the cartridge (core/cartridge.h) and calls Start_Genesis, which resets
//   every chip, applies the region's timing and installs the frame functions;
// - each emulated frame: the pacing calls Frame_Fn_Render or Frame_Fn_Skip (one frame of
//   core/frame.h); between frames the front end may call Hard_Reset_Genesis, the country
//   command Detect_Country_From_Header and Apply_Region_Timing, the debugger
//   Redraw_Genesis_Screen.
// What it calls back: the game's files, the screen messages, the pacing and the menus through
// Console_Hooks (core/console_hooks.h); nothing else above it. The sound's calls into the
// console (the region, the game's name) are Sound_Hooks, which Connect_Sound installs.
#pragma once

#include "core/cartridge.h"

#include <cstdint>

// ---- Which console runs ----
extern int Console_Genesis_On;
extern int Console_Sega_Cd_On;
extern int Console_32X_On;

// ---- Region ----
extern uint32_t Region_Overseas;  // 0 Japan (domestic), 1 overseas
extern uint32_t Region_Pal;       // 0 NTSC (60 Hz, 262 lines), 1 PAL (50 Hz, 312 lines)
// The low bits of the version register at 0xA10000; every console start writes 0x20.
extern uint32_t Version_Low_Bits;
// 1 once a console start (or the idle screen) has put Rom_Buffer into host word order; the
// header's country field is always read in file byte order whatever this says.
extern int Rom_Buffer_Swapped;

// ---- Timing ----
extern uint32_t Main68k_Cycles_Per_Line;
extern uint32_t Z80_Cycles_Per_Line;
extern uint32_t Master_Sh2_Cycles_Per_Line;
extern uint32_t Slave_Sh2_Cycles_Per_Line;
// Each processor's cycle count at the end of the current line, from 0 at frame start.
extern uint32_t Main68k_Line_Target;
extern uint32_t Z80_Line_Target;

// ---- Tables built once ----
// Entry i = floor(7i / 15): main 68000 cycles to Z80 cycles. Indexes are bounded to 0..511.
extern int Main_To_Z80_Cycles[512];
// The first 2 KB of the Genesis BIOS in host word order (the idle screen's ROM).
extern uint8_t Genesis_Bios_Buffer[2048];

// ---- Start, reset, region ----
// Starts the game in Rom_Buffer (file byte order, Rom_Size bytes) whose header is given.
int Start_Genesis(RomHeader* header);
void Hard_Reset_Genesis();
void Load_Idle_Genesis_Bios();
void Detect_Country_From_Header();
void Validate_Country_Order();
int Redraw_Genesis_Screen();
int Round_To_Nearest(double x);
// Main_To_Z80_Cycles, once at application start (the Sega CD builds its own tables when it
// connects).
void Build_Lookup_Tables();
// The timing table's column for Region_Pal: cycles per line of the 68000, the Z80 and both
// SH2s, the VDP's lines per frame and PAL status bit, then Ym_Init and Psg_Setup. Every
// console start and the country command apply it.
void Apply_Region_Timing();
// With sound on: the output closed and opened again at the region's rate; sound off when it
// cannot be opened (every console start).
void Reopen_Sound_Output();
// Once at application start: the sound's calls for the region, the game's name, the program
// directory and the screen messages (Sound_Hooks).
void Connect_Sound();

// ---- The steps every cartridge start shares (the Genesis's and the 32X's) ----
// Run state back to running, the pads' control registers 0, the SRAM window from the header's
// backup-RAM marker (none from the netplay dialog) and the battery file read.
void Begin_Cartridge_Start(const RomHeader& header);
// The region from the "Country" setting, or from the header when it says auto.
void Set_Region_From_Country();
// The window title: the format with the header's overseas name for its %s.
void Set_Console_Window_Title(const char* format, const RomHeader& header);
// The game's patch codes read, the menus rebuilt, the pacing counting from now.
void Finish_Console_Start();
// A hard reset's SRAM mapping: by the image's size when the start set a window, else none.
void Reset_Sram_Mapping();

// ---- Frames ----
using FrameFunction = int (*)();
// The running console's frame functions, with and without line drawing. Before the first
// console start both are Run_No_Frame, so a caller never meets a null pointer.
extern FrameFunction Frame_Fn_Render;
extern FrameFunction Frame_Fn_Skip;
int Run_No_Frame();
int Run_Genesis_Frame();
int Run_Genesis_Frame_No_Render();
