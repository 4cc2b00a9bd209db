// Stands in for online play until it is built: no netplay dialog ever opens.
#include "online/online.h"

int Netplay_Dialog_Open = 0;
int Netplay_Game_Running = 0;
