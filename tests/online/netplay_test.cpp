// Netplay with the tests' netplay library playing the peers: the game list, the game started
// through the callback, the input exchange reaching the pads, and the guards.
#include "core/core.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/dynlib.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "tests/online/game_fixture.h"
#include "tests/online/test_kaillera.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// The front end's side of the game loop, played by the test: every pass moves the clock on,
// so that frames come due, and runs the test's check; the game is closed (as the close-ROM
// command closes it) once enough exchanges ran.
struct LoopDouble {
    TestKailleraRecord* record = nullptr;
    int passes = 0;
    int max_passes = 2000;
    int exchanges_wanted = 30;
    uint32_t tick = 0;
    uint32_t tick_step = 20;
    int quit_code = -1;  // >= 0: the first pass brings a quit message with this code
    std::function<void()> each_pass;
};
LoopDouble Loop;

int take_message_double(int* exit_code)
{
    ++Loop.passes;
    if (Loop.quit_code >= 0) {
        *exit_code = Loop.quit_code;
        return 2;
    }
    Loop.tick += Loop.tick_step;
    Platform_Set_Tick_Offset_Ms(Loop.tick);
    if (Loop.each_pass) Loop.each_pass();
    if (Loop.record->exchanges >= Loop.exchanges_wanted || Loop.passes >= Loop.max_passes) {
        Unload_Rom(Current_Rom);
        return 1;
    }
    return 0;
}

bool pad_shows(const uint32_t* buttons, const std::array<uint8_t, 2>& record, bool six_buttons)
{
    const int order[8] = {PAD_RIGHT, PAD_LEFT, PAD_DOWN, PAD_UP, PAD_C, PAD_B, PAD_A, PAD_START};
    for (int bit = 0; bit < 8; ++bit)
        if (buttons[order[bit]] != ((record[0] >> bit) & 1u)) return false;
    if (!six_buttons) return true;
    const int extra[4] = {PAD_Z, PAD_Y, PAD_X, PAD_MODE};
    for (int bit = 0; bit < 4; ++bit)
        if (buttons[extra[bit]] != ((record[1] >> bit) & 1u)) return false;
    return true;
}

class NetplayTest : public GameFolderTest {
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        Write_File("Alpha.smd", Make_Test_Cartridge('A'));
        Write_File("beta.BIN", Make_Test_Cartridge('B'));
        Write_File(".bin", Make_Test_Cartridge('C'));
        Write_File("notes.txt", {'n'});
        std::snprintf(Kaillera_Library_Path, sizeof Kaillera_Library_Path, "%s", TEST_KAILLERA_LIBRARY);
        ASSERT_EQ(Load_Kaillera(), 0);
        auto configure =
            reinterpret_cast<TestKailleraConfigure>(Platform_Find_Symbol(Kaillera_Module, TEST_KAILLERA_CONFIGURE));
        ASSERT_NE(configure, nullptr);
        configure_ = configure;
        saved_front_end = Netplay_Front_End;
        Netplay_Front_End.Take_Window_Message = take_message_double;
        Loop = LoopDouble{};
        Pad_Port_1.Type = Pad_Port_2.Type = 0;
        Build_Teamplayer_Tables();
        Platform_Set_Window_Title("Vesk Duo - Idle");
    }
    void TearDown() override
    {
        Netplay_Front_End = saved_front_end;
        Platform_Set_Tick_Offset_Ms(0);
        Unload_Kaillera();
        Kaillera_Library_Path[0] = 0;
        GameFolderTest::TearDown();
    }
    TestKailleraRecord* Configure(const TestKailleraScript& script)
    {
        Loop.record = configure_(&script);
        return Loop.record;
    }

    TestKailleraConfigure configure_ = nullptr;
    NetplayFrontEnd saved_front_end{};
};

}  // namespace

TEST_F(NetplayTest, GameListOfAFolder)
{
    using namespace std::string_literals;
    EXPECT_EQ(Build_Netplay_Game_List(dir), "alpha\0beta\0\0"s);
    const std::string other = dir + "other/";
    std::filesystem::create_directory(other);
    for (const char* name : {"Gamma.zip", "alpha.smd", "Beta.BIN", "Delta.32X", "zeta.gen", "readme.txt"})
        std::filesystem::copy_file(dir + "Alpha.smd", other + name);
    std::filesystem::create_directory(other + "Folder.bin");
    EXPECT_EQ(Build_Netplay_Game_List(other), "alpha\0beta\0delta\0gamma\0\0"s);
    EXPECT_EQ(Build_Netplay_Game_List(dir + "missing/"), "\0"s);
}

