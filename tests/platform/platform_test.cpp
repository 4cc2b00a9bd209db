#include "platform/platform.h"
#include "platform/scsi.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

namespace {

struct ScratchFolder {
    std::string path;
    ScratchFolder()
    {
        char pattern[] = "/tmp/vesk_platform_XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    size_t Entries() const { return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path), {})); }
};

mode_t Mode_Of(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(PlatformFiles, AtomicWritesKeepModesAndFitWhereTheNameFits)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const uint8_t data[] = {7, 8, 9};

    // A new file gets what the umask leaves of 0666; an existing one keeps its own mode.
    const mode_t saved_umask = ::umask(027);
    const std::string fresh = folder.path + "/fresh.srm";
    EXPECT_TRUE(Platform_Write_File_Atomic(fresh, data, sizeof data));
    EXPECT_EQ(Mode_Of(fresh), 0640u);
    ASSERT_EQ(::chmod(fresh.c_str(), 0600), 0);
    EXPECT_TRUE(Platform_Write_File_Atomic(fresh, data, 2));
    EXPECT_EQ(Mode_Of(fresh), 0600u);
    ::umask(saved_umask);
    EXPECT_EQ(Platform_File_Size(fresh), 2);

    // The longest names a folder holds (255 bytes) save, and nothing is left beside them.
    for (size_t length : {245u, 251u, 255u}) {
        SCOPED_TRACE(length);
        const std::string target = folder.path + "/" + std::string(length - 4, 'n') + ".srm";
        EXPECT_TRUE(Platform_Write_File_Atomic(target, data, sizeof data));
        EXPECT_EQ(Platform_File_Size(target), 3);
    }
    EXPECT_EQ(folder.Entries(), 4u) << "no temporary file left behind";
}

TEST(PlatformFiles, AtomicWritesThroughLinksReplaceTheTargetAndKeepTheLink)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string real = folder.path + "/real", saves = folder.path + "/saves";
    ASSERT_TRUE(std::filesystem::create_directory(real) && std::filesystem::create_directory(saves));
    const uint8_t old_data[] = {1}, new_data[] = {2, 3};
    ASSERT_TRUE(Platform_Write_File_Atomic(real + "/a.srm", old_data, sizeof old_data));
    std::filesystem::create_symlink("../real/a.srm", saves + "/a.srm");  // relative to the link's folder
    std::filesystem::create_symlink(saves + "/a.srm", folder.path + "/chain.srm");
    std::filesystem::create_symlink("../real/new.srm", saves + "/new.srm");  // to no file yet
    struct Case {
        std::string written, target;
    } cases[] = {
        {saves + "/a.srm", real + "/a.srm"},
        {folder.path + "/chain.srm", real + "/a.srm"},
        {saves + "/new.srm", real + "/new.srm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(Platform_Write_File_Atomic(c.written, new_data, sizeof new_data));
        EXPECT_TRUE(std::filesystem::is_symlink(c.written)) << "the link stays";
        EXPECT_FALSE(std::filesystem::is_symlink(c.target));
        EXPECT_EQ(Platform_File_Size(c.target), 2);
        ASSERT_TRUE(Platform_Write_File_Atomic(c.target, old_data, sizeof old_data));
    }
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(real), {})), 2u)
        << "nothing left beside the targets";

    // Failures carry the system's reason; nothing is left behind.
    std::filesystem::create_symlink("loop.srm", saves + "/loop.srm");
    struct Failure {
        std::string path, reason;
    } failures[] = {
        {saves + "/loop.srm", "Too many levels of symbolic links"},
        {folder.path + "/no/such/folder/x.srm", "No such file or directory"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.path);
        std::string reason;
        EXPECT_FALSE(Platform_Write_File_Atomic(f.path, new_data, sizeof new_data, &reason));
        EXPECT_EQ(reason, f.reason);
    }
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(saves), {})), 3u);
}

