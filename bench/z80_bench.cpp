// Emulated Z80 speed: T-states per second of host time, as a multiple of the console's
// 3.58 MHz Z80 ("x_real_time"), over the flat memory and over a console-like page map.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace {

constexpr double Console_Z80_Hz = 3579545.0;
constexpr uint32_t Frame_Cycles = 228 * 262;

size_t load_program(uint8_t* memory, size_t room)
{
    std::FILE* file = std::fopen(VESK_Z80_BENCH_PROGRAM, "rb");
    if (!file) return 0;
    size_t size = std::fread(memory, 1, room, file);
    std::fclose(file);
    return size;
}

// Loads the program into the memory the run function executes from, then runs frames of
// 262 lines x 228 cycles as long as the benchmark asks.
template <class RunFrame> void run_frames(benchmark::State& state, uint8_t* memory, RunFrame run_frame)
{
    Z80Context& z = Z80_Context;
    if (!load_program(memory, 0x1000)) {
        state.SkipWithError("benchmark program missing");
        return;
    }
    Z80_Reset_Registers(z);
    uint64_t cycles = 0;
    for (auto _ : state) {
        Z80_Clear_Cycle_Count(z);
        run_frame(z);
        cycles += z.Cycle_Count;
    }
    state.counters["tstates_per_s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(cycles) / Console_Z80_Hz, benchmark::Counter::kIsRate);
}

void Z80_Flat_Frame(benchmark::State& state)
{
    Z80_Clear_Context(Z80_Context);
    std::memset(Z80_Flat_Memory, 0, sizeof Z80_Flat_Memory);
    run_frames(state, Z80_Flat_Memory, [](Z80Context& z) { Z80_Run_Flat(z, Frame_Cycles); });
}
BENCHMARK(Z80_Flat_Frame);

void Z80_Console_Map_Frame(benchmark::State& state)
{
    Z80Context& z = Z80_Context;
    Z80_Clear_Context(z);
    Z80_Map_Fetch(z, 0x00, 0x1F, Z80_Ram);
    Z80_Map_Fetch(z, 0x20, 0x3F, Z80_Ram);
    std::memset(Z80_Ram, 0, sizeof Z80_Ram);
    // Line by line, as the frame functions run it.
    run_frames(state, Z80_Ram, [](Z80Context& context) {
        for (uint32_t line = 1; line <= 262; ++line) Z80_Run(context, line * 228);
    });
}
BENCHMARK(Z80_Console_Map_Frame);

}  // namespace

BENCHMARK_MAIN();
