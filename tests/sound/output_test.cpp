// The frame's sample schedule, the conversions to 16 bits, and the looping output buffer over
// the headless sink.
#include "tests/sound/sound_fixture.h"

#include "core/core.h"
#include "platform/audio.h"

#include <cstring>

TEST_F(SoundTest, ScheduleSplitsTheFrameOverItsLines)
{
    struct Case {
        int rate;
        bool pal;
        int per_frame;
    } cases[] = {{11025, false, 184}, {22050, false, 368}, {44100, false, 735},
                 {11025, true, 220},  {22050, true, 441},  {44100, true, 882}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.pal ? " PAL" : " NTSC"));
        Sound_Rate = c.rate;
        Region_Pal = c.pal;
        Build_Sound_Schedule();
        EXPECT_EQ(Samples_Per_Frame, c.per_frame);
        const int lines = c.pal ? 312 : 262;
        int sum = 0;
        for (int l = 0; l < lines; ++l) sum += Line_Sample_Table[l].count;
        EXPECT_EQ(sum, c.per_frame);
        EXPECT_EQ(Line_Sample_Table[lines].first, c.per_frame);
        EXPECT_EQ(Line_Sample_Table[lines].count, 0);
        EXPECT_EQ(Sample_Line_Map[c.per_frame - 1], (c.per_frame - 1) * lines / c.per_frame);
    }
    Sound_Rate = 44100;
    Region_Pal = 1;
    Build_Sound_Schedule();
    EXPECT_EQ(Line_Sample_Table[0].count, 2);
    EXPECT_EQ(Line_Sample_Table[1].first, 2);
    Sound_Rate = 22050;
    Region_Pal = 0;
    Build_Sound_Schedule();
    EXPECT_EQ(Line_Sample_Table[261].first, 366);
    EXPECT_EQ(Line_Sample_Table[261].count, 2);
    Sound_Rate = 32000;
    Build_Sound_Schedule();
    EXPECT_EQ(Samples_Per_Frame, 368) << "another rate keeps the count";
}

TEST_F(SoundTest, ConversionsClipAsWritten)
{
    int32_t left[3] = {40000, -40000, 123}, right[3] = {-40000, 40000, -5};
    int16_t out[6];
    Convert_Stereo(left, right, out, 2);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2], -32767);
    EXPECT_EQ(left[0], 40000) << "the plain form keeps the mix";

    // The packing form: an odd count's first sample plain, then saturation to -32768.
    int32_t l3[3] = {-40000, -40000, 123}, r3[3] = {0, 40000, -5};
    Convert_Stereo_Clear_MMX(l3, r3, out, 3);
    EXPECT_EQ(out[0], -32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[3], 32767);
    EXPECT_EQ(out[4], 123);
    EXPECT_EQ(l3[0] | l3[2] | r3[1], 0) << "cleared";

    struct Mono {
        int32_t left, right;
        int16_t plain, packed;
    } mono[] = {{30000, 30000, 30000, 30000},
                {40000, 40000, 32767, 32766},
                {-65535, 0, -32768, -16384},
                {-65536, 0, -32767, -16384},
                {1, 0, 0, 0},
                {-1, 0, -1, -1}};
    for (const Mono& m : mono) {
        SCOPED_TRACE(std::to_string(m.left) + " " + std::to_string(m.right));
        int32_t a[2] = {0, m.left}, b[2] = {0, m.right};
        int16_t o[2];
        Convert_Mono(a, b, o, 2);
        EXPECT_EQ(o[1], m.plain);
        Convert_Mono_Clear_MMX(a, b, o, 2);
        EXPECT_EQ(o[1], m.packed);
        EXPECT_EQ(a[1], 0);
    }
}

