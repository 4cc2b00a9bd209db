/*
 * Brings the emulated sound hardware to a known state for each test, plays notes by register
 * writes and hands back the rendered samples for measuring. Setup ends by initialising the chips,
 * and a test may call the same initialiser again for another rate or clock. Register writes change
 * global chip state, which the renderers then advance, so the order of writes and renders matters.
 * Rendering goes through the shared mix buffers and is copied out, either in plain chunks or line
 * by line as a frame would run.
 */
#include "tests/sound/sound_fixture.h"

#include "core/core.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/audio.h"
#include "sound/romeo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

void SoundTest::SetUp()
{
    Connect_Sound();
    Install_Host_Hooks();
    Install_Media_Hooks();
    Platform_Audio_Use_Headless(true);
    Platform_Audio_Headless_Clock(HEADLESS_MANUAL);
    Platform_Audio_Headless_Refuse(false, false);
    Close_Sound_Output();
    Romeo_Present = 0;
    Romeo_Enabled = 1;
    Ym2612_Enabled = Psg_Enabled = Dac_Enabled = 1;
    Dac_Interpolation = 1;
    Ym2612_8bit_Output = 0;
    Psg_Improvement = 0;
    Sound_Stereo = 1;
    Sound_Rate = 44100;
    Region_Pal = 0;
    Message_Text[0] = 0;
    Init_Chips(44100);
}

void SoundTest::TearDown()
{
    // Dumps and playback are ended here because a test that fails half way never reaches its own
    // cleanup, and these globals outlive the fixture.
    if (Wav_Dumping) End_Wav_Dump();
    if (Gym_Dumping) End_Gym_Dump();
    if (Gym_Playing) Stop_Gym_Play();
    Close_Sound_Output();
    Platform_Audio_Headless_Clock(HEADLESS_REAL_TIME);
    Set_Romeo_Bus(nullptr);
    Unload_Romeo_Driver();
    Romeo_Present = 0;
}

void Init_Chips(int rate, bool pal, int improvement)
{
    // The schedule builder takes no arguments, so rate and region must be in their globals before
    // it runs.
    Sound_Rate = rate;
    Region_Pal = pal ? 1 : 0;
    Build_Sound_Schedule();
    Start_Sound_Frame();
    // A failed ASSERT returns from this helper only: the PSG setup below is skipped, yet the
    // calling test carries on.
    ASSERT_EQ(Ym_Init(pal ? YM2612_CLOCK_PAL : YM2612_CLOCK_NTSC, rate, improvement), 0);
    Psg_Setup(pal ? PSG_CLOCK_PAL : PSG_CLOCK_NTSC, rate);
    Start_Sound_Frame();
    Sound_Mixing = 1;  // the tests read what the chips render
}

int Write_Ym(int bank, int reg, int value)
{
    // Each bank has an address port and a data port, 0 and 1 or 2 and 3. The address must go
    // first, as it selects the register the data lands in.
    Ym_Write(bank ? 2 : 0, static_cast<uint32_t>(reg));
    return Ym_Write(bank ? 3 : 1, static_cast<uint32_t>(value));
}

void Key_Sine_Note(int channel, int block, int fnum, int pan_bits)
{
    // Channels run from 0 to 5; channel 4, for example, becomes bank 1, lane 1.
    const int bank = channel >= 3 ? 1 : 0, lane = channel % 3;
    Write_Ym(0, 0x22, 0);
    for (int offset : {0x0, 0x4, 0x8, 0xC}) {
        Write_Ym(bank, 0x30 + offset + lane, 0x01);                      // MUL 1
        Write_Ym(bank, 0x40 + offset + lane, offset == 0xC ? 0 : 0x7F);  // only S4 heard
        Write_Ym(bank, 0x50 + offset + lane, 0x1F);                      // AR 31
        Write_Ym(bank, 0x60 + offset + lane, 0);
        Write_Ym(bank, 0x70 + offset + lane, 0);
        Write_Ym(bank, 0x80 + offset + lane, 0x0F);  // SL 0, RR 15
    }
    // Algorithm 7 makes every slot a carrier, so with the other three attenuated S4 sounds alone
    // as an unmodulated sine.
    Write_Ym(bank, 0xB0 + lane, 0x07);
    Write_Ym(bank, 0xB4 + lane, pan_bits);
    // The high byte goes first because the chip holds it until the low byte arrives. Block 4 with
    // F-number 1083 (0x43B) gives 0x24, then 0x3B.
    Write_Ym(bank, 0xA4 + lane, block << 3 | fnum >> 8);
    Write_Ym(bank, 0xA0 + lane, fnum & 0xFF);
    // Key on comes last, once the note is fully set up, and goes through bank 0 for all six
    // channels. Channel 4 gives 0xF5: four slots on, bank bit, lane 1.
    Write_Ym(0, 0x28, 0xF0 | (bank << 2) | lane);
}

