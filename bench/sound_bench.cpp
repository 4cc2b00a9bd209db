// The sound chips: one busy NTSC frame at 44100 Hz stereo (six FM channels keyed with
// different algorithms, LFO on, the DAC on with interpolation, three PSG tones and the noise),
// as a multiple of real time, and the same frame taken apart to show where the time goes.
#include "bench/busy_sound.h"
#include "core/core.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>

namespace {

using bench::set_up_busy_chips;

// One frame as the frame functions drive it: the per-line step with a new DAC sample every
// line, the owed samples added, both chips flushed at the end, then the 16-bit conversion.
void run_sound_frame(int parts)
{
    Start_Sound_Frame();
    Sound_Mixing = 1;  // a heard frame: its samples are read below
    for (int line = 0; line < 262; ++line) {
        const LineSamples& s = Line_Sample_Table[line];
        int32_t* buffers[2] = {Mix_Buffer_Left + s.first, Mix_Buffer_Right + s.first};
        if (parts & 4) {
            Ym_Write(0, 0x2A);
            Ym_Write(1, static_cast<uint32_t>(0x40 + (line * 37 & 0x7F)));
            Ym_Update_Line(buffers, s.count);
        }
        Ym_Pending_Samples += s.count;
        Psg_Pending_Samples += s.count;
    }
    if (parts & 2) Psg_Flush();
    if (parts & 1) Ym_Flush();
    static int16_t out[2 * MIX_BUFFER_SAMPLES];
    if (parts & 8) Convert_Stereo_Clear_MMX(Mix_Buffer_Left, Mix_Buffer_Right, out, Samples_Per_Frame);
    benchmark::DoNotOptimize(out);
}

void Sound_Frame(benchmark::State& state)
{
    const int parts = static_cast<int>(state.range(0));
    set_up_busy_chips(state.range(1) != 0);
    for (auto _ : state) run_sound_frame(parts);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
// parts: 1 FM, 2 PSG, 4 DAC and timers per line, 8 conversion; 15 the whole frame.
BENCHMARK(Sound_Frame)
    ->Args({15, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({15, 0})
    ->Args({1, 0})
    ->ArgNames({"parts", "interpolate"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
