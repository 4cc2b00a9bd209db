// What this library calls of subsystems that are built elsewhere: console starts, the
// front end's program directory and menus, on-screen messages, dumps and the CD drive.
// Declared here, with the names and meanings those subsystems give them, until their own
// public headers exist.
#pragma once

#include <cstdint>

struct RomHeader;

extern char Program_Dir[1024];
void Show_Screen_Message(const char* text, int duration_ms);
void Build_Menus();
int Start_Genesis(RomHeader* header);
int Start_32X(RomHeader* header);
int Start_Sega_Cd(const char* image_path);
void Load_Idle_Genesis_Bios();
int End_Wav_Dump();
int End_Gym_Dump();
void Close_Cd();
extern int Wav_Dumping;
extern int Gym_Dumping;
extern int Netplay_Game_Running;
extern int Console_Genesis_On;
extern int Console_Sega_Cd_On;
extern int Console_32X_On;
extern int Intro_Style;

// Console core: the Z80's run state (bit 0 enabled, bit 1 owns its bus, bit 2 held in
// reset) and the 68000 address of its banked window (bits 15-23).
extern uint32_t Z80_State;
extern uint32_t Z80_Bank_Base;
// Sound: the YM2612's 512-byte register image and the PSG's saved registers.
void Ym_Save_Regs(uint8_t* destination_512_bytes);
void Ym_Restore_Regs(const uint8_t* source_512_bytes);
extern int Psg_Saved_Regs[8];
void Psg_Save_State();
void Psg_Restore_State();
// Host video: set so that the next presentation clears the screen borders.
extern int Cleared_Width_Mode;
