// The line renderer on a busy picture: both planes with line scroll, a window and 20
// sprites on every line. Lines per second, and whole 224-line frames (x_real_time: a frame a
// 60th of a second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "vdp/vdp.h"

namespace {

void Write_Word(uint32_t address, uint16_t w) { Vram[(address & 0xFFFF) >> 1] = w; }

void Build_Busy_Scene(uint32_t reg12)
{
    Vdp_Power_Reset();
    Rebuild_Color_Tables();
    const uint32_t regs[][2] = {{1, 0x44},   {2, 0x30},  {3, 0x2C},  {4, 0x07},  {5, 0x5E}, {11, 0x03},
                                {12, reg12}, {13, 0x3F}, {16, 0x01}, {17, 0x85}, {18, 0x00}};
    for (const auto& r : regs) Vdp_Write_Register(r[0], r[1]);
    // Busy tiles: every pixel opaque in alternating colours.
    for (uint32_t t = 1; t < 64; ++t)
        for (uint32_t w = 0; w < 16; ++w) Vram[t * 16 + w] = static_cast<uint16_t>(0x1234 + t * 0x1111 + w);
    for (uint32_t row = 0; row < 32; ++row) {
        for (uint32_t col = 0; col < 64; ++col) {
            const uint16_t entry = static_cast<uint16_t>(1 + (row * 64 + col) % 63);
            Write_Word(0xC000 + (row * 64 + col) * 2, static_cast<uint16_t>(entry | ((col & 1) << 15) | 0x0800));
            Write_Word(0xE000 + (row * 64 + col) * 2, static_cast<uint16_t>(entry | 0x2000));
            Write_Word(0xB000 + (row * 64 + col) * 2, static_cast<uint16_t>(entry | 0x4000));
        }
    }
    for (uint32_t line = 0; line < 256; ++line) {
        Write_Word(0xFC00 + line * 4, static_cast<uint16_t>(line));
        Write_Word(0xFC00 + line * 4 + 2, static_cast<uint16_t>(-static_cast<int>(line)));
    }
    // 20 sprites, 2 x 4 cells each, spread over the width and the whole height.
    for (uint32_t n = 0; n < 20; ++n) {
        const uint32_t a = 0xBC00 + n * 8;
        Write_Word(a, 128);
        Write_Word(a + 2, static_cast<uint16_t>(((1u << 2 | 3u) << 8) | (n + 1 < 20 ? n + 1 : 0)));
        Write_Word(a + 4, static_cast<uint16_t>(1 + n));
        Write_Word(a + 6, static_cast<uint16_t>(128 + n * 16));
    }
    Cram[7] = 0x0EEE;
}

void Draw_Frame()
{
    Vdp_State.Vram_Dirty = 1;
    for (uint32_t line = 0; line < 224; ++line) {
        Vdp_State.Scan_Line = line % 32;  // all 20 sprites lie on lines 0-31
        Draw_Genesis_Line();
    }
}

// Arguments: register 12 (normal or shadow/highlight), the renderer's form.
void BM_BusyLines(benchmark::State& state)
{
    const auto form = static_cast<VdpLineRenderer>(state.range(1));
    if (!Vdp_Use_Line_Renderer(form)) {
        state.SkipWithError("this processor lacks the form");
        return;
    }
    Build_Busy_Scene(static_cast<uint32_t>(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Draw_Frame();
        benchmark::DoNotOptimize(Screen_Buffer[100]);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 224);
    // Emulated seconds per wall second, a frame lasting a 60th of a second: a plain figure.
    state.counters["x_real_time"] = static_cast<double>(state.iterations()) / 60.0 / wall.count();
    state.SetLabel(std::string(state.range(0) & 8 ? "shadow/highlight" : "normal") +
                   (form == VdpLineRenderer::AVX2 ? ", avx2" : ", baseline"));
}
BENCHMARK(BM_BusyLines)
    ->ArgsProduct({{0x81, 0x89},
                   {static_cast<int64_t>(VdpLineRenderer::BASELINE), static_cast<int64_t>(VdpLineRenderer::AVX2)}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
