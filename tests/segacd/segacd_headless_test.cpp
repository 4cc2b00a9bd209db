// The project's BIOS and a hand-made disc through vesk-headless (--bios): the real loader,
// start and frames, then the picture the main 68000 draws from the sub 68000's answer,
// compared with the checked-in reference (looked at; see images/boot_picture.png: 600D C0DE,
// the sector's sum, 0930 and 1235 in white on blue, and the green LED at the lower left).
// Then save states taken in one process and loaded in a fresh one, with a BIOS that keeps the
// whole CD side busy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/segacd/disc_builder.h"
#include "tests/vdp/png_image.h"

namespace {

// A fresh folder under /tmp, removed at the process's end; the tool's files go there.
std::filesystem::path Scratch_Folder()
{
    static std::vector<std::filesystem::path> made;
    static struct Cleanup {
        ~Cleanup()
        {
            std::error_code ignored;
            for (const auto& path : made) std::filesystem::remove_all(path, ignored);
        }
    } cleanup;
    char pattern[] = "/tmp/vesk_segacd_headless_XXXXXX";
    if (!mkdtemp(pattern)) return {};
    made.emplace_back(pattern);
    return made.back();
}

std::vector<uint8_t> Read_File(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SegaCdHeadless, TheBiosShowsTheDiscsAnswer)
{
    const std::filesystem::path folder = Scratch_Folder();
    ASSERT_TRUE(Write_File((folder / "disc.iso").string(), Make_Disc(DiscSpec{})));
    const std::string command = "cd " + folder.string() + " && " + VESK_HEADLESS + " disc.iso --bios " +
                                SEGA_CD_TEST_BIOS + " --frames 40 --bmp boot.bmp > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(std::filesystem::exists(folder / "TEST DISC.brm")) << "the backup RAM is written at the close";

    EXPECT_EQ(
        Compare_With_Reference((folder / "boot.bmp").string(), std::string(SEGA_CD_IMAGE_DIR) + "/boot_picture.png"),
        "");
}

// The tool starts with the settings' default, a 64 KB cartridge: a run never cuts a 72 KB
// .brm, and without one it writes the backup RAM and the whole cartridge.
TEST(SegaCdHeadless, ARunKeepsTheWholeBackupRamFile)
{
    const std::filesystem::path folder = Scratch_Folder();
    ASSERT_TRUE(Write_File((folder / "disc.iso").string(), Make_Disc(DiscSpec{})));
    const std::string command = "cd " + folder.string() + " && " + VESK_HEADLESS + " disc.iso --bios " +
                                SEGA_CD_TEST_BIOS + " --frames 2 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::filesystem::path brm = folder / "TEST DISC.brm";
    EXPECT_EQ(std::filesystem::file_size(brm), 0x2000u + 0x10000u);

    std::vector<uint8_t> saves(0x2000 + 0x10000);
    for (size_t i = 0; i < saves.size(); ++i) saves[i] = uint8_t(i * 13 + (i >> 10));
    ASSERT_TRUE(Write_File(brm.string(), saves));
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> after = Read_File(brm);
    EXPECT_TRUE(after == saves) << after.size() << " bytes";
}

TEST(SegaCdHeadless, ADiscWithoutItsBiosStartsNothingAndSaysWhy)
{
    const std::filesystem::path folder = Scratch_Folder();
    ASSERT_TRUE(Write_File((folder / "disc.iso").string(), Make_Disc(DiscSpec{})));
    const std::string command = "cd " + folder.string() + " && " + VESK_HEADLESS +
                                " disc.iso --bios missing.bin --frames 2 > out.txt 2> err.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::FILE* err = std::fopen((folder / "err.txt").string().c_str(), "rb");
    ASSERT_NE(err, nullptr);
    char said[4096] = {};
    std::fread(said, 1, sizeof said - 1, err);
    std::fclose(err);
    EXPECT_NE(std::string(said).find("Your BIOS files aren't correctly configured"), std::string::npos) << said;
}

// vesk-headless in the folder with the arguments; its exit status.
int Run_Headless(const std::filesystem::path& folder, const std::string& arguments)
{
    const std::string command = "cd '" + folder.string() + "' && " + VESK_HEADLESS + " " + arguments + " > /dev/null";
    return std::system(command.c_str());
}

// Where the two files first differ outside [skip_from, skip_to), -1 when nowhere.
int64_t First_Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t skip_from = 0,
                         size_t skip_to = 0)
{
    if (a.size() != b.size()) return static_cast<int64_t>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        if ((i < skip_from || i >= skip_to) && a[i] != b[i]) return static_cast<int64_t>(i);
    return -1;
}

constexpr size_t CD_PART = 0x22478;
// The CD part's sector of samples and its rings: what the MP3 decoder gave, whose own state
// the file does not hold.
constexpr size_t CD_SAMPLES_FROM = CD_PART + 0x600, CD_SAMPLES_TO = CD_PART + 0x5000;

