// Sound: the YM2612 and the PSG, the per-line sample schedule and the mix buffers, the
// sound output, the WAV and GYM dumps, GYM playback and the ROMEO card output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---- What sound asks of the console and the front end ----
// The console installs these at application start (Connect_Sound, core/core.h); until then the
// region reads NTSC, no game is loaded, the current directory stays and messages go nowhere.
struct SoundHooks {
    // The running console's region (1 PAL), and GYM playback's return of it to NTSC.
    int (*Region_Pal)();
    void (*Set_Region_Ntsc)();
    // The loaded game's name, which the dump files are named after; null with no game loaded.
    const char* (*Game_Name)();
    // Relative dump paths resolve in the program directory.
    void (*Enter_Program_Dir)();
    void (*Show_Screen_Message)(const char* text, int duration_ms);
};
extern SoundHooks Sound_Hooks;

// The YM2612 and PSG clocks of each region, in Hz.
inline constexpr int YM2612_CLOCK_NTSC = 7670453;
inline constexpr int YM2612_CLOCK_PAL = 7600489;
inline constexpr int PSG_CLOCK_NTSC = 3579545;
inline constexpr int PSG_CLOCK_PAL = 3546894;

// ---- Settings and state ----
extern int Sound_Rate;  // 11025, 22050 or 44100 Hz
extern int Sound_Stereo;
extern int Sound_Enabled;
extern int Ym2612_Improvement;
extern int Wav_Dumping;
extern int Gym_Dumping;
// The output flag of each source and the chips' options (settings keys "YM2612 State",
// "PSG State", "DAC State", "ROMEO State", "YM2612 PCM Interpolation", "YM2612 DAC 8bits
// Output", "PSG Improvement", "DAC Improvement").
extern int Ym2612_Enabled;
extern int Psg_Enabled;
extern int Dac_Enabled;
extern int Romeo_Enabled;
extern int Dac_Interpolation;
extern int Ym2612_8bit_Output;
extern int Psg_Improvement;
extern int Dac_Improvement;
// The dump directories ("Dump path", "Dump GYM path"), each ending with a separator or empty.
inline constexpr size_t SOUND_PATH_SIZE = 1024;
extern char Wav_Path[SOUND_PATH_SIZE];
extern char Gym_Path[SOUND_PATH_SIZE];

// ---- The frame's sound schedule ----
inline constexpr int MIX_BUFFER_SAMPLES = 882;   // the longest frame: 44100 Hz PAL
inline constexpr int LINE_SAMPLE_ENTRIES = 313;  // 312 lines and one past the last
struct LineSamples {
    int first;
    int count;
};
extern int Samples_Per_Frame;
extern LineSamples Line_Sample_Table[LINE_SAMPLE_ENTRIES];
// For each sample of the frame, the scan line it belongs to.
extern int Sample_Line_Map[MIX_BUFFER_SAMPLES];
extern int32_t Mix_Buffer_Left[MIX_BUFFER_SAMPLES];
extern int32_t Mix_Buffer_Right[MIX_BUFFER_SAMPLES];
// Each chip's left and right render positions and the samples it owes since its last flush.
extern int32_t* Ym_Buffer_Ptrs[2];
extern int32_t* Psg_Buffer_Ptrs[2];
extern int Ym_Pending_Samples;
extern int Psg_Pending_Samples;
// Samples_Per_Frame, Line_Sample_Table and Sample_Line_Map for Sound_Rate and the region.
// The schedule paces the timers and the frame whether or not an output is open: it follows
// every change of rate or region (the chip's re-creation and each frame's start update it).
void Build_Sound_Schedule();
// Builds it when Sound_Rate or the region changed since it was last built.
void Update_Sound_Schedule();
// Frame start: decides Sound_Mixing; both chips' positions at the start of the mix buffers,
// nothing owed. A frame that mixes with no output open (nothing consumed the last one) starts
// from cleared mix buffers.
void Start_Sound_Frame();
// 1 when this frame's samples are consumed (an output is open or a WAV dump records), decided
// once at the frame's start. At 0 the chips go through the frame without producing samples:
// the timers, the DAC's last sample, the FM envelopes, phases and LFO, the PSG's counters and
// noise register move on exactly as when mixing; the mix buffers stay untouched, and the FM
// operators' last outputs are cleared (as a key-on clears them) rather than computed.
extern int Sound_Mixing;

// ---- YM2612 ----
// 0, or 1 (nothing changed) when the clock or the rate is 0.
int Ym_Init(int clock_hz, int rate, int improvement);
void Ym_End();
void Ym_Reset();
enum : int { YM_WRITTEN = 0, YM_IGNORED = 1, YM_UNCHANGED = 2 };
int Ym_Write(uint32_t port, uint32_t value);
uint8_t Ym_Read_Status();
// The per-line step (DAC sample and timers) over {left, right} at the line's first sample.
void Ym_Update_Line(int32_t** buffers, int length);
// The same step with Sound_Mixing 0: the timers and the DAC's state, no samples.
void Ym_Pass_Line(int length);
void Ym_Flush();
void Ym_Render(int32_t** buffers, int length);

