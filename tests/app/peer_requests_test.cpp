// Other programs asking the window through its socket: a peer process (a child of the test,
// which only the socket's attach permission lets read its parent) asks, and the test's main
// thread serves it as the main loop does between frames.
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "app/commands.h"
#include "core/cartridge.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/net.h"
#include "platform/peer_socket.h"
#include "platform/platform.h"
#include "z80/z80.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class PeerRequestsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) Saved_Runtime = runtime;
        setenv("XDG_RUNTIME_DIR", Dir.substr(0, Dir.size() - 1).c_str(), 1);
        Open_Peer_Socket();
        ASSERT_TRUE(Platform_Peer_Socket_Open());
        Path = Platform_Peer_Socket_Path();
    }
    void TearDown() override
    {
        Close_Peer_Socket();
        if (Saved_Runtime.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", Saved_Runtime.c_str(), 1);
        AppTest::TearDown();
    }
    // The peer runs in a child process and leaves what it found in the file "peer"; it ends
    // with status 0 when every exchange went through.
    void Start_Peer(const std::function<bool(int socket, std::ofstream& out)>& peer)
    {
        Peer = fork();
        ASSERT_GE(Peer, 0);
        if (Peer == 0) {
            std::ofstream out(Dir + "peer", std::ios::binary);
            const int socket = Platform_Connect_Peer_Socket(Path);
            const bool done = socket >= 0 && peer(socket, out);
            out.close();
            _exit(done ? 0 : 1);
        }
    }
    // Serves until the peer has ended, then once more (its closed connection); the process
    // allowed to attach while it was connected.
    int Serve_Until_The_Peer_Ends()
    {
        int attach = 0, status = -1;
        const uint64_t give_up = Platform_Get_Microseconds() + 10'000'000;
        while (Platform_Get_Microseconds() < give_up) {
            Serve_Peer_Requests();
            if (Platform_Peer_Count()) attach = Platform_Peer_Ptracer();
            if (waitpid(Peer, &status, WNOHANG) == Peer) break;
            Platform_Sleep_Ms(1);
        }
        Serve_Peer_Requests();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer's exchanges went through";
        EXPECT_EQ(Platform_Peer_Count(), 0u) << "its connection closed";
        EXPECT_EQ(Platform_Peer_Ptracer(), 0) << "and its permission to attach with it";
        return attach;
    }
    std::string Path;
    pid_t Peer = -1;

private:
    std::string Saved_Runtime;
};

bool send_requests(int socket, const std::vector<PeerRequest>& requests)
{
    std::vector<uint8_t> bytes;
    for (const PeerRequest& request : requests) {
        uint8_t one[PEER_REQUEST_SIZE];
        Platform_Encode_Peer_Request(request, one);
        bytes.insert(bytes.end(), one, one + sizeof one);
    }
    return Platform_Send(socket, bytes.data(), bytes.size()) == long(bytes.size());
}

bool receive_exactly(int socket, void* out, size_t size)
{
    for (size_t got = 0; got < size;) {
        const long read = Platform_Receive(socket, static_cast<uint8_t*>(out) + got, size - got, 5000);
        if (read <= 0) return false;
        got += size_t(read);
    }
    return true;
}

template <class T> bool read_back(std::ifstream& in, T* out, size_t count)
{
    return bool(in.read(reinterpret_cast<char*>(out), std::streamsize(count * sizeof(T))));
}

