// CD audio: one sector of an audio track a drive tick (75 a second) at the source's rate,
// resampled to the output rate into a pair of rings, and a frame of ring samples added to the
// mix at every frame's end. The consumer keeps between 500 and 3500 samples behind the
// producer by jumping 2000, so neither side waits for the other.
#include "segacd/segacd.h"

#include "sound/sound.h"

#include <cstring>

int Cdda_Restart;
int32_t Cdda_Ring_Left[CDDA_RING_SIZE];
int32_t Cdda_Ring_Right[CDDA_RING_SIZE];
int Cdda_Write_Index = CDDA_WRITE_AHEAD;
int Cdda_Read_Index;

namespace {

constexpr int DRIFT_LOW = 500;
constexpr int DRIFT_HIGH = 3500;
constexpr int DRIFT_JUMP = 2000;

int ring_index(int index) { return index & (CDDA_RING_SIZE - 1); }

}  // namespace

void Clear_Cdda_Rings()
{
    std::memset(Cdda_Ring_Left, 0, sizeof Cdda_Ring_Left);
    std::memset(Cdda_Ring_Right, 0, sizeof Cdda_Ring_Right);
    Cdda_Write_Index = ring_index(Cdda_Read_Index + CDDA_WRITE_AHEAD);
}

void Write_Cdda_Sector(const int16_t* samples, int rate, int channels, int)
{
    if (rate <= 0 || Sound_Rate <= 0) return;
    if (Cdda_Restart) {
        Cdda_Restart = 0;
        Clear_Cdda_Rings();
    }
    const uint32_t out = static_cast<uint32_t>(Sound_Rate / 75);
    const uint32_t in = static_cast<uint32_t>(rate / 75);
    if (out == 0 || in == 0) return;
    const uint32_t step = (in << 16) / out;
    uint32_t position = 0;
    for (uint32_t k = 0; k < out; ++k, position += step) {
        uint32_t s = position >> 16;
        if (s >= in) s = in - 1;
        int32_t left, right;
        if (channels == 2) {
            left = samples[2 * s];
            right = samples[2 * s + 1];
        } else {
            left = right = samples[s];
        }
        Cdda_Ring_Left[Cdda_Write_Index] = left;
        Cdda_Ring_Right[Cdda_Write_Index] = right;
        Cdda_Write_Index = ring_index(Cdda_Write_Index + 1);
    }
}

void Write_Cdda_Silence()
{
    // A pending restart stays pending: nothing is mixed until a sector with audio comes.
    if (Cdda_Restart || Sound_Rate <= 0) return;
    for (int k = 0, out = Sound_Rate / 75; k < out; ++k) {
        Cdda_Ring_Left[Cdda_Write_Index] = 0;
        Cdda_Ring_Right[Cdda_Write_Index] = 0;
        Cdda_Write_Index = ring_index(Cdda_Write_Index + 1);
    }
}

namespace {

// Mix_Cdda's position: 0 when nothing is read this frame, else the read index kept between
// the drift bounds.
bool cdda_reads()
{
    if ((Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_DATA_TRACK) || !(Cd_Flags & CD_FLAG_READING) || Cdda_Restart)
        return false;
    const int distance = ring_index(Cdda_Write_Index - Cdda_Read_Index);
    if (distance < DRIFT_LOW)
        Cdda_Read_Index = ring_index(Cdda_Read_Index - DRIFT_JUMP);
    else if (distance > DRIFT_HIGH)
        Cdda_Read_Index = ring_index(Cdda_Read_Index + DRIFT_JUMP);
    return true;
}

}  // namespace

void Mix_Cdda(int32_t** buffers, int samples)
{
    if (!cdda_reads()) return;
    if (Cd_Audio_Enabled) {
        for (int i = 0; i < samples; ++i) {
            const int at = ring_index(Cdda_Read_Index + i);
            buffers[0][i] += Cdda_Ring_Left[at];
            buffers[1][i] += Cdda_Ring_Right[at];
        }
    }
    Cdda_Read_Index = ring_index(Cdda_Read_Index + samples);
}

void Pass_Cdda(int samples)
{
    if (cdda_reads()) Cdda_Read_Index = ring_index(Cdda_Read_Index + samples);
}
