// CD audio: a sector resampled into the rings, the frame's mix with its drift correction, the
// MP3 frame headers, and MP3 tracks made here with lame decoded a sector at a time.
#include "tests/segacd/segacd_fixture.h"

#include "platform/platform.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "tests/sound/frequency.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class CdAudio : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        saved_rate = Sound_Rate;
        Cdda_Read_Index = 0;
        Cdda_Restart = 1;
        Cd_Audio_Enabled = 1;
        Cd_Flags |= CD_FLAG_READING;
        Sega_Cd_Regs.Cdd_Control &= ~CDD_CONTROL_DATA_TRACK;
        Init_Mp3_Player();
    }
    void TearDown() override
    {
        Sound_Rate = saved_rate;
        Init_Mp3_Player();
        SegaCdTest::TearDown();
    }
    int saved_rate = 0;
};

// The ring samples from where the sector's first one went.
std::vector<int32_t> ring_from(int start, int count, const int32_t* ring)
{
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(ring[(start + i) & (CDDA_RING_SIZE - 1)]);
    return out;
}

TEST_F(CdAudio, ASectorIsResampledToTheOutputRate)
{
    // 44100 Hz stereo into 22050 Hz: every second source sample, 294 of them.
    Sound_Rate = 22050;
    std::vector<int16_t> stereo(2 * 588);
    for (int i = 0; i < 588; ++i) {
        stereo[2 * i] = static_cast<int16_t>(i);
        stereo[2 * i + 1] = static_cast<int16_t>(-i);
    }
    Write_Cdda_Sector(stereo.data(), 44100, 2, 588);
    EXPECT_EQ(Cdda_Restart, 0);
    EXPECT_EQ(Cdda_Write_Index, 2000 + 294);
    const std::vector<int32_t> left = ring_from(2000, 294, Cdda_Ring_Left);
    const std::vector<int32_t> right = ring_from(2000, 294, Cdda_Ring_Right);
    for (int k = 0; k < 294; ++k) {
        ASSERT_EQ(left[k], 2 * k) << k;
        ASSERT_EQ(right[k], -2 * k) << k;
    }

    // 22050 Hz mono into 44100 Hz: each source sample twice, on both sides.
    Sound_Rate = 44100;
    Cdda_Restart = 1;
    std::vector<int16_t> mono(294);
    for (int i = 0; i < 294; ++i) mono[i] = static_cast<int16_t>(1000 + i);
    Write_Cdda_Sector(mono.data(), 22050, 1, 588);
    EXPECT_EQ(Cdda_Write_Index, 2000 + 588);
    for (int k = 0; k < 588; ++k) {
        ASSERT_EQ(Cdda_Ring_Left[2000 + k], 1000 + k / 2) << k;
        ASSERT_EQ(Cdda_Ring_Right[2000 + k], 1000 + k / 2) << k;
    }

    // Nothing for a rate of 0, at either end.
    const int at = Cdda_Write_Index;
    Write_Cdda_Sector(mono.data(), 0, 1, 588);
    Sound_Rate = 0;
    Write_Cdda_Sector(mono.data(), 22050, 1, 588);
    EXPECT_EQ(Cdda_Write_Index, at);
}

