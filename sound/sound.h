// Sound: the YM2612 and the PSG, the per-line sample schedule and the mix buffers, the
// sound output and the dumps.
#pragma once

#include <cstdint>

// ---- Settings and state ----
extern int Sound_Rate;  // 11025, 22050 or 44100 Hz
extern int Sound_Stereo;
extern int Sound_Enabled;
extern int Ym2612_Improvement;
extern int Wav_Dumping;
extern int Gym_Dumping;

// ---- The frame's sound schedule ----
inline constexpr int MIX_BUFFER_SAMPLES = 882;   // the longest frame: 44100 Hz PAL
inline constexpr int LINE_SAMPLE_ENTRIES = 313;  // 312 lines and one past the last
struct LineSamples {
    int first;
    int count;
};
extern int Samples_Per_Frame;
extern LineSamples Line_Sample_Table[LINE_SAMPLE_ENTRIES];
extern int32_t Mix_Buffer_Left[MIX_BUFFER_SAMPLES];
extern int32_t Mix_Buffer_Right[MIX_BUFFER_SAMPLES];
// Each chip's left and right render positions and the samples it owes since its last flush.
extern int32_t* Ym_Buffer_Ptrs[2];
extern int32_t* Psg_Buffer_Ptrs[2];
extern int Ym_Pending_Samples;
extern int Psg_Pending_Samples;

// ---- YM2612 ----
int Ym_Init(int clock_hz, int rate, int improvement);  // 0, or 1 on bad arguments
void Ym_Reset();
void Ym_Write(uint32_t port, uint32_t value);
uint8_t Ym_Read_Status();
// The per-line step (DAC sample and timers) over {left, right} at the line's first sample.
void Ym_Update_Line(int32_t** buffers, int length);
void Ym_Flush();

// ---- PSG ----
void Psg_Setup(int clock_hz, int rate);
void Psg_Write_Port(uint32_t value);
void Psg_Flush();

// ---- Output and dumps ----
// (Re)opens the output for Sound_Rate and the console's region (pal: 50 frames of 312 lines,
// else 60 of 262), computing Samples_Per_Frame and Line_Sample_Table.
int Open_Sound_Output(int pal);
void Close_Sound_Output();
int Start_Sound_Output();
// The looping output buffer: Sound_Segments frame-sized segments; the pacing writes segment
// Write_Segment and watches the play cursor's segment.
extern int Sound_Segments;
extern int Write_Segment;
extern int Play_Segment;
extern int Sound_Initialised;
extern int Sound_Playing;
int Get_Play_Segment();
// With a destination (the WAV dump) converts the mix buffers into it and keeps them; with
// null writes segment Write_Segment of the output and clears them. 1, or 0 on failure.
int Write_Sound_Segment(int16_t* destination);
int Silence_Sound_Buffer();
int Append_Wav_Dump();
void Write_Gym_Command(int command, int byte_1, int byte_2);
// 1 when the dump was closed, 0 when none ran.
int End_Wav_Dump();
int End_Gym_Dump();

// ---- Save states ----
// The YM2612's register image: bank 0 registers 0x00-0xFF, then bank 1.
void Ym_Save_Regs(uint8_t* destination_512_bytes);
void Ym_Restore_Regs(const uint8_t* source_512_bytes);
// The PSG's register image (tone 0, volume 0, ... noise, volume 3) that states store.
extern int Psg_Saved_Regs[8];
void Psg_Save_State();
void Psg_Restore_State();
