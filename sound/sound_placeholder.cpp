// Stands in for the sound chips and the sound output until they are built: the chips make no
// sound and read a zero status, the output opens nothing, but the frame's sample schedule is
// computed as the real output will compute it, so the frame functions see real line counts.
#include "sound/sound.h"

int Sound_Rate = 22050;
int Sound_Stereo = 1;
int Sound_Enabled = 0;
int Ym2612_Improvement = 0;
int Wav_Dumping = 0;
int Gym_Dumping = 0;

int Samples_Per_Frame;
LineSamples Line_Sample_Table[LINE_SAMPLE_ENTRIES];
int32_t Mix_Buffer_Left[MIX_BUFFER_SAMPLES];
int32_t Mix_Buffer_Right[MIX_BUFFER_SAMPLES];
int32_t* Ym_Buffer_Ptrs[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
int32_t* Psg_Buffer_Ptrs[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
int Ym_Pending_Samples;
int Psg_Pending_Samples;

int Ym_Init(int clock_hz, int rate, int) { return clock_hz <= 0 || rate <= 0 ? 1 : 0; }
void Ym_Reset() {}
void Ym_Write(uint32_t, uint32_t) {}
uint8_t Ym_Read_Status() { return 0; }
void Ym_Update_Line(int32_t**, int) {}
void Ym_Flush()
{
    Ym_Buffer_Ptrs[0] += Ym_Pending_Samples;
    Ym_Buffer_Ptrs[1] += Ym_Pending_Samples;
    Ym_Pending_Samples = 0;
}

void Psg_Setup(int, int) {}
void Psg_Write_Port(uint32_t) {}
void Psg_Flush()
{
    Psg_Buffer_Ptrs[0] += Psg_Pending_Samples;
    Psg_Buffer_Ptrs[1] += Psg_Pending_Samples;
    Psg_Pending_Samples = 0;
}

int Open_Sound_Output(int pal)
{
    const int lines = pal ? 312 : 262;
    int rate = Sound_Rate;
    if (rate != 11025 && rate != 44100) rate = 22050;
    Samples_Per_Frame = pal ? rate / 50 : (rate == 11025 ? 184 : rate == 22050 ? 368 : 735);
    for (int line = 0; line <= lines; ++line) Line_Sample_Table[line].first = line * Samples_Per_Frame / lines;
    for (int line = 0; line < lines; ++line)
        Line_Sample_Table[line].count = Line_Sample_Table[line + 1].first - Line_Sample_Table[line].first;
    Line_Sample_Table[lines].count = 0;
    return 1;
}
void Close_Sound_Output() {}
int Start_Sound_Output() { return 1; }
int Sound_Segments = 8;
int Write_Segment;
int Play_Segment;
int Sound_Initialised;
int Sound_Playing;
int Get_Play_Segment() { return Write_Segment; }
int Write_Sound_Segment(int16_t*) { return 1; }
int Silence_Sound_Buffer() { return Sound_Initialised; }
int Append_Wav_Dump() { return 1; }
void Write_Gym_Command(int, int, int) {}
int End_Wav_Dump() { return 0; }
int End_Gym_Dump() { return 0; }

// The register images are kept, so that a state saved and loaded gives its values back.
namespace {
uint8_t Ym_Register_Image[512];
int Psg_Register_Image[8];
}  // namespace
void Ym_Save_Regs(uint8_t* destination_512_bytes)
{
    for (int i = 0; i < 512; ++i) destination_512_bytes[i] = Ym_Register_Image[i];
}
void Ym_Restore_Regs(const uint8_t* source_512_bytes)
{
    for (int i = 0; i < 512; ++i) Ym_Register_Image[i] = source_512_bytes[i];
}
int Psg_Saved_Regs[8];
void Psg_Save_State()
{
    for (int i = 0; i < 8; ++i) Psg_Saved_Regs[i] = Psg_Register_Image[i];
}
void Psg_Restore_State()
{
    for (int i = 0; i < 8; ++i) Psg_Register_Image[i] = Psg_Saved_Regs[i];
}
