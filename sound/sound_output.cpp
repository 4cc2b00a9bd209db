// The frame's mix buffers and per-line sample schedule, the conversion of a finished frame to
// 16-bit PCM, and the looping output buffer of frame-sized segments over the platform's sound
// output.
#include "sound/sound.h"

#include "platform/audio.h"
#include "platform/platform.h"

#include <cstring>

namespace {

// Every hook has a callable default, so callers use Sound_Hooks without testing for null pointers.
// The null name from no_game is a result they do test: Begin_Wav_Dump returns 0 on it.
int region_ntsc() { return 0; }
void nothing() {}
const char* no_game() { return nullptr; }
void no_message(const char*, int) {}

}  // namespace

// constinit fills the table before any dynamic initialiser runs, so no start-up code can meet an
// empty hook or have an installed one overwritten.
constinit SoundHooks Sound_Hooks = {region_ntsc, nothing, no_game, nothing, no_message};

int Sound_Rate = 22050;
int Sound_Stereo = 1;
int Sound_Enabled = 0;
// Must stay a power of two: segment numbers are wrapped by masking with Sound_Segments - 1.
int Sound_Segments = 8;
int Write_Segment;
int Play_Segment;
int Sound_Initialised;
int Sound_Playing;
int Bytes_Per_Sample_Frame = 4;

