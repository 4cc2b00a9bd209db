// The settings the emulation reads, at their defaults until the settings file is read.
#include "core/settings.h"

int Country = -1;
int Country_Order[3] = {0, 1, 2};
int Auto_Fix_Checksum = 0;
int Intro_Style = 2;
int Master_Sh2_Speed = 100;
int Slave_Sh2_Speed = 100;
char Genesis_Bios_Path[SETTINGS_PATH_SIZE];
char Bios_32X_68000_Path[SETTINGS_PATH_SIZE];
char Bios_32X_Master_Path[SETTINGS_PATH_SIZE];
char Bios_32X_Slave_Path[SETTINGS_PATH_SIZE];
char Program_Dir[SETTINGS_PATH_SIZE];

int Emulation_Paused = 0;
int Debug_Mode = 0;
int Netplay_Dialog_Open = 0;
int Netplay_Game_Running = 0;
