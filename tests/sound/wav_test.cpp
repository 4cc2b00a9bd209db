// The WAV dump: its numbered names, its chunk layout and sizes, and its failures.
#include "tests/sound/sound_fixture.h"

#include "media/media.h"
#include "platform/platform.h"

#include <cstring>
#include <fstream>

namespace {

// Runs the WAV dump against real files in a scratch directory and reads the bytes back through two
// little-endian helpers. A test opens and starts the sound output, begins a dump, appends frames
// from the mix buffers and ends it, checking return codes and screen messages on the way. The
// 56-byte header is the common thread: its sizes are provisional while recording and final after
// the end. The fixture points the global path, ROM name and current ROM at test values, which the
// dump uses to name its files.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// It has static lifetime because Current_Rom keeps a pointer to it for the length of a test.
RomHeader Test_Header{};

class WavTest : public SoundTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so nothing it resets can undo the path and name set below.
        SoundTest::SetUp();
        dir = Scratch_Directory("wav");
        std::snprintf(Wav_Path, sizeof Wav_Path, "%s", dir.c_str());
        std::strcpy(Rom_Name, "game");
        Current_Rom = &Test_Header;
    }
    void TearDown() override
    {
        SoundTest::TearDown();
        // These globals outlive the fixture object, so they are cleared to keep later tests from
        // seeing this directory and header.
        Current_Rom = nullptr;
        Wav_Path[0] = 0;
    }
    std::string dir;
};

}  // namespace

TEST_F(WavTest, DumpWritesTheChunksAndFixesTheSizes)
{
    EXPECT_EQ(Begin_Wav_Dump(), 0) << "no sound playing";
    EXPECT_EQ(Last_Screen_Message(), "") << "and nothing said";
    ASSERT_EQ(Open_Sound_Output(), 1);
    ASSERT_EQ(Start_Sound_Output(), 1);
    // Each temporary stream creates its file and closes it at once. With 000 and 001 taken, the
    // dump has to choose game_002.wav.
    for (const char* taken : {"game_000.wav", "game_001.wav"}) std::ofstream(dir + taken) << "x";
    ASSERT_EQ(Begin_Wav_Dump(), 1);
    EXPECT_EQ(Last_Screen_Message(), "Starting to dump WAV sound");
    EXPECT_EQ(Begin_Wav_Dump(), 0);
    EXPECT_EQ(Last_Screen_Message(), "WAV sound is already dumping");
    ASSERT_EQ(Samples_Per_Frame, 735);
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < Samples_Per_Frame; ++i) {
            Mix_Buffer_Left[i] = i;
            // -40000 does not fit into 16 bits, so the file must hold the clamped value, which is
            // -32767 and not -32768.
            Mix_Buffer_Right[i] = -40000;
        }
        ASSERT_EQ(Append_Wav_Dump(), 1);
        EXPECT_EQ(Mix_Buffer_Left[7], 7) << "the dump keeps the mix for the output";
        // A frame is 735 stereo samples of 4 bytes, 2940 in all. The size grows after every
        // append, so the data reaches the file before the dump ends.
        EXPECT_EQ(Platform_File_Size(dir + "game_002.wav"), 56 + 2940 * (frame + 1));
    }
    ASSERT_EQ(End_Wav_Dump(), 1);
    EXPECT_EQ(Last_Screen_Message(), "WAV dump stopped");
    EXPECT_EQ(End_Wav_Dump(), 0);
    EXPECT_EQ(Last_Screen_Message(), "Already stopped");

    const std::vector<uint8_t> w = Read_File_Bytes(dir + "game_002.wav");
    ASSERT_EQ(w.size(), 56u + 3 * 2940);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field: 8876 bytes in the file give 8868.
    EXPECT_EQ(Le32(w, 4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(w, 16), 16u);
    EXPECT_EQ(Le16(w, 20), 1u);
    EXPECT_EQ(Le16(w, 22), 2u);
    EXPECT_EQ(Le32(w, 24), 44100u);
    EXPECT_EQ(Le32(w, 28), 44100u * 4);
    EXPECT_EQ(Le16(w, 32), 4u);
    EXPECT_EQ(Le16(w, 34), 16u);
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "fact");
    EXPECT_EQ(Le32(w, 44), 0u);
    EXPECT_EQ(std::string(w.begin() + 48, w.begin() + 52), "data");
    EXPECT_EQ(Le32(w, 52), 3u * 2940);
    // Left and right alternate from offset 56, so the left sample of index 9 is at 92 and the
    // first right sample at 58.
    EXPECT_EQ(Le16(w, 56 + 4 * 9), 9u);
    EXPECT_EQ(static_cast<int16_t>(Le16(w, 58)), -32767);
}

