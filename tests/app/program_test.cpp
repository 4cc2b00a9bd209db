// The program as a script runs it: what it says on standard error and the status it ends with
// when it cannot do what it was asked.
#include "tests/app/app_fixture.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status;
    std::string said;  // standard error
};

class ProgramRunTest : public AppTest {
protected:
    // The program in the test folder, with these words after "env" (variables to drop or set)
    // and these arguments; it must end within 20 s.
    ProgramRun Run_Program(const std::string& environment, const std::string& arguments)
    {
        const std::string command = "cd '" + Dir + "' && env " + environment + " timeout 20 '" + VESK_PROGRAM + "' " +
                                    arguments + " >out.txt 2>said.txt";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read_File("said.txt")};
    }
};

constexpr const char* HEADLESS = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

TEST_F(ProgramRunTest, AFrameCountThatIsNotAPositiveNumberIsRefusedWithTheUsage)
{
    for (const char* value : {"0", "-3", "x", "12x", "''", "1234567890", ""}) {
        SCOPED_TRACE(value);
        const ProgramRun run = Run_Program(HEADLESS, std::string("--frames ") + value);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.said.find("usage: vesk"), std::string::npos) << run.said;
    }
}

TEST_F(ProgramRunTest, ACountedRunWhoseGameCannotStartSaysWhyAndEndsAtOnceWithStatusOne)
{
    const ProgramRun run = Run_Program(HEADLESS, "--frames 100000 missing.bin");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find("missing.bin"), std::string::npos) << run.said;
    EXPECT_NE(run.said.find("No such file or directory"), std::string::npos) << "the loader's box, " << run.said;
    EXPECT_NE(run.said.find("cannot start"), std::string::npos) << run.said;
}

TEST_F(ProgramRunTest, WithoutAnyDisplayTheProgramSaysSoAndEndsWithStatusOne)
{
    const ProgramRun run = Run_Program("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.said.find("no display"), std::string::npos) << run.said;
}

}  // namespace
