// The whole 32X through vesk-headless with the project's own boot programs and test cartridge:
// both SH2s started by their boot ROMs, the master drawing, the slave playing the PWM, the
// 68000 talking to both. The picture is compared with a checked-in reference that was looked
// at (images/sega32x_picture.png: a grey 32X screen, a yellow bar in front of the 68000's red
// band and a striped green bar behind it), the dumped sound is the slave's tone, and a state
// saved mid-run and loaded into a fresh process goes on exactly as the run that never stopped.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/sound/frequency.h"
#include "tests/vdp/png_image.h"

namespace {

namespace fs = std::filesystem;

std::string headless(const std::string& options)
{
    return std::string(VESK_HEADLESS) + " " + SEGA32X_CARTRIDGE + " --bios-32x " + SEGA32X_BIOS_68000 + " " +
           SEGA32X_BIOS_MASTER + " " + SEGA32X_BIOS_SLAVE + " " + options + " > /dev/null";
}

std::vector<uint8_t> read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each test: the tool writes the game's files in the current folder.
class Sega32xHeadless : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string("vesk_32x_") + info->name() + "_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    int run(const std::string& options) const
    {
        return std::system(("cd " + folder.string() + " && " + headless(options)).c_str());
    }
    fs::path folder;
};

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

bool read_wav(const fs::path& path, Wav& wav)
{
    const std::vector<uint8_t> d = read_file(path);
    auto le16 = [&](size_t o) { return static_cast<uint32_t>(d[o] | d[o + 1] << 8); };
    auto le32 = [&](size_t o) { return le16(o) | le16(o + 2) << 16; };
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF") return false;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at) + 4);
        const uint32_t size = le32(at + 4);
        if (id == "fmt ") {
            wav.channels = static_cast<int>(le16(at + 10));
            wav.rate = static_cast<int>(le32(at + 12));
        } else if (id == "data") {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < d.size(); i += 2)
                wav.samples.push_back(static_cast<int16_t>(le16(i)));
            return wav.rate > 0 && wav.channels > 0;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// One channel's samples from one time to another.
std::vector<int32_t> channel_of(const Wav& wav, int channel, double from_s, double to_s)
{
    std::vector<int32_t> x;
    const size_t first = static_cast<size_t>(from_s * wav.rate), last = static_cast<size_t>(to_s * wav.rate);
    for (size_t i = first; i < last && i * wav.channels + channel < wav.samples.size(); ++i)
        x.push_back(wav.samples[i * wav.channels + channel]);
    return x;
}

TEST_F(Sega32xHeadless, ThePictureMatchesTheReferenceAndTheSlavesToneIsHeard)
{
    ASSERT_EQ(run("--frames 60 --bmp picture.bmp --wav tone.wav --rate 44100"), 0);
    EXPECT_EQ(Compare_With_Reference((folder / "picture.bmp").string(),
                                     std::string(SEGA32X_IMAGE_DIR) + "/sega32x_picture.png"),
              "");

    // 375 PWM periods a frame (1024 ticks each, the schedule restarting every frame), the level
    // toggling every 50: 60 x 375 / 100 = 225 Hz, a swing of 2 x 8192 on both sides.
    Wav wav;
    ASSERT_TRUE(read_wav(folder / "tone.wav", wav));
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.samples.size(), 60u * 735 * 2);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const std::vector<int32_t> tone = channel_of(wav, channel, 0.2, 1.0);
        EXPECT_NEAR(Measure_Frequency(tone, wav.rate), 225.0, 225.0 * 0.01);
        const auto [low, high] = std::minmax_element(tone.begin(), tone.end());
        EXPECT_NEAR(*high - *low, 16384, 16384 * 0.05);
    }
}

