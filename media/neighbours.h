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
