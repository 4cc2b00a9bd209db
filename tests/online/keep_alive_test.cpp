// The keep-alive thread: its rounds, how a session ends, and how the main thread stops it.
// Also built alone with the thread sanitizer.
#include "online/online.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "tests/online/test_server.h"

#include <gtest/gtest.h>

namespace {

class KeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform_Set_Message_Box_Recording(true);
        Session_End_Texts.clear();
    }
    void TearDown() override
    {
        Close_Service_Socket();
        Run_Service_Session_Ends();
    }

    // A session downloaded from the server, whose script goes on with `keep_alive`.
    void Start(TestServer& server)
    {
        char line[] = "NMBRL://player:s3cr3t!pw@127.0.0.1/Hero.bin";
        ServiceOptions options = Test_Options(server.Port());
        options.Keep_Alive_Ms = keep_alive_ms;
        ASSERT_EQ(Start_Service_Session(line, Test_Rom_Buffer(), Record_Session_End, options), SERVICE_GAME_RECEIVED);
        EXPECT_NE(Service_Socket.load(), NO_SOCKET);
    }

    static LoginScript Script()
    {
        LoginScript script;
        script.size_reply = To_Bytes("4");
        script.data = {1, 2, 3, 4};
        return script;
    }

    int keep_alive_ms = 20;
};

}  // namespace

TEST_F(KeepAliveTest, EndsWithTheServersText)
{
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Script())) Serve_Keep_Alive(c, 3, "Session over: d\xE9j\xE0 fini");
        c.Wait_For_Close(5000);
    });
    Start(server);
    ASSERT_TRUE(Wait_For_Session_End());
    // The server's bytes, shown as valid text.
    EXPECT_EQ(Session_End_Texts, std::vector<std::string>{"Session over: d\xC3\xA9j\xC3\xA0 fini"});
    EXPECT_EQ(Service_Socket.load(), NO_SOCKET);
    // The thread closed the connection itself: the server saw the close.
    server.Join();
    EXPECT_EQ(Close_Service_Socket(), 1) << "nothing is left open";
}

TEST_F(KeepAliveTest, ABrokenConnectionEndsWithAnEmptyText)
{
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Script())) Serve_Keep_Alive(c, 1, "");
    });
    Start(server);
    ASSERT_TRUE(Wait_For_Session_End());
    EXPECT_EQ(Session_End_Texts, std::vector<std::string>{""});
}

TEST_F(KeepAliveTest, MainThreadStopsAWaitingRead)
{
    // The server takes the keep-alive and never answers: the thread waits in its read.
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Script())) c.Wait_For_Close(5000);
    });
    Start(server);
    Platform_Sleep_Ms(60);
    EXPECT_EQ(Close_Service_Socket(), 0);
    EXPECT_EQ(Service_Socket.load(), NO_SOCKET);
    EXPECT_EQ(Run_Service_Session_Ends(), 1);
    EXPECT_EQ(Session_End_Texts, std::vector<std::string>{"Rom closed"});
    EXPECT_EQ(Close_Service_Socket(), 1);
}

TEST_F(KeepAliveTest, MainThreadStopsTheWaitBetweenRounds)
{
    keep_alive_ms = 60000;
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Script())) c.Wait_For_Close(5000);
    });
    Start(server);
    const uint32_t start = Platform_Get_Tick_Ms();
    EXPECT_EQ(Close_Service_Socket(), 0);
    EXPECT_LT(Platform_Get_Tick_Ms() - start, 1000u) << "the stop waited for the next round";
    EXPECT_EQ(Run_Service_Session_Ends(), 1);
    EXPECT_EQ(Session_End_Texts, std::vector<std::string>{"Rom closed"});
}

TEST_F(KeepAliveTest, ANewSessionEndsTheOldOne)
{
    TestServer first([](ServerConnection& c) {
        if (Serve_Login(c, Script())) c.Wait_For_Close(5000);
    });
    Start(first);
    TestServer second([](ServerConnection& c) {
        if (Serve_Login(c, Script())) Serve_Keep_Alive(c, 0, "second over");
        c.Wait_For_Close(5000);
    });
    Start(second);
    ASSERT_TRUE(Wait_For_Session_End());
    EXPECT_EQ(Session_End_Texts, std::vector<std::string>{"second over"});
}
