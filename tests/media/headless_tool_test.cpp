// vesk-headless loads every image kind through the loader's real path, loads and saves a
// state slot, writes the game's SRAM however it ends (and fails aloud when a save cannot be
// written), and drives six-button pads.
#include "tests/media/media_fixture.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs the tool through the shell inside dir, so relative names and the files it writes land
// there. The arguments are not quoted and the shell splits them at spaces. The result is the raw
// value of system(), in which an exit status of 1 does not read as 1 on Linux, so callers only
// compare it with 0.
int Run_Tool(const std::string& dir, const std::string& arguments)
{
    std::string command = "cd '" + dir + "' && '" VESK_HEADLESS "' " + arguments + " >tool.out 2>&1";
    return std::system(command.c_str());
}

// Both output streams of the last Run_Tool. The next run overwrites tool.out, so read it before
// starting another.
std::string Tool_Output(const std::string& dir)
{
    const Bytes said = Read_Bytes(dir + "tool.out");
    return std::string(said.begin(), said.end());
}

enum class SaveFolder { Full, ReadOnly };
constexpr int CANNOT_MAKE_READ_ONLY = 77;

struct ToolRun {
    // Stays -1 when there is no pipe, the fork fails or the child is ended by a signal.
    int status;  // the exit status, or CANNOT_MAKE_READ_ONLY
    // Holds standard error alone, because standard output goes to /dev/null.
    std::string said;
};

