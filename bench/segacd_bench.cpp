// The CD add-on: whole Sega CD frames per second as a multiple of real time, on the project's
// BIOS after it has read its disc, both 68000s then busy (the sub one summing the sector in
// PRG RAM and counting in the gate array, the main one folding that count into work RAM). The
// split times the frame's parts apart: the main 68000, the sub 68000, the VDP's lines and the
// rest (the Z80, the sound, the controller, the gate array and the drive). The busy variant
// has the add-on's other chips at work as well: the drive playing an MP3 track (decoded a sector
// a tick and mixed at each frame's end), the eight PCM channels playing, each frame's sound
// taken by an output, and the graphics chip drawing a rotated and scaled 256 x 160 image
// without pause.
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "segacd/cd_frame.h"
#include "segacd/segacd.h"
#include "tests/segacd/disc_builder.h"
#include "vdp/vdp.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A 30-second tone for the disc's track 2, made with lame (a test tool of the setup): a WAV
// beside it first. False when lame is not there.
bool write_audio_track(const std::string& folder)
{
    const std::string wav = folder + "/tone.wav";
    return Write_File(wav, Make_Tone_Wav(440, 30, 44100, 2, 9000)) && Encode_Mp3(wav, folder + "/disc02.mp3", "-b 192");
}
bool Audio_Track;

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
    Audio_Track = write_audio_track(folder);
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

// ---- Every chip at work ----

// The drive plays track 2 from its start.
void play_audio_track()
{
    Cd_Track = 2;
    Cd_Lba = Get_Track_Start_Lba(2);
    Cd_Seek_Countdown = 0;
    Cd_Flags |= CD_FLAG_READING;
    Sega_Cd_Regs.Cdd_Control &= ~CDD_CONTROL_DATA_TRACK;
    Cdda_Restart = 1;
    Play_Cd_Image_Audio();
}

// Eight channels over a looped 256-byte wave at eight pitches, all panned both ways.
void play_pcm_channels()
{
    for (int i = 0; i < 256; ++i) {
        const int v = static_cast<int>(100 * std::sin(i * 2 * M_PI / 256));
        Pcm_Wave_Ram[i] = static_cast<uint8_t>(v < 0 ? 0x80 | -v : v);
    }
    Pcm_Wave_Ram[256] = 0xFF;
    for (uint32_t n = 0; n < 8; ++n) {
        Write_Pcm_Register(7, 0xC0 | n);
        Write_Pcm_Register(0, 0x80);
        Write_Pcm_Register(1, 0xFF);
        Write_Pcm_Register(2, 0x00);
        Write_Pcm_Register(3, 0x04 + n);
        Write_Pcm_Register(4, 0);
        Write_Pcm_Register(5, 0);
        Write_Pcm_Register(6, 0);
    }
    Write_Pcm_Register(8, 0x00);
    Write_Pcm_Register(7, 0x80);
}

// A 4096-dot map of 32-dot stamps at 0 (rotated and flipped stamps of 4 patterns), a trace table
// for a rotation by about 30 degrees at 1.5 times, an image of 32 x 20 cells at 0x30000.
void prepare_graphics()
{
    for (uint32_t stamp = 1; stamp <= 4; ++stamp)
        for (uint32_t i = 0; i < 512; ++i) Word_Ram[(stamp * 128 + i) ^ 1] = static_cast<uint8_t>(stamp * 0x13 + i);
    for (uint32_t cell = 0; cell < 128 * 128; ++cell) {
        const uint16_t entry = static_cast<uint16_t>((cell * 2654435761u >> 29) << 13 | (1 + cell % 4));
        Word_Ram[(0x0000 + cell * 2) ^ 1] = static_cast<uint8_t>(entry >> 8);
        Word_Ram[(0x0000 + cell * 2 + 1) ^ 1] = static_cast<uint8_t>(entry);
    }
    const double c = std::cos(0.5) * 1.5, s = std::sin(0.5) * 1.5;
    for (uint32_t line = 0; line < 160; ++line) {
        const uint16_t words[4] = {static_cast<uint16_t>((1000 + line * s) * 8),
                                   static_cast<uint16_t>((800 + line * c) * 8),
                                   static_cast<uint16_t>(static_cast<int16_t>(c * 2048)),
                                   static_cast<uint16_t>(static_cast<int16_t>(-s * 2048))};
        for (int w = 0; w < 4; ++w) {
            Word_Ram[(0x38000 + line * 8 + w * 2) ^ 1] = static_cast<uint8_t>(words[w] >> 8);
            Word_Ram[(0x38000 + line * 8 + w * 2 + 1) ^ 1] = static_cast<uint8_t>(words[w]);
        }
    }
}

