// The busy sound chips the sound and core benchmarks share: six FM channels keyed with
// different algorithms, LFO on, the DAC on with interpolation, three PSG tones and the noise.
#pragma once

#include "core/core.h"
#include "sound/sound.h"

namespace bench {

inline void write_ym(int bank, int reg, int value)
{
    Ym_Write(bank ? 2 : 0, static_cast<uint32_t>(reg));
    Ym_Write(bank ? 3 : 1, static_cast<uint32_t>(value));
}

// The busy machine: every FM channel keyed with its own algorithm and feedback, vibrato and
// tremolo on each, the DAC on channel 6's place, three PSG tones and white noise.
inline void set_up_busy_chips(bool interpolate)
{
    Sound_Rate = 44100;
    Sound_Stereo = 1;
    Region_Pal = 0;
    Ym2612_Enabled = Psg_Enabled = Dac_Enabled = 1;
    Dac_Interpolation = 1;
    Build_Sound_Schedule();
    Ym_Init(YM2612_CLOCK_NTSC, 44100, interpolate ? 1 : 0);
    Psg_Setup(PSG_CLOCK_NTSC, 44100);
    write_ym(0, 0x22, 0x0B);  // LFO on, rate 3
    for (int ch = 0; ch < 6; ++ch) {
        const int bank = ch / 3, lane = ch % 3;
        for (int offset : {0x0, 0x4, 0x8, 0xC}) {
            write_ym(bank, 0x30 + offset + lane, 0x10 * (ch % 4) + 1 + offset / 4);
            write_ym(bank, 0x40 + offset + lane, offset == 0xC ? 0x08 : 0x20 + 4 * ch);
            write_ym(bank, 0x50 + offset + lane, 0x1A);
            write_ym(bank, 0x60 + offset + lane, 0x88);  // AM on, decay 8
            write_ym(bank, 0x70 + offset + lane, 0x00);  // sustain rate 0: the notes hold
            write_ym(bank, 0x80 + offset + lane, 0x37);
        }
        write_ym(bank, 0xB0 + lane, (ch + 1) % 8 | (ch % 8) << 3);
        write_ym(bank, 0xB4 + lane, 0xC0 | 0x30 | (ch + 2));
        write_ym(bank, 0xA4 + lane, (3 + ch % 3) << 3 | 2);
        write_ym(bank, 0xA0 + lane, 0x40 + 0x10 * ch);
        write_ym(0, 0x28, 0xF0 | bank << 2 | lane);
    }
    write_ym(1, 0xB6, 0xC0);
    write_ym(0, 0x2B, 0x80);  // the DAC takes channel 6's place
    for (int tone = 0; tone < 3; ++tone) {
        const int n = 200 + 90 * tone;
        Psg_Write_Port(static_cast<uint32_t>(0x80 | tone << 5 | (n & 0xF)));
        Psg_Write_Port(static_cast<uint32_t>(n >> 4));
        Psg_Write_Port(static_cast<uint32_t>(0x90 | tone << 5 | 2));
    }
    Psg_Write_Port(0xE4);  // white noise
    Psg_Write_Port(0xF3);
}

}  // namespace bench