// Runs the tool in dir/saves made full or read-only: a small tmpfs where the test may mount one
// (as root, in a mount namespace of its own), else a file-size limit or the folder's mode.
ToolRun Run_Tool_In_Failing_Folder(const std::string& dir, SaveFolder kind, const std::vector<std::string>& arguments)
{
    const std::string saves = dir + "saves";
    // The folder may be left from an earlier case, which create_directory does not treat as an
    // error.
    std::filesystem::create_directory(saves);
    int said[2];
    if (::pipe(said) != 0) return {-1, "no pipe"};
    // The mounts, limits, signal setting and working directory are changed in the child only, so
    // the test process keeps its own.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(said[1], 2);
        ::close(said[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        // The order matters. The new namespace comes first, then its mounts are made private so
        // that the tmpfs does not spread to the system, and only then is it mounted. The chain
        // stops at the first failure, and the fallbacks further down are used.
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("vesk-test", saves.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (mounted && kind == SaveFolder::Full) {
            const int filler = ::open((saves + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
            static const char block[4096] = {};
            // Writes 4 KB blocks until the 64 KB are used up and write fails, so the tool finds no
            // space left.
            while (::write(filler, block, sizeof block) > 0) {}
            ::close(filler);
        } else if (mounted) {
            ::mount(nullptr, saves.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k");
        } else if (kind == SaveFolder::Full) {
            // With a soft limit of 0 no file can grow. Exceeding the limit normally ends the
            // process with SIGXFSZ. With the signal ignored, write fails with "File too large"
            // instead. Both the limit and the ignored signal survive the exec.
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        } else {
            if (::geteuid() == 0) ::_exit(CANNOT_MAKE_READ_ONLY);  // the mode does not bind root
            ::chmod(saves.c_str(), 0555);
        }
        // Entered only after the mount, since a working directory taken earlier would still be the
        // folder underneath. Arguments are therefore relative to saves, as in "../pad.bin". The
        // exit goes through _exit, which does not flush stdio buffers copied from the parent.
        if (::chdir(saves.c_str()) != 0) ::_exit(126);
        // execv takes pointers to non-const char but does not write through them. The first entry
        // is the program's own name, and the list must end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(VESK_HEADLESS)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(VESK_HEADLESS, argv.data());
        ::_exit(127);
    }
    ::close(said[1]);
    ToolRun run{-1, {}};
    char buffer[512];
    // The end of the pipe is seen only when every write end is closed, so the parent closes its
    // own first. Reading comes before waitpid, because a tool blocked on a full pipe would never
    // exit.
    for (ssize_t got; (got = ::read(said[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, size_t(got));
    ::close(said[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    ::chmod(saves.c_str(), 0755);
    return run;
}

}  // namespace

TEST_F(MediaTest, HeadlessToolSaysWhichSaveFailedAndWhyAndFails)
{
    Write_Bytes(dir + "pad.bin", Read_Bytes(SRAM_PAD_ROM));
    const std::string kept = ". The previous file, if any, is kept.\n";
    struct Case {
        SaveFolder kind;
        std::vector<std::string> arguments;
        std::vector<std::string> files;    // each failed save, in order
        // The first reason belongs to the tmpfs, the second to the fallback: a full mount says "No
        // space left on device", the size limit "File too large".
        std::vector<std::string> reasons;  // the system's, by how the folder was made so
    } cases[] = {
        {SaveFolder::Full, {"../pad.bin", "--frames", "4"}, {"pad.srm"}, {"No space left on device", "File too large"}},
        {SaveFolder::ReadOnly,
         {"../pad.bin", "--frames", "4", "--save-state", "0"},
         {"pad.gs0", "pad.srm"},
         {"Read-only file system", "Permission denied"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind == SaveFolder::Full ? "full" : "read-only");
        const ToolRun run = Run_Tool_In_Failing_Folder(dir, c.kind, c.arguments);
        // The child could neither mount nor use the folder's mode, so this case has nothing to
        // check.
        if (run.status == CANNOT_MAKE_READ_ONLY) {
            std::printf("no read-only folder for root without a mount: case skipped\n");
            continue;
        }
        EXPECT_EQ(run.status, 1);
        bool one_reason_matches = false;
        // The whole of standard error must equal the text built with one reason for all the files.
        // In the read-only case the state slot fails first, and the SRAM must still be tried and
        // reported after it.
        for (const std::string& reason : c.reasons) {
            std::string expected;
            for (const std::string& file : c.files)
                expected += "vesk-headless: Save failed: " + file + " could not be saved: " + reason + kept;
            one_reason_matches = one_reason_matches || run.said == expected;
        }
        EXPECT_TRUE(one_reason_matches) << run.said;
    }
}

TEST_F(MediaTest, HeadlessToolLoadsEveryImageKindAndStateSlots)
{
    Bytes rom = Read_Bytes(CONTINUATION_ROM);
    ASSERT_FALSE(rom.empty());
    // Brings the ROM to exactly one 16 KB block, the unit in which interleaved images are
    // converted.
    rom.resize(16384, 0xFF);
    Write_Bytes(dir + "plain.bin", rom);
    Write_Bytes(dir + "inter.smd", Make_Interleaved(rom));
    // The text file stands first, so the tool has to pass over it to find the image.
    Write_Zip(dir + "packed.zip", {{"readme.txt", Bytes(3, 'r')}, {"packed.bin", rom}});
    for (const char* image : {"plain.bin", "inter.smd", "packed.zip"}) {
        SCOPED_TRACE(image);
        EXPECT_EQ(Run_Tool(dir, std::string(image) + " --frames 5 --save-state 2"), 0);
    }
    EXPECT_EQ(Read_Bytes(dir + "plain.gs2").size(), GST_GENESIS_WRITE_SIZE);
    EXPECT_EQ(Read_Bytes(dir + "packed.gs2").size(), GST_GENESIS_WRITE_SIZE);
    // Slot 2 was written by an earlier process, so this shows that a state can be loaded from its
    // file alone.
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
        // A pressed button reads as 0. On the six-button pad the low four bits of third_high are M
        // X Y Z from bit 3 down: X and Z held turn 0x7F into 0x7A, and M alone gives 0x77. The
        // zero low bits of 0x30 are the signature, which a three-button pad does not give: it
        // reads 0x33.
        uint8_t third_low, third_high;  // what the game read of pad 1
    } cases[] = {
        {"three buttons: the directions both times", "--press 0-3:XZ", 0, 0x33, 0x7F},
        {"six buttons: the signature, then M X Y Z", "--pad6 1 --press 0-3:XZ", 0, 0x30, 0x7A},
        {"six buttons, nothing held", "--pad6 1", 0, 0x30, 0x7F},
        {"a failed exit still writes the save", "--pad6 1 --press 0-3:M --bmp no/such/folder/x.bmp", 1, 0x30, 0x77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this the save of the case before could satisfy the comparison, or be loaded by
        // the tool.
        std::filesystem::remove(dir + "pad.srm");
        EXPECT_EQ(Run_Tool(dir, std::string("pad.bin --frames 4 ") + c.arguments) != 0, c.status != 0);
        // The game's values stand at the odd offsets, with a zero in front of each.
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

    // This test creates neither x.bin nor in.gym, so the rows that name them expect a complaint
    // about the arguments and not about a file that cannot be opened.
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
