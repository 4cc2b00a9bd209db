// Emulated SH-2 speed: one SH-2 running an assembled instruction mix from a fetch region over
// 256 KB of SDRAM-like memory, its data accesses through page handlers, in the 32X frame's
// slices of 252 cycles. Reported: instructions per second, and cycles per second as a multiple
// of the 32X's 23 MHz SH-2 ("x_real_time").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "sh2/sh2.h"

namespace {

constexpr double Sh2_Hz = 23011360.0;           // 7.67 MHz x 3
constexpr uint32_t Frame_Cycles = 262 * 1464;   // an NTSC frame of SH-2 cycles
constexpr uint32_t Slice_Cycles = 252;          // what the 32X frame gives each SH-2 per 68000 slice
constexpr uint64_t Instructions_Per_Turn = 32;  // see the program

uint8_t Sdram[0x40000];

// Page handlers as the 32X's SDRAM ones are: one host load or store, byte-swapped.
uint8_t read_byte(Sh2Context&, uint32_t a) { return Sdram[a & 0x3FFFF]; }
uint16_t read_word(Sh2Context&, uint32_t a)
{
    uint16_t v;
    std::memcpy(&v, Sdram + (a & 0x3FFFE), 2);
    return __builtin_bswap16(v);
}
uint32_t read_long(Sh2Context&, uint32_t a)
{
    uint32_t v;
    std::memcpy(&v, Sdram + (a & 0x3FFFC), 4);
    return __builtin_bswap32(v);
}
void write_byte(Sh2Context&, uint32_t a, uint32_t v) { Sdram[a & 0x3FFFF] = static_cast<uint8_t>(v); }
void write_word(Sh2Context&, uint32_t a, uint32_t v)
{
    const uint16_t w = __builtin_bswap16(static_cast<uint16_t>(v));
    std::memcpy(Sdram + (a & 0x3FFFE), &w, 2);
}
void write_long(Sh2Context&, uint32_t a, uint32_t v)
{
    const uint32_t w = __builtin_bswap32(v);
    std::memcpy(Sdram + (a & 0x3FFFC), &w, 4);
}

bool set_up(Sh2Context& c)
{
    std::memset(Sdram, 0, sizeof Sdram);
    std::FILE* file = std::fopen(VESK_SH2_BENCH_PROGRAM, "rb");
    if (!file) return false;
    const size_t size = std::fread(Sdram, 1, sizeof Sdram, file);
    std::fclose(file);
    if (size == 0) return false;
    Init_Sh2_Context(c, 0);
    Set_Sh2_Fetch_Region(c, 0, 0x06000000, 0x0603FFFF, reinterpret_cast<uintptr_t>(Sdram));
    Set_Sh2_Fetch_Region(c, 1, 0, 0, SH2_END_OF_FETCH_REGIONS);
    Set_Sh2_Read_Byte_Handler(c, 0x06, 0x06, &read_byte);
    Set_Sh2_Read_Word_Handler(c, 0x06, 0x06, &read_word);
    Set_Sh2_Read_Long_Handler(c, 0x06, 0x06, &read_long);
    Set_Sh2_Write_Byte_Handler(c, 0x06, 0x06, &write_byte);
    Set_Sh2_Write_Word_Handler(c, 0x06, 0x06, &write_word);
    Set_Sh2_Write_Long_Handler(c, 0x06, 0x06, &write_long);
    Sh2_Set_Pc(c, 0x06000004);
    return c.Status == 0;
}

void Sh2_Mix_Frame(benchmark::State& state)
{
    Sh2Context& c = Master_Sh2;
    if (!set_up(c)) {
        state.SkipWithError("benchmark program missing");
        return;
    }
    uint64_t cycles = 0;
    const uint32_t turns_before = c.R[9];
    for (auto _ : state) {
        Sh2_Clear_Cycle_Count(c);
        for (uint32_t target = Slice_Cycles; target <= Frame_Cycles; target += Slice_Cycles) Sh2_Execute(c, target);
        cycles += c.Cycle_Count;
    }
    if (c.Status != 0) state.SkipWithError("the program stopped");
    const double instructions = double(c.R[9] - turns_before) * Instructions_Per_Turn;
    state.counters["instructions_per_s"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(double(cycles) / Sh2_Hz, benchmark::Counter::kIsRate);
}
BENCHMARK(Sh2_Mix_Frame);

}  // namespace

BENCHMARK_MAIN();
