// vesk-headless loads every image kind through the loader's real path and loads and saves a
// state slot.
#include "tests/media/media_fixture.h"

#include <cstdlib>
#include <string>

namespace {

int Run_Tool(const std::string& dir, const std::string& arguments)
{
    std::string command = "cd '" + dir + "' && '" VESK_HEADLESS "' " + arguments + " >tool.out 2>&1";
    return std::system(command.c_str());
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
    Bytes said = Read_Bytes(dir + "tool.out");
    EXPECT_NE(std::string(said.begin(), said.end()).find("The file is empty"), std::string::npos);
}