TEST_F(CdAudio, TheMixKeepsTheReadPositionBetween500And3500Behind)
{
    Sound_Rate = 44100;
    Clear_Cdda_Rings();
    Cdda_Restart = 0;
    for (int i = 0; i < CDDA_RING_SIZE; ++i) Cdda_Ring_Left[i] = Cdda_Ring_Right[i] = i;
    std::vector<int32_t> left(735), right(735);
    int32_t* buffers[2] = {left.data(), right.data()};
    struct Case {
        int write, read;
        int expected_start;  // where the frame's samples come from
    };
    const Case cases[] = {
        {2000, 0, 0},       // 2000 behind: as it is
        {1000, 600, 2696},  // 400 behind: back 2000
        {4000, 400, 2400},  // 3600 behind: on 2000
        {100, 3700, 1700},  // 496 behind across the ring's end: back 2000
        {3600, 100, 100},   // 3500 behind: as it is
        {600, 100, 100},    // 500 behind: as it is
    };
    for (const Case& c : cases) {
        Cdda_Write_Index = c.write;
        Cdda_Read_Index = c.read;
        std::fill(left.begin(), left.end(), 0);
        Mix_Cdda(buffers, 735);
        EXPECT_EQ(left[0], c.expected_start) << c.write << " " << c.read;
        EXPECT_EQ(left[734], (c.expected_start + 734) & (CDDA_RING_SIZE - 1)) << c.write << " " << c.read;
        EXPECT_EQ(Cdda_Read_Index, (c.expected_start + 735) & (CDDA_RING_SIZE - 1));
        // A frame whose sound nothing consumes moves the position alike.
        Cdda_Read_Index = c.read;
        Pass_Cdda(735);
        EXPECT_EQ(Cdda_Read_Index, (c.expected_start + 735) & (CDDA_RING_SIZE - 1));
    }

    // Off, the position still moves on and nothing is heard; a data track, no reading or a
    // pending restart leave everything as it is.
    Cdda_Write_Index = 2000;
    Cdda_Read_Index = 0;
    Cd_Audio_Enabled = 0;
    std::fill(left.begin(), left.end(), 0);
    Mix_Cdda(buffers, 735);
    EXPECT_EQ(Cdda_Read_Index, 735);
    EXPECT_EQ(left[10], 0);
    Cd_Audio_Enabled = 1;
    for (auto set : {+[] { Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK; }, +[] { Cd_Flags = 0; },
                     +[] { Cdda_Restart = 1; }}) {
        Sega_Cd_Regs.Cdd_Control &= ~CDD_CONTROL_DATA_TRACK;
        Cd_Flags = CD_FLAG_READING;
        Cdda_Restart = 0;
        set();
        Mix_Cdda(buffers, 735);
        Pass_Cdda(735);
        EXPECT_EQ(Cdda_Read_Index, 735);
        EXPECT_EQ(left[10], 0);
    }
}

// The header as the four file bytes.
uint32_t header_word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t{b0} | uint32_t{b1} << 8 | uint32_t{b2} << 16 | uint32_t{b3} << 24;
}

