// Whole 32X frames of the project's own test cartridge (tests/sega32x/roms): the master drawing a
// packed-pixel picture every frame, the slave playing the PWM between rounds of a busy loop, the
// 68000 on its V-interrupt, each line drawn through the 32X composition. Reported as a multiple
// of real time ("x_real_time"). The variants split the figure: the slave off (speed 0: it never
// runs) leaves the master and the rest, both off the rest alone (68000, Z80, VDP, sound, PWM);
// drawing off leaves out the line composition. The master cannot be switched off alone: its
// boot ROM is what lets the slave's start.
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool start_bench_cartridge(int master_speed, int slave_speed)
{
    static bool set_up = false;
    if (!set_up) {
        Platform_Set_Message_Box_Recording(true);
        Init_Main68k();
        Init_Z80_System();
        Build_Lookup_Tables();
        Connect_Sound();
        Connect_32X();
        Rebuild_Color_Tables();
        set_up = true;
    }
    std::vector<uint8_t> cartridge;
    if (!Platform_Read_File(VESK_32X_BENCH_CARTRIDGE, cartridge, ROM_BUFFER_SIZE)) return false;
    std::snprintf(Bios_32X_68000_Path, SETTINGS_PATH_SIZE, "%s", VESK_32X_BENCH_BIOS_68000);
    std::snprintf(Bios_32X_Master_Path, SETTINGS_PATH_SIZE, "%s", VESK_32X_BENCH_BIOS_MASTER);
    std::snprintf(Bios_32X_Slave_Path, SETTINGS_PATH_SIZE, "%s", VESK_32X_BENCH_BIOS_SLAVE);
    Master_Sh2_Speed = master_speed;
    Slave_Sh2_Speed = slave_speed;
    Country = 1;
    std::memset(Rom_Buffer, 0, sizeof Rom_Buffer);
    std::memcpy(Rom_Buffer, cartridge.data(), cartridge.size());
    Rom_Size = static_cast<uint32_t>(cartridge.size());
    static RomHeader header{};
    if (Start_32X(&header) != 1) return false;
    // Past the boot: both SH2s in the program, the slave's tone playing.
    for (int frame = 0; frame < 10; ++frame) Run_32X_Frame();
    return true;
}

void Sega32x_Frames(benchmark::State& state)
{
    const int master_speed = static_cast<int>(state.range(0)), slave_speed = static_cast<int>(state.range(1));
    const bool render = state.range(2) != 0;
    if (!start_bench_cartridge(master_speed, slave_speed)) {
        state.SkipWithError("the 32X bench programs are missing");
        return;
    }
    const uint32_t drawn_before = Sys_Regs_32X.Comm[3];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) render ? Run_32X_Frame() : Run_32X_Frame_No_Render();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    // With the master running it must still be answering the 68000, or the figure measures
    // an SH2 that stopped.
    if (master_speed && Sys_Regs_32X.Comm[3] == drawn_before && state.iterations() > 1)
        state.SkipWithError("the master stopped answering");
    state.counters["x_real_time"] = static_cast<double>(state.iterations()) / 60.0 / wall.count();
}
BENCHMARK(Sega32x_Frames)
    ->Args({100, 100, 1})
    ->Args({100, 100, 0})
    ->Args({100, 0, 1})
    ->Args({0, 0, 1})
    ->ArgNames({"master", "slave", "render"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