TEST_F(NetplayTest, TwoPlayers)
{
    TestKailleraScript script;
    script.game = "alpha";
    TestKailleraRecord* record = Configure(script);
    Pad_Port_2.Type = PAD_TYPE_SIX_BUTTONS;
    Platform_Set_Window_Title("Before netplay");
    int checked = 0, wrong = 0;
    Loop.each_pass = [&] {
        EXPECT_EQ(Netplay_Dialog_Open, 1);
        if (record->exchanges == 0) return;
        ++checked;
        if (!pad_shows(Pad_Port_2.Buttons, Test_Kaillera_Peer_Record(record->exchanges, 2), true)) ++wrong;
    };
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(record->callback_result, 0);
    EXPECT_EQ(record->app_name, "Vesk 2.10");
    EXPECT_EQ(record->game_list, std::string("alpha\0beta\0\0", 12));
    EXPECT_TRUE(record->other_callbacks_empty);
    EXPECT_GE(record->exchanges, 30);
    EXPECT_GT(checked, 10);
    EXPECT_EQ(wrong, 0) << "the peer's record did not reach pad 2";
    EXPECT_EQ(record->end_game_calls, 1);
    // Nothing pressed here: the local record travels released.
    for (const auto& sent : record->sent) EXPECT_EQ(sent, (std::array<uint8_t, 2>{0xFF, 0xFF}));
    EXPECT_EQ(Netplay_Dialog_Open, 0);
    EXPECT_EQ(Pad_Port_2.Type, PAD_TYPE_SIX_BUTTONS);
    EXPECT_EQ(Platform_Window_Title(), "Before netplay");
}

TEST_F(NetplayTest, FourPlayersOnATeamplayer)
{
    TestKailleraScript script;
    script.game = "BETA";
    script.players = 4;
    TestKailleraRecord* record = Configure(script);
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS | 0x20;  // bits above the pad kind go during the game
    for (auto& b : Pad_Port_2.Buttons) b = 7;
    int checked = 0, wrong = 0;
    Loop.each_pass = [&] {
        EXPECT_EQ(Pad_Port_1.Type, PAD_TYPE_SIX_BUTTONS | PAD_TYPE_TEAMPLAYER);
        if (record->exchanges == 0) return;
        ++checked;
        const TeamPad* pads[3] = {&Team_Pad_1B, &Team_Pad_1C, &Team_Pad_1D};
        for (int i = 0; i < 3; ++i)
            if (!pad_shows(pads[i]->Buttons, Test_Kaillera_Peer_Record(record->exchanges, i + 2), false)) ++wrong;
        if (std::any_of(std::begin(Pad_Port_2.Buttons), std::end(Pad_Port_2.Buttons),
                        [](uint32_t b) { return b != 7; }))
            ++wrong;
    };
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(record->callback_result, 0);
    EXPECT_STREQ(Rom_Name, "beta");
    EXPECT_GT(checked, 10);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Pad_Port_1.Type, PAD_TYPE_SIX_BUTTONS | 0x20u) << "port 1's type is given back";
}

TEST_F(NetplayTest, RecordsPastTheFourthPlayerAreIgnored)
{
    for (int players : {6, NETPLAY_MAX_REPORTED_PLAYERS}) {
        SCOPED_TRACE(players);
        TestKailleraScript script;
        script.players = players;
        script.local_player = players;
        TestKailleraRecord* record = Configure(script);
        Loop = LoopDouble{};
        Loop.record = record;
        Loop.exchanges_wanted = 5;
        EXPECT_EQ(Start_Netplay(), 1);
        EXPECT_EQ(record->callback_result, 0);
        EXPECT_TRUE(pad_shows(Team_Pad_1D.Buttons, Test_Kaillera_Peer_Record(record->exchanges, 4), false));
    }
    // More players than the exchange buffer has room for: no game.
    TestKailleraScript script;
    script.players = NETPLAY_MAX_REPORTED_PLAYERS + 1;
    TestKailleraRecord* record = Configure(script);
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(record->callback_result, 1);
    EXPECT_EQ(record->exchanges, 0);
    EXPECT_EQ(Current_Rom, nullptr);
}

