// The program itself started with a launch link, against a server of the online service on an
// address of the loopback range: a signal during the download ends the program at once.
#include "online/online.h"
#include "platform/platform.h"
#include "tests/online/test_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ServiceProgram, ASignalDuringTheDownloadEndsTheProgramAtOnceAsAnyClose)
{
    char pattern[] = "/tmp/vesk_service_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = std::string(pattern) + "/";
    std::ofstream(dir + "Vesk.cfg") << "[Sound]\nState=0\n";

    // The program connects to the service's own port: on an address of the loopback range made
    // of this process's id, no other test's server is there.
    const unsigned self = unsigned(getpid());
    char address[16];
    std::snprintf(address, sizeof address, "127.%u.%u.%u", (self >> 16) & 255, (self >> 8) & 255,
                  (self & 255) ? self & 255 : 1);
    std::atomic<bool> downloading{false};
    LoginScript script;
    script.size_reply = To_Bytes("70000");
    TestServer server(
        [&](ServerConnection& c) {
            if (!Serve_Login(c, script)) return;
            c.Send(Bytes(100, 0x42));
            downloading = true;
            c.Wait_For_Close(20000);
        },
        address, SERVICE_PORT);
    ASSERT_TRUE(server.Listening()) << address;

    const std::string link = "NMBRL://player:s3cr3t!pw@" + std::string(address) + "/Hero.bin";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen((dir + "said.txt").c_str(), "w", stderr)) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(VESK_PROGRAM, VESK_PROGRAM, link.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int waited = 0; waited < 10000 && !downloading; waited += 5) Platform_Sleep_Ms(5);
    if (!downloading) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(downloading) << read_text(dir + "said.txt");
    kill(child, SIGTERM);
    const uint32_t signalled = Platform_Get_Tick_Ms();
    int status = -1;
    bool ended = false;
    while (!ended && Platform_Get_Tick_Ms() - signalled < 15000) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) Platform_Sleep_Ms(5);
    }
    const uint32_t took = Platform_Get_Tick_Ms() - signalled;
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(ended) << "the program still waited for the server 15 s after the signal";
    EXPECT_LT(took, 3000u);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Without a display every box is a line of standard error: after the welcome, one line.
    const std::string said = read_text(dir + "said.txt");
    const size_t welcome = said.find("Welcome to Nimbrel !\n");
    ASSERT_NE(welcome, std::string::npos) << said;
    EXPECT_EQ(said.substr(said.find('\n', welcome) + 1),
              "Vesk Duo: the download was stopped: the program was asked to end\n");
    EXPECT_NE(read_text(dir + "Vesk.cfg").find("[Graphics]"), std::string::npos) << "the settings were not written";
    fs::remove_all(dir);
}

}  // namespace