TEST_F(SoundTest, OutputRingWritesSegmentsAndPlaysThem)
{
    Sound_Rate = 22050;
    ASSERT_EQ(Open_Sound_Output(), 1);
    EXPECT_EQ(Open_Sound_Output(), 0) << "already open";
    ASSERT_EQ(Start_Sound_Output(), 1);
    const int segment = Bytes_Per_Sample_Frame * Samples_Per_Frame;
    ASSERT_EQ(segment, 368 * 4);
    EXPECT_EQ(Get_Play_Segment(), 0);

    for (int s = 0; s < Sound_Segments; ++s) {
        for (int i = 0; i < Samples_Per_Frame; ++i) Mix_Buffer_Left[i] = Mix_Buffer_Right[i] = 100 * (s + 1) + i % 7;
        Write_Segment = s;
        ASSERT_EQ(Write_Sound_Segment(nullptr), 1);
        EXPECT_EQ(Mix_Buffer_Left[5], 0) << "the output path clears the mix";
    }
    const std::vector<uint8_t> ring = Platform_Audio_Ring_Copy();
    Platform_Audio_Headless_Advance(static_cast<uint32_t>(3 * Samples_Per_Frame + 10));
    EXPECT_EQ(Get_Play_Segment(), 3);
    const std::vector<uint8_t> played = Platform_Audio_Headless_Played();
    ASSERT_EQ(played.size(), static_cast<size_t>(3 * segment + 40));
    EXPECT_TRUE(std::equal(played.begin(), played.end(), ring.begin()));
    int16_t first;
    std::memcpy(&first, played.data() + segment, 2);
    EXPECT_EQ(first, 200);

    EXPECT_EQ(Silence_Sound_Buffer(), 1);
    for (uint8_t b : Platform_Audio_Ring_Copy()) ASSERT_EQ(b, 0);
    Close_Sound_Output();
    EXPECT_EQ(Sound_Initialised, 0);
    EXPECT_EQ(Silence_Sound_Buffer(), 0);
    EXPECT_EQ(Write_Sound_Segment(nullptr), 0);
    EXPECT_NE(Get_Play_Segment(), Write_Segment) << "no output: nobody waits on it";
}

TEST_F(SoundTest, PlayPositionMovesOnWithoutTheDevice)
{
    // The sink stands still, as a stalled device would, and the clock takes over after a while.
    Platform_Audio_Headless_Clock(HEADLESS_STALLED);
    ASSERT_EQ(Open_Sound_Output(), 1);
    ASSERT_EQ(Start_Sound_Output(), 1);
    Write_Segment = Get_Play_Segment();
    const uint32_t start = Platform_Get_Tick_Ms();
    while (Get_Play_Segment() == Write_Segment && Platform_Get_Tick_Ms() - start < 3000) Platform_Sleep_Ms(5);
    EXPECT_NE(Get_Play_Segment(), Write_Segment);
    EXPECT_LT(Platform_Get_Tick_Ms() - start, 1000u);
}

TEST_F(SoundTest, FailingDeviceIsReportedToItsCallers)
{
    Platform_Audio_Headless_Refuse(true, false);
    EXPECT_EQ(Open_Sound_Output(), 0);
    EXPECT_EQ(Sound_Initialised, 0);
    Sound_Enabled = 1;
    EXPECT_EQ(Enable_Sound_Output(), 0);
    EXPECT_EQ(Sound_Enabled, 0);
    EXPECT_EQ(Ym2612_Enabled | Psg_Enabled | Dac_Enabled | Romeo_Enabled, 0);

    Platform_Audio_Headless_Refuse(false, true);
    ASSERT_EQ(Open_Sound_Output(), 1);
    EXPECT_EQ(Start_Sound_Output(), 0) << "a refused start is a failure";
    EXPECT_EQ(Sound_Playing, 0);
    Close_Sound_Output();
    Sound_Enabled = 1;
    EXPECT_EQ(Restart_Sound_Output(), 0);
    EXPECT_EQ(Sound_Enabled, 0);
    EXPECT_EQ(Sound_Initialised, 0);

    Platform_Audio_Headless_Refuse(false, false);
    EXPECT_EQ(Enable_Sound_Output(), 1);
    EXPECT_EQ(Sound_Enabled, 1);
    EXPECT_EQ(Sound_Playing, 1);
    EXPECT_EQ(Ym2612_Enabled & Psg_Enabled & Dac_Enabled, 1);
    Disable_Sound_Output();
    EXPECT_EQ(Sound_Initialised, 0);
}