// The NTSC count for the default 22050 Hz. Build_Sound_Schedule keeps the current count when
// Sound_Rate is not one of its three rates.
int Samples_Per_Frame = 368;
LineSamples Line_Sample_Table[LINE_SAMPLE_ENTRIES];
int Sample_Line_Map[MIX_BUFFER_SAMPLES];
int32_t Mix_Buffer_Left[MIX_BUFFER_SAMPLES];
int32_t Mix_Buffer_Right[MIX_BUFFER_SAMPLES];
int32_t* Ym_Buffer_Ptrs[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
int32_t* Psg_Buffer_Ptrs[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
int Ym_Pending_Samples;
int Psg_Pending_Samples;
int Sound_Mixing = 1;

// The WAV dump ends itself when the output's format changes under it.
void End_Wav_Dump_On_Format_Change();

namespace {

int16_t clip_plain(int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); }
int16_t saturate(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// The sum is taken in 64 bits so two large samples cannot overflow, and it is clipped only after
// adding: 40000 and 10000 give 25000.
int16_t mono_plain(int32_t left, int32_t right)
{
    const int64_t s = static_cast<int64_t>(left) + right;
    if (s < -65535) return -32767;
    if (s > 65535) return 32767;
    return static_cast<int16_t>(s >> 1);
}

// Each side is saturated and halved before the addition, so the result always fits 16 bits. 40000
// and 10000 give 16383 + 5000 = 21383, where mono_plain gives 25000.
int16_t mono_mmx(int32_t left, int32_t right)
{
    return static_cast<int16_t>((saturate(left) >> 1) + (saturate(right) >> 1));
}

// One frame of output in bytes, for example 4 * 368 = 1472 for stereo at 22050 Hz NTSC. It follows
// both variables, so they must be set before the output is opened and must not change while it is
// open.
uint32_t segment_bytes() { return static_cast<uint32_t>(Bytes_Per_Sample_Frame * Samples_Per_Frame); }

int16_t Segment_Buffer[2 * MIX_BUFFER_SAMPLES];

// The rate and region the schedule was built for (none yet).
int Schedule_Rate = 0;
// -1 equals neither region value, so the first Update_Sound_Schedule always builds.
int Schedule_Pal = -1;

}  // namespace

void Build_Sound_Schedule()
{
    // Rows are the rates, columns NTSC then PAL: about a 60th or a 50th of a second, in whole
    // samples.
    static const int PER_FRAME[3][2] = {{184, 220}, {368, 441}, {735, 882}};
    const int pal = Sound_Hooks.Region_Pal() ? 1 : 0;
    switch (Sound_Rate) {
        case 11025: Samples_Per_Frame = PER_FRAME[0][pal]; break;
        case 22050: Samples_Per_Frame = PER_FRAME[1][pal]; break;
        case 44100: Samples_Per_Frame = PER_FRAME[2][pal]; break;
        default: break;  // any other rate keeps the previous count
    }
    // Recorded for an unlisted rate too, otherwise Update_Sound_Schedule would rebuild at every
    // frame.
    Schedule_Rate = Sound_Rate;
    Schedule_Pal = pal;
    const int lines = pal ? 312 : 262;
    for (int line = 0; line <= lines; ++line) Line_Sample_Table[line].first = line * Samples_Per_Frame / lines;
    for (int line = 0; line < lines; ++line)
        Line_Sample_Table[line].count = Line_Sample_Table[line + 1].first - Line_Sample_Table[line].first;
    Line_Sample_Table[lines].count = 0;
    for (int i = 0; i < Samples_Per_Frame; ++i) Sample_Line_Map[i] = i * lines / Samples_Per_Frame;
}

void Update_Sound_Schedule()
{
    if (Sound_Rate != Schedule_Rate || (Sound_Hooks.Region_Pal() ? 1 : 0) != Schedule_Pal) Build_Sound_Schedule();
}

void Start_Sound_Frame()
{
    Update_Sound_Schedule();
    // The output and the WAV dump are the only readers of the mix buffers (a GYM dump logs the
    // writes, GYM playback renders its own frames).
    Sound_Mixing = Sound_Initialised || Wav_Dumping;
    // An open output has its buffers cleared by Write_Sound_Segment. A frame mixed only for the
    // WAV dump does not, as that conversion keeps them, and the next frame would be added on top.
    if (Sound_Mixing && !Sound_Initialised) {
        std::memset(Mix_Buffer_Left, 0, sizeof Mix_Buffer_Left);
        std::memset(Mix_Buffer_Right, 0, sizeof Mix_Buffer_Right);
    }
    Psg_Pending_Samples = 0;
    Ym_Pending_Samples = 0;
    // Both chips mix into the same buffers but hold separate positions, because each flushes its
    // own owed samples at its own moments.
    Psg_Buffer_Ptrs[0] = Ym_Buffer_Ptrs[0] = Mix_Buffer_Left;
    Psg_Buffer_Ptrs[1] = Ym_Buffer_Ptrs[1] = Mix_Buffer_Right;
}

// ---- Conversions ----

void Convert_Stereo(const int32_t* left, const int32_t* right, int16_t* destination, int count)
{
    for (int i = 0; i < count; ++i) {
        destination[2 * i] = clip_plain(left[i]);
        destination[2 * i + 1] = clip_plain(right[i]);
    }
}

// The clearing is needed because rendering adds to the mix buffers: samples left behind would
// sound again in the next frame.
void Convert_Stereo_Clear(int32_t* left, int32_t* right, int16_t* destination, int count)
{
    Convert_Stereo(left, right, destination, count);
    std::memset(left, 0, sizeof(int32_t) * static_cast<size_t>(count));
    std::memset(right, 0, sizeof(int32_t) * static_cast<size_t>(count));
}

void Convert_Mono(const int32_t* left, const int32_t* right, int16_t* destination, int count)
{
    for (int i = 0; i < count; ++i) destination[i] = mono_plain(left[i], right[i]);
}

void Convert_Mono_Clear(int32_t* left, int32_t* right, int16_t* destination, int count)
{
    Convert_Mono(left, right, destination, count);
    std::memset(left, 0, sizeof(int32_t) * static_cast<size_t>(count));
    std::memset(right, 0, sizeof(int32_t) * static_cast<size_t>(count));
}

// The packing forms: an odd first sample as the plain form, the rest two at a time with signed
// saturation (so -40000 gives -32768, where the plain form gives -32767).
void Convert_Stereo_Clear_MMX(int32_t* left, int32_t* right, int16_t* destination, int count)
{
    int i = 0;
    // Applies to the 441 and 735 sample frames; the other frame lengths are even and go wholly
    // through the saturating loop.
    if (count & 1) {
        destination[0] = clip_plain(left[0]);
        destination[1] = clip_plain(right[0]);
        i = 1;
    }
    for (; i < count; ++i) {
        destination[2 * i] = saturate(left[i]);
        destination[2 * i + 1] = saturate(right[i]);
    }
    std::memset(left, 0, sizeof(int32_t) * static_cast<size_t>(count));
    std::memset(right, 0, sizeof(int32_t) * static_cast<size_t>(count));
}

void Convert_Mono_Clear_MMX(int32_t* left, int32_t* right, int16_t* destination, int count)
{
    int i = 0;
    if (count & 1) {
        destination[0] = mono_plain(left[0], right[0]);
        i = 1;
    }
    for (; i < count; ++i) destination[i] = mono_mmx(left[i], right[i]);
    std::memset(left, 0, sizeof(int32_t) * static_cast<size_t>(count));
    std::memset(right, 0, sizeof(int32_t) * static_cast<size_t>(count));
}

// ---- The output ----

int Open_Sound_Output()
{
    // An open output is refused, not re-opened, so Restart_Sound_Output and Enable_Sound_Output
    // close it first.
    if (Sound_Initialised) return 0;
    Close_Sound_Output();
    End_Wav_Dump_On_Format_Change();
    Build_Sound_Schedule();
    std::memset(Mix_Buffer_Left, 0, sizeof(int32_t) * static_cast<size_t>(Samples_Per_Frame));
    std::memset(Mix_Buffer_Right, 0, sizeof(int32_t) * static_cast<size_t>(Samples_Per_Frame));
    Write_Segment = Play_Segment = 0;
    // Has to precede the open call, whose buffer size comes from segment_bytes(): 8 segments of
    // 1472 bytes make 11776.
    Bytes_Per_Sample_Frame = Sound_Stereo ? 4 : 2;
    if (!Platform_Audio_Open(Sound_Rate, Sound_Stereo ? 2 : 1, segment_bytes() * static_cast<uint32_t>(Sound_Segments)))
        return 0;
    Sound_Initialised = 1;
    return 1;
}

void Close_Sound_Output()
{
    if (!Sound_Initialised) return;
    Platform_Audio_Close();
    // Without this, Start_Sound_Output would return early after a re-open and never start the new
    // device.
    Sound_Playing = 0;
    Sound_Initialised = 0;
}

int Start_Sound_Output()
{
    if (Sound_Playing) return 1;
    if (!Sound_Initialised || !Platform_Audio_Start()) return 0;
    Silence_Sound_Buffer();
    Sound_Playing = 1;
    return 1;
}

int Silence_Sound_Buffer()
{
    if (!Sound_Initialised) return 0;
    Platform_Audio_Fill_Silence();
    return 1;
}

int Get_Play_Segment()
{
    // Without an output nothing plays: the cursor is always one segment on, so no one waits.
    if (!Sound_Initialised) return (Write_Segment + 1) & (Sound_Segments - 1);
    // Turns a byte position into a segment number: byte 3000 with 1472-byte segments is in segment
    // 2.
    return static_cast<int>(Platform_Audio_Play_Position() / segment_bytes());
}

int Write_Sound_Segment(int16_t* destination)
{
    // Works with no output open. When a frame goes to both the dump and the output, this call must
    // come first, since the other path clears the mix buffers.
    if (destination) {
        if (Sound_Stereo)
            Convert_Stereo(Mix_Buffer_Left, Mix_Buffer_Right, destination, Samples_Per_Frame);
        else
            Convert_Mono(Mix_Buffer_Left, Mix_Buffer_Right, destination, Samples_Per_Frame);
        return 1;
    }
    if (!Sound_Initialised) return 0;
    // The MMX forms clip slightly differently from the plain ones used for the dump, so loud
    // samples may differ between the two.
    if (Sound_Stereo)
        (Has_Mmx ? Convert_Stereo_Clear_MMX : Convert_Stereo_Clear)(Mix_Buffer_Left, Mix_Buffer_Right, Segment_Buffer,
                                                                    Samples_Per_Frame);
    else
        (Has_Mmx ? Convert_Mono_Clear_MMX : Convert_Mono_Clear)(Mix_Buffer_Left, Mix_Buffer_Right, Segment_Buffer,
                                                                Samples_Per_Frame);
    // The mask wraps the index around the loop: with 8 segments, 9 writes to segment 1.
    const uint32_t offset = static_cast<uint32_t>((Write_Segment & (Sound_Segments - 1))) * segment_bytes();
    Platform_Audio_Write(offset, Segment_Buffer, segment_bytes());
    return 1;
}

// ---- The sound side of the front end's commands ----

namespace {

void all_output_flags(int on) { Ym2612_Enabled = Psg_Enabled = Dac_Enabled = Romeo_Enabled = on; }

}  // namespace

int Restart_Sound_Output()
{
    // The chips follow the rate with sound off too: their timers step by the rate's samples.
    uint8_t registers[512];
    // Both register images must be taken before the chips are set up again: Ym_Init ends in
    // Ym_Reset, which wipes the register cache.
    Psg_Save_State();
    Ym_Save_Regs(registers);
    const bool pal = Sound_Hooks.Region_Pal() != 0;
    Ym_Init(pal ? YM2612_CLOCK_PAL : YM2612_CLOCK_NTSC, Sound_Rate, Ym2612_Improvement);
    Psg_Setup(pal ? PSG_CLOCK_PAL : PSG_CLOCK_NTSC, Sound_Rate);
    // Replays the saved image through Ym_Write, so it needs the new chip in place.
    Ym_Restore_Regs(registers);
    Psg_Restore_State();
    if (!Sound_Enabled) return 1;
    Close_Sound_Output();
    // Cleared until the output really runs, so either failure below leaves the sound marked off.
    Sound_Enabled = 0;
    if (!Open_Sound_Output()) return 0;
    if (!Start_Sound_Output()) {
        Close_Sound_Output();
        return 0;
    }
    Sound_Enabled = 1;
    return 1;
}

int Enable_Sound_Output()
{
    Close_Sound_Output();
    if (!Open_Sound_Output() || !Start_Sound_Output()) {
        Close_Sound_Output();
        Sound_Enabled = 0;
        all_output_flags(0);
        return 0;
    }
    Sound_Enabled = 1;
    all_output_flags(1);
    return 1;
}

void Disable_Sound_Output()
{
    // The test avoids End_Wav_Dump's "Already stopped" message when no dump runs.
    if (Wav_Dumping) End_Wav_Dump();
    Close_Sound_Output();
    Sound_Enabled = 0;
    all_output_flags(0);
}
