// The PCM chip (an RF5C164): eight channels of sign-magnitude 8-bit samples from its 64 KB wave
// RAM, each with a start, a loop address, a 16.11 pitch step, an envelope and a pan; the byte
// 0xFF marks a loop and is never played. The sub CPU writes its registers and its wave RAM
// window (sub_map.cpp); the CD controller's transfers also reach wave RAM.
#include "segacd/segacd.h"

#include "sound/sound.h"

#include <cstring>

PcmState Pcm;
uint8_t Pcm_Wave_Ram[0x10000];

namespace {

constexpr uint8_t LOOP_MARKER = 0xFF;
constexpr uint32_t PLAY_ADDRESS_MASK = 0x7FFFFFF;  // 16 bits of address, 11 of fraction
constexpr uint32_t FRACTION_BITS = 11;

// The output rate the channels' steps were computed for: a change of the output's rate
// recomputes them before the next line is mixed.
int Steps_Rate;

void update_multipliers(PcmChannel& c)
{
    c.Mul_L = (c.Env * (c.Pan & 0xF)) >> 5;
    c.Mul_R = (c.Env * (c.Pan >> 4)) >> 5;
}

void update_step(PcmChannel& c) { c.Step = static_cast<uint32_t>(static_cast<float>(c.Step_B) * Pcm.Rate); }

uint8_t wave(uint32_t index) { return Pcm_Wave_Ram[index & 0xFFFF]; }

// A channel's line: its samples into {left, right} when Output is set; its address and data
// move on alike either way.
template <bool Output> void mix_channel(PcmChannel& c, int32_t* left, int32_t* right, int samples)
{
    const uint32_t loop = c.Loop_Addr & 0xFFFF;
    uint32_t i = (c.Addr >> FRACTION_BITS) & 0xFFFF;
    for (int j = 0; j < samples; ++j) {
        if (wave(i) == LOOP_MARKER) {
            c.Addr = loop << FRACTION_BITS;
            i = loop;
            // A loop onto a marker: silent for the rest of the line, and every line after.
            if (wave(i) == LOOP_MARKER) return;
        }
        const uint8_t s = wave(i);
        const int32_t magnitude = s & 0x7F;
        c.Data = static_cast<uint32_t>(magnitude);
        if constexpr (Output) {
            const int32_t l = static_cast<int32_t>(c.Mul_L) * magnitude;
            const int32_t r = static_cast<int32_t>(c.Mul_R) * magnitude;
            if (s & 0x80) {
                left[j] -= l;
                right[j] -= r;
            } else {
                left[j] += l;
                right[j] += r;
            }
        }
        c.Addr = (c.Addr + c.Step) & PLAY_ADDRESS_MASK;
        uint32_t e = c.Addr >> FRACTION_BITS;
        // A step of more than one byte still meets a marker it jumps over.
        for (uint32_t k = i + 1; k < e; ++k) {
            if (wave(k) == LOOP_MARKER) {
                c.Addr = loop << FRACTION_BITS;
                e = loop;
                break;
            }
        }
        i = e;
    }
    if (wave(i) == LOOP_MARKER) c.Addr = loop << FRACTION_BITS;
}

}  // namespace

int Init_Pcm(int rate)
{
    Reset_Pcm();
    Set_Pcm_Rate(rate);
    return 0;
}

// The multipliers, the selected channel and the wave bank survive a reset.
void Reset_Pcm()
{
    std::memset(Pcm_Wave_Ram, 0, sizeof Pcm_Wave_Ram);
    Pcm.Enable = 0;
    for (PcmChannel& c : Pcm.Channel) {
        const uint32_t mul_l = c.Mul_L, mul_r = c.Mul_R;
        c = PcmChannel{};
        c.Mul_L = mul_l;
        c.Mul_R = mul_r;
    }
}

void Set_Pcm_Rate(int rate)
{
    if (rate <= 0) return;
    Steps_Rate = rate;
    Pcm.Rate = 32563.2f / static_cast<float>(rate);
    for (PcmChannel& c : Pcm.Channel) update_step(c);
}

void Write_Pcm_Register(uint32_t reg, uint32_t value)
{
    value &= 0xFF;
    PcmChannel& c = Pcm.Channel[Pcm.Cur_Chan & 7];
    switch (reg) {
        case 0:
            c.Env = value;
            update_multipliers(c);
            break;
        case 1:
            c.Pan = value;
            update_multipliers(c);
            break;
        case 2:
            c.Step_B = (c.Step_B & 0xFF00) | value;
            update_step(c);
            break;
        case 3:
            c.Step_B = (c.Step_B & 0x00FF) | value << 8;
            update_step(c);
            break;
        case 4: c.Loop_Addr = (c.Loop_Addr & 0xFF00) | value; break;
        case 5: c.Loop_Addr = (c.Loop_Addr & 0x00FF) | value << 8; break;
        case 6: c.St_Addr = value << 19; break;
        case 7:
            if (value & 0x40)
                Pcm.Cur_Chan = static_cast<int>(value & 7);
            else
                Pcm.Bank = static_cast<int>((value & 0xF) * 0x1000);
            Pcm.Enable = value & 0x80 ? 0xFF : 0;
            break;
        case 8:
            // Every channel that is off starts again from its start; a 0 bit turns one on.
            for (PcmChannel& channel : Pcm.Channel)
                if (!channel.Enable) channel.Addr = channel.St_Addr;
            for (int n = 0; n < 8; ++n) Pcm.Channel[n].Enable = (~value >> n) & 1;
            break;
        default: break;
    }
}

namespace {

template <bool Output> int run_pcm_line(int32_t** buffers, int samples)
{
    if (!Pcm.Enable) return 1;
    if (Sound_Rate != Steps_Rate) Set_Pcm_Rate(Sound_Rate);
    for (PcmChannel& c : Pcm.Channel)
        if (c.Enable) mix_channel<Output>(c, Output ? buffers[0] : nullptr, Output ? buffers[1] : nullptr, samples);
    return 0;
}

}  // namespace

int Mix_Pcm(int32_t** buffers, int samples) { return run_pcm_line<true>(buffers, samples); }

int Pass_Pcm(int samples) { return run_pcm_line<false>(nullptr, samples); }
