// The launch link, the file stem and the login and download against a scripted server on the
// loopback, byte for byte, with the boxes the player sees.
#include "online/online.h"
#include "platform/input.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "platform/ui.h"
#include "tests/online/test_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char PASSWORD[] = "s3cr3t!pw";

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform_Set_Message_Box_Recording(true);
        Platform_Clear_Recorded_Message_Boxes();
        Session_End_Texts.clear();
    }
    void TearDown() override
    {
        Close_Service_Socket();
        Run_Service_Session_Ends();
    }

    // Runs a session of `link` against the server; the boxes shown.
    int Run(TestServer& server, std::string link = Session_Link())
    {
        std::vector<char> line(link.begin(), link.end());
        line.push_back(0);
        const int result =
            Start_Service_Session(line.data(), Test_Rom_Buffer(), Record_Session_End, Test_Options(server.Port()));
        EXPECT_EQ(std::string(line.data()).find(PASSWORD), std::string::npos) << "the link still shows the password";
        return result;
    }

    static std::vector<std::pair<std::string, std::string>> Boxes()
    {
        std::vector<std::pair<std::string, std::string>> boxes;
        for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
            boxes.push_back({box.text, box.caption});
        return boxes;
    }

    static void Expect_Password_Gone()
    {
        for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
            EXPECT_EQ(box.text.find(PASSWORD), std::string::npos) << box.text;
        const char* p = Service_Session.Password;
        EXPECT_TRUE(std::all_of(p, p + SERVICE_FIELD_SIZE, [](char c) { return c == 0; })) << "password not wiped";
    }
};

Bytes Pattern(size_t size)
{
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + i / 251);
    return data;
}

LoginScript Download(size_t size, size_t piece = 256)
{
    LoginScript script;
    script.size_reply = To_Bytes(std::to_string(size));
    script.data = Pattern(size);
    script.piece = piece;
    return script;
}

}  // namespace

