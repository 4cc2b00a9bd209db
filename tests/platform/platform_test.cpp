#include "platform/platform.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

TEST(PlatformTick, WrapsAtTwoToThe32AndDifferencesStayRight)
{
    uint32_t before = Platform_Get_Tick_Ms();
    // Put the origin 5 ms before the wrap.
    Platform_Set_Tick_Offset_Ms(0xFFFFFFFBu - before);
    uint32_t near_wrap = Platform_Get_Tick_Ms();
    Platform_Sleep_Ms(20);
    uint32_t after = Platform_Get_Tick_Ms();
    Platform_Set_Tick_Offset_Ms(0);
    EXPECT_GE(near_wrap, 0xFFFFFFF0u);
    EXPECT_LT(after, 0x1000u) << "the tick wrapped past zero";
    uint32_t elapsed = after - near_wrap;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 1000u);
}

TEST(PlatformTitle, HeaderBytesBecomeValidUtf8)
{
    struct Case {
        const char* why;
        std::string raw;
        std::string expected;
    };
    const Case cases[] = {
        {"plain ASCII stays", "SONIC THE HEDGEHOG", "SONIC THE HEDGEHOG"},
        {"NUL ends the text", std::string("AB\0CD", 5), "AB"},
        {"valid UTF-8 stays", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"a lone high byte is Latin-1", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"a truncated sequence at the end", "A\xE3\x81", "A\xC3\xA3\xC2\x81"},
        {"an overlong form is refused", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a surrogate is refused", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Platform_Title_To_Utf8(c.raw), c.expected);
    }
    Platform_Set_Window_Title("Vesk Duo - Idle");
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - Idle");
}

TEST(PlatformMessageBox, RecordingModeRecordsAndAnswers)
{
    Platform_Set_Message_Box_Recording(true, MESSAGE_BOX_RESULT_NO);
    Platform_Clear_Recorded_Message_Boxes();
    EXPECT_EQ(Platform_Message_Box("Error in zip file : \nCRC error.", "Oups ...", MESSAGE_BOX_YES_NO),
              MESSAGE_BOX_RESULT_NO);
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].caption, "Oups ...");
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].flags, unsigned(MESSAGE_BOX_YES_NO));
    Platform_Set_Message_Box_Recording(false);
}

TEST(PlatformFiles, AtomicWriteReplacesWholeOrNotAtAll)
{
    std::string dir = testing::TempDir();
    std::string path = dir + "/vesk_platform_file.bin";
    const uint8_t first[] = {1, 2, 3};
    ASSERT_TRUE(Platform_Write_File_Atomic(path, first, sizeof first));
    std::vector<uint8_t> read;
    ASSERT_TRUE(Platform_Read_File(path, read, 16));
    EXPECT_EQ(read, std::vector<uint8_t>(first, first + 3));
    EXPECT_EQ(Platform_File_Size(path), 3);

    // Larger than the caller's limit: refused, the output untouched.
    std::vector<uint8_t> untouched = {9};
    EXPECT_FALSE(Platform_Read_File(path, untouched, 2));
    EXPECT_EQ(untouched, std::vector<uint8_t>{9});

    // A write into a folder that does not exist fails and leaves no file behind.
    EXPECT_FALSE(Platform_Write_File_Atomic(dir + "/no/such/folder/x.bin", first, sizeof first));
    EXPECT_FALSE(Platform_File_Exists(dir + "/no/such/folder/x.bin"));
    EXPECT_FALSE(Platform_Read_File(dir + "/missing.bin", read, 16));
    EXPECT_EQ(Platform_File_Size(dir + "/missing.bin"), -1);
    EXPECT_TRUE(Platform_Remove_File(path));
}
