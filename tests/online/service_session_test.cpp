// The session as the program runs it: the downloaded game started from the ROM buffer, and
// the session's end on the main thread.
#include "core/core.h"
#include "core/settings.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/platform.h"
#include "tests/online/game_fixture.h"

#include <atomic>
#include <cstring>

namespace {

class ServiceSessionTest : public GameFolderTest {
protected:
    int Open(TestServer& server, const std::string& file = "Hero.bin")
    {
        std::string link = Session_Link("s3cr3t!pw", file);
        std::vector<char> line(link.begin(), link.end());
        line.push_back(0);
        return Open_Launch_Link(line.data(), Test_Options(server.Port()));
    }
    static LoginScript Game(const std::string& file = "Hero.bin")
    {
        LoginScript script;
        script.file = file;
        script.data = Make_Test_Cartridge('H');
        script.size_reply = To_Bytes(std::to_string(script.data.size()));
        return script;
    }
    // Runs the main loop's hand-over until the session's end ran.
    static bool Run_Until_Session_End()
    {
        for (int waited = 0; waited < 5000; waited += 5) {
            if (Run_Service_Session_Ends() > 0) return true;
            Platform_Sleep_Ms(5);
        }
        return false;
    }
};

}  // namespace

TEST_F(ServiceSessionTest, DownloadedGameRunsUntilTheServerEndsIt)
{
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Game())) Serve_Keep_Alive(c, 2, "Your time is up");
        c.Wait_For_Close(5000);
    });
    ASSERT_EQ(Open(server), SERVICE_GAME_RECEIVED);
    ASSERT_NE(Current_Rom, nullptr);
    EXPECT_EQ(Console_Genesis_On, 1);
    EXPECT_STREQ(Rom_Name, "Hero");
    EXPECT_EQ(Rom_Size, 0x400u);
    Debug_Mode = 3;
    Platform_Clear_Recorded_Message_Boxes();
    ASSERT_TRUE(Run_Until_Session_End());
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, "Your time is up");
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].caption, "Nimbrel");
    EXPECT_EQ(Current_Rom, nullptr) << "the downloaded game was not closed";
    EXPECT_EQ(Console_Genesis_On, 0);
    EXPECT_EQ(Debug_Mode, 0);
}

TEST_F(ServiceSessionTest, AGameOpenedMeanwhileStays)
{
    Write_File("Other.bin", Make_Test_Cartridge('O'));
    std::atomic<bool> server_may_end{false};
    TestServer server([&](ServerConnection& c) {
        if (!Serve_Login(c, Game())) return;
        // Rounds of "ok" until the player has opened the other game, then the end.
        for (int i = 0; i < 200 && !server_may_end.load(); ++i) Serve_Keep_Alive(c, 1, "");
        Serve_Keep_Alive(c, 0, "Session over");
        c.Wait_For_Close(5000);
    });
    ASSERT_EQ(Open(server), SERVICE_GAME_RECEIVED);
    ASSERT_EQ(Open_Game_File("Other.bin"), 1);
    server_may_end.store(true);
    ASSERT_TRUE(Run_Until_Session_End());
    ASSERT_NE(Current_Rom, nullptr) << "the session closed a game that was not its own";
    EXPECT_STREQ(Rom_Name, "Other");
    EXPECT_EQ(Console_Genesis_On, 1);
}

TEST_F(ServiceSessionTest, ClosingTheGameEndsTheSession)
{
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Game())) c.Wait_For_Close(5000);
    });
    ASSERT_EQ(Open(server), SERVICE_GAME_RECEIVED);
    // The close-ROM command: the game, then the connection.
    Unload_Rom(Current_Rom);
    EXPECT_EQ(Close_Service_Socket(), 0);
    Platform_Clear_Recorded_Message_Boxes();
    EXPECT_EQ(Run_Service_Session_Ends(), 1);
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, "Rom closed");
}

TEST_F(ServiceSessionTest, FileNameGivesOnlyItsBaseName)
{
    TestServer server([](ServerConnection& c) {
        if (Serve_Login(c, Game("../../saves/Hero.v2.bin"))) c.Wait_For_Close(5000);
    });
    ASSERT_EQ(Open(server, "../../saves/Hero.v2.bin"), SERVICE_GAME_RECEIVED);
    EXPECT_STREQ(Downloaded_Rom_Name, "Hero.v2.bin");
    EXPECT_STREQ(Rom_Name, "Hero") << "the same stem as the file opened from disk";
    Close_Service_Socket();
}

TEST_F(ServiceSessionTest, FailedConnectionIsReported)
{
    char line[] = "NMBRL://player:s3cr3t!pw@127.0.0.1/Hero.bin";
    EXPECT_EQ(Open_Launch_Link(line, Test_Options(TestServer::Closed_Port())), SERVICE_FAILED);
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 2u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[1].text, "Error during connection");
    EXPECT_EQ(Current_Rom, nullptr);
    for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
        EXPECT_EQ(box.text.find("s3cr3t"), std::string::npos);
}