TEST_F(SoundTest, UnheardFramesDoNotAccumulate)
{
    // No output and no dump: the frame mixes nothing at all.
    Start_Sound_Frame();
    EXPECT_EQ(Sound_Mixing, 0);
    EXPECT_EQ(Ym_Buffer_Ptrs[0], Mix_Buffer_Left);
    EXPECT_EQ(Psg_Pending_Samples, 0);
    // A WAV dump without an output reads each frame and leaves it: the next start clears it.
    ASSERT_EQ(Begin_Wav_Dump_To(Scratch_Directory("unheard") + "dump.wav"), 1);
    Mix_Buffer_Left[10] = 12345;
    Start_Sound_Frame();
    EXPECT_EQ(Sound_Mixing, 1);
    EXPECT_EQ(Mix_Buffer_Left[10], 0);
    End_Wav_Dump();
    // With an output open, the frame's sound waits for the pacing's write.
    ASSERT_EQ(Open_Sound_Output(), 1);
    Mix_Buffer_Left[10] = 12345;
    Start_Sound_Frame();
    EXPECT_EQ(Sound_Mixing, 1);
    EXPECT_EQ(Mix_Buffer_Left[10], 12345);
    Mix_Buffer_Left[10] = 0;
}

TEST_F(SoundTest, TheOutputConvertsAsTheProcessorAllows)
{
    // -40000 saturates to -32768 in the packing form and clips to -32767 in the plain one.
    struct Case {
        int has_mmx, stereo;
        int16_t expected;
    } cases[] = {{1, 1, -32768}, {0, 1, -32767}, {1, 0, -32768}, {0, 0, -32767}};
    const int saved = Has_Mmx;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.has_mmx ? "MMX" : "plain") + (c.stereo ? " stereo" : " mono"));
        Close_Sound_Output();
        Has_Mmx = c.has_mmx;
        Sound_Stereo = c.stereo;
        ASSERT_EQ(Open_Sound_Output(), 1);
        Write_Segment = 2;
        for (int i = 0; i < Samples_Per_Frame; ++i) Mix_Buffer_Left[i] = Mix_Buffer_Right[i] = -40000;
        ASSERT_EQ(Write_Sound_Segment(nullptr), 1);
        const std::vector<uint8_t> ring = Platform_Audio_Ring_Copy();
        const size_t segment = static_cast<size_t>(Bytes_Per_Sample_Frame * Samples_Per_Frame);
        // Past the first sample, which an odd count converts plainly in either form.
        const size_t at = 2 * segment + static_cast<size_t>(Bytes_Per_Sample_Frame) * 2;
        for (size_t side = 0; side < (c.stereo ? 2u : 1u); ++side) {
            int16_t v;
            std::memcpy(&v, ring.data() + at + 2 * side, 2);
            EXPECT_EQ(v, c.expected) << side;
        }
    }
    Has_Mmx = saved;
    Sound_Stereo = 1;
}

TEST_F(SoundTest, ARateChangeWithSoundOffKeepsTheTimersInStep)
{
    // The timers step by the rate's samples per line: the chips follow the rate with no output.
    Write_Ym(0, 0x40, 0x33);
    Sound_Enabled = 0;
    Sound_Rate = 22050;
    EXPECT_EQ(Restart_Sound_Output(), 1);
    EXPECT_EQ(Sound_Initialised, 0);
    EXPECT_EQ(Samples_Per_Frame, 368);
    EXPECT_EQ(Ym_Timer_State.Ym_Timer_Step, 9894) << "7670453 / 22050 / 144 x 4096";
    EXPECT_EQ(Ym_Regs[0][0x40], 0x33) << "the registers kept";
}

