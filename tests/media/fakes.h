// Stand-ins for the subsystems around media (console starts, menus, messages, dumps),
// recording what media asked of them.
#pragma once

#include <string>
#include <vector>

struct RomHeader;

struct NeighbourLog {
    std::vector<std::string> screen_messages;
    int genesis_starts = 0;
    int starts_32x = 0;
    std::vector<std::string> sega_cd_starts;
    int menu_builds = 0;
    int idle_bios_loads = 0;
    RomHeader* last_started = nullptr;
    std::vector<std::pair<unsigned, unsigned>> bus_word_writes;
};
// The sound chips' register images behind the fake save and restore calls.
extern int Psg_Regs[8];
extern unsigned char Ym_Regs[512];
extern NeighbourLog Neighbours;
void Reset_Neighbours();
