// The application's start and end in their order, with the failures of a start; the command
// line; the main loop's passes.
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "core/core.h"
#include "debugger/debugger.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Names of the steps in the order they were called. The tests compare the whole list, so a step
// that is missing, extra or out of place fails them.
std::vector<std::string> Log;
bool Window_Fails = false;
bool Input_Fails = false;

// The unary plus turns the captureless lambda into a plain function pointer, and #name logs the
// step under its own spelling.
#define STEP(name) +[] { Log.push_back(#name); }
#define STEP_INT(name, result)                                                                                         \
    +[]() -> int {                                                                                                     \
        Log.push_back(#name);                                                                                          \
        return result;                                                                                                 \
    }

// Builds a step table that records calls instead of doing the work. The window's creation and
// destruction also go on to the real steps, since a run needs a window, unless Window_Fails makes
// the creation report 0.
ApplicationSteps logging_steps()
{
    ApplicationSteps s{};
    s.Load_Romeo_Driver = STEP_INT(Load_Romeo_Driver, 0);
    // A result of -1 stands for no card, so Reset_Romeo_Opn stays out of the usual log; the Romeo
    // test below swaps in 0.
    s.Detect_Romeo = STEP_INT(Detect_Romeo, -1);
    s.Reset_Romeo_Opn = STEP(Reset_Romeo_Opn);
    s.Unload_Romeo_Driver = STEP(Unload_Romeo_Driver);
    s.Create_Main_Window = +[]() -> int {
        Log.push_back("Create_Main_Window");
        return Window_Fails ? 0 : Real_Application_Steps.Create_Main_Window();
    };
    s.Detect_Cpu_Features = STEP(Detect_Cpu_Features);
    s.Init_Processors = STEP(Init_Processors);
    s.Read_Settings_File = +[](const char*) -> int {
        Log.push_back("Read_Settings_File");
        return 1;
    };
    s.Show_Main_Window = STEP(Show_Main_Window);
    s.Open_Input_Devices = +[]() -> int {
        Log.push_back("Open_Input_Devices");
        return Input_Fails ? 0 : 1;
    };
    s.Close_Input_Devices = STEP(Close_Input_Devices);
    s.Close_Sound_Output = STEP(Close_Sound_Output);
    s.End_DirectDraw = STEP(End_DirectDraw);
    s.Init_Cd_Drives = STEP(Init_Cd_Drives);
    s.End_Cd_Drives = STEP(End_Cd_Drives);
    s.Load_Kaillera = STEP_INT(Load_Kaillera, 0);
    s.Unload_Kaillera = STEP(Unload_Kaillera);
    s.Build_Lookup_Tables = STEP(Build_Lookup_Tables);
    s.Build_Menus = STEP(Build_Menus);
    s.Screen_Saver_Off = STEP(Screen_Saver_Off);
    s.Screen_Saver_Restore = STEP(Screen_Saver_Restore);
    s.Set_Thread_Priority = STEP(Set_Thread_Priority);
    s.Load_Idle_Genesis_Bios = STEP(Load_Idle_Genesis_Bios);
    s.Write_Settings_File = +[](const char*) -> int {
        Log.push_back("Write_Settings_File");
        return 1;
    };
    s.Stop_Gym_Play = STEP(Stop_Gym_Play);
    // This step only logs, so a game opened during WinMain is still in Current_Rom when WinMain
    // returns. The path length test relies on that.
    s.Unload_Rom = STEP(Unload_Rom);
    s.Ym_End = STEP(Ym_End);
    s.Close_Service_Socket = STEP(Close_Service_Socket);
    s.Destroy_Main_Window = +[] {
        Log.push_back("Destroy_Main_Window");
        Real_Application_Steps.Destroy_Main_Window();
    };
    return s;
}

class ApplicationTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // WinMain creates its own window through the steps, so the one the base fixture opened has
        // to go first.
        Platform_Destroy_Main_Window();
        Log.clear();
        Window_Fails = Input_Fails = false;
        Application_Steps = logging_steps();
    }
    void TearDown() override
    {
        // The step table is global; without this, later tests would run with the logging steps.
        Application_Steps = Real_Application_Steps;
        AppTest::TearDown();
    }
};