void draw_graphics()
{
    Cd_Gfx.Stamp_Size = (Cd_Gfx.Stamp_Size & CD_GFX_BUSY) | 0x7;
    Cd_Gfx.Stamp_Map_Base = 0;
    Cd_Gfx.Image_V_Cells = 19;
    Cd_Gfx.Image_Start = 0x30000 / 4;
    Cd_Gfx.Image_Offset = 0;
    Cd_Gfx.Image_H_Dots = 256;
    Cd_Gfx.Image_V_Dots = 160;
    Cd_Gfx.Trace_Base = 0x38000 / 4;
    Start_Cd_Gfx();
}

void Sega_Cd_Frames_Every_Chip(benchmark::State& state)
{
    if (!start_bench_disc()) {
        state.SkipWithError("the BIOS did not boot its disc");
        return;
    }
    if (!Audio_Track || Cd_Track_Files[1].Type != CD_TRACK_MP3) {
        state.SkipWithError("no MP3 track: lame is needed to make it");
        return;
    }
    if (Word_Ram_Mode >= 2) {
        state.SkipWithError("word RAM is in a 1M mode");
        return;
    }
    Sound_Enabled = 1;
    Pcm_Enabled = 1;
    Cd_Audio_Enabled = 1;
    // An output that takes each frame, as a player's does: a frame nobody hears mixes nothing.
    Platform_Audio_Use_Headless(true);
    Close_Sound_Output();
    if (!Open_Sound_Output()) {
        state.SkipWithError("the headless sound output did not open");
        return;
    }
    play_audio_track();
    play_pcm_channels();
    prepare_graphics();
    const uint16_t count = Sega_Cd_Regs.Comm_Status[7];
    int64_t images = 0, sectors = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (!(Cd_Gfx.Stamp_Size & CD_GFX_BUSY)) {
            draw_graphics();
            ++images;
        }
        const int32_t lba = Cd_Lba;
        Run_Sega_Cd_Frame();
        Write_Sound_Segment(nullptr);
        sectors += Cd_Lba - lba;
        // The track's 30 seconds played: from its start again.
        if (Cd_Lba - Get_Track_Start_Lba(2) >= 29 * 75) play_audio_track();
    }
    const std::chrono::duration<double> wall = Clock::now() - start;
    Close_Sound_Output();
    if (!both_busy(count)) state.SkipWithError("the 68000s left their loops");
    if (!Pcm.Enable || !Pcm.Channel[7].Enable) state.SkipWithError("the PCM channels stopped");
    // The chips quiet again for the benchmarks after this one.
    Write_Pcm_Register(7, 0x00);
    Cd_Flags &= ~CD_FLAG_READING;
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    Cd_Gfx.Image_V_Dots = 0;
    state.counters["images_per_frame"] = static_cast<double>(images) / static_cast<double>(state.iterations());
    state.counters["sectors_per_frame"] = static_cast<double>(sectors) / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = static_cast<double>(state.iterations()) / 60.0 / wall.count();
}
BENCHMARK(Sega_Cd_Frames_Every_Chip)->Unit(benchmark::kMicrosecond);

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