TEST_F(NetplayTest, OnlyOfferedNamesAreOpened)
{
    const struct {
        const char* game;
        int result;
    } cases[] = {{"zeta", 1}, {"notes", 1}, {"*", 1}, {"alp*", 1}, {"../alpha", 1}, {"ALPHA", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        TestKailleraScript script;
        script.game = c.game;
        TestKailleraRecord* record = Configure(script);
        Loop = LoopDouble{};
        Loop.record = record;
        Loop.exchanges_wanted = 2;
        Start_Netplay();
        EXPECT_EQ(record->callback_result, c.result);
        if (c.result) {
            EXPECT_EQ(Current_Rom, nullptr);
        }
    }
}

TEST_F(NetplayTest, SixButtonPadOnPortOneThreeOnPortTwo)
{
    TestKailleraScript script;
    script.game = "alpha";
    script.local_player = 2;  // record 1 is a peer's, record 2 the local one
    TestKailleraRecord* record = Configure(script);
    Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
    int wrong = 0;
    Loop.each_pass = [&] {
        if (record->exchanges == 0) return;
        for (int i : {PAD_MODE, PAD_X, PAD_Y, PAD_Z})
            if (Pad_Port_2.Buttons[i] != 7) ++wrong;
        if (!pad_shows(Pad_Port_1.Buttons, Test_Kaillera_Peer_Record(record->exchanges, 1), true)) ++wrong;
    };
    for (int i : {PAD_MODE, PAD_X, PAD_Y, PAD_Z}) Pad_Port_2.Buttons[i] = 7;
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(wrong, 0);
}

TEST_F(NetplayTest, LocalPlayerFiveSendsWhatTheBufferHolds)
{
    TestKailleraScript script;
    script.game = "alpha";
    script.players = 4;
    script.local_player = 5;
    TestKailleraRecord* record = Configure(script);
    Loop.exchanges_wanted = 8;
    EXPECT_EQ(Start_Netplay(), 1);
    ASSERT_GE(record->sent.size(), 8u);
    EXPECT_EQ(record->sent[0], (std::array<uint8_t, 2>{0xFF, 0xFF}));
    for (size_t n = 1; n < record->sent.size(); ++n) EXPECT_EQ(record->sent[n], Test_Kaillera_Peer_Record(int(n), 1));
}

TEST_F(NetplayTest, LibraryGivingUpKeepsTheLastRecords)
{
    TestKailleraScript script;
    script.game = "alpha";
    script.answered_exchanges = 5;
    TestKailleraRecord* record = Configure(script);
    Loop.exchanges_wanted = 1000;
    Loop.max_passes = 40;
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(record->exchanges, 6) << "the library was asked again after -1";
    EXPECT_EQ(Netplay_Input_Length, -1);
    EXPECT_TRUE(pad_shows(Pad_Port_2.Buttons, Test_Kaillera_Peer_Record(5, 2), false));
}

namespace {

// Frames emulated without and with drawing, counted around the console's own frame functions.
FrameFunction Real_Render = nullptr, Real_Skip = nullptr;
int Rendered = 0, Skipped = 0;
int counting_render()
{
    ++Rendered;
    return Real_Render();
}
int counting_skip()
{
    ++Skipped;
    return Real_Skip();
}

}  // namespace

TEST_F(NetplayTest, AStallRunsAtMostSixFrames)
{
    TestKailleraScript script;
    script.game = "alpha";
    TestKailleraRecord* record = Configure(script);
    Loop.tick_step = 1000;
    Loop.exchanges_wanted = 60;
    struct Pass {
        int exchanges, skipped, rendered;
    };
    std::vector<Pass> passes;
    int last = 0;
    Loop.each_pass = [&] {
        if (Frame_Fn_Render != counting_render) {
            Real_Render = Frame_Fn_Render;
            Real_Skip = Frame_Fn_Skip;
            Frame_Fn_Render = counting_render;
            Frame_Fn_Skip = counting_skip;
        }
        passes.push_back({record->exchanges - last, Skipped, Rendered});
        last = record->exchanges;
        Skipped = Rendered = 0;
    };
    EXPECT_EQ(Start_Netplay(), 1);
    ASSERT_GT(passes.size(), 3u);
    // The first pass runs before any frame; every later one after a stall of one second.
    for (size_t i = 1; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(passes[i].exchanges, 6);
        EXPECT_EQ(passes[i].skipped, 5);
        EXPECT_EQ(passes[i].rendered, 1);
    }
}

namespace {

// The sound output's ring as the pacing sees it: the play cursor where the test puts it, and
// every segment written.
struct FakeRing {
    int play = 0;
    std::vector<int> written;
    int presented = 0;
} Ring;
int fake_play_segment() { return Ring.play; }
int fake_write_segment(int16_t*)
{
    Ring.written.push_back(Write_Segment);
    return 1;
}
int fake_present()
{
    ++Ring.presented;
    return 1;
}

}  // namespace

TEST_F(NetplayTest, EachFrameFeedsOneSoundSegment)
{
    TestKailleraScript script;
    script.game = "alpha";
    TestKailleraRecord* record = Configure(script);
    const PacingHooks saved = Pacing_Hooks;
    const int saved_sound = Sound_Enabled;
    Pacing_Hooks = {fake_play_segment, fake_write_segment, saved.Poll_Controllers, fake_present};
    Ring = FakeRing{};
    Ring.play = 6;
    Loop.exchanges_wanted = 8;
    Loop.each_pass = [&] {
        if (record->exchanges > 0) return;
        Sound_Enabled = 1;
        Sound_Segments = 8;
        Write_Segment = 3;
    };
    EXPECT_EQ(Start_Netplay(), 1);
    Pacing_Hooks = saved;
    Sound_Enabled = saved_sound;
    // Up to the segment being played, then the one just behind it again and again.
    const std::vector<int> expected = {3, 4, 5, 5, 5, 5, 5, 5};
    ASSERT_GE(Ring.written.size(), expected.size());
    EXPECT_EQ(std::vector<int>(Ring.written.begin(), Ring.written.begin() + 8), expected);
    EXPECT_EQ(Ring.written.size(), size_t(record->exchanges)) << "one segment per frame";
    EXPECT_GT(Ring.presented, 0);
    EXPECT_LE(Ring.presented, record->exchanges);
}

TEST_F(NetplayTest, QuitMessageLeavesTheGameAtOnce)
{
    TestKailleraScript script;
    script.game = "alpha";
    TestKailleraRecord* record = Configure(script);
    Loop.quit_code = 7;
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(record->callback_result, 7);
    EXPECT_EQ(record->end_game_calls, 0);
}

TEST_F(NetplayTest, CommandsRefusedWhileTheDialogIsOpen)
{
    TestKailleraScript script;
    script.game = "alpha";
    Configure(script);
    Loop.exchanges_wanted = 3;
    int refused = -1;
    Loop.each_pass = [&] {
        if (refused < 0) refused = Refuse_During_Netplay();
    };
    EXPECT_EQ(Start_Netplay(), 1);
    EXPECT_EQ(refused, 1);
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text,
              "You can't do it during netplay, you have to close rom and kaillera client before");
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].caption, "info");
    Platform_Clear_Recorded_Message_Boxes();
    EXPECT_EQ(Refuse_During_Netplay(), 0);
    EXPECT_TRUE(Platform_Recorded_Message_Boxes().empty());
    // A second netplay command while the dialog runs does nothing.
    Netplay_Dialog_Open = 1;
    EXPECT_EQ(Start_Netplay(), 0);
    Netplay_Dialog_Open = 0;
}

