// Online play: Kaillera netplay and the online-service client. Its run flags
// (Netplay_Dialog_Open, Netplay_Game_Running) are the console's run state (core/settings.h).
#pragma once

#include "core/settings.h"
