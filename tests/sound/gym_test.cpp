// GYM logs: the dump's byte stream against the writes that made it, and playback of a log to
// its end through the headless sink.
#include "tests/sound/sound_fixture.h"

#include "media/media.h"
#include "platform/audio.h"

#include <cstring>
#include <fstream>
#include <random>

namespace {

RomHeader Test_Header{};
using Bytes = std::vector<uint8_t>;

class GymTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        dir = Scratch_Directory("gym");
        std::snprintf(Gym_Path, sizeof Gym_Path, "%s", dir.c_str());
        std::strcpy(Rom_Name, "song");
    }
    void TearDown() override
    {
        SoundTest::TearDown();
        Current_Rom = nullptr;
        Gym_Path[0] = 0;
    }
    std::string dir;
};

}  // namespace

TEST_F(GymTest, DumpLogsTheImageThenEveryWrite)
{
    EXPECT_EQ(Begin_Gym_Dump(), 0) << "no game";
    Current_Rom = &Test_Header;
    Write_Ym(0, 0xA4, 0x22);  // a held note's frequency, high byte latched
    Write_Ym(0, 0xA0, 0x9C);
    Write_Ym(1, 0xA5, 0x13);
    Write_Ym(1, 0xA1, 0x45);
    Write_Ym(0, 0x2B, 0x80);  // the DAC on
    Psg_Write_Port(0x8A);     // a held tone 0 of N = 0x25A, volume 3
    Psg_Write_Port(0x25);
    Psg_Write_Port(0x93);
    Psg_Write_Port(0xE5);  // white noise, its register then run a while
    Psg_Pending_Samples = 0;
    Render_Psg(100);
    const int lfsr = Psg_Lfsr;
    std::ofstream(dir + "song_000.gym") << "taken";
    ASSERT_EQ(Begin_Gym_Dump(), 1);
    EXPECT_EQ(Psg_Lfsr, lfsr) << "the PSG's image is formed, not written";
    EXPECT_EQ(Last_Screen_Message(), "Starting to dump GYM sound");
    EXPECT_EQ(Begin_Gym_Dump(), 0);
    EXPECT_EQ(Last_Screen_Message(), "GYM sound is already dumping");

    Write_Ym(0, 0x40, 0x11);
    Write_Ym(0, 0x40, 0x11);  // unchanged: not logged
    Write_Ym(0, 0x28, 0xF0);
    Write_Ym(0, 0x28, 0xF0);  // key writes always are
    Write_Ym(0, 0x2A, 0x99);  // the DAC's sample and enable are, in their place
    Write_Ym(0, 0x2B, 0x00);
    Write_Ym(0, 0x24, 0x12);  // a timer is not
    Write_Ym(0, 0xA0, 0x9C);  // the same low F-number byte passes, so it is logged
    Write_Ym(1, 0x30, 0x71);
    Psg_Write_Port(0x9F);
    Write_Gym_Command(0, 0, 0);
    Write_Gym_Command(0, 0, 0);
    ASSERT_EQ(End_Gym_Dump(), 1);
    EXPECT_EQ(Last_Screen_Message(), "GYM dump stopped");

    const Bytes log = Read_File_Bytes(dir + "song_001.gym");
    const size_t psg_image = 11 * 2, image = (0x60 + 0x18) * 2 * 3 + 4 * 3 + psg_image;
    ASSERT_EQ(log.size(), image + 7 * 3 + 2 + 2);
    // The image: bank 0 then bank 1 per register, each F-number's high byte before its low.
    EXPECT_EQ(Bytes(log.begin(), log.begin() + 6), (Bytes{1, 0x30, 0, 2, 0x30, 0}));
    const size_t a_block = 0x60 * 6;
    EXPECT_EQ(Bytes(log.begin() + a_block, log.begin() + a_block + 6), (Bytes{1, 0xA4, 0x22, 2, 0xA4, 0}));
    EXPECT_EQ(Bytes(log.begin() + a_block + 4 * 6, log.begin() + a_block + 5 * 6), (Bytes{1, 0xA0, 0x9C, 2, 0xA0, 0}));
    EXPECT_EQ(Bytes(log.begin() + a_block + 6, log.begin() + a_block + 12), (Bytes{1, 0xA5, 0, 2, 0xA5, 0x13}));
    EXPECT_EQ(Bytes(log.begin() + image - psg_image - 12, log.begin() + image - psg_image),
              (Bytes{1, 0x22, 0, 1, 0x27, 0, 1, 0x28, 0, 1, 0x2B, 0x80}));
    // The PSG: a latch byte per register, a data byte after each tone's.
    EXPECT_EQ(
        Bytes(log.begin() + image - psg_image, log.begin() + image),
        (Bytes{3, 0x8A, 3, 0x25, 3, 0x93, 3, 0xA0, 3, 0x00, 3, 0xBF, 3, 0xC0, 3, 0x00, 3, 0xDF, 3, 0xE5, 3, 0xFF}));
    EXPECT_EQ(Bytes(log.begin() + image, log.end()),
              (Bytes{1,    0x40, 0x11, 1,    0x28, 0xF0, 1,    0x28, 0xF0, 1,    0x2A, 0x99, 1,
                     0x2B, 0x00, 1,    0xA0, 0x9C, 2,    0x30, 0x71, 3,    0x9F, 0,    0}));

    // A game that writes nothing: the image, then one 0 per frame.
    ASSERT_EQ(Begin_Gym_Dump(), 1);
    for (int frame = 0; frame < 4; ++frame) Write_Gym_Command(0, 0, 0);
    ASSERT_EQ(End_Gym_Dump(), 1);
    const Bytes quiet = Read_File_Bytes(dir + "song_002.gym");
    EXPECT_EQ(Bytes(quiet.begin() + image, quiet.end()), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(End_Gym_Dump(), 0);
    EXPECT_EQ(Last_Screen_Message(), "Already stopped");
}

TEST_F(GymTest, AFileThatCannotBeCreatedIsAnError)
{
    Current_Rom = &Test_Header;
    std::snprintf(Gym_Path, sizeof Gym_Path, "%smissing/", dir.c_str());
    // No such directory: an error at the first name, not "too many files" after all of them.
    EXPECT_EQ(Begin_Gym_Dump(), 0);
    EXPECT_EQ(Last_Screen_Message(), "Error in GYM dumping");
    EXPECT_EQ(Gym_Dumping, 0);
}

TEST_F(GymTest, PlaybackRunsToTheEndOfTheFile)
{
    // A note keyed on, 30 frames of it, a PSG tone, an unknown command, 30 more frames, and a
    // command cut short by the end of the file.
    Bytes log;
    auto ym = [&](int bank, int reg, int value) {
        log.insert(log.end(),
                   {static_cast<uint8_t>(bank ? 2 : 1), static_cast<uint8_t>(reg), static_cast<uint8_t>(value)});
    };
    for (int offset : {0x0, 0x4, 0x8, 0xC}) {
        ym(0, 0x30 + offset, 0x01);
        ym(0, 0x40 + offset, offset == 0xC ? 0 : 0x7F);
        ym(0, 0x50 + offset, 0x1F);
        ym(0, 0x80 + offset, 0x0F);
    }
    ym(0, 0xB0, 0x07);
    ym(0, 0xA4, 0x24);
    ym(0, 0xA0, 0x3B);
    ym(0, 0x28, 0xF0);
    log.insert(log.end(), 30, 0);
    log.insert(log.end(), {3, 0x8F, 3, 0x07, 3, 0x90, 5});
    log.insert(log.end(), 30, 0);
    log.insert(log.end(), {1, 0x40});
    const std::string path = dir + "song.gym";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
    }

    Sound_Enabled = 0;
    EXPECT_EQ(Start_Gym_Play_File(path), 0) << "sound off";
    Sound_Enabled = 1;
    Current_Rom = &Test_Header;
    EXPECT_EQ(Start_Gym_Play_File(path), 0) << "a game is loaded";
    Current_Rom = nullptr;
    Region_Pal = 1;
    ASSERT_EQ(Start_Gym_Play_File(path), 1);
    EXPECT_EQ(Region_Pal, 0u) << "played at NTSC timing";
    EXPECT_EQ(Last_Screen_Message(), "Starting to play GYM");
    EXPECT_EQ(Start_Gym_Play_File(path), 0);
    EXPECT_EQ(Last_Screen_Message(), "Already playing GYM");

    int passes = 0;
    while (Gym_Playing && passes < 200) {
        Platform_Audio_Headless_Advance(static_cast<uint32_t>(2 * Samples_Per_Frame));
        Update_Gym_Play();
        ++passes;
    }
    EXPECT_EQ(Gym_Playing, 0);
    EXPECT_EQ(Last_Screen_Message(), "Stop playing GYM");
    EXPECT_LT(passes, 60);

    // What the sink played: the FM note on the left, later the PSG tone on both sides.
    const std::vector<uint8_t> played = Platform_Audio_Headless_Played();
    std::vector<int32_t> left, right;
    for (size_t i = 0; i + 3 < played.size(); i += 4) {
        left.push_back(static_cast<int16_t>(played[i] | played[i + 1] << 8));
        right.push_back(static_cast<int16_t>(played[i + 2] | played[i + 3] << 8));
    }
    ASSERT_GT(left.size(), 40u * 735);
    // The ring's first loop played silence; the note follows.
    const std::vector<int32_t> note(left.begin() + 9 * 735, left.begin() + 30 * 735);
    EXPECT_NEAR(Measure_Frequency(note, 44100), 440.1, 2.2);
}

