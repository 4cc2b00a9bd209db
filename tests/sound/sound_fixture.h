// Shared set-up of the sound tests: the chips re-created at a known rate with the settings at
// their defaults, rendering into long buffers, and a pitch measured from the samples.
#pragma once

#include "core/core.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "tests/sound/frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct Rendered {
    std::vector<int32_t> left, right;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The chips for that rate and region's clocks, without an output.
void Init_Chips(int rate, bool pal = false, int improvement = 0);
// One YM2612 register write through the glue's ports; its return code.
int Write_Ym(int bank, int reg, int value);
// A sine on channel 1 (algorithm 7, only S4 heard) at block and F-number, keyed on.
void Key_Sine_Note(int channel, int block, int fnum, int pan_bits = 0xC0);
Rendered Render_Ym(int samples);
// Whole frames as the frame functions drive the chips: each line's DAC and timer step with its
// samples owed, both chips flushed at the frame's end. Unheard: as a frame whose sound nothing
// consumes drives them (nothing rendered, nothing returned).
Rendered Run_Sound_Lines(int frames, bool heard = true);
Rendered Render_Psg(int samples, bool improved = false);
double Rms(const std::vector<int32_t>& samples, size_t first = 0, size_t count = SIZE_MAX);
// A fresh scratch directory for files, ending with '/'.
std::string Scratch_Directory(const std::string& name);
std::vector<uint8_t> Read_File_Bytes(const std::string& path);
std::string Last_Screen_Message();