TEST(Mp3Header, TheFrameTableAndItsValidityRules)
{
    struct Case {
        const char* name;
        uint8_t b1, b2;
        bool valid;
        int kbits, rate, bytes;
    };
    const Case cases[] = {
        {"MPEG-1 128 kbit/s 44.1 kHz", 0xFB, 0x90, true, 128, 44100, 417},
        {"the same, padded", 0xFB, 0x92, true, 128, 44100, 418},
        {"MPEG-1 320 kbit/s 48 kHz", 0xFB, 0xE4, true, 320, 48000, 960},
        {"MPEG-1 32 kbit/s 32 kHz", 0xFB, 0x18, true, 32, 32000, 144},
        {"MPEG-2 64 kbit/s 22.05 kHz", 0xF3, 0x80, true, 64, 22050, 208},
        {"MPEG-2.5 8 kbit/s 8 kHz", 0xE3, 0x18, true, 8, 8000, 72},
        {"free format", 0xFB, 0x00, false, 0, 0, 0},
        {"bitrate index 15", 0xFB, 0xF0, false, 0, 0, 0},
        {"rate index 3", 0xFB, 0x9C, false, 0, 0, 0},
        {"no sync", 0x7B, 0x90, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const uint32_t word = header_word(0xFF, c.b1, c.b2, 0x00);
        const Mp3FrameHeader h = Parse_Mp3_Header(word);
        EXPECT_EQ(h.Valid, c.valid) << c.name;
        EXPECT_EQ(Get_Mp3_Bitrate(word), c.kbits) << c.name;
        int bytes = -1;
        const double ms = Get_Mp3_Frame_Duration(word, &bytes);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        if (!c.valid) {
            EXPECT_EQ(ms, 0) << c.name;
            continue;
        }
        EXPECT_EQ(h.Sample_Rate, c.rate) << c.name;
        EXPECT_DOUBLE_EQ(ms, c.bytes / (c.kbits / 8.0)) << c.name;
    }
}

class Mp3Track : public CdAudio {
protected:
    // A tone as a WAV file, encoded by lame; the MP3's bytes.
    std::vector<uint8_t> encode(const std::string& name, double hz, double seconds, int rate, int channels,
                                const char* options)
    {
        const std::vector<uint8_t> wav = Make_Tone_Wav(hz, seconds, rate, channels);
        const std::string wav_path = Scratch(name + ".wav"), mp3_path = Scratch(name + ".mp3");
        EXPECT_TRUE(Write_File(wav_path, wav));
        EXPECT_TRUE(Encode_Mp3(wav_path, mp3_path, options)) << "lame is a test tool (scripts/setup.sh installs it)";
        std::vector<uint8_t> mp3;
        Platform_Read_File(mp3_path, mp3, 1 << 24);
        return mp3;
    }
    // The bytes as track file k of the disc.
    void put_track(int k, const std::vector<uint8_t>& bytes, int type)
    {
        const std::string path = Scratch("track" + std::to_string(k));
        ASSERT_TRUE(Write_File(path, bytes));
        Cd_Track_Files[k] = {std::fopen(path.c_str(), "rb"), 0, type};
        ASSERT_NE(Cd_Track_Files[k].File, nullptr);
    }
    // Sectors fetched until the stream ends (at most the limit); the left channel of them.
    std::vector<int32_t> fetch(int limit, int& sectors, int expected_rate, int expected_channels)
    {
        std::vector<int32_t> left;
        sectors = 0;
        uint8_t out[2560];
        for (; sectors < limit; ++sectors) {
            int rate = 0, channels = 0;
            if (Fetch_Mp3_Sector(out, sizeof out, rate, channels) != 0) break;
            EXPECT_EQ(rate, expected_rate);
            EXPECT_EQ(channels, expected_channels);
            const int samples = rate / 75;
            for (int i = 0; i < samples; ++i) {
                int16_t s;
                std::memcpy(&s, out + 2 * i * channels, 2);
                left.push_back(s);
            }
        }
        return left;
    }
};

TEST_F(Mp3Track, AToneDecodesToASectorATickAtItsPitch)
{
    put_track(1, encode("tone", 441, 2, 44100, 2, "-b 128"), CD_TRACK_MP3);
    Cd_Toc.First_Track = 1;
    Cd_Toc.Last_Track = 2;
    ASSERT_EQ(Start_Mp3_Track(1, 0), 0);
    int sectors = 0;
    const std::vector<int32_t> left = fetch(400, sectors, 44100, 2);
    EXPECT_GE(sectors, 148);
    EXPECT_LE(sectors, 156);
    ASSERT_GT(left.size(), 30000u);
    // The encoder's delay and the fade at its end kept out of the measure.
    const std::vector<int32_t> middle(left.begin() + 10000, left.begin() + 80000);
    EXPECT_NEAR(Measure_Frequency(middle, 44100), 441, 1.0);

    // Starting a second in: the frame that holds sector 75.
    ASSERT_EQ(Start_Mp3_Track(1, 75), 0);
    const std::vector<int32_t> rest = fetch(400, sectors, 44100, 2);
    EXPECT_GE(sectors, 73);
    EXPECT_LE(sectors, 81);

    // A sector that would not fit is not fetched.
    ASSERT_EQ(Start_Mp3_Track(1, 0), 0);
    uint8_t samples[2560];
    int rate, channels;
    EXPECT_EQ(Fetch_Mp3_Sector(samples, 588 * 4 - 1, rate, channels), -1);
    EXPECT_EQ(Fetch_Mp3_Sector(samples, 588 * 4, rate, channels), 0);
}

TEST_F(Mp3Track, AMonoStreamAtItsOwnRateAndAPlayOfAWavTrack)
{
    put_track(0, encode("mono", 441, 1, 22050, 1, "-m m -b 64"), CD_TRACK_MP3);
    put_track(1, std::vector<uint8_t>(44), CD_TRACK_WAV);
    Cd_Toc.First_Track = 1;
    Cd_Toc.Last_Track = 2;
    ASSERT_EQ(Start_Mp3_Track(0, 0), 0);
    int sectors = 0;
    const std::vector<int32_t> left = fetch(200, sectors, 22050, 1);
    EXPECT_GE(sectors, 73);
    const std::vector<int32_t> middle(left.begin() + 3000, left.begin() + 18000);
    EXPECT_NEAR(Measure_Frequency(middle, 22050), 441, 1.0);

    // The track kinds Play_Cd_Image_Audio tells apart.
    Cd_Track = 2;
    EXPECT_EQ(Play_Cd_Image_Audio(), 2);
    Cd_Track = 3;
    EXPECT_EQ(Play_Cd_Image_Audio(), 1);
    Cd_Track = 1;
    Cd_Lba = 0;
    EXPECT_EQ(Play_Cd_Image_Audio(), 0);
    EXPECT_EQ(Mp3_Track_Index, 0);
}

TEST_F(Mp3Track, TheEndOfATrackRunsOnIntoTheNextAndStopsAtAWav)
{
    put_track(0, encode("a", 441, 0.5, 44100, 2, "-b 128"), CD_TRACK_MP3);
    put_track(1, encode("b", 882, 0.5, 44100, 2, "-b 128"), CD_TRACK_MP3);
    put_track(2, std::vector<uint8_t>(44), CD_TRACK_WAV);
    ASSERT_EQ(Start_Mp3_Track(0, 0), 0);
    int sectors = 0;
    const std::vector<int32_t> left = fetch(400, sectors, 44100, 2);
    EXPECT_EQ(Mp3_Track_Index, 2) << "the stream stopped at the WAV track";
    EXPECT_GE(sectors, 74);
    EXPECT_LE(sectors, 86);
    // The first track's tone, then the second's.
    const size_t half = left.size() / 2;
    EXPECT_NEAR(Measure_Frequency(std::vector<int32_t>(left.begin() + 4000, left.begin() + half - 4000), 44100), 441,
                2.0);
    EXPECT_NEAR(Measure_Frequency(std::vector<int32_t>(left.begin() + half + 4000, left.end() - 4000), 44100), 882,
                2.0);
}

TEST_F(Mp3Track, TwoTracksPlayedFromTrackTwoSoundAtTheirPitchesThenFallSilent)
{
    Sound_Rate = 44100;
    encode("Game02", 441, 1, 44100, 2, "-b 128");
    encode("Game03", 882, 1, 44100, 2, "-b 128");
    ASSERT_TRUE(Write_File(Scratch("Game.iso"), Make_Disc(DiscSpec{})));
    ASSERT_EQ(Load_Cd_Image(Cd_Disc_Header, Scratch("Game.iso").c_str()), CD_IMAGE_LOADED);
    ASSERT_EQ(Cd_Toc.Last_Track, 3);
    // What the play command does on track 2, then the drive's 75 ticks and 60 mixes a second.
    Cd_Track = 2;
    Cd_Lba = Get_Track_Start_Lba(2);
    Cdda_Restart = 1;
    ASSERT_EQ(Play_Cd_Image_Audio(), 0);
    std::vector<int32_t> left, frame_left(735), frame_right(735);
    int32_t* buffers[2] = {frame_left.data(), frame_right.data()};
    for (int frame = 0, ticks = 0; frame < 5 * 60; ++frame) {
        for (ticks += 75; ticks >= 60; ticks -= 60) Read_Cd_Image_Sector();
        std::fill(frame_left.begin(), frame_left.end(), 0);
        Mix_Cdda(buffers, 735);
        left.insert(left.end(), frame_left.begin(), frame_left.end());
    }
    auto seconds = [&](double from, double to) {
        return std::vector<int32_t>(left.begin() + static_cast<long>(from * 44100),
                                    left.begin() + static_cast<long>(to * 44100));
    };
    EXPECT_NEAR(Measure_Frequency(seconds(0.2, 0.8), 44100), 441, 2.0);
    EXPECT_NEAR(Measure_Frequency(seconds(1.3, 1.9), 44100), 882, 2.0);
    // Past the last track the rings drain: nothing of its end is played again.
    int32_t loudest = 0;
    for (int32_t s : seconds(2.5, 5.0)) loudest = std::max(loudest, std::abs(s));
    EXPECT_EQ(loudest, 0);
    // A restart with nothing to decode stays pending, so nothing is mixed at all.
    Cdda_Restart = 1;
    const int written = Cdda_Write_Index;
    Read_Cd_Image_Sector();
    EXPECT_EQ(Cdda_Restart, 1);
    EXPECT_EQ(Cdda_Write_Index, written);
}

TEST_F(Mp3Track, TrackLengthsHoldWhateverTheBitratesAndTags)
{
    // A picture whose bytes are frame headers of 32 kbit/s, for lame's ID3v2 tag.
    std::vector<uint8_t> picture = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 4000; ++i) picture.insert(picture.end(), {0xFF, 0xFB, 0x10, 0x00});
    ASSERT_TRUE(Write_File(Scratch("picture.png"), picture));
    const std::string tag = "--ti '" + Scratch("picture.png") + "'";
    struct Case {
        const char* name;
        double seconds;
        int rate, channels;
        std::string options;
    };
    const Case cases[] = {
        {"constant, with its Info frame", 4, 44100, 2, "-b 128"},
        {"variable, with its Xing frame", 20, 44100, 2, "-V 2"},
        {"variable, no Xing frame: counted", 20, 44100, 2, "-V 2 -t"},
        {"variable MPEG-2, mono", 10, 22050, 1, "-V 2"},
        {"constant, a tag with a picture", 4, 44100, 2, "-b 128 " + tag},
        {"variable, a tag with a picture", 20, 44100, 2, "-V 2 " + tag},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quiet tone, then noise: a variable bitrate spends far more on the second half.
        std::vector<uint8_t> wav = Make_Tone_Wav(441, c.seconds, c.rate, c.channels, 3000);
        std::mt19937 random(7);
        for (size_t i = (44 + (wav.size() - 44) / 2) & ~size_t{1}; i + 1 < wav.size(); i += 2) {
            const auto noise = static_cast<uint16_t>(static_cast<int16_t>(random() % 16000) - 8000);
            wav[i] = static_cast<uint8_t>(noise);
            wav[i + 1] = static_cast<uint8_t>(noise >> 8);
        }
        const std::string name = "length" + std::to_string(k++);
        ASSERT_TRUE(Write_File(Scratch(name + ".wav"), wav));
        ASSERT_TRUE(Encode_Mp3(Scratch(name + ".wav"), Scratch(name + ".mp3"), c.options));
        std::FILE* file = std::fopen(Scratch(name + ".mp3").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // The encoder's delay and its last frame's padding add a few sectors, never a second.
        const int64_t expected = static_cast<int64_t>(c.seconds * 75);
        const int64_t sectors = Mp3_Track_Sectors(file);
        EXPECT_GE(sectors, expected - 1);
        EXPECT_LE(sectors, expected + 6);
        // The first frame is sought past the tag, never inside its picture.
        uint8_t head[10];
        std::rewind(file);
        ASSERT_EQ(std::fread(head, 1, 10, file), 10u);
        const int64_t audio =
            std::memcmp(head, "ID3", 3) ? 0 : 10 + (head[6] << 21 | head[7] << 14 | head[8] << 7 | head[9]);
        EXPECT_EQ(Find_Mp3_Frame(file, 0), audio);
        std::fclose(file);
    }
}

TEST_F(Mp3Track, DamagedFilesDecodeWhatTheyCanAndNothingElse)
{
    const std::vector<uint8_t> good = encode("tone", 441, 1, 44100, 2, "-b 128");
    std::mt19937 random(18);
    std::vector<uint8_t> garbage(20000);
    for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
    // Headers scattered through noise: every one a valid word, none a frame.
    for (size_t i = 0; i + 4 < garbage.size(); i += 397) std::memcpy(garbage.data() + i, "\xFF\xFB\x90\x00", 4);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 3);
    std::vector<uint8_t> cut_header(good.begin(), good.begin() + 3);
    std::vector<uint8_t> flipped = good;
    for (size_t i = 100; i < flipped.size(); i += 53) flipped[i] ^= 0x5A;
    const std::vector<uint8_t>* files[] = {&garbage, &truncated, &cut_header, &flipped};
    for (const std::vector<uint8_t>* file : files) {
        put_track(0, *file, CD_TRACK_MP3);
        Cd_Track_Files[1] = {};
        Start_Mp3_Track(0, 0);
        uint8_t out[2560];
        int rate, channels, sectors = 0;
        while (sectors < 1000 && Fetch_Mp3_Sector(out, sizeof out, rate, channels) == 0) ++sectors;
        EXPECT_LT(sectors, 1000);
        Find_Mp3_Frame(Cd_Track_Files[0].File, 1 << 30);
        std::fclose(Cd_Track_Files[0].File);
        Cd_Track_Files[0] = {};
    }

    // A header found only after an invalid one; none at all: no bitrate, so no length.
    std::vector<uint8_t> late(600, 0);
    std::memcpy(late.data() + 10, "\xFF\xFB\xF0\x00", 4);  // bitrate index 15
    std::memcpy(late.data() + 300, "\xFF\xFB\xA0\x00", 4);
    put_track(0, late, CD_TRACK_MP3);
    EXPECT_EQ(Probe_Mp3_Bitrate(Cd_Track_Files[0].File), 160000);
    EXPECT_EQ(Find_Mp3_Frame(Cd_Track_Files[0].File, 0), 300);
    std::fclose(Cd_Track_Files[0].File);
    std::vector<uint8_t> none(600, 0);
    std::memcpy(none.data() + 10, "\xFF\xFB\x0C\x00", 4);  // free format, rate index 3
    put_track(0, none, CD_TRACK_MP3);
    EXPECT_EQ(Probe_Mp3_Bitrate(Cd_Track_Files[0].File), -1);
    EXPECT_EQ(Find_Mp3_Frame(Cd_Track_Files[0].File, 10), 0);
    EXPECT_EQ(Start_Mp3_Track(0, 0), 0);
    uint8_t out[2560];
    int rate, channels;
    EXPECT_EQ(Fetch_Mp3_Sector(out, sizeof out, rate, channels), -1);
}

}  // namespace
