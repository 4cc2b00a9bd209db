// The CD add-on: whole Sega CD frames per second as a multiple of real time, on the project's
// BIOS after it has read its disc, both 68000s then busy (the sub one summing the sector in
// PRG RAM and counting in the gate array, the main one folding that count into work RAM). The
// split times the frame's parts apart: the main 68000, the sub 68000, the VDP's lines and the
// rest (the Z80, the sound, the controller, the gate array and the drive).
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/platform.h"
#include "segacd/cd_frame.h"
#include "segacd/segacd.h"
#include "tests/segacd/disc_builder.h"
#include "vdp/vdp.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool start_bench_disc()
{
    static bool started = false;
    if (started) return true;
    Platform_Set_Message_Box_Recording(true);
    Install_Media_Hooks();
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Connect_Sound();
    Connect_Sega_Cd();
    char folder[] = "/tmp/vesk_segacd_bench_XXXXXX";
    if (!mkdtemp(folder)) return false;
    const std::string disc = std::string(folder) + "/disc.iso";
    if (!Write_File(disc, Make_Disc(DiscSpec{}))) return false;
    for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path})
        std::snprintf(path, SEGA_CD_PATH_SIZE, "%s", VESK_SEGACD_BENCH_BIOS);
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s/", folder);
    Country = 1;
    if (Open_Game_File(disc.c_str()) != 1) return false;
    for (int frame = 0; frame < 30; ++frame) Run_Sega_Cd_Frame();
    started = Sega_Cd_Regs.Comm_Flag_Sub == 1;
    // The disc stays open; its folder goes at once, and the backup-RAM file is never written.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return started;
}

// The loops must still run: the sub CPU's count moves.
bool both_busy(uint16_t count_before) { return Sega_Cd_Regs.Comm_Status[7] != count_before && Sub68k_Run_Control == 1; }

void Sega_Cd_Frames(benchmark::State& state)
{
    if (!start_bench_disc()) {
        state.SkipWithError("the BIOS did not boot its disc");
        return;
    }
    const bool render = state.range(0) != 0;
    const bool synchro = state.range(1) != 0;
    const FrameFunction frame = synchro ? (render ? Run_Sega_Cd_Synchro_Frame : Run_Sega_Cd_Synchro_Frame_No_Render)
                                        : (render ? Run_Sega_Cd_Frame : Run_Sega_Cd_Frame_No_Render);
    const uint16_t count = Sega_Cd_Regs.Comm_Status[7];
    const auto start = Clock::now();
    for (auto _ : state) frame();
    const std::chrono::duration<double> wall = Clock::now() - start;
    if (!both_busy(count)) state.SkipWithError("the 68000s left their loops");
    // Emulated seconds per wall second; an NTSC frame lasts 1/60 s.
    state.counters["x_real_time"] = static_cast<double>(state.iterations()) / 60.0 / wall.count();
}
BENCHMARK(Sega_Cd_Frames)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->ArgNames({"render", "synchro"})
    ->Unit(benchmark::kMicrosecond);

// ---- The split ----

Clock::duration Main_Time, Sub_Time, Vdp_Time;

struct TimedProcessors {
    static void run_main(uint32_t target)
    {
        const auto t = Clock::now();
        Main68k_Execute(target);
        Main_Time += Clock::now() - t;
    }
    static void run_sub(uint32_t target)
    {
        const auto t = Clock::now();
        Sub68k_Execute(target);
        Sub_Time += Clock::now() - t;
    }
    static void v_interrupt_raised() {}
};

struct TimedFrame : SegaCdFrame<false, TimedProcessors> {
    void draw_line()
    {
        const auto t = Clock::now();
        Draw_Genesis_Line();
        Vdp_Time += Clock::now() - t;
    }
};

void Sega_Cd_Frame_Split(benchmark::State& state)
{
    if (!start_bench_disc()) {
        state.SkipWithError("the BIOS did not boot its disc");
        return;
    }
    Main_Time = Sub_Time = Vdp_Time = {};
    const uint16_t count = Sega_Cd_Regs.Comm_Status[7];
    const auto start = Clock::now();
    for (auto _ : state) run_frame<TimedFrame, true>();
    const Clock::duration wall = Clock::now() - start;
    if (!both_busy(count)) state.SkipWithError("the 68000s left their loops");
    const double total = static_cast<double>(wall.count());
    state.counters["main68k_share"] = static_cast<double>(Main_Time.count()) / total;
    state.counters["sub68k_share"] = static_cast<double>(Sub_Time.count()) / total;
    state.counters["vdp_share"] = static_cast<double>(Vdp_Time.count()) / total;
    state.counters["rest_share"] = static_cast<double>((wall - Main_Time - Sub_Time - Vdp_Time).count()) / total;
    state.counters["x_real_time"] =
        static_cast<double>(state.iterations()) / 60.0 / std::chrono::duration<double>(wall).count();
}
BENCHMARK(Sega_Cd_Frame_Split)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