TEST_F(WavTest, ADumpCutShortPlaysUpToItsLastSecond)
{
    ASSERT_EQ(Open_Sound_Output(), 1);
    ASSERT_EQ(Start_Sound_Output(), 1);
    ASSERT_EQ(Begin_Wav_Dump(), 1);
    const std::string file = dir + "game_000.wav";
    // 44100 Hz stereo: 60 frames of 2940 bytes are one second.
    struct Case {
        int frames;
        uint32_t counted;
    } cases[] = {{1, 0}, {59, 0}, {60, 176400}, {119, 176400}, {120, 352800}};
    // The count carries over from case to case, so the cases must stay in ascending order: the
    // second one appends only 58 more frames.
    int appended = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        for (; appended < c.frames; ++appended) ASSERT_EQ(Append_Wav_Dump(), 1);
        const std::vector<uint8_t> w = Read_File_Bytes(file);
        ASSERT_EQ(w.size(), 56u + 2940u * c.frames) << "every frame is in the file at once";
        // The header's sizes advance only on whole seconds. After 119 frames the file holds 349860
        // data bytes, but the header still counts 60 * 2940 = 176400.
        EXPECT_EQ(Le32(w, 52), c.counted);
        EXPECT_EQ(Le32(w, 4), 48 + c.counted);
        EXPECT_EQ(Le32(w, 44), 0xFFFFFFFFu) << "fact keeps its recording value";
    }
    ASSERT_EQ(End_Wav_Dump(), 1);
    const std::vector<uint8_t> w = Read_File_Bytes(file);
    EXPECT_EQ(Le32(w, 52), 120u * 2940);
    // At 120 frames the data size was already up to date, so the cleared fact field is what shows
    // that the dump was closed properly.
    EXPECT_EQ(Le32(w, 44), 0u);
}

TEST_F(WavTest, FormatChangeEndsTheDumpAndFailuresAreReported)
{
    ASSERT_EQ(Open_Sound_Output(), 1);
    ASSERT_EQ(Start_Sound_Output(), 1);
    ASSERT_EQ(Begin_Wav_Dump(), 1);
    ASSERT_EQ(Append_Wav_Dump(), 1);
    Sound_Stereo = 0;  // the header would describe the old format
    // The append is refused and closes the dump with its sizes corrected, so the file keeps the
    // one frame written before the change.
    EXPECT_EQ(Append_Wav_Dump(), 0);
    EXPECT_EQ(Wav_Dumping, 0);
    const std::vector<uint8_t> w = Read_File_Bytes(dir + "game_000.wav");
    EXPECT_EQ(Le32(w, 52), 2940u);
    Sound_Stereo = 1;

    ASSERT_EQ(Begin_Wav_Dump(), 1);
    Close_Sound_Output();
    Sound_Rate = 22050;
    Sound_Enabled = 1;
    ASSERT_EQ(Open_Sound_Output(), 1);
    EXPECT_EQ(Wav_Dumping, 0) << "a re-opened output at another rate ends it first";
    ASSERT_EQ(Start_Sound_Output(), 1);
    ASSERT_EQ(Begin_Wav_Dump(), 1);
    Disable_Sound_Output();
    EXPECT_EQ(Wav_Dumping, 0) << "switching sound off ends it";

    // /dev/full can be opened but fails each write for lack of space. The skip comes last so that
    // the checks above run on systems without it.
    if (!std::ifstream("/dev/full").good()) GTEST_SKIP() << "no /dev/full to fail writes on";
    EXPECT_EQ(Begin_Wav_Dump_To("/dev/full"), 0);
    EXPECT_EQ(Last_Screen_Message(), "Error in WAV dumping");
    EXPECT_EQ(Wav_Dumping, 0);
    EXPECT_TRUE(std::ifstream("/dev/full").good()) << "a failed start removes nothing it did not create";
}

TEST_F(WavTest, NamesReachTheirLimit)
{
    // The output must be playing: without it the start also returns 0 but leaves no message, and
    // the message check below would fail.
    ASSERT_EQ(Open_Sound_Output(), 1);
    ASSERT_EQ(Start_Sound_Output(), 1);
    // 120 letters, the slash and the 12 characters of game_000.wav make 133, past the limit before
    // the scratch directory is even counted.
    std::snprintf(Wav_Path, sizeof Wav_Path, "%s%s/", dir.c_str(), std::string(120, 'd').c_str());
    EXPECT_EQ(Begin_Wav_Dump(), 0) << "a name of 128 characters or more";
    EXPECT_EQ(Last_Screen_Message(), "Error in WAV dumping");
}
