// Emulated 68000 speed: the main instance runs a fixed instruction mix (bench/roms/m68k_bench_mix.s:
// moves, arithmetic, logic, shifts, bit tests, branches, a call, MOVEM, memory operands in work
// RAM and in the cartridge area) from the cartridge ROM, through the console's real bus and the
// real jump table, in scan-line slices as the frame functions run it. Reported: emulated
// instructions per second (items_per_second), emulated cycles per second, and those as a
// multiple of the console's 7.67 MHz ("x_real_time").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "media/media.h"

namespace {

constexpr double Main68k_Hz = 7670453.0;
constexpr uint32_t Cycles_Per_Line = 488;
constexpr uint32_t Lines_Per_Frame = 262;

bool start_program()
{
    std::FILE* file = std::fopen(VESK_M68K_BENCH_PROGRAM, "rb");
    if (!file) return false;
    const size_t size = std::fread(Rom_Buffer, 1, 0x10000, file);
    std::fclose(file);
    Rom_Size = static_cast<uint32_t>((size + 1) & ~size_t{1});
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    Build_Lookup_Tables();
    Init_Main68k();
    Reset_Main68k_Console(CONSOLE_GENESIS);
    Main68k_Take_Cycle_Count();
    return true;
}

// One frame of scan-line slices; returns the cycles run.
uint64_t run_frame()
{
    uint32_t target = 0;
    for (uint32_t line = 0; line < Lines_Per_Frame; ++line) {
        target += Cycles_Per_Line;
        Main68k_Execute(target);
    }
    return Main68k_Take_Cycle_Count();
}

// Instructions per cycle of the mix, counted once with every jump-table entry wrapped.
M68kOpcodeHandler Real_Table[65536];
uint64_t Counted_Instructions;
void counting_handler(uint32_t opcode)
{
    ++Counted_Instructions;
    Real_Table[opcode](opcode);
}
double instructions_per_cycle()
{
    std::memcpy(Real_Table, Main68k_Jump_Table, sizeof Real_Table);
    for (M68kOpcodeHandler& h : Main68k_Jump_Table) h = &counting_handler;
    Counted_Instructions = 0;
    uint64_t cycles = 0;
    for (int frame = 0; frame < 60; ++frame) cycles += run_frame();
    std::memcpy(Main68k_Jump_Table, Real_Table, sizeof Real_Table);
    return static_cast<double>(Counted_Instructions) / static_cast<double>(cycles);
}

void Main68k_Instruction_Mix(benchmark::State& state)
{
    if (!start_program()) {
        state.SkipWithError("benchmark program missing");
        return;
    }
    const double per_cycle = instructions_per_cycle();
    uint64_t cycles = 0;
    for (auto _ : state) cycles += run_frame();
    if (Main68k_Context.Pc < 0x200 || Main68k_Context.Pc >= Rom_Size) {
        state.SkipWithError("the mix left its code (an instruction it uses is not built)");
        return;
    }
    const double emulated = static_cast<double>(cycles);
    state.SetItemsProcessed(static_cast<int64_t>(emulated * per_cycle));
    state.counters["cycles_per_s"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(emulated / Main68k_Hz, benchmark::Counter::kIsRate);
}
BENCHMARK(Main68k_Instruction_Mix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