// The full start when no Romeo card is found. The failure tests expect a leading part of this
// list.
const std::vector<std::string> START = {
    "Load_Romeo_Driver",   "Detect_Romeo",     "Create_Main_Window", "Detect_Cpu_Features", "Init_Processors",
    "Read_Settings_File",  "Show_Main_Window", "Open_Input_Devices", "Init_Cd_Drives",      "Load_Kaillera",
    "Build_Lookup_Tables", "Build_Menus",      "Screen_Saver_Off",   "Set_Thread_Priority", "Load_Idle_Genesis_Bios",
};
// The closing steps that follow a complete run and both kinds of failed start. Writing the
// settings and unloading the game are not among them, because only a run that got through its
// start does those.
const std::vector<std::string> END = {
    "End_DirectDraw",       "Close_Input_Devices",  "Ym_End",
    "Close_Sound_Output",   "End_Cd_Drives",        "Unload_Kaillera",
    "Close_Service_Socket", "Screen_Saver_Restore", "Unload_Romeo_Driver",
    "Destroy_Main_Window",
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ApplicationTest, ARunStartsAndEndsInTheWrittenOrderAndWritesTheSettings)
{
    // Asking to quit before the run makes the main loop end by itself, so WinMain returns instead
    // of looping on.
    Platform_Request_Quit(true);
    char command_line[] = "";
    EXPECT_EQ(WinMain(command_line), 0);
    EXPECT_EQ(Log, joined(joined(START, {"Write_Settings_File", "Unload_Rom"}), END));
}

TEST_F(ApplicationTest, AWindowThatCannotOpenEndsTheStartWithoutWritingTheSettings)
{
    Window_Fails = true;
    char command_line[] = "game.bin";
    EXPECT_EQ(WinMain(command_line), 1);
    // The closing steps run in full even though no window was made, so each of them has to cope
    // with a start that stopped early.
    EXPECT_EQ(Log, joined({"Load_Romeo_Driver", "Detect_Romeo", "Create_Main_Window"}, END));
}

TEST_F(ApplicationTest, InputThatCannotOpenEndsTheStartWithoutTheCommandLine)
{
    Input_Fails = true;
    // The file really exists, so the null Current_Rom checked at the end shows that the command
    // line was not acted on, not that the path was bad.
    const std::string rom = Write_File("game.bin", std::string(0x400, '\0'));
    std::string command_line = rom;
    EXPECT_EQ(WinMain(command_line.data()), 1);
    // The first eight names reach up to and including Open_Input_Devices, the step that fails.
    const std::vector<std::string> start(START.begin(), START.begin() + 8);
    // Close_Sound_Output and End_DirectDraw appear twice: once from the failed start itself and
    // once more in the common end.
    EXPECT_EQ(Log, joined(joined(start, {"Close_Sound_Output", "End_DirectDraw"}), END));
    EXPECT_EQ(Current_Rom, nullptr);
}

TEST_F(ApplicationTest, ARomeoCardFoundIsResetAtTheStartAndAtTheEnd)
{
    Application_Steps.Detect_Romeo = STEP_INT(Detect_Romeo, 0);
    Platform_Request_Quit(true);
    char command_line[] = "";
    WinMain(command_line);
    EXPECT_EQ(Log[2], "Reset_Romeo_Opn");
    // The last two entries are Unload_Romeo_Driver and Destroy_Main_Window, so third from the end
    // means the card is reset while its driver is still loaded.
    EXPECT_EQ(Log[Log.size() - 3], "Reset_Romeo_Opn");
    // The run leaves this global set, and the fixture does not reset it.
    Romeo_Present = 0;
}

