// The window's commands: the accelerator table, each command's effect, the netplay guard, the
// wrap rules, the region numbers, and the menus as they stand for each console.
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "app/commands.h"
#include "core/console_hooks.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "debugger/debugger.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/platform.h"
#include "platform/ui.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using CommandsTest = AppTest;

// Sends a made-up key press through the program's own accelerator table and returns the command,
// or 0 when no entry matches.
int command_of(int scan_code, unsigned modifiers)
{
    return Platform_Translate_Accelerator(Accelerator_Table.data(), Accelerator_Table.size(),
                                          {WINDOW_MESSAGE_KEY_DOWN, scan_code, int(modifiers)});
}

TEST(Accelerators, EveryKeyWithItsExactModifiersGivesItsCommand)
{
    std::set<std::pair<int, unsigned>> keys;
    for (const Accelerator& a : Accelerator_Table) {
        // Since 0 is the answer for no match, an entry with command 0 could not be told from a key
        // that does nothing.
        EXPECT_NE(a.Command, 0);
        // insert reports false in its second member when the pair is already present, which
        // catches two entries for the same key and modifiers.
        EXPECT_TRUE(keys.insert({a.Scan_Code, a.Modifiers}).second) << "one command per key";
    }
    EXPECT_EQ(keys.size(), 52u);
    struct Case {
        int scan_code;
        unsigned modifiers;
        int command;
    };
    // Modifiers must match exactly: 0x18 with Control opens a game, but alone or with Shift added
    // it gives 0. The slot keys run from 0x0B for slot 0 to 0x0A for slot 9, while the recent
    // games start at 0x02 and leave 0x0B with Control unused.
    const Case cases[] = {
        {0x18, KEY_MODIFIER_CONTROL, COMMAND_OPEN_ROM},
        {0x18, 0, 0},
        {0x18, KEY_MODIFIER_CONTROL | KEY_MODIFIER_SHIFT, 0},
        {0x0B, KEY_MODIFIER_SHIFT, COMMAND_SLOT_0},
        {0x0A, KEY_MODIFIER_SHIFT, COMMAND_SLOT_0 + 9},
        {0x02, KEY_MODIFIER_CONTROL, COMMAND_RECENT_ROM_1},
        {0x0B, KEY_MODIFIER_CONTROL, 0},
        {0x19, KEY_MODIFIER_CONTROL, COMMAND_PERFECT_SYNCHRO},
        {0x19, KEY_MODIFIER_CONTROL | KEY_MODIFIER_SHIFT, COMMAND_GYM_PLAY},
        {0x1C, KEY_MODIFIER_ALT, COMMAND_FULL_SCREEN},
        {0x3F, 0, COMMAND_QUICK_SAVE},
        {0x3F, KEY_MODIFIER_SHIFT, COMMAND_SAVE_STATE_AS},
        {0x42, 0, COMMAND_QUICK_LOAD},
        {0x57, 0, COMMAND_PREVIOUS_RENDER},
        {0x58, KEY_MODIFIER_SHIFT, COMMAND_YM2612_IMPROVEMENT},
        {0x01, 0, COMMAND_PAUSE},
        {0x0F, 0, COMMAND_HARD_RESET},
        {0x0E, KEY_MODIFIER_SHIFT, COMMAND_SCREEN_SHOT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_of(c.scan_code, c.modifiers), c.command) << std::hex << c.scan_code << " " << c.modifiers;
}

TEST_F(CommandsTest, SlotsAndFrameSkipWrapOrStopAsWritten)
{
    // The ten slots form a ring: 9 steps on to 0, and 0 steps back to 9.
    State_Slot = 9;
    Do_Command(COMMAND_NEXT_SLOT);
    EXPECT_EQ(State_Slot, 0);
    Do_Command(COMMAND_PREVIOUS_SLOT);
    EXPECT_EQ(State_Slot, 9);
    Do_Command(COMMAND_SLOT_0 + 3);
    EXPECT_EQ(State_Slot, 3);
    EXPECT_EQ(Last_Screen_Message(), "SLOT 3 [EMPTY]");

    // Frame skip runs from 0 to 8 and does not wrap; -1 means automatic. More and less treat
    // automatic like 0, which is why more gives 1 and not 0. A step past either end returns 0 and
    // changes nothing.
    Frame_Skip = -1;
    Do_Command(COMMAND_FRAME_SKIP_MORE);
    EXPECT_EQ(Frame_Skip, 1) << "from auto, more is 1";
    Frame_Skip = -1;
    Do_Command(COMMAND_FRAME_SKIP_LESS);
    EXPECT_EQ(Frame_Skip, 0) << "from auto, less is 0";
    EXPECT_EQ(Do_Command(COMMAND_FRAME_SKIP_LESS), 0);
    EXPECT_EQ(Frame_Skip, 0) << "0 stays";
    Frame_Skip = 8;
    EXPECT_EQ(Do_Command(COMMAND_FRAME_SKIP_MORE), 0);
    EXPECT_EQ(Frame_Skip, 8) << "8 stays";
    Do_Command(COMMAND_FRAME_SKIP_AUTO);
    EXPECT_EQ(Frame_Skip, -1);
    Do_Command(COMMAND_FRAME_SKIP_0 + 5);
    EXPECT_EQ(Frame_Skip, 5);
    EXPECT_EQ(Last_Screen_Message(), "Frame skip set to 5");
}

TEST_F(CommandsTest, TheCountryCommandsSetEachRegionsTiming)
{
    struct Case {
        int command;
        int overseas, pal;
        uint32_t z80, main68k, lines, cd_tick, cd_step;
    };
    // Timing follows the PAL flag and not the overseas flag: both NTSC rows share one set of
    // numbers and both PAL rows the other, from 228 Z80 cycles and 262 lines to 227 cycles and 312
    // lines.
    const Case cases[] = {
        {COMMAND_COUNTRY_JAPAN_NTSC, 0, 0, 228, 488, 262, 2096, 135708},
        {COMMAND_COUNTRY_USA, 1, 0, 228, 488, 262, 2096, 135708},
        {COMMAND_COUNTRY_EUROPE, 1, 1, 227, 487, 312, 2080, 136752},
        {COMMAND_COUNTRY_JAPAN_PAL, 0, 1, 227, 487, 312, 2080, 136752},
    };
    for (const Case& c : cases) {
        Do_Command(c.command);
        EXPECT_EQ(int(Region_Overseas), c.overseas);
        EXPECT_EQ(int(Region_Pal), c.pal);
        EXPECT_EQ(Z80_Cycles_Per_Line, c.z80);
        EXPECT_EQ(Main68k_Cycles_Per_Line, c.main68k);
        EXPECT_EQ(uint32_t(Vdp_State.Lines_Per_Frame), c.lines);
        EXPECT_EQ(Gate_Array.Cd_Tick_Interval, c.cd_tick);
        EXPECT_EQ(Gate_Array.Step_Per_Line, c.cd_step);
    }
    // The loop ended with Japan PAL, which is country 3. Automatic is stored as -1.
    EXPECT_EQ(Country, 3);
    Do_Command(COMMAND_COUNTRY_AUTO);
    EXPECT_EQ(Country, -1);
}

TEST_F(CommandsTest, TheCountryCommandsRetitleTheWindowForTheGameRunning)
{
    static RomHeader header{};
    // The two names differ on purpose: the cartridge titles take the header's overseas name, and
    // the disc titles take Rom_Name.
    std::snprintf(header.Overseas_Name, sizeof header.Overseas_Name, "TEST CARTRIDGE");
    std::snprintf(Rom_Name, sizeof Rom_Name, "TEST DISC");
    Current_Rom = &header;
    struct Case {
        // Points at the flag of the console under test. The loop raises it for the command and
        // lowers it afterwards, so one console is on at a time.
        int* console;
        int command;
        const char* title;
    };
    // The region picks the console's name as well: the same cartridge is Genesis for the USA and
    // Megadrive for Europe, the 32X shows PAL or NTSC, and a disc is SegaCD or MegaCD.
    const Case cases[] = {
        {&Console_Genesis_On, COMMAND_COUNTRY_USA, "Vesk Duo - Genesis : TEST CARTRIDGE"},
        {&Console_Genesis_On, COMMAND_COUNTRY_EUROPE, "Vesk Duo - Megadrive : TEST CARTRIDGE"},
        {&Console_32X_On, COMMAND_COUNTRY_EUROPE, "Vesk Duo - 32X (PAL) : TEST CARTRIDGE"},
        {&Console_32X_On, COMMAND_COUNTRY_JAPAN_NTSC, "Vesk Duo - 32X (NTSC) : TEST CARTRIDGE"},
        {&Console_Sega_Cd_On, COMMAND_COUNTRY_USA, "Vesk Duo - SegaCD : TEST DISC"},
        {&Console_Sega_Cd_On, COMMAND_COUNTRY_JAPAN_NTSC, "Vesk Duo - MegaCD : TEST DISC"},
    };
    for (const Case& c : cases) {
        *c.console = 1;
        Do_Command(c.command);
        EXPECT_EQ(Platform_Window_Title(), c.title);
        *c.console = 0;
    }
    Current_Rom = nullptr;
    Rom_Name[0] = 0;
}

TEST_F(CommandsTest, TogglesFlipTheirSettingAndSayWhat)
{
    struct Case {
        int command;
        int* value;
        // A null here means that the message is not checked for this command.
        const char* message_on;
    };
    const Case cases[] = {
        {COMMAND_FAST_BLUR, &Fast_Blur, nullptr},
        {COMMAND_YM2612, &Ym2612_Enabled, "YM2612 Enabled"},
        {COMMAND_PSG, &Psg_Enabled, "PSG Enabled"},
        {COMMAND_DAC, &Dac_Enabled, "DAC Enabled"},
        {COMMAND_PCM, &Pcm_Enabled, "PCM Sound Enabled"},
        {COMMAND_CD_AUDIO, &Cd_Audio_Enabled, "CD Audio Enabled"},
        {COMMAND_DAC_IMPROVEMENT, &Dac_Improvement, "Improved DAC sound (voices)"},
        {COMMAND_PSG_IMPROVEMENT, &Psg_Improvement, nullptr},
        {COMMAND_YM2612_IMPROVEMENT, &Ym2612_Improvement, "High Quality YM2612 emulation"},
        {COMMAND_DAC_INTERPOLATION, &Dac_Interpolation, nullptr},
        {COMMAND_YM2612_8BIT_OUTPUT, &Ym2612_8bit_Output, nullptr},
        {COMMAND_STRETCH, &Stretch, "Stretched mode"},
        {COMMAND_ROMEO, &Romeo_Enabled, "ROMEO Enabled"},
    };
    // Each setting is forced to 0 first, so its default does not matter; the first command must
    // turn it on and the second must turn it off again.
    for (const Case& c : cases) {
        *c.value = 0;
        Do_Command(c.command);
        EXPECT_EQ(*c.value, 1) << c.command;
        if (c.message_on) {
            EXPECT_EQ(Last_Screen_Message(), c.message_on);
        }
        Do_Command(c.command);
        EXPECT_EQ(*c.value, 0) << c.command;
    }
    Pwm.Pwm_Enabled = 1;
    Do_Command(COMMAND_PWM);
    EXPECT_EQ(Pwm.Pwm_Enabled, 0);
    // Only bit 0 of Z80_State is checked, since the word may hold other flags. The second command
    // below flips the bit back.
    Z80_State = 1;
    Do_Command(COMMAND_Z80);
    EXPECT_EQ(Z80_State & 1, 0u);
    Do_Command(COMMAND_Z80);
}

// Count the calls that reach the console hooks during the synchro test. They live outside the test
// because a lambda must be captureless to become a plain hook pointer, and so cannot capture
// locals.
int Console_Messages = 0, Console_Menu_Builds = 0;

TEST_F(CommandsTest, PerfectSynchroSaysItsTranslatedMessageAndRebuildsTheMenusOnce)
{
    // The sections are numbered in file order, so [Test] is language 1. Its entry maps the English
    // message on the left to the translation on the right.
    Write_File("language.dat", "[English]\n[Test]\nSegaCD perfect synchro mode (SLOW)=Synchro parfaite (lente)\n");
    Load_Language_List();
    Language_Index = 1;
    // The console's own calls would come on top of the command's.
    const ConsoleHooks saved = Console_Hooks;
    Console_Hooks.Show_Screen_Message = [](const char*, int) { ++Console_Messages; };
    Console_Hooks.Build_Menus = [] { ++Console_Menu_Builds; };
    Perfect_Synchro = 0;
    EXPECT_EQ(Do_Command(COMMAND_PERFECT_SYNCHRO), 1);
    EXPECT_EQ(Perfect_Synchro, 1);
    EXPECT_EQ(Last_Screen_Message(), "Synchro parfaite (lente)");
    Language_Index = 0;
    Do_Command(COMMAND_PERFECT_SYNCHRO);
    EXPECT_EQ(Last_Screen_Message(), "SegaCD normal mode");
    Console_Hooks = saved;
    // Both counts stay at 0: the command shows its message and rebuilds the menus itself, and a
    // call through the hooks as well would do it twice.
    EXPECT_EQ(Console_Messages, 0);
    EXPECT_EQ(Console_Menu_Builds, 0);
}

TEST_F(CommandsTest, TheYmImprovementKeepsTheChipsRegisters)
{
    Ym_Init(YM2612_CLOCK_NTSC, Sound_Rate, Ym2612_Improvement);  // as the start does
    // The write to port 0 selects register 0x30 and the write to port 1 gives it 0x71. Without a
    // changed register, a command that reset the chip could pass unnoticed.
    Ym_Write(0, 0x30);
    Ym_Write(1, 0x71);
    uint8_t before[512], after[512];
    Ym_Save_Regs(before);
    Do_Command(COMMAND_YM2612_IMPROVEMENT);
    Ym_Save_Regs(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    // Flips the improvement back, so the global setting ends as it began.
    Do_Command(COMMAND_YM2612_IMPROVEMENT);
}

TEST_F(CommandsTest, RenderModesStepWithinTheTableAndTheMenuMarksTheMode)
{
    Set_Render_Mode(0, 0, 1);
    Has_Mmx = 1;
    // Mode 0 is the first, so stepping back is refused with 0 and the mode stays; mode 9 below is
    // the last, and stepping on from there is refused in the same way.
    EXPECT_EQ(Do_Command(COMMAND_PREVIOUS_RENDER), 0);
    EXPECT_EQ(Render_Mode_Windowed, 0);
    Do_Command(COMMAND_NEXT_RENDER);
    EXPECT_EQ(Render_Mode_Windowed, 1);
    Do_Command(COMMAND_RENDER_0 + 9);
    EXPECT_EQ(Render_Mode_Windowed, 9);
    EXPECT_EQ(Do_Command(COMMAND_NEXT_RENDER), 0);
    Do_Command(COMMAND_FULL_SCREEN);
    EXPECT_EQ(Full_Screen, 1);
    EXPECT_FALSE(Platform_Has_Menu_Bar()) << "full screen has the popup menu only";
    Do_Command(COMMAND_FULL_SCREEN);
    EXPECT_EQ(Full_Screen, 0);
    EXPECT_TRUE(Platform_Has_Menu_Bar());
}

TEST_F(CommandsTest, DuringNetplayTheGuardedCommandsAreRefusedWithAMessage)
{
    // This flag alone stands in for a netplay session; no connection is needed.
    Netplay_Dialog_Open = 1;
    for (int command : {COMMAND_OPEN_ROM, COMMAND_PATCH_CODES, COMMAND_HARD_RESET, COMMAND_CONTROLLERS,
                        COMMAND_LOAD_STATE_AS, COMMAND_RECENT_ROM_1}) {
        // Clearing the record for each command makes the count of 1 belong to that command.
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Do_Command(command), 0) << command;
        EXPECT_EQ(Platform_Recorded_Message_Boxes().size(), 1u) << command;
    }
    Netplay_Dialog_Open = 0;
    // No dialog was run, so the refusal comes before a command opens its window.
    EXPECT_TRUE(Platform_Ui_Dialogs_Run().empty());
}

TEST_F(CommandsTest, QuitAsksTheWindowToCloseAndTheCloseEndsTheLoop)
{
    // The command only posts a close message. The loop ends when Window_Proc handles that message
    // and clears App_Running, so both halves are checked here.
    Do_Command(COMMAND_QUIT);
    WindowMessage message;
    ASSERT_TRUE(Platform_Peek_Message(message));
    EXPECT_EQ(message.Kind, WINDOW_MESSAGE_CLOSE);
    App_Running = 1;
    Window_Proc(message);
    EXPECT_EQ(App_Running, 0);
    App_Running = 1;
    // The same close message is delivered again, now with the netplay flag set, and must leave
    // App_Running alone.
    Netplay_Dialog_Open = 1;
    Window_Proc(message);
    EXPECT_EQ(App_Running, 1) << "no close during netplay";
    Netplay_Dialog_Open = 0;
    App_Running = 0;
}

TEST_F(CommandsTest, AKeyDownReachesTheDebuggerByItsSevenBitScanCodeOnlyInADebugView)
{
    struct Case {
        int debug_mode;
        int scan_code;
        int moved;
    };
    // The second row sets bit 7 on the same key; masked to seven bits it is DEBUG_KEY_S again and
    // moves the memory view by the same 1728. With Debug_Mode at 0 the key must not move it.
    const Case cases[] = {
        {1, DEBUG_KEY_S, 1728},
        {1, 0x80 | DEBUG_KEY_S, 1728},  // an extended key counts by its low seven bits
        {0, DEBUG_KEY_S, 0},
    };
    for (const Case& c : cases) {
        Debug_Mode = c.debug_mode;
        Debug_Mem_Offset = 0;
        Window_Proc({WINDOW_MESSAGE_KEY_DOWN, c.scan_code, 0});
        EXPECT_EQ(Debug_Mem_Offset, c.moved) << c.debug_mode << " " << c.scan_code;
    }
    Debug_Mode = 0;
    Debug_Mem_Offset = 0;
}

TEST_F(CommandsTest, TheEndOfAMoveStoresTheWindowsPlace)
{
    Platform_Set_Window_Position(150, 90);
    // The message carries no coordinates, so the handler has to ask the platform where the window
    // is now.
    Window_Proc({WINDOW_MESSAGE_EXIT_SIZE_MOVE, 0, 0});
    EXPECT_EQ(Window_X, 150);
    EXPECT_EQ(Window_Y, 90);
}

TEST_F(CommandsTest, TheManualRunsOnlyAsAnExecutableFileWithThePageAsItsOneArgument)
{
    // An empty path means that no manual is set: help then answers with a message box and starts
    // nothing.
    Manual_Path[0] = 0;
    EXPECT_FALSE(Manual_Available());
    Dialog_Help("helpkeys.html");
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, "You need to configure the Manual Path to have help");

    Platform_Clear_Recorded_Message_Boxes();
    std::snprintf(Manual_Path, sizeof Manual_Path, "%s", Write_File("manual.txt", "not a program").c_str());
    EXPECT_TRUE(Manual_Available()) << "a file that opens lists the pages";
    // Being listed and being run are separate tests: the text file opens, so its pages are listed,
    // but it lacks execute permission and the command is refused. Entry 8 is the page
    // helpkeys.html, as the script below confirms.
    EXPECT_EQ(Do_Command(COMMAND_MANUAL_FILE_MENU + 8), 0);
    EXPECT_EQ(Platform_Recorded_Message_Boxes().size(), 1u) << "refused";

    // A program that leaves the page it was given, as one argument.
    const std::string script = Write_File("manual.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/page\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::snprintf(Manual_Path, sizeof Manual_Path, "%s", script.c_str());
    EXPECT_EQ(Do_Command(COMMAND_MANUAL_FILE_MENU + 8), 1);
    // The page is read right after the command, so the manual must have finished by then, unlike
    // the game information viewer in the next test. The script prints no newline, so the text must
    // match exactly.
    EXPECT_EQ(Read_File("page"), "helpkeys.html");
    Manual_Path[0] = 0;
}

TEST_F(CommandsTest, HelpOnAGenesisGameStartsAViewerOnTheGameInformationFileWithoutWaiting)
{
    static RomHeader header{};
    Current_Rom = &header;
    Console_Genesis_On = 1;
    Rom_Size = 0x200;
    // A varied pattern gives the checksum real content; the cast keeps the low eight bits, so the
    // values wrap after 255.
    for (uint32_t i = 0; i < Rom_Size; ++i) Rom_Buffer[i] = uint8_t(i * 13);
    std::snprintf(Game_Info_Help_Path, sizeof Game_Info_Help_Path, "%s", "Game info.chm");
    const char* saved_path = std::getenv("PATH");
    // Copied because setenv below may invalidate the pointer that getenv returned.
    const std::string path = saved_path ? saved_path : "";
    std::filesystem::create_directory(Dir + "bin");
    // A viewer that leaves its arguments, one a line, in a file named after it, and stays open.
    const auto viewer = [&](const std::string& name) {
        // The two-second sleep is longer than the one second allowed to the command, so a command
        // that waited for the viewer would fail. sleep is named by its full path because PATH is
        // replaced during the test.
        const std::string script = Write_File(
            name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n/bin/sleep 2\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    };
    const auto arguments_of = [&](const std::string& name) {
        // The viewer runs alongside the test, so its file is polled for, up to 500 times 10 ms, or
        // five seconds. The shell creates the file before it writes the lines, hence the short
        // extra wait after it appears.
        for (int i = 0; i < 500 && !std::filesystem::exists(Dir + name + ".args"); ++i) Platform_Sleep_Ms(10);
        Platform_Sleep_Ms(20);
        return Read_File(name + ".args");
    };
    struct Case {
        const char* why;
        bool manual, xchm;
        const char* viewer;
        std::string arguments;
    };
    // The rows follow the order of choice. In the first, both programs are there and the manual
    // must win; its second argument is the game's CRC32 in decimal, while xchm gets the file
    // alone.
    const Case cases[] = {
        {"the manual program: the file and its page's number", true, true, "manual.sh",
         "Game info.chm\n" + std::to_string(Calc_Rom_Crc32()) + "\n"},
        {"else xchm: the file", false, true, "bin/xchm", "Game info.chm\n"},
        {"neither", false, false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The setting's default names a program that is not there.
        std::snprintf(Manual_Path, sizeof Manual_Path, "%s", c.manual ? viewer("manual.sh").c_str() : "manual.exe");
        if (c.xchm) viewer("bin/xchm");
        // The folder "empty" is not created, so a viewer installed on this machine cannot be found
        // in the last case.
        setenv("PATH", c.xchm ? (Dir + "bin").c_str() : (Dir + "empty").c_str(), 1);
        Message_Active = 0;
        const uint64_t start = Platform_Get_Microseconds();
        const int result = Do_Command(COMMAND_HELP);
        EXPECT_LT(Platform_Get_Microseconds() - start, 1'000'000u) << "the viewer is not waited for";
        EXPECT_EQ(result, c.viewer ? 1 : 0);
        if (c.viewer) {
            EXPECT_EQ(arguments_of(c.viewer), c.arguments);
            EXPECT_EQ(Last_Screen_Message(), "");
        } else {
            EXPECT_EQ(Last_Screen_Message(), "No viewer for the game information help file");
        }
        // The scripts and recorded arguments must go between cases, or a later one could find an
        // old viewer or read an old answer.
        std::filesystem::remove_all(Dir + "bin");
        std::filesystem::create_directory(Dir + "bin");
        std::filesystem::remove(Dir + "manual.sh.args");
    }
    setenv("PATH", path.c_str(), 1);
    Manual_Path[0] = Game_Info_Help_Path[0] = 0;
    Console_Genesis_On = 0;
    Current_Rom = nullptr;
}

// The menus against menus/NAME.txt; VESK_WRITE_REFERENCES writes them first.
void expect_menu_snapshot(const std::string& name)
{
    const std::string text = Menu_Tree_Text(Main_Menu);
    const std::string path = std::string(VESK_APP_MENU_DIR) + "/" + name + ".txt";
    if (std::getenv("VESK_WRITE_REFERENCES")) std::ofstream(path) << text;
    // A missing reference reads as empty text and so fails against a menu that has entries. In a
    // run that writes references, the file was closed just above, so the comparison is with the
    // text just written.
    std::ifstream in(path);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(text, expected.str()) << name;
}

TEST_F(CommandsTest, TheMenusForEachConsoleInAWindowAndInFullScreen)
{
    // Every setting at its default, the sound off (no device headless).
    Read_Settings_File(Write_File("Vesk.cfg", "[Sound]\nState=0\n").c_str());
    const int drives = Aspi_Drive_Count;
    Aspi_Drive_Count = 0;  // whatever drives this machine has
    static RomHeader header{};
    struct Case {
        const char* name;
        int genesis, sega32x, sega_cd;
        int full_screen;
    };
    const Case cases[] = {
        {"no_game_window", 0, 0, 0, 0}, {"genesis_window", 1, 0, 0, 0},      {"32x_window", 0, 1, 0, 0},
        {"sega_cd_window", 0, 0, 1, 0}, {"no_game_full_screen", 0, 0, 0, 1}, {"sega_cd_full_screen", 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        Console_Genesis_On = c.genesis;
        Console_32X_On = c.sega32x;
        Console_Sega_Cd_On = c.sega_cd;
        // A game counts as loaded exactly when one of the console flags is set; the shared empty
        // header is enough for the menus.
        Current_Rom = c.genesis || c.sega32x || c.sega_cd ? &header : nullptr;
        // The flag is set directly, without a change of display mode, because the menu builder is
        // what is under test.
        Full_Screen = c.full_screen;
        Build_Menus();
        EXPECT_EQ(Platform_Has_Menu_Bar(), c.full_screen == 0) << c.name;
        expect_menu_snapshot(c.name);
    }
    Current_Rom = nullptr;
    Console_Genesis_On = Console_32X_On = Console_Sega_Cd_On = 0;
    Full_Screen = 0;
    Aspi_Drive_Count = drives;
}

TEST_F(CommandsTest, ARightClickInFullScreenShowsTheMenuAsAPopup)
{
    Full_Screen = 1;
    Build_Menus();
    Platform_Clear_Recorded_Popup_Menus();
    Window_Proc({WINDOW_MESSAGE_RIGHT_BUTTON_DOWN, 100, 50});
    ASSERT_EQ(Platform_Recorded_Popup_Menus().size(), 1u);
    // The popup must offer as many top-level entries as the main menu, since it takes the place of
    // the bar.
    EXPECT_EQ(Platform_Recorded_Popup_Menus()[0].Menu.size(), Main_Menu.size());
    // The menus are not rebuilt here, so the click handler must go by the Full_Screen flag at the
    // time of the click.
    Full_Screen = 0;
    Platform_Clear_Recorded_Popup_Menus();
    Window_Proc({WINDOW_MESSAGE_RIGHT_BUTTON_DOWN, 100, 50});
    EXPECT_TRUE(Platform_Recorded_Popup_Menus().empty()) << "a window has its bar";
}

}  // namespace
