// Online play: Kaillera netplay and the online-service client.
#pragma once

// 1 while the netplay server dialog runs.
extern int Netplay_Dialog_Open;
// 1 while a netplay game runs.
extern int Netplay_Game_Running;