// The glue's timers, status, latches and DAC, as the console sees them.
struct YmTimerState {
    int Ym_Timer_Step;  // FM clock periods per output sample x 4096
    int Ym_Status;      // bit 0 timer A overflowed, bit 1 timer B
    int Ym_Latch[2];
    int Ym_Timer_A_Value;
    int Ym_Timer_A_Period;
    int Ym_Timer_A_Count;
    int Ym_Timer_B_Value;
    int Ym_Timer_B_Period;
    int Ym_Timer_B_Count;
    int Ym_Mode;
    int Ym_Dac_On;
    int Ym_Dac_Sample;
};
extern YmTimerState Ym_Timer_State;
extern int Ym_Regs[2][256];  // the last value written, -1 never written
extern uint8_t Ym_Dac_Pan;
extern int Ym_Dac_Prev;
int Ym_Write_Timer_Reg(int reg, int value);

// ---- PSG ----
void Psg_Setup(int clock_hz, int rate);
void Psg_Write_Port(uint32_t value);
void Psg_Flush();
void Psg_Render(int32_t** buffers, int length);
void Psg_Render_Improved(int32_t** buffers, int length);
extern int Psg_Regs[8];
extern int Psg_Latch_Reg;
extern int Psg_Latch_Channel;
extern uint32_t Psg_Counter[4];
extern int Psg_Step[4];
extern int Psg_Volume[4];
extern int Psg_Noise_Feedback;
extern int Psg_Lfsr;
extern int Psg_Step_Table[1024];
extern int Psg_Noise_Step_Table[4];
extern int Psg_Volume_Table[16];

// ---- Output ----
// Opens the looping output buffer for Sound_Rate, Sound_Stereo and the region; 0 when it is
// open already or cannot be opened.
int Open_Sound_Output();
void Close_Sound_Output();
// Starts the buffer playing; 0 when the device refused (callers must not wait on it then).
int Start_Sound_Output();
// The looping output buffer: Sound_Segments frame-sized segments; the pacing writes segment
// Write_Segment and watches the play cursor's segment.
extern int Sound_Segments;
extern int Write_Segment;
extern int Play_Segment;
extern int Sound_Initialised;
extern int Sound_Playing;
extern int Bytes_Per_Sample_Frame;
// The play cursor's segment. It always moves on: a device that stalls or is missing is
// replaced by the clock, so a wait on it is bounded.
int Get_Play_Segment();
// With a destination (the WAV dump) converts the mix buffers into it and keeps them; with
// null writes segment Write_Segment of the output and clears them. 1, or 0 on failure.
int Write_Sound_Segment(int16_t* destination);
int Silence_Sound_Buffer();
// The conversions of one frame to 16-bit PCM, each over count samples.
void Convert_Stereo(const int32_t* left, const int32_t* right, int16_t* destination, int count);
void Convert_Stereo_Clear(int32_t* left, int32_t* right, int16_t* destination, int count);
void Convert_Mono(const int32_t* left, const int32_t* right, int16_t* destination, int count);
void Convert_Mono_Clear(int32_t* left, int32_t* right, int16_t* destination, int count);
void Convert_Stereo_Clear_MMX(int32_t* left, int32_t* right, int16_t* destination, int count);
void Convert_Mono_Clear_MMX(int32_t* left, int32_t* right, int16_t* destination, int count);
// The sound side of the front end's commands. Restart: the chips re-created for the current
// rate, stereo and region with their registers kept (with sound off too), the output re-opened
// and started; 0 with Sound_Enabled 0 when the output cannot be opened or started. Enable /
// disable: the sound on or off with every output flag; enabling returns 0 (all off) when the
// output fails.
int Restart_Sound_Output();
int Enable_Sound_Output();
void Disable_Sound_Output();

// ---- WAV dump ----
int Begin_Wav_Dump();
// Starts a dump into the named file (created new); the dump command names it itself.
int Begin_Wav_Dump_To(const std::string& path);
int Append_Wav_Dump();
// 1 when the dump was closed, 0 when none ran or the file could not be finished.
int End_Wav_Dump();

// ---- GYM dump and playback ----
int Write_Gym_Command(int command, int byte_1, int byte_2);
int Begin_Gym_Dump();
// Starts a dump into the named file (the headless tool names it itself); 0 when it cannot be
// written or a dump or playback runs.
int Begin_Gym_Dump_To(const std::string& path);
int End_Gym_Dump();
extern int Gym_Playing;
// The play command once its file is chosen (the front end's open dialog gives the path).
int Start_Gym_Play_File(const std::string& path);
int Stop_Gym_Play();
int Update_Gym_Play();
int Play_Gym_Frame();

// ---- Save states ----
// The YM2612's register image: bank 0 registers 0x00-0xFF, then bank 1.
void Ym_Save_Regs(uint8_t* destination_512_bytes);
void Ym_Restore_Regs(const uint8_t* source_512_bytes);
// The PSG's register image (tone 0, volume 0, ... noise, volume 3) that states store.
extern int Psg_Saved_Regs[8];
void Psg_Save_State();
void Psg_Restore_State();

// ---- ROMEO card ----
extern uint8_t Romeo_Present;
int Load_Romeo_Driver();  // 0 loaded, 1 not
void Unload_Romeo_Driver();
int Detect_Romeo();  // 0 found, 1 not
void Reset_Romeo_Opn();
void Reset_Romeo_Opm();
void Set_Romeo_Clock(int clock);
void Queue_Romeo_Write_Port0(int reg, int value);
void Queue_Romeo_Write_Port1(int reg, int value);
void Flush_Romeo_Queue(uint32_t delay_ms);
