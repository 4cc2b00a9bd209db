// The console core: whole Genesis frames (68000, bus, VDP status, pads, line schedule) per
// second, as a multiple of real time, on a 68000 loop that keeps the bus busy; and the same
// frames with the sound chips busy and no output open, as with sound off or in the headless
// tool without a WAV dump.
#include "bench/busy_sound.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

bool start_bench_cartridge()
{
    std::vector<uint8_t> program;
    if (!Platform_Read_File(VESK_CORE_BENCH_PROGRAM, program, ROM_BUFFER_SIZE)) return false;
    Platform_Set_Message_Box_Recording(true);
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Country = 1;
    std::fill(Rom_Buffer, Rom_Buffer + 0x20000, 0);
    std::copy(program.begin(), program.end(), Rom_Buffer);
    Rom_Size = 0x20000;
    static RomHeader header{};
    return Start_Genesis(&header) == 1;
}

void run_frames(benchmark::State& state, bool render)
{
    // A frame lasts a field of the console's region: 1/50 s on a PAL console, 1/60 s else.
    const double frame_seconds = (Vdp_State.Status & VDP_STATUS_PAL) ? 1.0 / 50 : 1.0 / 60;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) render ? Run_Genesis_Frame() : Run_Genesis_Frame_No_Render();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    // The loop must still be running, or the figure measures nothing.
    const uint32_t pc = Main68k_Context.Pc & 0xFFFFFF;
    if (pc < 0x200 || pc >= 0x240) state.SkipWithError("the 68000 left its loop");
    // Emulated seconds per wall second: a plain figure, not a rate per second.
    state.counters["x_real_time"] = static_cast<double>(state.iterations()) * frame_seconds / wall.count();
}

void Genesis_Frames(benchmark::State& state)
{
    if (!start_bench_cartridge()) {
        state.SkipWithError("bench program missing");
        return;
    }
    run_frames(state, state.range(0) != 0);
}
BENCHMARK(Genesis_Frames)->Arg(0)->Arg(1)->ArgName("render")->Unit(benchmark::kMicrosecond);

void Genesis_Frames_Sound_Off(benchmark::State& state)
{
    if (!start_bench_cartridge()) {
        state.SkipWithError("bench program missing");
        return;
    }
    bench::set_up_busy_chips(state.range(0) != 0);
    run_frames(state, false);
}
BENCHMARK(Genesis_Frames_Sound_Off)->Arg(0)->Arg(1)->ArgName("interpolate")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
