// The SN76489 PSG: three square-wave tones and a noise channel, written one byte at a time,
// rendered either as square waves or, improved, as sines of the same pitch and level.
#include "sound/sound.h"

#include <cmath>

int Psg_Enabled = 1;
int Psg_Improvement = 0;

int Psg_Regs[8];
int Psg_Latch_Reg;
int Psg_Latch_Channel;
uint32_t Psg_Counter[4];
int Psg_Step[4];
int Psg_Volume[4];
int Psg_Noise_Feedback;
int Psg_Lfsr;
int Psg_Step_Table[1024];
int Psg_Noise_Step_Table[4];
int Psg_Volume_Table[16];
int Psg_Saved_Regs[8];

namespace {

constexpr int PSG_NOISE_REG = 6;
constexpr int PSG_LFSR_SEED = 0x4000;
constexpr int PSG_WHITE_FEEDBACK = 0x12000;
constexpr int PSG_PERIODIC_FEEDBACK = 0x8000;

int Psg_Sine_Table[16][512];

void update_noise_from_tone_2()
{
    if ((Psg_Regs[PSG_NOISE_REG] & 3) == 3) Psg_Step[3] = Psg_Step[2] / 2;
}

void set_tone_step(int channel)
{
    Psg_Step[channel] = Psg_Step_Table[Psg_Regs[2 * channel] & 0x3FF];
    if (channel == 2) update_noise_from_tone_2();
}

// The noise channel, its samples into the buffers when Output is set; its counter and shift
// register move on alike either way.
template <bool Output> void render_noise(int32_t** buffers, int length)
{
    if (Psg_Volume[3] == 0) {
        Psg_Counter[3] += static_cast<uint32_t>(Psg_Step[3]) * static_cast<uint32_t>(length);
        return;
    }
    const int volume = Psg_Volume[3];
    for (int i = 0; i < length; ++i) {
        Psg_Counter[3] += static_cast<uint32_t>(Psg_Step[3]);
        if constexpr (Output) {
            if (Psg_Lfsr & 1) {
                buffers[0][i] += volume;
                buffers[1][i] += volume;
            }
        }
        if (Psg_Counter[3] & 0x10000) {
            Psg_Counter[3] &= 0xFFFF;
            Psg_Lfsr = (Psg_Lfsr & 1) ? (Psg_Lfsr ^ Psg_Noise_Feedback) >> 1 : Psg_Lfsr >> 1;
        }
    }
}

// The renders' state changes without their samples: each tone's counter where its render
// leaves it (a silent tone and a square add the whole line's steps, a tone too high to be a
// square keeps its counter, an improved tone wraps at its sine's period), and the noise.
void advance_psg(int length)
{
    const uint32_t samples = static_cast<uint32_t>(length);
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t steps = static_cast<uint32_t>(Psg_Step[ch]) * samples;
        if (Psg_Volume[ch] == 0)
            Psg_Counter[ch] += steps;
        else if (Psg_Improvement)
            Psg_Counter[ch] = (Psg_Counter[ch] + steps) & 0x1FFFF;
        else if (static_cast<uint32_t>(Psg_Step[ch]) < 0x10000)
            Psg_Counter[ch] += steps;
    }
    render_noise<false>(nullptr, length);
}

// Only ever within the frame's mix buffers, whatever the schedule says.
int bounded_length(int32_t* const* buffers, int length)
{
    const int room = static_cast<int>(Mix_Buffer_Left + MIX_BUFFER_SAMPLES - buffers[0]);
    return length < room ? length : room;
}

}  // namespace

void Psg_Setup(int clock_hz, int rate)
{
    if (rate <= 0) return;
    const double clock = clock_hz;
    for (int n = 1; n < 1024; ++n) Psg_Step_Table[n] = static_cast<int>(clock / (16.0 * n) / rate * 65536.0);
    Psg_Step_Table[0] = Psg_Step_Table[1];
    for (int i = 0; i < 3; ++i)
        Psg_Noise_Step_Table[i] = static_cast<int>(clock / std::pow(2.0, 9 + i) / rate * 65536.0);
    Psg_Noise_Step_Table[3] = 0;
    for (int v = 0; v < 15; ++v) Psg_Volume_Table[v] = static_cast<int>(6826.333 * std::pow(0.7943282, v));
    Psg_Volume_Table[15] = 0;
    for (int v = 0; v < 16; ++v)
        for (int i = 0; i < 512; ++i)
            Psg_Sine_Table[v][i] = static_cast<int>(Psg_Volume_Table[v] * std::sin(2.0 * M_PI * i / 512.0));

    Psg_Latch_Reg = Psg_Latch_Channel = 0;
    Psg_Lfsr = 0;
    Psg_Noise_Feedback = 0;
    for (int i = 0; i < 4; ++i) Psg_Counter[i] = 0, Psg_Step[i] = 0, Psg_Volume[i] = 0;
    for (int i = 0; i < 8; ++i) Psg_Saved_Regs[i] = (i & 1) ? 15 : 0;
    Psg_Restore_State();
}