TEST(PlatformFiles, TemporaryFilesAreNamedAfterTheirFileAndStaleOnesGoAtItsNextWrite)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const uint8_t data[] = {4, 5};
    auto exists = [&](const std::string& name) { return std::filesystem::exists(folder.path + "/" + name); };
    auto make = [&](const std::string& name) {
        std::FILE* f = std::fopen((folder.path + "/" + name).c_str(), "wb");
        if (f) std::fclose(f);
    };
    // A name cut to keep ".NAME.vesk-XXXXXX" within 255 bytes, never inside a UTF-8 sequence.
    const std::string long_name = std::string(250, 'n') + ".srm";
    const std::string accented = std::string(241, 'e') + "\xC3\xA9" + std::string(8, 'e') + ".srm";
    struct Case {
        std::string file, stale;
    } cases[] = {
        {"game.srm", ".game.srm.vesk-ab12cd"},
        {long_name, "." + long_name.substr(0, 242) + ".vesk-zz0099"},
        {accented, "." + accented.substr(0, 241) + ".vesk-000000"},
    };
    const std::string others[] = {
        ".game.srm.vesk-ab12c",     // not one of ours: five letters
        ".game.srm.vesk-AB12CD",    // nor with capitals
        ".game.srm.vesk-abcdefgh",  // nor eight
        ".other.srm.vesk-ab12cd",   // another file's
        ".vesk-abcd1234",           // named after no file
    };
    for (const std::string& other : others) make(other);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.size());
        make(c.stale);
        ASSERT_TRUE(exists(c.stale));
        ASSERT_TRUE(Platform_Write_File_Atomic(folder.path + "/" + c.file, data, sizeof data));
        EXPECT_FALSE(exists(c.stale)) << "the crash's temporary file is gone";
        EXPECT_EQ(Platform_File_Size(folder.path + "/" + c.file), 2);
    }
    for (const std::string& other : others) EXPECT_TRUE(exists(other)) << other;

    // One still being written, locked by its writer, is left to it.
    const std::string busy = folder.path + "/.game.srm.vesk-busy00";
    const int writer = ::open(busy.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    ASSERT_TRUE(Platform_Write_File_Atomic(folder.path + "/game.srm", data, sizeof data));
    EXPECT_TRUE(std::filesystem::exists(busy));
    ::close(writer);
    ASSERT_TRUE(Platform_Write_File_Atomic(folder.path + "/game.srm", data, sizeof data));
    EXPECT_FALSE(std::filesystem::exists(busy)) << "once its writer is gone it is stale";
}

TEST(PlatformFiles, ReadingRefusesFoldersPipesAndDevicesWithoutBlocking)
{
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string pipe = folder.path + "/pipe.bin";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.path, "is a folder"},
        {pipe, "is not a regular file"},
        {"/dev/null", "is not a regular file"},
        {folder.path + "/missing.bin", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Should the open wait for a writer, the pipe's writer side set up below frees it,
        // so the test fails instead of hanging.
        auto opened = std::async(std::launch::async, [&] {
            std::string reason;
            std::FILE* file = Platform_Open_For_Reading(c.path, &reason);
            if (file) std::fclose(file);
            return std::make_pair(file != nullptr, reason);
        });
        if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the open blocked";
            std::FILE* writer = std::fopen(pipe.c_str(), "wb");
            if (writer) std::fclose(writer);
        }
        const auto [ok, reason] = opened.get();
        EXPECT_FALSE(ok);
        EXPECT_EQ(reason, c.reason);
        std::vector<uint8_t> out;
        EXPECT_FALSE(Platform_Read_File(c.path, out, 16));
    }
}

// The system's SCSI transport on what is not a CD-ROM drive: nothing opens, nothing is sent.
TEST(PlatformScsi, WithoutADriveNothingOpensAndNothingIsDelivered)
{
    Platform_Use_Scsi_Transport(nullptr);
    EXPECT_EQ(Platform_Scsi_Open_Unit(-1), PLATFORM_SCSI_NO_HANDLE);
    EXPECT_EQ(Platform_Scsi_Open_Unit(PLATFORM_SCSI_UNITS), PLATFORM_SCSI_NO_HANDLE);
    uint8_t answer[36] = {};
    ScsiCommand inquiry{{0x12, 0, 0, 0, sizeof answer, 0}, 6, answer, sizeof answer, 1000};
    uint8_t status = 0x55;
    EXPECT_EQ(Platform_Scsi_Execute(PLATFORM_SCSI_NO_HANDLE, inquiry, &status), 0);
    // A handle that is no SCSI device: the pass-through refuses it.
    const int not_a_drive = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(not_a_drive, 0);
    EXPECT_EQ(Platform_Scsi_Execute(not_a_drive, inquiry, &status), 0);
    ScsiCommand too_long = inquiry;
    too_long.Cdb_Length = 17;
    EXPECT_EQ(Platform_Scsi_Execute(not_a_drive, too_long, &status), 0);
    EXPECT_EQ(status, 0x55) << "no status without an answer";
    ::close(not_a_drive);
}