TEST_F(PeerRequestsTest, TheMemoryQueryAnswersEveryRowAndThePeerReadsTheRamAtTheAnsweredAddress)
{
    static RomHeader header{};
    Current_Rom = &header;
    Rom_Size = 0x123456;
    Platform_Set_Window_Title("Vesk Duo - Genesis : PEER");
    for (size_t i = 0; i < sizeof Main_Ram; ++i) Main_Ram[i] = uint8_t(i);
    // Every row, then questions outside the table and a message that is not one, all sent at
    // once on one connection: the answers come back in order.
    std::vector<PeerRequest> requests;
    for (int question = 0; question <= 4; ++question)
        for (int which = 0; which <= 3; ++which) requests.push_back({PEER_MESSAGE_MEMORY_QUERY, question, which});
    requests.push_back({PEER_MESSAGE_MEMORY_QUERY, 1, 4});
    requests.push_back({PEER_MESSAGE_MEMORY_QUERY, 1, -1});
    requests.push_back({PEER_MESSAGE_MEMORY_QUERY, 7, 0});
    requests.push_back({PEER_MESSAGE_MEMORY_QUERY, -1, 0});
    requests.push_back({0x402, 1, 0});
    const size_t count = requests.size();
    Start_Peer([&](int socket, std::ofstream& out) {
        std::vector<int64_t> answers(count);
        if (!send_requests(socket, requests) || !receive_exactly(socket, answers.data(), count * 8)) return false;
        std::vector<uint8_t> ram(sizeof Main_Ram);
        char title[64] = {};
        const bool read = Platform_Read_Process_Memory(getppid(), uint64_t(answers[4]), ram.data(), ram.size()) &&
                          Platform_Read_Process_Memory(getppid(), uint64_t(answers[1]), title, sizeof title - 1);
        out.write(reinterpret_cast<const char*>(answers.data()), std::streamsize(count * 8));
        out.write(reinterpret_cast<const char*>(ram.data()), std::streamsize(ram.size()));
        out.write(title, sizeof title);
        return read;
    });
    // The parent's RAM changes after the fork: only a read of this process sees the new bytes.
    for (size_t i = 0; i < sizeof Main_Ram; ++i) Main_Ram[i] = uint8_t(i * 7 + 3);
    EXPECT_EQ(Serve_Until_The_Peer_Ends(), Peer) << "the peer may attach while connected";
    EXPECT_EQ(Last_Screen_Message(), "Communicating ...");

    std::ifstream in(Dir + "peer", std::ios::binary);
    std::vector<int64_t> answers(count);
    std::vector<uint8_t> ram(sizeof Main_Ram);
    char title[64];
    ASSERT_TRUE(read_back(in, answers.data(), count) && read_back(in, ram.data(), ram.size()) &&
                read_back(in, title, sizeof title));
    const auto address = [](const void* p) { return int64_t(reinterpret_cast<intptr_t>(p)); };
    const int64_t expected[] = {
        4,
        answers[1],
        5,
        0x2000A,  // the version, the title, ...
        address(Main_Ram),
        0x10000,
        1,
        -1,  // 68000 RAM
        address(Z80_Ram),
        8192,
        0,
        -1,  // Z80 RAM
        address(Rom_Buffer),
        0,
        0x123456,
        -1,  // the ROM
        0,
        1,
        0,
        -1,  // a game is loaded
        -1,
        -1,
        -1,
        -1,
        -1,  // outside the table; not a query
    };
    ASSERT_EQ(std::size(expected), count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(answers[i], expected[i]) << "wParam " << requests[i].W_Param << ", lParam " << requests[i].L_Param;
    EXPECT_EQ(std::string(title), "Vesk Duo - Genesis : PEER") << "the title at its answered address";
    size_t differing = 0;
    for (size_t i = 0; i < ram.size(); ++i) differing += ram[i] != uint8_t(i * 7 + 3);
    EXPECT_EQ(differing, 0u) << "the 68000 RAM read at its answered address is this process's";
    Current_Rom = nullptr;
}

TEST_F(PeerRequestsTest, ACommandRunsAsFromTheMenuAndAnswersWhatTheWindowReturns)
{
    State_Slot = 0;
    const int fps = Fps_Display_On;
    Start_Peer([](int socket, std::ofstream& out) {
        // One at a time, each answer awaited.
        const PeerRequest requests[] = {
            {PEER_MESSAGE_COMMAND, COMMAND_NEXT_SLOT, 0},      // Set_State_Slot's 1
            {PEER_MESSAGE_COMMAND, 0x10000 | COMMAND_FPS, 0},  // the high word is the sender's
            {PEER_MESSAGE_COMMAND, 12345, 0},                  // no command
        };
        for (const PeerRequest& request : requests) {
            int64_t answer = -2;
            if (!Platform_Ask_Peer(socket, request, answer, 5000)) return false;
            out.write(reinterpret_cast<const char*>(&answer), sizeof answer);
        }
        return true;
    });
    Serve_Until_The_Peer_Ends();
    std::ifstream in(Dir + "peer", std::ios::binary);
    int64_t answers[3];
    ASSERT_TRUE(read_back(in, answers, 3));
    EXPECT_EQ(answers[0], 1);
    EXPECT_EQ(State_Slot, 1);
    EXPECT_EQ(Last_Screen_Message(), "SLOT 1 [EMPTY]") << "as from the menu";
    EXPECT_EQ(answers[1], 0);
    EXPECT_NE(Fps_Display_On, fps);
    EXPECT_EQ(answers[2], 0);
    Fps_Display_On = fps;
}

TEST_F(PeerRequestsTest, APeerThatClosesMidRequestIsDroppedAndItsUnfinishedRequestNeverRuns)
{
    State_Slot = 0;
    Start_Peer([](int socket, std::ofstream&) {
        uint8_t whole[PEER_REQUEST_SIZE], part[PEER_REQUEST_SIZE];
        Platform_Encode_Peer_Request({PEER_MESSAGE_COMMAND, COMMAND_NEXT_SLOT, 0}, whole);
        Platform_Encode_Peer_Request({PEER_MESSAGE_COMMAND, COMMAND_NEXT_SLOT, 0}, part);
        int64_t answer = 0;
        return Platform_Send(socket, whole, sizeof whole) == long(sizeof whole) &&
               receive_exactly(socket, &answer, 8) && answer == 1 && Platform_Send(socket, part, 6) == 6;
    });
    Serve_Until_The_Peer_Ends();
    EXPECT_EQ(State_Slot, 1) << "the whole request ran, the half one did not";

    // The socket serves the next peer as before.
    Start_Peer([](int socket, std::ofstream&) {
        int64_t answer = 0;
        return Platform_Ask_Peer(socket, {PEER_MESSAGE_MEMORY_QUERY, 1, 1}, answer, 5000) && answer == 0x10000;
    });
    Serve_Until_The_Peer_Ends();
}

}  // namespace