void Psg_Write_Port(uint32_t value)
{
    const int v = static_cast<int>(value & 0xFF);
    if (Gym_Dumping) Write_Gym_Command(3, v, 0);
    if (v & 0x80) {
        Psg_Latch_Reg = (v >> 4) & 7;
        Psg_Latch_Channel = Psg_Latch_Reg >> 1;
        int& reg = Psg_Regs[Psg_Latch_Reg];
        reg = (reg & ~0xF) | (v & 0xF);
        Psg_Flush();
        if (Psg_Latch_Reg & 1) {
            Psg_Volume[Psg_Latch_Channel] = Psg_Volume_Table[v & 0xF];
        } else if (Psg_Latch_Reg == PSG_NOISE_REG) {
            Psg_Noise_Step_Table[3] = Psg_Step[2] / 2;
            Psg_Step[3] = Psg_Noise_Step_Table[v & 3];
            Psg_Lfsr = PSG_LFSR_SEED;
            Psg_Noise_Feedback = (v & 4) ? PSG_WHITE_FEEDBACK : PSG_PERIODIC_FEEDBACK;
        } else {
            set_tone_step(Psg_Latch_Channel);
        }
        return;
    }
    // Data bytes only reach the tone registers' upper six bits.
    if ((Psg_Latch_Reg & 1) || Psg_Latch_Reg == PSG_NOISE_REG) return;
    Psg_Flush();
    int& reg = Psg_Regs[Psg_Latch_Reg];
    reg = ((v & 0x3F) << 4) | (reg & 0xF);
    set_tone_step(Psg_Latch_Channel);
}

void Psg_Render(int32_t** buffers, int length)
{
    length = bounded_length(buffers, length);
    if (length <= 0) return;
    for (int ch = 2; ch >= 0; --ch) {
        const int volume = Psg_Volume[ch];
        const uint32_t step = static_cast<uint32_t>(Psg_Step[ch]);
        if (volume == 0) {
            Psg_Counter[ch] += step * static_cast<uint32_t>(length);
        } else if (step >= 0x10000) {
            // Too high to be a square at this rate: a constant level.
            for (int i = 0; i < length; ++i) {
                buffers[0][i] += volume;
                buffers[1][i] += volume;
            }
        } else {
            uint32_t counter = Psg_Counter[ch];
            for (int i = 0; i < length; ++i) {
                counter += step;
                if (counter & 0x10000) {
                    buffers[0][i] += volume;
                    buffers[1][i] += volume;
                }
            }
            Psg_Counter[ch] = counter;
        }
    }
    render_noise<true>(buffers, length);
}

void Psg_Render_Improved(int32_t** buffers, int length)
{
    length = bounded_length(buffers, length);
    if (length <= 0) return;
    for (int ch = 2; ch >= 0; --ch) {
        const uint32_t step = static_cast<uint32_t>(Psg_Step[ch]);
        if (Psg_Volume[ch] == 0) {
            Psg_Counter[ch] += step * static_cast<uint32_t>(length);
            continue;
        }
        const int* sine = Psg_Sine_Table[Psg_Regs[2 * ch + 1] & 0xF];
        uint32_t counter = Psg_Counter[ch];
        for (int i = 0; i < length; ++i) {
            counter = (counter + step) & 0x1FFFF;
            const int s = sine[counter >> 8];
            buffers[0][i] += s;
            buffers[1][i] += s;
        }
        Psg_Counter[ch] = counter;
    }
    render_noise<true>(buffers, length);
}

void Psg_Flush()
{
    if (Psg_Pending_Samples <= 0 || !Psg_Enabled) return;
    const int length = bounded_length(Psg_Buffer_Ptrs, Psg_Pending_Samples);
    if (!Sound_Mixing) {
        if (length > 0) advance_psg(length);
    } else if (Psg_Improvement)
        Psg_Render_Improved(Psg_Buffer_Ptrs, length);
    else
        Psg_Render(Psg_Buffer_Ptrs, length);
    Psg_Buffer_Ptrs[0] += length;
    Psg_Buffer_Ptrs[1] += length;
    Psg_Pending_Samples = 0;
}

void Psg_Save_State()
{
    for (int i = 0; i < 8; ++i) Psg_Saved_Regs[i] = Psg_Regs[i];
}

void Psg_Restore_State()
{
    for (int i = 0; i < 8; ++i) {
        Psg_Write_Port(static_cast<uint32_t>(0x80 | i << 4 | (Psg_Saved_Regs[i] & 0xF)));
        Psg_Write_Port(static_cast<uint32_t>((Psg_Saved_Regs[i] >> 4) & 0x3F));
    }
}
