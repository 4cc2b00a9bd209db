// The PCM chip (an RF5C164): its wave RAM, which the sub CPU's window and the CD controller's
// transfers reach, and its state. The voices, the register file and the mixing are the PCM
// chip's own and come with it; until then it is silent.
#include "segacd/segacd.h"

#include <cstring>

PcmState Pcm;
uint8_t Pcm_Wave_Ram[0x10000];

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
    if (rate == 0) return;
    Pcm.Rate = 32563.2f / static_cast<float>(rate);
    for (PcmChannel& c : Pcm.Channel) c.Step = static_cast<uint32_t>(static_cast<float>(c.Step_B) * Pcm.Rate);
}

void Write_Pcm_Register(uint32_t, uint32_t) {}

// Nothing is mixed while the chip has no voices.
int Mix_Pcm(int32_t**, int) { return 1; }