TEST(SegaCdHeadless, AStateLoadedInAFreshProcessRunsOnAsTheStraightRun)
{
    // Saved while the sub CPU takes data sectors, loaded, run on through the play of track 2;
    // then saved while track 2 plays. Track 2 is a WAV (not played, its sectors still pass) or
    // an MP3 made by lame.
    struct Case {
        const char* name;
        bool mp3;
        int frames_before, frames_after;
    } cases[] = {
        {"no MP3, saved in phase 1", false, 30, 50},
        {"no MP3, saved in phase 2", false, 70, 30},
        {"an MP3 that plays", true, 70, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path straight = Scratch_Folder(), split = Scratch_Folder();
        for (const auto& folder : {straight, split}) {
            ASSERT_TRUE(Write_File((folder / "disc.iso").string(), Make_Disc(DiscSpec{.sectors = 64})));
            const std::vector<uint8_t> wav = Make_Tone_Wav(440, 6, 44100, 2);
            ASSERT_TRUE(Write_File((folder / (c.mp3 ? "tone.wav" : "disc02.wav")).string(), wav));
            if (c.mp3)
                ASSERT_TRUE(Encode_Mp3((folder / "tone.wav").string(), (folder / "disc02.mp3").string(), "-b 128"))
                    << "lame is a test tool (scripts/setup.sh installs it)";
        }
        // With the sound on: the PCM chip and CD audio advance with the output's samples.
        const std::string run = std::string("disc.iso --bios ") + SEGA_CD_STATE_BIOS + " --wav out.wav --frames ";
        const int total = c.frames_before + c.frames_after;
        ASSERT_EQ(Run_Headless(straight, run + std::to_string(total) + " --save-state 1"), 0);
        // The first process exits as a user's does, writing the .brm the second one reads.
        ASSERT_EQ(Run_Headless(split, run + std::to_string(c.frames_before) + " --save-state 0"), 0);
        ASSERT_EQ(Run_Headless(split, run + std::to_string(c.frames_after) + " --load-state 0 --save-state 1"), 0);

        // The state written after the last frame is the whole machine: memories, the sub CPU's
        // registers, every chip.
        const std::vector<uint8_t> expected = Read_File(straight / "TEST DISC.gs1");
        const std::vector<uint8_t> got = Read_File(split / "TEST DISC.gs1");
        ASSERT_EQ(expected.size(), 0x102500u);
        if (c.mp3)
            EXPECT_EQ(First_Difference(expected, got, CD_SAMPLES_FROM, CD_SAMPLES_TO), -1);
        else
            EXPECT_EQ(First_Difference(expected, got), -1);
        const std::vector<uint8_t> bram = Read_File(straight / "TEST DISC.brm");
        EXPECT_EQ(First_Difference(bram, Read_File(split / "TEST DISC.brm")), -1) << "the backup RAM";

        // The programs got where the case says: track 2 plays, the timer wrote the backup RAM.
        EXPECT_EQ(got[CD_PART + 0x28C], 2) << "the drive's track";
        ASSERT_GT(bram.size(), 0x180u);
        bool timer_wrote = false;
        for (size_t cell = 0x100; cell < 0x140; ++cell) timer_wrote |= bram[cell] != 0;
        EXPECT_TRUE(timer_wrote);
    }
}

TEST(SegaCdHeadless, ASilentRunSavesTheStateOfAHeardOne)
{
    // Without --wav the frames produce no samples: the PCM's addresses, the CD audio rings'
    // positions (track 2, an MP3, plays) and everything else saved are as in the same run heard
    // at the rate a silent run keeps, byte for byte.
    const std::filesystem::path heard = Scratch_Folder(), silent = Scratch_Folder();
    for (const auto& folder : {heard, silent}) {
        ASSERT_TRUE(Write_File((folder / "disc.iso").string(), Make_Disc(DiscSpec{.sectors = 64})));
        ASSERT_TRUE(Write_File((folder / "tone.wav").string(), Make_Tone_Wav(440, 6, 44100, 2)));
        ASSERT_TRUE(Encode_Mp3((folder / "tone.wav").string(), (folder / "disc02.mp3").string(), "-b 128"));
    }
    const std::string run = std::string("disc.iso --bios ") + SEGA_CD_STATE_BIOS + " --frames 110 --save-state 1";
    ASSERT_EQ(Run_Headless(heard, run + " --wav out.wav --rate 22050"), 0);
    ASSERT_EQ(Run_Headless(silent, run), 0);
    const std::vector<uint8_t> expected = Read_File(heard / "TEST DISC.gs1");
    ASSERT_EQ(expected.size(), 0x102500u);
    EXPECT_EQ(expected[CD_PART + 0x28C], 2) << "track 2 plays";
    EXPECT_EQ(First_Difference(expected, Read_File(silent / "TEST DISC.gs1")), -1);
}

TEST(SegaCdHeadless, AStateWithAZeroCdAreaStillLoads)
{
    const std::filesystem::path folder = Scratch_Folder();
    ASSERT_TRUE(Write_File((folder / "disc.iso").string(), Make_Disc(DiscSpec{})));
    const std::string run = std::string("disc.iso --bios ") + SEGA_CD_TEST_BIOS + " --frames ";
    ASSERT_EQ(Run_Headless(folder, run + "40 --save-state 0"), 0);
    std::vector<uint8_t> state = Read_File(folder / "TEST DISC.gs0");
    ASSERT_EQ(state.size(), 0x102500u);
    // As every state was written before the CD side was saved.
    std::fill(state.begin() + CD_PART, state.end(), 0);
    ASSERT_TRUE(Write_File((folder / "TEST DISC.gs0").string(), state));
    ASSERT_EQ(Run_Headless(folder, run + "1 --load-state 0 --save-state 1"), 0);
    const std::vector<uint8_t> after = Read_File(folder / "TEST DISC.gs1");
    ASSERT_EQ(after.size(), state.size());
    EXPECT_TRUE(std::equal(state.begin() + 0x12478, state.begin() + CD_PART, after.begin() + 0x12478))
        << "the file's VRAM, which the BIOS drew before the save";
}

}  // namespace