TEST(CommandLine, TheRomPathIsTheQuotedPartOrTheWholeText)
{
    struct Case {
        const char* text;
        const char* path;
    };
    // A leading quote takes the text up to the next quote and drops what follows; an unclosed one
    // runs to the end. Without quotes, spaces belong to the path, and an empty pair gives an empty
    // path.
    const Case cases[] = {
        {"/roms/game.bin", "/roms/game.bin"},
        {"\"/roms/my game.bin\" -x", "/roms/my game.bin"},
        {"\"/roms/unclosed.bin", "/roms/unclosed.bin"},
        {"/roms/my game.bin", "/roms/my game.bin"},
        {"\"\"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Command_Line_Rom_Path(c.text), c.path) << c.text;
    EXPECT_EQ(Command_Line_Rom_Path(std::string(5000, 'a')).size(), 5000u) << "never cut";
}

TEST_F(ApplicationTest, ACommandLinePathTooLongIsRefusedNotCutIntoAnotherFilesName)
{
    // A game whose path is the longest that fits; one character more, the cut path names it.
    std::string folder = Dir;
    while (folder.size() + 255 < SETTINGS_PATH_SIZE - 1) folder += std::string(200, 'd') + "/";
    std::filesystem::create_directories(folder);
    // Folders are added until the rest fits one file name of at most 255 characters. With a limit
    // of 1023 and a Dir of 21, four folders of 201 make 825, which leaves 198: 194 letters and the
    // four of ".bin".
    const std::string game = folder + std::string(SETTINGS_PATH_SIZE - 1 - folder.size() - 4, 'g') + ".bin";
    ASSERT_EQ(game.size(), SETTINGS_PATH_SIZE - 1);
    std::ofstream(game, std::ios::binary) << std::string(0x400, '\0');
    // The refused path must come first: an opened game stays in Current_Rom after the run and
    // would spoil the null check of a case after it.
    const struct {
        std::string path;
        bool opens;
    } cases[] = {{game + "x", false}, {game, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        Platform_Clear_Recorded_Message_Boxes();
        Platform_Request_Quit(true);
        std::string command_line = c.path;
        WinMain(command_line.data());
        EXPECT_EQ(Current_Rom != nullptr, c.opens);
        if (c.opens) continue;
        ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests how the message begins
        // and leaves the rest of it free.
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text.rfind("The path is too long: at most 1023 characters.", 0),
                  0u);
    }
}

using MainLoopTest = AppTest;

TEST_F(MainLoopTest, EachKindOfPassSleepsAsWritten)
{
    // With the manual clock the requested sleeps are added up, so each pass can be checked by the
    // difference before and after it.
    Platform_Set_Manual_Clock(true, 0);
    struct Case {
        int intro;
        int pass;
        uint64_t slept_ms;
    };
    const Case cases[] = {
        {0, PASS_IDLE_CLEAR, 200},
        {1, PASS_IDLE_LOGO, 5},
        {2, PASS_IDLE_NOISE, 10},
    };
    for (const Case& c : cases) {
        Intro_Style = c.intro;
        const uint64_t before = Platform_Manual_Clock_Slept_Ms();
        EXPECT_EQ(Run_Main_Loop_Pass(), c.pass);
        EXPECT_EQ(Platform_Manual_Clock_Slept_Ms() - before, c.slept_ms) << c.intro;
    }
    // The pass needs a game to be present, so an empty header will do. The pointer is cleared
    // again below, before TearDown passes Current_Rom to Unload_Rom.
    static RomHeader header{};
    Current_Rom = &header;
    Console_Genesis_On = 1;
    Window_Active = 0;
    uint64_t before = Platform_Manual_Clock_Slept_Ms();
    EXPECT_EQ(Run_Main_Loop_Pass(), PASS_GAME_HELD);
    EXPECT_EQ(Platform_Manual_Clock_Slept_Ms() - before, 100u);
    // The window is still inactive here, so this also shows that the debug view takes precedence
    // over holding the game.
    Debug_Mode = 1;
    EXPECT_EQ(Run_Main_Loop_Pass(), PASS_DEBUG_VIEW);
    Debug_Mode = 0;
    Console_Genesis_On = 0;
    Current_Rom = nullptr;
    Window_Active = 1;
    Platform_Set_Manual_Clock(false);
}

TEST_F(MainLoopTest, DeactivationHoldsTheGameWithAutoPauseAndFullScreenComesBackAfterMinimising)
{
    App_Running = 1;
    Window_Active = 1;
    Auto_Pause = 0;
    // The first number tells whether the window becomes active (1) or inactive (0); the second is
    // 1 when it is minimised.
    Window_Proc({WINDOW_MESSAGE_ACTIVATE, 0, 0});
    EXPECT_EQ(Window_Active, 1) << "without Auto Pause the game runs on";
    Auto_Pause = 1;
    Window_Proc({WINDOW_MESSAGE_ACTIVATE, 0, 0});
    EXPECT_EQ(Window_Active, 0);
    Window_Proc({WINDOW_MESSAGE_ACTIVATE, 1, 0});
    EXPECT_EQ(Window_Active, 1);
    Auto_Pause = 0;

    // Auto Pause is off again by now, so the change of mode below comes from the minimising alone.
    // Restore_Full_Screen carries the wish for full screen across to the next activation, which
    // uses it up and clears it.
    Set_Render_Mode(1, -1, 1);
    ASSERT_EQ(Full_Screen, 1);
    Window_Proc({WINDOW_MESSAGE_ACTIVATE, 0, 1});
    EXPECT_EQ(Full_Screen, 0) << "minimised: the window";
    EXPECT_EQ(Restore_Full_Screen, 1);
    Window_Proc({WINDOW_MESSAGE_ACTIVATE, 1, 0});
    EXPECT_EQ(Full_Screen, 1);
    EXPECT_EQ(Restore_Full_Screen, 0);
    Set_Render_Mode(0, -1, 1);
    App_Running = 0;
}

}  // namespace
