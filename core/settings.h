// The settings the emulation reads, and the run state the front end, online play and the
// console starts share. The front end reads the settings file into the settings and writes them
// back; the console reads them and never writes a setting.
#pragma once

#include <cstddef>

// ---- Settings read by the console starts ----
extern int Country;           // -1 from the cartridge header, 0 Japan NTSC, 1 USA, 2 Europe, 3 Japan PAL
extern int Country_Order[3];  // preference for the header choice: 0 USA, 1 Japan, 2 Europe
extern int Auto_Fix_Checksum;
extern int Intro_Style;
extern int Master_Sh2_Speed;  // percent
extern int Slave_Sh2_Speed;
inline constexpr size_t SETTINGS_PATH_SIZE = 1024;
extern char Genesis_Bios_Path[SETTINGS_PATH_SIZE];
// The 32X's three BIOS files: the 68000's vectors, the master and the slave SH2's boot ROMs.
extern char Bios_32X_68000_Path[SETTINGS_PATH_SIZE];
extern char Bios_32X_Master_Path[SETTINGS_PATH_SIZE];
extern char Bios_32X_Slave_Path[SETTINGS_PATH_SIZE];

// The working directory at start, with a trailing separator; relative paths resolve there.
extern char Program_Dir[SETTINGS_PATH_SIZE];

// ---- Run state ----
// Cleared by every console start and reset, set by the front end.
extern int Emulation_Paused;
// 0 normal, 1-9 the debug view set shown, bit 0x100 a VDP-only redraw.
extern int Debug_Mode;
// 1 while the netplay server dialog runs: a game started then reads no battery file.
extern int Netplay_Dialog_Open;
// 1 while a netplay game runs.
extern int Netplay_Game_Running;
