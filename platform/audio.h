// The sound output service: a looping buffer of 16-bit PCM that the emulation writes in
// segments while the device plays it round and round, and the device's play position in it.
// Two backends: SDL2 audio, and a headless sink that tests select, whose play position a
// clock moves (real time by default, a test's own steps when asked) and which keeps what it
// played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opens the output for that rate and channel count (1 or 2) with a ring of ring_bytes, filled
// with silence, not yet playing. False, with Platform_Audio_Error saying why, when no device
// can be opened.
bool Platform_Audio_Open(int rate, int channels, uint32_t ring_bytes);
void Platform_Audio_Close();
bool Platform_Audio_Is_Open();
// Starts or pauses playing from the current play position.
bool Platform_Audio_Start();
void Platform_Audio_Stop();
// The byte offset in the ring that the device plays next. It always moves on while the output
// is open: when the device has not taken anything for a while (stalled, paused or gone) the
// position follows the clock at the output's rate, so no wait on it can last.
uint32_t Platform_Audio_Play_Position();
// Copies bytes into the ring at offset (wrapping at its end).
void Platform_Audio_Write(uint32_t offset, const void* bytes, uint32_t count);
void Platform_Audio_Fill_Silence();
std::string Platform_Audio_Error();
// The ring's bytes as they stand (tests compare what was played with what the ring held).
std::vector<uint8_t> Platform_Audio_Ring_Copy();

// ---- The headless sink ----
void Platform_Audio_Use_Headless(bool headless);
// Real time: the sink plays at the output's rate by the tick count. Manual: the play position
// moves only by Platform_Audio_Headless_Advance. Stalled: it never plays, as a device whose
// callback stopped, and the play position follows the clock after a while.
enum HeadlessAudioClock { HEADLESS_REAL_TIME, HEADLESS_MANUAL, HEADLESS_STALLED };
void Platform_Audio_Headless_Clock(HeadlessAudioClock clock);
void Platform_Audio_Headless_Advance(uint32_t sample_frames);
// Everything the sink has played since it was opened (up to 64 MB) and the reset of it.
std::vector<uint8_t> Platform_Audio_Headless_Played();
// Makes the next opens or starts fail, as a missing or refusing device does.
void Platform_Audio_Headless_Refuse(bool refuse_open, bool refuse_start);
