// Small stand-ins for the main 68000 as the VDP sees it, installed in the VDP's calls into the
// console; the console's real DMA sources and the 32X's memories stand as they are.
#pragma once

#include <cstdint>
#include <vector>

struct FakeMain68k {
    std::vector<int> raised_levels;
    int consumed_cycles = 0;
    uint32_t cycle_count = 0;  // the 68000's cycle count the line position is taken from
};
extern FakeMain68k Fake_Main68k;

// Resets the fake 68000, the core's timing (NTSC, line 0) and the VDP.
void Reset_Vdp_Fixture();