TEST_F(NetplayTest, LibraryLifecycle)
{
    TestKailleraScript script;
    TestKailleraRecord* record = Configure(script);
    Unload_Kaillera();
    EXPECT_EQ(record->shutdown_calls, 1);
    EXPECT_EQ(Kaillera_Loaded, 0);
    EXPECT_EQ(Kaillera_Module, nullptr);

    // Without the library (or with one that lacks an entry point) the stand-by routines
    // answer 0 and the command only tells the player.
    for (const char* path : {"/nonexistent/libkailleraclient.so", TEST_KAILLERA_INCOMPLETE_LIBRARY}) {
        SCOPED_TRACE(path);
        std::snprintf(Kaillera_Library_Path, sizeof Kaillera_Library_Path, "%s", path);
        EXPECT_EQ(Load_Kaillera(), 1);
        EXPECT_EQ(Kaillera_Loaded, 0);
        EXPECT_EQ(Kaillera_Module, nullptr);
        uint8_t values[2] = {1, 2};
        EXPECT_EQ(Kaillera.kailleraModifyPlayValues(values, 2), 0);
        EXPECT_EQ(Kaillera.kailleraSelectServerDialog(nullptr), 0);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Start_Netplay(), 0);
        ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text,
                  "You need the KAILLERACLIENT.DLL file to enable this feature");
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].caption, "Info");
        Unload_Kaillera();
    }
}
