// The socket other programs ask the window through: where it is made and when it is refused,
// its mode, the stale one it replaces, and a peer of another user turned away.
#include "platform/net.h"
#include "platform/peer_socket.h"
#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PeerSocket : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vesk_peer_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) Saved_Runtime = runtime;
        unsetenv("XDG_RUNTIME_DIR");
        Platform_Set_Peer_Socket_Temp_Folder(Dir);
        Folder = Dir + "/vesk-duo-" + std::to_string(getuid());
    }
    void TearDown() override
    {
        Platform_Close_Peer_Socket();
        Platform_Set_Peer_Socket_Temp_Folder("/tmp");
        if (!Saved_Runtime.empty()) setenv("XDG_RUNTIME_DIR", Saved_Runtime.c_str(), 1);
        fs::remove_all(Dir);
    }
    std::string Dir, Folder;

private:
    std::string Saved_Runtime;
};

mode_t mode_of(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST_F(PeerSocket, TheTemporaryFolderIsUsedOnlyWhenItIsThisUsersAndPrivate)
{
    const std::string path = Folder + "/" + std::to_string(getpid()) + ".sock";
    EXPECT_EQ(Platform_Peer_Socket_Path(), path);
    struct Case {
        const char* why;
        void (*prepare)(const std::string& folder, const std::string& dir);
        bool used;
        const char* reason;
        bool needs_root = false;  // to give a folder away
    };
    const Case cases[] = {
        {"absent: made private", [](const std::string&, const std::string&) {}, true, ""},
        {"this user's, private", [](const std::string& f, const std::string&) { mkdir(f.c_str(), 0700); }, true, ""},
        {"open to others",
         [](const std::string& f, const std::string&) {
             mkdir(f.c_str(), 0700);
             chmod(f.c_str(), 0755);
         },
         false, "is not private to its user (mode 0700)"},
        {"a link to a private folder",
         [](const std::string& f, const std::string& d) {
             mkdir((d + "/elsewhere").c_str(), 0700);
             symlink((d + "/elsewhere").c_str(), f.c_str());
         },
         false, "is not a folder"},
        {"a file", [](const std::string& f, const std::string&) { std::ofstream(f) << "x"; }, false, "is not a folder"},
        {"another user's",
         [](const std::string& f, const std::string&) {
             mkdir(f.c_str(), 0700);
             if (chown(f.c_str(), 65534, 65534) != 0) {}
         },
         false, "belongs to another user", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.needs_root && geteuid() != 0) continue;
        fs::remove_all(Folder);
        fs::remove_all(Dir + "/elsewhere");
        c.prepare(Folder, Dir);
        std::string reason;
        EXPECT_EQ(Platform_Open_Peer_Socket(reason), c.used);
        if (c.used) {
            EXPECT_EQ(mode_of(Folder) & 07777, 0700u);
            EXPECT_TRUE(S_ISSOCK(mode_of(path)));
            EXPECT_EQ(mode_of(path) & 07777, 0600u);
            Platform_Close_Peer_Socket();
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "removed at the end";
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            EXPECT_FALSE(Platform_Peer_Socket_Open());
            EXPECT_FALSE(fs::exists(fs::symlink_status(Dir + "/elsewhere/" + std::to_string(getpid()) + ".sock")));
        }
    }
}

TEST_F(PeerSocket, AStaleSocketIsReplacedAndAnythingElseAtItsNameLeftAlone)
{
    setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
    const std::string path = Dir + "/vesk-duo-" + std::to_string(getpid()) + ".sock";
    ASSERT_EQ(Platform_Peer_Socket_Path(), path);

    // What a process of this number left when it ended without cleaning up.
    const int old = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(old, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(old);
    std::string reason;
    ASSERT_TRUE(Platform_Open_Peer_Socket(reason)) << reason;
    const int peer = Platform_Connect_Peer_Socket(path);
    EXPECT_NE(peer, NO_SOCKET) << "the new socket listens";
    Platform_Close_Socket(peer);
    Platform_Close_Peer_Socket();

    std::ofstream(path) << "the user's";
    EXPECT_FALSE(Platform_Open_Peer_Socket(reason));
    EXPECT_NE(reason.find("is not a socket of this user"), std::string::npos) << reason;
    std::ifstream kept(path);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the user's");
}

int Answers_Given = 0;
int64_t count_answer(const PeerRequest&) { return ++Answers_Given; }

TEST_F(PeerSocket, APeerOfAnotherUserIsTurnedAwayUnanswered)
{
    if (geteuid() != 0) GTEST_SKIP() << "only root can start a peer of another user";
    setenv("XDG_RUNTIME_DIR", Dir.c_str(), 1);
    std::string reason;
    ASSERT_TRUE(Platform_Open_Peer_Socket(reason)) << reason;
    // The file's mode is the first wall; here it is opened so that the second one is tried.
    const std::string path = Platform_Peer_Socket_Path();
    chmod(Dir.c_str(), 0755);
    chmod(path.c_str(), 0666);
    const pid_t peer = fork();
    ASSERT_GE(peer, 0);
    if (peer == 0) {
        if (setuid(65534) != 0) _exit(2);
        const int socket = Platform_Connect_Peer_Socket(path);
        int64_t answer = 0;
        // Connected, then closed without an answer.
        _exit(socket >= 0 && !Platform_Ask_Peer(socket, {0x403, 1, 1}, answer, 5000) ? 0 : 1);
    }
    int status = -1, ptracer = 0;
    const uint64_t give_up = Platform_Get_Microseconds() + 10'000'000;
    while (Platform_Get_Microseconds() < give_up && waitpid(peer, &status, WNOHANG) != peer) {
        Platform_Serve_Peer_Requests(count_answer);
        ptracer |= Platform_Peer_Ptracer();
        Platform_Sleep_Ms(1);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Answers_Given, 0);
    EXPECT_EQ(Platform_Peer_Count(), 0u);
    EXPECT_EQ(ptracer, 0) << "never allowed to attach";
}

}  // namespace
