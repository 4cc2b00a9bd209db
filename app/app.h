// The front end: the application frame, its window, menus, dialogs and settings. The settings
// the emulation reads are the console's (core/settings.h); the front end reads the settings
// file into them.
#pragma once

#include "core/settings.h"

// Rebuilds the menus with the current settings.
void Build_Menus();
// At program start: the console's menu rebuilds reach the front end (Console_Hooks).
void Install_Front_End_Hooks();