TEST(LaunchLink, Parser)
{
    const std::string f255(255, 'f'), f256(256, 'f');
    struct Case {
        const char* why;
        std::string line;
        int result;
        const char *user, *password, *host, *file;
    };
    const Case cases[] = {
        {"a whole link", "NMBRL://ann:pw@example.net/Hero.bin", 0, "ann", "pw", "example.net", "Hero.bin"},
        {"the prefix in any case", "nmbrl://ann:pw@h/g.bin", 0, "ann", "pw", "h", "g.bin"},
        {"text after a blank is ignored", "NMBRL://ann:pw@h/g.bin -x more", 0, "ann", "pw", "h", "g.bin"},
        {"the file may hold further slashes", "NMBRL://a:p@h/dir/g.bin", 0, "a", "p", "h", "dir/g.bin"},
        {"a 255-character field fits", "NMBRL://a:p@h/" + f255, 0, "a", "p", "h", f255.c_str()},
        {"a 256-character field is no link", "NMBRL://a:p@h/" + f256, 1, "", "", "", ""},
        {"a 256-character user is no link", "NMBRL://" + f256 + ":p@h/g", 1, "", "", "", ""},
        {"no colon after the user", "NMBRL://ann", 1, "", "", "", ""},
        {"no at sign", "NMBRL://ann:pw", 1, "", "", "", ""},
        {"no slash after the host", "NMBRL://ann:pw@host", 1, "", "", "", ""},
        {"an empty file name", "NMBRL://ann:pw@host/", 1, "", "", "", ""},
        {"an empty user", "NMBRL://:pw@h/g", 1, "", "", "", ""},
        {"an empty password", "NMBRL://a:@h/g", 1, "", "", "", ""},
        {"an empty host", "NMBRL://a:p@/g", 1, "", "", "", ""},
        {"another prefix", "HTTP://a:p@h/g", 1, "", "", "", ""},
        {"a ROM path", "/home/ann/Hero.bin", 1, "", "", "", ""},
        {"shorter than the prefix", "NMBRL:", 1, "", "", "", ""},
        {"empty", "", 1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char user[256] = "x", password[256] = "x", host[256] = "x", file[256] = "x";
        EXPECT_EQ(Parse_Launch_Link(c.line.c_str(), user, password, host, file), c.result);
        EXPECT_STREQ(user, c.user);
        EXPECT_STREQ(password, c.password);
        EXPECT_STREQ(host, c.host);
        EXPECT_STREQ(file, c.file);
    }
}

TEST(LaunchLink, PasswordHiddenInPlace)
{
    const struct {
        const char *why, *line, *shown;
    } cases[] = {
        {"a long password becomes three stars", "NMBRL://ann:longsecret@h/g.bin", "NMBRL://ann:***@h/g.bin"},
        {"a short one keeps its length", "nmbrl://ann:pw@h/g", "nmbrl://ann:**@h/g"},
        {"a cut link is hidden too", "NMBRL://ann:secret", "NMBRL://ann:***"},
        {"a ROM path stays", "Hero:Two@x.bin", "Hero:Two@x.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<char> line(c.line, c.line + std::strlen(c.line) + 1);
        Hide_Launch_Link_Password(line.data());
        EXPECT_STREQ(line.data(), c.shown);
        // The bytes past the shortened text hold no trace of the secret.
        for (size_t i = std::strlen(c.shown); i < line.size(); ++i) EXPECT_EQ(line[i], 0);
    }
}

// The process's own argument list, as ps and /proc show it, loses the password.
TEST(LaunchLink, PasswordLeavesTheArgumentList)
{
    const std::string command = std::string(LINK_ARGV_PROBE) + " 'NMBRL://ann:" + PASSWORD + "@127.0.0.1/Hero.bin'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the probe still found the password in /proc/self/cmdline";
}

TEST(LaunchLink, DownloadedFileStem)
{
    const struct {
        const char *from, *name;
    } cases[] = {
        {"Hero.bin", "Hero.bin"},
        {"dir/Hero.v2.bin", "Hero.v2.bin"},
        {"..\\..\\evil.bin", "evil.bin"},
        {"../../etc/passwd", "passwd"},
        {"dir/", "download"},
        {".", "download"},
        {"..", "download"},
        {"a/..", "download"},
        {"Odd name [!] (U).smd", "Odd name [!] (U).smd"},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        char out[DOWNLOADED_ROM_NAME_SIZE];
        Downloaded_File_Name(c.from, out);
        EXPECT_STREQ(out, c.name);
    }
}

TEST_F(ServiceTest, WholeExchangeByteForByte)
{
    const LoginScript script = Download(5000);
    TestServer server([&](ServerConnection& c) {
        if (Serve_Login(c, script)) Serve_Keep_Alive(c, 1, "bye");
    });
    ASSERT_EQ(Run(server), SERVICE_GAME_RECEIVED);
    EXPECT_EQ(Downloaded_Rom_Size, 5000);
    EXPECT_STREQ(Downloaded_Rom_Name, "Hero.bin");
    EXPECT_EQ(0, std::memcmp(Test_Rom_Buffer(), script.data.data(), script.data.size()));
    EXPECT_TRUE(Wait_For_Session_End());
    const Bytes got = server.Join();

    // What the client sent, in order.
    Bytes expected = To_Bytes("player");
    for (const Bytes& part : {To_Bytes(PASSWORD)}) expected.insert(expected.end(), part.begin(), part.end());
    Bytes block(64, 0);
    std::memcpy(block.data(), "127.0.0.1", 9);
    for (const Bytes& part : {block, With_Zero("op"), To_Bytes("Hero.bin"), With_Zero("ok"), With_Zero("ok"),
                              With_Zero("hi"), With_Zero("hi")})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(got, expected);

    using Box = std::pair<std::string, std::string>;
    EXPECT_EQ(Boxes(), (std::vector<Box>{{"Welcome to Nimbrel !", "Login"}, {"File Received !", "File Status"}}));
    ASSERT_EQ(Session_End_Texts.size(), 1u);
    EXPECT_EQ(Session_End_Texts[0], "bye");
    Expect_Password_Gone();
}

TEST_F(ServiceTest, DataInPiecesLandsInOrder)
{
    const struct {
        size_t piece, size;
    } cases[] = {{1, 3001}, {255, 70000}, {256, 70000}, {4096, 1048576}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        std::memset(Test_Rom_Buffer(), 0xEE, 0x600000);
        const LoginScript script = Download(c.size, c.piece);
        TestServer server([&](ServerConnection& s) {
            if (Serve_Login(s, script)) s.Wait_For_Close(5000);
        });
        ASSERT_EQ(Run(server), SERVICE_GAME_RECEIVED);
        EXPECT_EQ(Downloaded_Rom_Size, int(c.size));
        EXPECT_EQ(0, std::memcmp(Test_Rom_Buffer(), script.data.data(), c.size));
        EXPECT_EQ(Test_Rom_Buffer()[c.size], 0xEE) << "a byte past the game was written";
        Close_Service_Socket();
        Run_Service_Session_Ends();
    }
}

TEST_F(ServiceTest, TheGameIsOnlyWhatComesAfterTheOk)
{
    // Whatever follows the size digits is not the game's: a server that ends its reply with a
    // zero byte, as the client ends its own, once shifted every byte of the game by one.
    const Bytes data = Pattern(600);
    const struct {
        const char* why;
        Bytes size_reply;
    } cases[] = {
        {"digits and a zero byte", With_Zero("600")},
        {"digits and other bytes", To_Bytes("600 bytes\r\n")},
        {"leading zeros", To_Bytes("000600")},
        {"leading zeros beyond seven digits", To_Bytes("0000000000600")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::memset(Test_Rom_Buffer(), 0xEE, 0x600000);
        LoginScript script = Download(600);
        script.size_reply = c.size_reply;
        TestServer server([&](ServerConnection& s) {
            if (Serve_Login(s, script)) s.Wait_For_Close(5000);
        });
        ASSERT_EQ(Run(server), SERVICE_GAME_RECEIVED);
        EXPECT_EQ(Downloaded_Rom_Size, 600);
        EXPECT_EQ(0, std::memcmp(Test_Rom_Buffer(), data.data(), data.size()));
        EXPECT_EQ(Test_Rom_Buffer()[600], 0xEE);
        Close_Service_Socket();
        Run_Service_Session_Ends();
    }
}

TEST_F(ServiceTest, RefusalsAndBrokenSessions)
{
    struct Case {
        const char* why;
        LoginScript script;
        std::vector<std::pair<std::string, std::string>> boxes;  // after the welcome, when it comes
        bool welcomed;
    };
    auto with = [](auto change) {
        LoginScript s = Download(1000);
        change(s);
        return s;
    };
    const char* size_text = "Wrong file size: the server announced no game or one larger than 6291456 bytes.";
    const Case cases[] = {
        {"OK is not ok",
         with([](LoginScript& s) { s.password_reply = "OK"; }),
         {{"You Have Been Disconnected", "Error"}},
         false},
        {"no is not ok",
         with([](LoginScript& s) { s.password_reply = "no"; }),
         {{"You Have Been Disconnected", "Error"}},
         false},
        {"the server's text is shown",
         with([](LoginScript& s) { s.game_reply = "Game not found"; }),
         {{"Game not found", "Error"}},
         true},
        {"size 0", with([](LoginScript& s) { s.size_reply = To_Bytes("0"); }), {{size_text, "Client"}}, true},
        {"size above the buffer",
         with([](LoginScript& s) { s.size_reply = To_Bytes("6291457"); }),
         {{size_text, "Client"}},
         true},
        {"size past 2^32",
         with([](LoginScript& s) { s.size_reply = To_Bytes("4294967297"); }),
         {{size_text, "Client"}},
         true},
        {"eight significant digits after zeros",
         with([](LoginScript& s) { s.size_reply = To_Bytes("0012345678"); }),
         {{size_text, "Client"}},
         true},
        {"no digits", with([](LoginScript& s) { s.size_reply = To_Bytes("big"); }), {{size_text, "Client"}}, true},
        {"closed mid-data",
         with([](LoginScript& s) { s.data.resize(700); }),
         {{"Recv Failed, Error: 0", "Client"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Platform_Clear_Recorded_Message_Boxes();
        TestServer server([&](ServerConnection& s) { Serve_Login(s, c.script); });
        EXPECT_EQ(Run(server), SERVICE_FAILED);
        EXPECT_EQ(Service_Socket.load(), NO_SOCKET);
        auto expected = c.boxes;
        if (c.welcomed) expected.insert(expected.begin(), {"Welcome to Nimbrel !", "Login"});
        EXPECT_EQ(Boxes(), expected);
        Expect_Password_Gone();
    }
}

TEST_F(ServiceTest, SilentServerTimesOut)
{
    const int timed_out = Platform_Net_Timeout_Error();
    char text[64];
    // Silent after the user name: the first receive gives up.
    TestServer after_user([](ServerConnection& c) {
        c.Receive(6);
        c.Wait_For_Close(5000);
    });
    const uint32_t start = Platform_Get_Tick_Ms();
    EXPECT_EQ(Run(after_user), SERVICE_FAILED);
    EXPECT_LT(Platform_Get_Tick_Ms() - start, 3000u);
    std::snprintf(text, sizeof text, "Error receiving data: %d", timed_out);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(std::string(text), std::string("Error-Client")));

    // Silent in the middle of the data.
    Platform_Clear_Recorded_Message_Boxes();
    LoginScript script = Download(2000);
    script.data.resize(300);
    TestServer mid_data([&](ServerConnection& c) {
        if (Serve_Login(c, script)) c.Wait_For_Close(5000);
    });
    EXPECT_EQ(Run(mid_data), SERVICE_FAILED);
    std::snprintf(text, sizeof text, "Recv Failed, Error: %d", timed_out);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], std::make_pair(std::string(text), std::string("Client")));
    Expect_Password_Gone();
}

TEST_F(ServiceTest, ATricklingServerMeetsTheWholeDownloadsDeadline)
{
    // Each read is answered well within its own limit, but the game would take minutes: the
    // download ends at 300 ms and 100 ms for each of the two 64 KB blocks begun.
    LoginScript script = Download(70000);
    script.data.clear();
    TestServer server([&](ServerConnection& c) {
        if (!Serve_Login(c, script)) return;
        for (int i = 0; i < 300 && c.Send(Bytes{0x42}); ++i) Platform_Sleep_Ms(10);
    });
    ServiceOptions options = Test_Options(server.Port());
    options.Download_Ms_Per_64K = 100;
    char line[] = "NMBRL://player:s3cr3t!pw@127.0.0.1/Hero.bin";
    const uint32_t start = Platform_Get_Tick_Ms();
    EXPECT_EQ(Start_Service_Session(line, Test_Rom_Buffer(), Record_Session_End, options), SERVICE_FAILED);
    const uint32_t took = Platform_Get_Tick_Ms() - start;
    EXPECT_GE(took, 500u);
    EXPECT_LT(took, 1500u);
    char text[64];
    std::snprintf(text, sizeof text, "Recv Failed, Error: %d", Platform_Net_Timeout_Error());
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], std::make_pair(std::string(text), std::string("Client")));
    EXPECT_EQ(Service_Socket.load(), NO_SOCKET);
}

TEST_F(ServiceTest, ACloseOrAQuitRequestEndsTheDownloadAtOnceWithoutABox)
{
    const struct {
        const char* why;
        bool signal;
        const char* said;
    } cases[] = {
        {"the window closed", false, ""},
        {"a signal", true, "Vesk Duo: the download was stopped: the program was asked to end\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Platform_Clear_Recorded_Message_Boxes();
        // The server announces a game and sends nothing more: only the stop ends the wait.
        LoginScript script = Download(1000);
        script.data.clear();
        TestServer server([&](ServerConnection& s) {
            if (Serve_Login(s, script)) s.Wait_For_Close(5000);
        });
        if (c.signal)
            Platform_Request_Quit(true);
        else
            Platform_Post_Message({WINDOW_MESSAGE_CLOSE, 0, 0});
        ServiceOptions options = Test_Options(server.Port());
        options.Timeout_Ms = 5000;
        char line[] = "NMBRL://player:s3cr3t!pw@127.0.0.1/Hero.bin";
        testing::internal::CaptureStderr();
        const uint32_t start = Platform_Get_Tick_Ms();
        EXPECT_EQ(Start_Service_Session(line, Test_Rom_Buffer(), Record_Session_End, options), SERVICE_STOPPED);
        EXPECT_LT(Platform_Get_Tick_Ms() - start, 2000u) << "the read's 5 s limit was waited for";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{{"Welcome to Nimbrel !", "Login"}}));
        EXPECT_EQ(Service_Socket.load(), NO_SOCKET);
        // The close or the quit is left for the main loop, which ends the program.
        EXPECT_TRUE(c.signal ? Platform_Quit_Requested() : Platform_Close_Message_Waiting());
        Platform_Request_Quit(false);
        Platform_Discard_Messages();
        Expect_Password_Gone();
    }
}

TEST_F(ServiceTest, ConnectionRefused)
{
    char line[] = "NMBRL://player:s3cr3t!pw@127.0.0.1/Hero.bin";
    EXPECT_EQ(
        Start_Service_Session(line, Test_Rom_Buffer(), Record_Session_End, Test_Options(TestServer::Closed_Port())),
        SERVICE_FAILED);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first.rfind("Connecting to Server Failed: ", 0), 0u) << Boxes()[0].first;
    EXPECT_EQ(Boxes()[0].second, "Error");
    EXPECT_EQ(Service_Socket.load(), NO_SOCKET);
    Expect_Password_Gone();
}

TEST_F(ServiceTest, NotALinkTouchesNothing)
{
    char line[] = "NMBRL://player:s3cr3t!pw@127.0.0.1/";
    EXPECT_EQ(Start_Service_Session(line, Test_Rom_Buffer(), Record_Session_End, Test_Options(1)), SERVICE_NOT_A_LINK);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_STREQ(line, "NMBRL://player:***@127.0.0.1/");
    EXPECT_EQ(Close_Service_Socket(), 1);
}
