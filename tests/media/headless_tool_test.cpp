// vesk-headless loads every image kind through the loader's real path, loads and saves a
// state slot, writes the game's SRAM however it ends, and drives six-button pads.
#include "tests/media/media_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int Run_Tool(const std::string& dir, const std::string& arguments)
{
    std::string command = "cd '" + dir + "' && '" VESK_HEADLESS "' " + arguments + " >tool.out 2>&1";
    return std::system(command.c_str());
}

std::string Tool_Output(const std::string& dir)
{
    const Bytes said = Read_Bytes(dir + "tool.out");
    return std::string(said.begin(), said.end());
}

}  // namespace

TEST_F(MediaTest, HeadlessToolLoadsEveryImageKindAndStateSlots)
{
    Bytes rom = Read_Bytes(CONTINUATION_ROM);
    ASSERT_FALSE(rom.empty());
    rom.resize(16384, 0xFF);
    Write_Bytes(dir + "plain.bin", rom);
    Write_Bytes(dir + "inter.smd", Make_Interleaved(rom));
    Write_Zip(dir + "packed.zip", {{"readme.txt", Bytes(3, 'r')}, {"packed.bin", rom}});
    for (const char* image : {"plain.bin", "inter.smd", "packed.zip"}) {
        SCOPED_TRACE(image);
        EXPECT_EQ(Run_Tool(dir, std::string(image) + " --frames 5 --save-state 2"), 0);
    }
    EXPECT_EQ(Read_Bytes(dir + "plain.gs2").size(), GST_GENESIS_WRITE_SIZE);
    EXPECT_EQ(Read_Bytes(dir + "packed.gs2").size(), GST_GENESIS_WRITE_SIZE);
    EXPECT_EQ(Run_Tool(dir, "plain.bin --frames 5 --load-state 2 --save-state 3"), 0);
    EXPECT_EQ(Read_Bytes(dir + "plain.gs3").size(), GST_GENESIS_WRITE_SIZE);

    EXPECT_NE(Run_Tool(dir, "plain.bin --frames 1 --load-state 7"), 0) << "no such slot file";
    Write_Bytes(dir + "empty.bin", {});
    EXPECT_NE(Run_Tool(dir, "empty.bin --frames 1"), 0);
    EXPECT_NE(Tool_Output(dir).find("The file is empty"), std::string::npos);
}

TEST_F(MediaTest, HeadlessToolSavesSramOnEveryWayOutAndDrivesSixButtonPads)
{
    const Bytes rom = Read_Bytes(SRAM_PAD_ROM);
    ASSERT_FALSE(rom.empty());
    Write_Bytes(dir + "pad.bin", rom);
    struct Case {
        const char* why;
        const char* arguments;
        int status;
        uint8_t third_low, third_high;  // what the game read of pad 1
    } cases[] = {
        {"three buttons: the directions both times", "--press 0-3:XZ", 0, 0x33, 0x7F},
        {"six buttons: the signature, then M X Y Z", "--pad6 1 --press 0-3:XZ", 0, 0x30, 0x7A},
        {"six buttons, nothing held", "--pad6 1", 0, 0x30, 0x7F},
        {"a failed exit still writes the save", "--pad6 1 --press 0-3:M --bmp no/such/folder/x.bmp", 1, 0x30, 0x77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(dir + "pad.srm");
        EXPECT_EQ(Run_Tool(dir, std::string("pad.bin --frames 4 ") + c.arguments) != 0, c.status != 0);
        const Bytes expected = {0, 0x5A, 0, c.third_low, 0, c.third_high, 0, 0};
        EXPECT_EQ(Read_Bytes(dir + "pad.srm"), expected);
    }
}

TEST_F(MediaTest, HeadlessToolExplainsItself)
{
    EXPECT_EQ(Run_Tool(dir, "--help"), 0);
    std::string said = Tool_Output(dir);
    EXPECT_EQ(said.rfind("usage: vesk-headless ROM --frames N", 0), 0u) << said;
    EXPECT_NE(said.find("--pad6 PORT"), std::string::npos);
    EXPECT_NE(said.find("vesk-headless --play-gym IN.gym --frames N --wav OUT.wav"), std::string::npos);

    struct Case {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"--frames 1", "no ROM given"},
        {"x.bin --frames 1 --pad6 3", "--pad6 needs a port 1 or 2"},
        {"missing.bin --frames 1", "missing.bin: No such file or directory"},
        {". --frames 1", ".: is a folder"},
        {"x.bin --frames 1 --gym", "--gym needs a file name"},
        {"--play-gym in.gym --frames 1", "--play-gym needs --wav OUT.wav"},
        {"x.bin --play-gym in.gym --frames 1 --wav out.wav", "--play-gym plays without a ROM"},
        {"--play-gym in.gym --wav out.wav", "--frames is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_NE(Run_Tool(dir, c.arguments), 0);
        said = Tool_Output(dir);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}
