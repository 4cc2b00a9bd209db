// Presenting one frame to the primary surface through the headless presenter: mode 1 (the
// display's scaled blit of the picture itself) and mode 9 (2xSaI by the processor), in a
// 640 x 480 window and full screen. x_real_time: frames presented per second / 60.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/core.h"
#include "core/main_bus.h"
#include "host/host.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

namespace {

void Set_Up(int full_screen, int mode, int tiles)
{
    // The machine set up as the program sets it up before its first frame is shown.
    Init_Main68k();
    Build_Lookup_Tables();
    Platform_Video_Set_Headless(true);
    Platform_Set_Message_Box_Recording(true);
    Platform_Create_Main_Window("Vesk Duo - bench", 640, 480);
    Pixel_Format = 2;
    Rebuild_Color_Tables();
    Vdp_State.Registers[12] = 0x81;
    Vdp_State.Visible_Lines = 224;
    Has_Mmx = 1;
    Full_Screen = full_screen;
    (full_screen ? Render_Mode_Full_Screen : Render_Mode_Windowed) = mode;
    (full_screen ? Present_Full_Screen : Present_Windowed) = Choose_Render_Mode(mode, mode, 1).Routine;
    Init_DirectDraw();
    // Noise: hardly two equal neighbours, so 2xSaI takes its longer paths everywhere. Tiles:
    // 8 x 8 cells of four-colour patterns over flat areas, as a game's picture looks.
    for (int y = 0; y < SCREEN_BUFFER_LINES; ++y)
        for (int x = 0; x < SCREEN_BUFFER_WIDTH; ++x) {
            const uint32_t i = uint32_t(y * SCREEN_BUFFER_WIDTH + x);
            const uint32_t cell = uint32_t((y / 8) * 64 + x / 8) * 2654435761u;
            const uint32_t pattern = ((x & 7) * (cell >> 28) + (y & 7) * (cell >> 24)) >> 3 & 3;
            Screen_Buffer[i] = tiles ? uint16_t(cell >> 16 & 0x1 ? 0x2104 : 0x2104 + pattern * 0x4208)
                                     : uint16_t((i * 2654435761u) >> 20 & 0x0F0F);
        }
}

void BM_Present(benchmark::State& state)
{
    Set_Up(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    for (auto _ : state) {
        Present_Frame();
        benchmark::DoNotOptimize(lpDDS_Primary->Pixels[1000]);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    End_DirectDraw();
}

}  // namespace

BENCHMARK(BM_Present)
    ->ArgNames({"full_screen", "mode", "tiles"})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({0, 9, 1})
    ->Args({1, 9, 1})
    ->Args({1, 9, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