TEST_F(Sega32xHeadless, AStateLoadedInAFreshProcessGoesOnFrameForFrame)
{
    // One run saves at frame 25; a fresh process loads it and runs 20 more; a third runs all 45.
    // Both end in the same state, byte for byte (SH2 registers, SDRAM, frame buffers, the
    // Genesis part), and show the same picture.
    ASSERT_EQ(run("--frames 25 --save-state 1"), 0);
    ASSERT_EQ(run("--load-state 1 --frames 20 --save-state 2 --bmp continued.bmp"), 0);
    ASSERT_EQ(run("--frames 45 --save-state 3 --bmp straight.bmp"), 0);
    const std::string name = fs::path(SEGA32X_CARTRIDGE).stem().string();
    const std::vector<uint8_t> continued = read_file(folder / (name + ".gs2"));
    const std::vector<uint8_t> straight = read_file(folder / (name + ".gs3"));
    ASSERT_EQ(continued.size(), 0xA4F00u);
    ASSERT_EQ(straight.size(), continued.size());
    size_t first_difference = continued.size();
    for (size_t i = 0; i < continued.size(); ++i)
        if (continued[i] != straight[i]) {
            first_difference = i;
            break;
        }
    EXPECT_EQ(first_difference, continued.size()) << "the states differ from byte 0x" << std::hex << first_difference;
    EXPECT_TRUE(read_file(folder / "continued.bmp") == read_file(folder / "straight.bmp"));
    // The state is not a blank one: the master's SDRAM program and both SH2s' PCs are in it.
    EXPECT_EQ(continued[0x22500 + 0x2A00], 0x06);
}

TEST_F(Sega32xHeadless, ASilentRunSavesTheStateOfAHeardOne)
{
    // Without --wav the frames produce no samples; the PWM, its FIFOs and interrupts, and the
    // rest of the machine end as in the same run heard at the rate a silent run keeps.
    ASSERT_EQ(run("--frames 45 --save-state 1 --wav heard.wav --rate 22050"), 0);
    ASSERT_EQ(run("--frames 45 --save-state 2"), 0);
    const std::string name = fs::path(SEGA32X_CARTRIDGE).stem().string();
    const std::vector<uint8_t> heard = read_file(folder / (name + ".gs1"));
    ASSERT_EQ(heard.size(), 0xA4F00u);
    EXPECT_TRUE(heard == read_file(folder / (name + ".gs2")));
}

TEST_F(Sega32xHeadless, TheProgramStartsA32XCartridgeFromItsCommandLine)
{
    // The BIOS files are settings of the program's settings file.
    {
        std::ofstream settings(folder / "Vesk.cfg");
        settings << "[General]\n32X 68000 Bios=" << SEGA32X_BIOS_68000
                 << "\n32X Master SH2 Bios=" << SEGA32X_BIOS_MASTER << "\n32X Slave SH2 Bios=" << SEGA32X_BIOS_SLAVE
                 << "\n";
    }
    const std::string command = "cd " + folder.string() + " && SDL_AUDIODRIVER=no_such_driver " + VESK_PROGRAM +
                                " --frames 5 " + SEGA32X_CARTRIDGE + " > run.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> said = read_file(folder / "run.out");
    const std::string text(said.begin(), said.end());
    EXPECT_NE(text.find("Vesk Duo - 32X (NTSC) : VESK DUO 32X TEST"), std::string::npos) << text;
    // Without the BIOS files it says which one is missing, and the counted run ends as a failure.
    std::filesystem::remove(folder / "Vesk.cfg");
    const std::string refused = "cd " + folder.string() + " && SDL_AUDIODRIVER=no_such_driver " + VESK_PROGRAM +
                                " --frames 5 " + SEGA32X_CARTRIDGE + " > refused.out 2>&1";
    const int status = std::system(refused.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::vector<uint8_t> refusal = read_file(folder / "refused.out");
    const std::string refusal_text(refusal.begin(), refusal.end());
    EXPECT_NE(refusal_text.find("cannot start"), std::string::npos) << refusal_text;
    EXPECT_NE(refusal_text.find("Vesk Duo - Idle"), std::string::npos) << refusal_text;
}

}  // namespace