namespace {

template <class RenderFn> Rendered render_in_frames(int samples, RenderFn render)
{
    Rendered out;
    out.left.reserve(static_cast<size_t>(samples));
    out.right.reserve(static_cast<size_t>(samples));
    int32_t left[MIX_BUFFER_SAMPLES], right[MIX_BUFFER_SAMPLES];
    while (samples > 0) {
        const int n = samples < MIX_BUFFER_SAMPLES ? samples : MIX_BUFFER_SAMPLES;
        std::fill(left, left + n, 0);
        std::fill(right, right + n, 0);
        // The renderers stay inside the mix buffers: render there and copy out.
        int32_t* buffers[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
        // Cleared for each chunk so no earlier samples end up in the copy; the chips themselves
        // are not reset, so a long note runs on across chunks.
        std::fill(Mix_Buffer_Left, Mix_Buffer_Left + n, 0);
        std::fill(Mix_Buffer_Right, Mix_Buffer_Right + n, 0);
        render(buffers, n);
        out.left.insert(out.left.end(), Mix_Buffer_Left, Mix_Buffer_Left + n);
        out.right.insert(out.right.end(), Mix_Buffer_Right, Mix_Buffer_Right + n);
        samples -= n;
    }
    return out;
}

}  // namespace

Rendered Render_Ym(int samples)
{
    return render_in_frames(samples, [](int32_t** b, int n) { Ym_Render(b, n); });
}

Rendered Run_Sound_Lines(int frames, bool heard)
{
    Rendered out;
    for (int f = 0; f < frames; ++f) {
        Start_Sound_Frame();
        Sound_Mixing = heard;
        std::fill(Mix_Buffer_Left, Mix_Buffer_Left + MIX_BUFFER_SAMPLES, 0);
        std::fill(Mix_Buffer_Right, Mix_Buffer_Right + MIX_BUFFER_SAMPLES, 0);
        const int lines = Region_Pal ? 312 : 262;
        for (int line = 0; line < lines; ++line) {
            const LineSamples& slice = Line_Sample_Table[line];
            int32_t* buffers[2] = {Mix_Buffer_Left + slice.first, Mix_Buffer_Right + slice.first};
            // An unheard line still moves the FM chip on by the same number of samples, but yields
            // no output.
            if (heard)
                Ym_Update_Line(buffers, slice.count);
            else
                Ym_Pass_Line(slice.count);
            Ym_Pending_Samples += slice.count;
            Psg_Pending_Samples += slice.count;
        }
        Psg_Flush();
        Ym_Flush();
        Sound_Mixing = 1;  // the tests' own renders between frames are read
        if (!heard) continue;
        out.left.insert(out.left.end(), Mix_Buffer_Left, Mix_Buffer_Left + Samples_Per_Frame);
        out.right.insert(out.right.end(), Mix_Buffer_Right, Mix_Buffer_Right + Samples_Per_Frame);
    }
    return out;
}

Rendered Render_Psg(int samples, bool improved)
{
    return render_in_frames(samples, [improved](int32_t** b, int n) {
        if (improved)
            Psg_Render_Improved(b, n);
        else
            Psg_Render(b, n);
    });
}

double Rms(const std::vector<int32_t>& samples, size_t first, size_t count)
{
    if (first >= samples.size()) return 0;
    // Comparing against the remaining length avoids first + count, which would wrap for a very
    // large count.
    const size_t end = count > samples.size() - first ? samples.size() : first + count;
    double sum = 0;
    // Widened before multiplying, since a sample of 50000 squared already exceeds 32 bits signed.
    for (size_t i = first; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return end > first ? std::sqrt(sum / static_cast<double>(end - first)) : 0;
}

std::string Scratch_Directory(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() /
        ("vesk_sound_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The trailing slash lets callers append a bare file name.
    return dir.string() + "/";
}

std::vector<uint8_t> Read_File_Bytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Last_Screen_Message() { return Message_Text; }
