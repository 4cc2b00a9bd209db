// Small stand-ins for the console core and the main 68000, as the VDP sees them.
#pragma once

#include <cstdint>
#include <vector>

struct FakeMain68k {
    std::vector<int> raised_levels;
    int consumed_cycles = 0;
    uint32_t cycle_count = 0;  // what Main68k_Read_Cycle_Count answers
};
extern FakeMain68k Fake_Main68k;

// Resets the fake 68000, the core's timing (NTSC, line 0) and the VDP.
void Reset_Vdp_Fixture();