TEST_F(GymTest, RandomAndCutLogsPlayToTheirEnd)
{
    // Any bytes are a log: unknown commands are skipped, a cut command ends the file.
    std::mt19937 random(14);
    for (int round = 0; round < 40; ++round) {
        Bytes log(random() % 3000);
        for (uint8_t& b : log) b = static_cast<uint8_t>(random() % (round & 1 ? 256 : 6));
        const std::string path = dir + "random.gym";
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
        }
        Sound_Enabled = 1;
        ASSERT_EQ(Start_Gym_Play_File(path), 1);
        for (size_t pass = 0; Gym_Playing && pass <= log.size() + 1; ++pass) {
            Platform_Audio_Headless_Advance(static_cast<uint32_t>(2 * Samples_Per_Frame));
            Update_Gym_Play();
        }
        EXPECT_EQ(Gym_Playing, 0) << round;
    }
}

TEST_F(GymTest, PlaybackSpreadsAFramesDacSamplesOverItsLines)
{
    // One frame: the DAC on to the left, four samples, the pan turned right after the second,
    // so with it; then a frame with no sample, and a command cut short.
    Bytes log = {2,    0xB6, 0x80, 1,    0x2B, 0x80, 1,    0x2A, 0x90, 1,    0x2A,
                 0xA0, 2,    0xB6, 0x40, 1,    0x2A, 0xB0, 1,    0x2A, 0xC0, 0};
    log.insert(log.end(), {0, 1, 0x2B});
    const std::string path = dir + "drums.gym";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
    }
    Dac_Interpolation = 0;
    Sound_Enabled = 1;
    ASSERT_EQ(Start_Gym_Play_File(path), 1);
    ASSERT_EQ(Samples_Per_Frame, 735);
    ASSERT_EQ(Play_Gym_Frame(), 1);
    // Sample k from line k x 262 / 4: lines 0, 65, 131 and 196.
    struct Stretch {
        int line;
        int32_t left, right;
    } stretches[] = {{0, 0x10 << 7, 0}, {65, 0, 0x20 << 7}, {131, 0, 0x30 << 7}, {196, 0, 0x40 << 7}};
    for (size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(stretches[s].line);
        const int first = Line_Sample_Table[stretches[s].line].first;
        const int end = s + 1 < 4 ? Line_Sample_Table[stretches[s + 1].line].first : Samples_Per_Frame;
        for (int i = first; i < end; ++i) {
            ASSERT_EQ(Mix_Buffer_Left[i], stretches[s].left) << i;
            ASSERT_EQ(Mix_Buffer_Right[i], stretches[s].right) << i;
        }
    }
    Write_Sound_Segment(nullptr);
    ASSERT_EQ(Play_Gym_Frame(), 1) << "a frame without samples holds the last one";
    EXPECT_EQ(Mix_Buffer_Right[0], 0x40 << 7);
    EXPECT_EQ(Mix_Buffer_Right[Samples_Per_Frame - 1], 0x40 << 7);
    Write_Sound_Segment(nullptr);
    EXPECT_EQ(Play_Gym_Frame(), 0) << "the file ends inside a command";
}
