// The project's BIOS and a hand-made disc through vesk-headless (--bios): the real loader,
// start and frames, then the picture the main 68000 draws from the sub 68000's answer,
// compared with the checked-in reference (looked at; see images/boot_picture.png: 600D C0DE,
// the sector's sum, 0930 and 1235 in white on blue, and the green LED at the lower left).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    std::vector<uint8_t> after(saves.size() + 1);
    std::FILE* file = std::fopen(brm.string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    after.resize(std::fread(after.data(), 1, after.size(), file));
    std::fclose(file);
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

}  // namespace