namespace {

// A busy register program, frame by frame: an LFO note, a feedback chain that decays, channel
// 3 retriggered by CSM, a note released while unheard, the DAC, PSG tones and white noise.
void Busy_Program(int frame)
{
    if (frame == 0) {
        Key_Sine_Note(0, 4, 0x269);
        Key_Sine_Note(2, 4, 1083);
        Key_Sine_Note(3, 5, 0x300);
        Write_Ym(0, 0x22, 0x0B);  // LFO on
        Write_Ym(0, 0xB4, 0xC0 | 0x37);
        Write_Ym(0, 0x6C, 0x80);  // S4 of channel 1 takes the AM
        for (int offset : {0x0, 0x4, 0x8, 0xC}) {
            Write_Ym(0, 0x31 + offset, 0x02 + offset / 4);
            Write_Ym(0, 0x41 + offset, offset == 0xC ? 0 : 0x18);
            Write_Ym(0, 0x51 + offset, 0x1F);
            Write_Ym(0, 0x61 + offset, 0x0A);
            Write_Ym(0, 0x71 + offset, 0x03);
            Write_Ym(0, 0x81 + offset, 0x48);
        }
        Write_Ym(0, 0xB1, 5 << 3);  // algorithm 0, feedback 5
        Write_Ym(0, 0xB5, 0xC0);
        Write_Ym(0, 0xA5, 4 << 3 | 1);
        Write_Ym(0, 0xA1, 0x20);
        Write_Ym(0, 0x28, 0xF1);
        // Channel 3 a blip that the timer A overflows key, timer B running beside it.
        Write_Ym(0, 0x6E, 0x1F);
        Write_Ym(0, 0x8E, 0xFF);
        Write_Ym(0, 0x28, 0x02);
        Write_Ym(0, 0x24, 512 >> 2);
        Write_Ym(0, 0x26, 0xC0);
        Write_Ym(0, 0x27, 0x8F);
        Write_Ym(0, 0x2B, 0x80);
        Write_Ym(1, 0xB6, 0xC0);
        for (int byte : {0x8E, 0x0F, 0x92, 0xA0, 0xAA, 0xB5, 0xC1, 0x3F, 0xE4, 0xF3})
            Psg_Write_Port(static_cast<uint32_t>(byte));
    }
    if (frame == 5) Write_Ym(0, 0x28, 0x04);  // channel 4 released: silent by frame 10
    if (frame == 8) Psg_Write_Port(0x94);
    Write_Ym(0, 0x2A, (0x80 + frame * 37) & 0xFF);
}

}  // namespace

TEST_F(SoundTest, UnheardFramesLeaveTheChipsWhereHeardOnesDo)
{
    // Ten frames unheard, then ten heard, against twenty heard: the timers and status match
    // frame by frame, and the heard frames match sample for sample but for the FM's first few.
    // An unheard frame moves every envelope, phase and the LFO as a heard one does but computes
    // no operator output, so the first heard samples start, as after a key-on, from cleared
    // operator outputs (and a cleared resampler history): the feedback and the last carrier's
    // one-sample delay differ for a few samples, then nothing does. The PSG, the DAC and the
    // timers have no such history and match from the first sample.
    struct Case {
        const char* why;
        int improved, fm;
        size_t identical_from;
    } cases[] = {
        {"plain", 0, 1, 8},
        {"improved FM and PSG", 1, 1, 6},
        {"PSG and DAC alone", 0, 0, 0},
        {"improved PSG and DAC alone", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Rendered heard[2];
        std::vector<int> timeline[2];
        for (const int unheard_first : {0, 1}) {
            Init_Chips(44100, false, c.improved);
            Psg_Improvement = c.improved;
            Ym2612_Enabled = c.fm;
            for (int frame = 0; frame < 20; ++frame) {
                Busy_Program(frame);
                const Rendered out = Run_Sound_Lines(1, !(unheard_first && frame < 10));
                Rendered& kept = heard[unheard_first];
                if (frame >= 10) {
                    kept.left.insert(kept.left.end(), out.left.begin(), out.left.end());
                    kept.right.insert(kept.right.end(), out.right.begin(), out.right.end());
                }
                const YmTimerState& t = Ym_Timer_State;
                for (const int v : {int{Ym_Read_Status()}, t.Ym_Timer_A_Count, t.Ym_Timer_B_Count, Ym_Dac_Prev})
                    timeline[unheard_first].push_back(v);
            }
        }
        Psg_Improvement = 0;
        Ym2612_Enabled = 1;
        EXPECT_EQ(timeline[0], timeline[1]);
        ASSERT_EQ(heard[0].left.size(), 10u * 735);
        ASSERT_EQ(heard[1].left.size(), heard[0].left.size());
        EXPECT_GT(Rms(heard[0].left), 1000);
        size_t first_equal = 0;
        for (size_t i = 0; i < heard[0].left.size(); ++i)
            if (heard[0].left[i] != heard[1].left[i] || heard[0].right[i] != heard[1].right[i]) first_equal = i + 1;
        EXPECT_LE(first_equal, c.identical_from);
    }
}
