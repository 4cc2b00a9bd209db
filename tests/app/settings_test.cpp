// The settings file: defaults, a written file read back, a file written on Windows, bad values.
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "app/commands.h"
#include "core/core.h"
#include "core/pad_ports.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using SettingsTest = AppTest;

// A key as the file on disk holds it now (-9 when it is missing). Read afresh each time: the
// rewrites come faster than the file's time stamp moves.
int key_in_file(const std::string& path, const char* section, const char* key)
{
    // -9 is free to mean a missing key because -1 is a real value here: it is what the file holds
    // for no cartridge.
    ProfileFile file;
    file.Load(path);
    return file.Get_Int(section, key, -9);
}

// Ties a key's name to the address of the global it is read into, so that one loop can check them
// all. The name only labels a failure.
struct IntSetting {
    const char* name;
    int* value;
    int expected;
};

TEST_F(SettingsTest, AMissingFileGivesEveryDefault)
{
    // Nothing in this test writes that file, so each value checked below has to come from the
    // defaults.
    Read_Settings_File((Dir + "Vesk.cfg").c_str());
    const IntSetting table[] = {
        {"State Number", &State_Slot, 0},
        {"Intro Style", &Intro_Style, 2},
        {"Free Mode Color", &Idle_Effect_Color, 7},
        {"Contrast", &Contrast, 100},
        {"Brightness", &Brightness, 100},
        {"Render Windowed", &Render_Mode_Windowed, 0},
        {"Render Fullscreen", &Render_Mode_Full_Screen, 1},
        {"Full Screen", &Full_Screen, 0},
        {"Sprite limit", &Sprite_Limit, 1},
        {"Frame skip", &Frame_Skip, -1},
        {"Rate", &Sound_Rate, 22050},
        {"Stereo", &Sound_Stereo, 1},
        {"Country", &Country, -1},
        {"Main SH2 Speed", &Master_Sh2_Speed, 100},
        {"Message", &Show_Messages, 1},
        {"LED", &Show_Led, 1},
        {"Ram Cart Size", &Ram_Cart_Size, 3},
        {"Auto Pause", &Auto_Pause, 0},
        {"Language", &Language_Index, 0},
        {"File type index", &Open_Rom_Filter_Index, 1},
    };
    for (const IntSetting& s : table) EXPECT_EQ(*s.value, s.expected) << s.name;
    EXPECT_STREQ(Rom_Path, "./");
    EXPECT_STREQ(State_Path, "./");
    EXPECT_STREQ(Manual_Path, "manual.exe");
    EXPECT_EQ(Country_Order[0], 0);
    EXPECT_EQ(Country_Order[2], 2);
    // Comparing whole records covers each key in them without naming it, so a field added to
    // PlayerKeys is checked too.
    for (int record = 0; record < 8; ++record)
        EXPECT_EQ(std::memcmp(&Key_Map[record], &Default_Key_Map[record], sizeof(PlayerKeys)), 0) << record;
    // Bit 0 of Type tells the pads apart: 1 for six buttons, 0 for three.
    EXPECT_EQ(Pad_Port_1.Type & 1, 1u) << "six buttons on port 1";
    EXPECT_EQ(Team_Pad_1B.Type & 1, 0u) << "three on the teamplayer";
}

// The round trip runs in four steps: set values that differ from the defaults, write them, wipe
// them from memory, then read and write again. Equal text in the two files shows that nothing was
// lost on the way, including settings that are not checked by name.
TEST_F(SettingsTest, AWrittenFileReadsBackIdenticallyInTheWrittenOrder)
{
    // Reading a file that is not there puts the settings at their defaults first, so the text
    // written later is known, as with the "Rom path=./" checked at its start.
    Read_Settings_File((Dir + "none.cfg").c_str());
    State_Slot = 7;
    Frame_Skip = 3;
    Contrast = 150;
    Sound_Rate = 44100;
    Country = 2;
    Window_X = 120;
    Window_Y = -5;
    // -1 takes the cartridge out instead of naming a size. After the read it shows as a cleared
    // RAM_CART_PRESENT bit.
    Set_Ram_Cart_Size(-1);
    Key_Map[0].A = 0x1E;
    std::strcpy(State_Path, "/home/user/states/");
    std::strcpy(Recent_Roms[0], "[G] /roms/Game.bin");
    ASSERT_EQ(Write_Settings_File((Dir + "Vesk.cfg").c_str()), 1);
    const std::string first = Read_File("Vesk.cfg");

    Set_Start_Values();
    // Zero differs from each value saved for these settings (7, 3, 150 and 2), so a key that the
    // read skipped would show up.
    State_Slot = Frame_Skip = Contrast = Country = 0;
    Key_Map[0].A = 0;
    Read_Settings_File((Dir + "Vesk.cfg").c_str());
    EXPECT_EQ(State_Slot, 7);
    EXPECT_EQ(Frame_Skip, 3);
    EXPECT_EQ(Contrast, 150);
    EXPECT_EQ(Sound_Rate, 44100);
    EXPECT_EQ(Country, 2);
    EXPECT_EQ(Window_Y, -5);
    EXPECT_EQ(Ram_Cart_Control & RAM_CART_PRESENT, 0u) << "read as no cartridge";
    EXPECT_EQ(Key_Map[0].A, 0x1Eu);
    EXPECT_STREQ(State_Path, "/home/user/states/");
    EXPECT_STREQ(Recent_Roms[0], "[G] /roms/Game.bin");
    // The second write goes to a new name. An existing file would have its own lines kept, and the
    // comparison would then prove less.
    ASSERT_EQ(Write_Settings_File((Dir + "again.cfg").c_str()), 1);
    EXPECT_EQ(Read_File("again.cfg"), first);

    ProfileFile file;
    // Parse takes the text itself, where Load takes a path. The section names come back in the
    // order they have in the file.
    file.Parse(first);
    EXPECT_EQ(file.Section_Names(),
              (std::vector<std::string>{"General", "Graphics", "Sound", "CPU", "Options", "Input"}));
    // rfind with position 0 can only match at the very start, so this is a "starts with" test.
    EXPECT_EQ(first.rfind("[General]\nRom path=./\nSave path=/home/user/states/\n", 0), 0u) << first.substr(0, 80);
    // The offset of a key's first occurrence stands for its place in the file.
    EXPECT_LT(first.find("YM2612 DAC Interpolation="), first.find("YM2612 8bits Output="));
    EXPECT_LT(first.find("P1.Type="), first.find("P1B.Type="));
    // The pads B to D of port 1 belong between P1 and P2, so the last key of P1D has to come
    // before the first of P2.
    EXPECT_LT(first.find("P1D.Z="), first.find("P2.Type="));
}

TEST_F(SettingsTest, AWindowsFileWithCrlfMixedCaseQuotesAndSpacesReadsRight)
{
    // Section and key names differ in case from the written ones, values have spaces or quotes
    // around them, and each line ends in a carriage return that must not become part of a value.
    const std::string path = Write_File("Vesk.cfg", "; made on another system\r\n"
                                                    "[general]\r\n"
                                                    "STATE NUMBER = 4 \r\n"
                                                    "save path = \"C:\\Games\\States\\\"\r\n"
                                                    "State Number=9\r\n"
                                                    "[GRAPHICS]\r\n"
                                                    "frame SKIP=  2xyz\r\n"
                                                    "Contrast=+120\r\n"
                                                    "[Sound]\r\n"
                                                    "State=0\r\n"
                                                    "Rate=11025\r\n"
                                                    "YM2612 PCM Interpolation=1\r\n");
    Read_Settings_File(path.c_str());
    EXPECT_EQ(State_Slot, 4) << "the first match wins";
    // The quotes go, but the backslash before the closing one stays: it is part of the path and
    // does not escape the quote.
    EXPECT_STREQ(State_Path, "C:\\Games\\States\\");
    // Leading spaces are skipped and the number ends at the first character that is not a digit,
    // so "  2xyz" gives 2.
    EXPECT_EQ(Frame_Skip, 2);
    EXPECT_EQ(Contrast, 120);
    EXPECT_EQ(Sound_Rate, 11025);
    EXPECT_EQ(Dac_Interpolation, 1) << "the old name is read when the written one is missing";
}

TEST_F(SettingsTest, APathTooLongForItsSettingTakesItsDefaultAndItsLineStaysUnlessChanged)
{
    // Cut to the buffer, the library would be loaded from another path.
    const std::string too_long = "/" + std::string(SETTINGS_PATH_SIZE, 'l') + "/lib.so";
    // The path is SETTINGS_PATH_SIZE + 8 characters long: one slash, the run of letters and the
    // seven of "/lib.so". That is over the limit even before a closing zero is counted.
    const std::string lines[] = {"Rom path=" + too_long, "Rom 2=" + too_long, "Netplay library path=" + too_long};
    const std::string path = Write_File("Vesk.cfg", "[General]\n" + lines[0] + "\n" + lines[1] +
                                                        "\nSave path=/states/\n[Options]\n" + lines[2] + "\n");
    Read_Settings_File(path.c_str());
    EXPECT_STREQ(Rom_Path, "./");
    EXPECT_STREQ(Sram_Path, "./") << "a key defaulting to the ROM path takes the ROM path's default";
    // A path that fits is still read, though it stands among lines that do not.
    EXPECT_STREQ(State_Path, "/states/");
    // The keys count from 1 and the array from 0, so "Rom 2" is Recent_Roms[1].
    EXPECT_STREQ(Recent_Roms[1], "");
    EXPECT_STREQ(Kaillera_Library_Path, "");
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u) << "one box for them all";
    // The message lists each key at the start of a line of its own, hence the line break in front
    // of the names searched for.
    const std::string said = Platform_Recorded_Message_Boxes()[0].text;
    for (const char* key : {"\nRom path", "\nRom 2", "\nNetplay library path"})
        EXPECT_NE(said.find(key), std::string::npos) << said;

    // Unchanged in the session, each line is written back as it was, to another file too.
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    // other.cfg does not exist yet, so its long lines can only come from what the read kept in
    // memory, not from the file being replaced.
    ASSERT_EQ(Write_Settings_File((Dir + "other.cfg").c_str()), 1);
    for (const char* name : {"Vesk.cfg", "other.cfg"})
        for (const std::string& line : lines) EXPECT_NE(Read_File(name).find(line + "\n"), std::string::npos) << name;

    // Changed, it is written as it now is.
    std::strcpy(Kaillera_Library_Path, "/opt/netplay/lib.so");
    // Only the library path has changed since the read. Its long line must give way to the new
    // value, while the line of the ROM path is still kept.
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    const std::string written = Read_File("Vesk.cfg");
    EXPECT_NE(written.find("\nNetplay library path=/opt/netplay/lib.so\n"), std::string::npos);
    EXPECT_EQ(written.find(lines[2]), std::string::npos);
    EXPECT_NE(written.find(lines[0] + "\n"), std::string::npos);
}

TEST_F(SettingsTest, TheWrittenSoundKeyNameWinsOverTheOldOne)
{
    // In both pairs the old name stands first and holds the opposite value, so neither position
    // nor chance gives the right answer. The pairs run in opposite directions: 1 then 0, and 0
    // then 1.
    const std::string path =
        Write_File("Vesk.cfg", "[Sound]\nState=0\nYM2612 PCM Interpolation=1\nYM2612 DAC Interpolation=0\n"
                               "YM2612 DAC 8bits Output=0\nYM2612 8bits Output=1\n");
    Read_Settings_File(path.c_str());
    EXPECT_EQ(Dac_Interpolation, 0);
    EXPECT_EQ(Ym2612_8bit_Output, 1);
}

TEST_F(SettingsTest, BadValuesAreClampedOrGetTheirWrittenOutcome)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        int* setting;
        int expected;
    };
    // Two outcomes are mixed here. Some numbers go to the nearest limit, as State Number 12 to 9
    // and -3 to 0. Others fall back to the default, as Rate 12345 to 22050 and Country 7 to -1.
    // Ram Cart Size -7 becomes size 0; only -1 stands for no cartridge.
    const Case cases[] = {
        {"General", "State Number", "12", &State_Slot, 9},
        {"General", "State Number", "-3", &State_Slot, 0},
        {"General", "Language", "7", &Language_Index, 0},
        {"General", "File type index", "9", &Open_Rom_Filter_Index, 5},
        {"Graphics", "Frame skip", "40", &Frame_Skip, 8},
        {"Graphics", "Frame skip", "-9", &Frame_Skip, -1},
        {"Graphics", "Render Windowed", "12", &Render_Mode_Windowed, 1},
        {"Graphics", "Contrast", "900", &Contrast, 200},
        {"Sound", "Rate", "12345", &Sound_Rate, 22050},
        {"CPU", "Country", "7", &Country, -1},
        {"CPU", "Main SH2 Speed", "-50", &Master_Sh2_Speed, 0},
        {"Options", "CD Drive", "-2", &Cd_Drive_Index, 0},
        {"Options", "Ram Cart Size", "9", &Ram_Cart_Size, 3},
        {"Options", "Ram Cart Size", "-7", &Ram_Cart_Size, 0},
    };
    for (const Case& c : cases) {
        // Each case starts afresh, so a value left by the row before cannot pass for the result of
        // this one.
        Set_Start_Values();
        // The file holds a single key, for the first row "[General]" and then "State Number=12".
        const std::string path =
            Write_File("bad.cfg", std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
        Read_Settings_File(path.c_str());
        EXPECT_EQ(*c.setting, c.expected) << c.key << "=" << c.value;
    }
    // A negative key code becomes 0. The order names country 2 twice, so it cannot be an order of
    // the three, and the whole of it goes back to 0, 1, 2 instead of being mended in part.
    Write_File("bad.cfg", "[Input]\nP1.A=-5\n[CPU]\nPrefered Country 1=2\nPrefered Country 2=2\n");
    Read_Settings_File((Dir + "bad.cfg").c_str());
    EXPECT_EQ(Key_Map[0].A, 0u);
    EXPECT_EQ(Country_Order[0], 0) << "a bad order is reset";
    EXPECT_EQ(Country_Order[1], 1);
    EXPECT_EQ(Country_Order[2], 2);
}

TEST_F(SettingsTest, TheLowerCaseFileIsReadWhenTheWrittenNameIsMissing)
{
    // With neither file there, the answer is still the written name.
    EXPECT_EQ(Startup_Settings_Path(), Dir + "Vesk.cfg");
    Write_File("vesk.cfg", "[General]\nState Number=3\n");
    // This needs a file system that tells upper and lower case apart; otherwise both names would
    // be one file.
    EXPECT_EQ(Startup_Settings_Path(), Dir + "vesk.cfg");
    // Settings read from the lower case file are saved under the written name, so from then on
    // both can exist, and the check below shows which one the next start takes.
    EXPECT_EQ(Exit_Settings_Path(), Dir + "Vesk.cfg");
    Write_File("Vesk.cfg", "[General]\nState Number=5\n");
    EXPECT_EQ(Startup_Settings_Path(), Dir + "Vesk.cfg");
}

// The path the dialog double answers with. It is read when the dialog is opened, so a test sets it
// before each command that asks for a file.
std::string Chosen_Path;
bool choose_chosen_path(FileDialogRequest& request, std::string& path)
{
    // Saving and loading both go through this double, so the name offered is checked for both.
    EXPECT_EQ(request.File_Name, "Vesk.cfg");
    path = Chosen_Path;
    return true;
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndTheSuccessMessageComesOnlyAfterASave)
{
    // A chosen name too long for the dialog's buffer is refused, never cut into another name.
    Platform_Set_File_Dialog_Double(choose_chosen_path);
    // The 2048 letters alone are one more than the 2047 characters allowed, whatever the length of
    // Dir.
    Chosen_Path = Dir + std::string(2048, 'n') + ".cfg";
    EXPECT_EQ(Write_Settings_File_As(), 0);
    EXPECT_EQ(Read_Settings_File_Dialog(), 0);
    // One box comes from the save and one from the load: both refuse the path before touching a
    // file.
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 2u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text.rfind("The path is too long: at most 2047 characters.", 0), 0u);
    EXPECT_EQ(Last_Screen_Message(), "");

    // The folder does not exist, so the file cannot be created. The failure is checked for the
    // direct write and then for the one through the dialog.
    EXPECT_EQ(Write_Settings_File((Dir + "no/such/folder/Vesk.cfg").c_str()), 0);
    Platform_Set_File_Dialog_Double(choose_chosen_path);
    Chosen_Path = Dir + "no/such/folder/mine.cfg";
    EXPECT_EQ(Write_Settings_File_As(), 0);
    // Only the absence of the success text is checked, so the failure may show a message of its
    // own.
    EXPECT_EQ(Last_Screen_Message().find("config saved"), std::string::npos) << Last_Screen_Message();
    Chosen_Path = Dir + "mine.cfg";
    EXPECT_EQ(Write_Settings_File_As(), 1);
    EXPECT_EQ(Last_Screen_Message(), "config saved in " + Chosen_Path);
    // The slot is cleared first, so the 6 below can only come from the file chosen in the dialog.
    State_Slot = 0;
    Write_File("mine.cfg", "[General]\nState Number=6\n");
    EXPECT_EQ(Read_Settings_File_Dialog(), 1);
    EXPECT_EQ(State_Slot, 6);
}

TEST_F(SettingsTest, AWriteKeepsTheUsersOtherLines)
{
    const std::string path = Write_File("Vesk.cfg", "; my notes\n[General]\nMy Own Key=kept\n[Mine]\nx=1\n");
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    const std::string text = Read_File("Vesk.cfg");
    // The written keys are added after the lines the section already has, so the user's own key
    // stays in front of "Rom path".
    EXPECT_EQ(text.rfind("; my notes\n[General]\nMy Own Key=kept\nRom path=", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("[Mine]\nx=1\n"), std::string::npos);
}

// The cartridge as the settings file and the commands have it: there for the main CPU, marked
// in the menu, written back.
TEST_F(SettingsTest, TheRamCartridgeIsThereWhenTheSettingsSaySo)
{
    const std::string path = Dir + "Vesk.cfg";
    // Gives one character per label, in the order of the list: x where the menu text has "[x] "
    // right before the label, a dot elsewhere. A 16 Kb cartridge gives "..x..".
    const auto menu_marks = [] {
        std::string marks;
        for (const char* label : {"None #", "8 Kb #", "16 Kb #", "32 Kb #", "64 Kb #"}) {
            const std::string text = Menu_Tree_Text(Main_Menu);
            const size_t at = text.find(label);
            // The test for at >= 4 comes before the subtraction, which would otherwise wrap round,
            // as size_t has no negative values.
            marks += at != std::string::npos && at >= 4 && text.compare(at - 4, 4, "[x] ") == 0 ? 'x' : '.';
        }
        return marks;
    };
    // Saves the settings and returns the size the file then holds. It uses EXPECT because a
    // googletest ASSERT returns without a value and does not compile in a function that returns an
    // int.
    const auto written = [&] {
        EXPECT_EQ(Write_Settings_File(path.c_str()), 1);
        return key_in_file(path, "Options", "Ram Cart Size");
    };
    // The first field is the text of the settings file, not its name. The size in memory and the
    // one written back are separate, as they differ when there is no cartridge.
    struct Case {
        const char* file;
        bool present;
        int size, written;
        const char* marks;
    };
    // Sizes 0 to 3 stand for 8, 16, 32 and 64 Kb, and each marks the label one place further on
    // because "None" comes first. With -1 in the file the size in memory is 0, and the present bit
    // alone tells this from 8 Kb.
    const Case cases[] = {
        {"", true, 3, 3, "....x"},
        {"[Options]\nRam Cart Size=1\n", true, 1, 1, "..x.."},
        {"[Options]\nRam Cart Size=0\n", true, 0, 0, ".x..."},
        {"[Options]\nRam Cart Size=-1\n", false, 0, -1, "x...."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Replaces what the round before saved, so its size is not read again.
        Write_File("Vesk.cfg", c.file);
        Read_Settings_File(path.c_str());
        EXPECT_EQ((Ram_Cart_Control & RAM_CART_PRESENT) != 0, c.present);
        EXPECT_EQ(Ram_Cart_Size, c.size);
        EXPECT_EQ(menu_marks(), c.marks);
        EXPECT_EQ(written(), c.written);
        // The main CPU reads and, with the control register at 1, writes the cartridge.
        Ram_Cart[0] = 0x11;
        Sega_Cd_Write_Ram_Cart_Control(0x7FFFFF, 1);
        // Address 0x600001 reaches the first byte of Ram_Cart. Without a cartridge the write is
        // dropped, so the 0x11 put there beforehand survives, and the read gives 0 instead of that
        // byte.
        Sega_Cd_Write_Ram_Cart_Data(0x600001, 0x5A);
        EXPECT_EQ(Sega_Cd_Read_Ram_Cart_Data(0x600001), c.present ? 0x5A : 0);
        EXPECT_EQ(Ram_Cart[0], c.present ? 0x5A : 0x11);
        // The size register answers 0 both for 8 Kb and for no cartridge, in line with
        // Ram_Cart_Size.
        EXPECT_EQ(Sega_Cd_Read_Ram_Cart_Size(0x400001), c.size);
    }

    // None takes the cartridge out and keeps its size; a size plugs it in again.
    Do_Command(COMMAND_RAM_CART_8 + 2);  // 32 Kb
    Do_Command(COMMAND_RAM_CART_NONE);
    EXPECT_EQ(Ram_Cart_Control & RAM_CART_PRESENT, 0u);
    EXPECT_EQ(Ram_Cart_Size, 2);
    EXPECT_EQ(menu_marks(), "x....");
    // The file gets -1 although Ram_Cart_Size is still 2: the present bit decides what is written.
    EXPECT_EQ(written(), -1);
    EXPECT_EQ(Last_Screen_Message(), "SegaCD SRAM cart removed");
    Do_Command(COMMAND_RAM_CART_8 + 1);  // 16 Kb
    // The mask takes in the control byte and the present bit. The 1 comes from the control writes
    // in the loop above, and taking the cartridge out and plugging one in must leave it alone.
    EXPECT_EQ(Ram_Cart_Control & 0x1FFu, RAM_CART_PRESENT | 1) << "the control byte stays";
    EXPECT_EQ(menu_marks(), "..x..");
    EXPECT_EQ(written(), 1);
    EXPECT_EQ(Last_Screen_Message(), "SegaCD SRAM cart plugged (16 Kb)");
}

// The app's tests have no sound device: the start-up toggle fails, as on a machine without one.
TEST_F(SettingsTest, AStartWithoutASoundDeviceKeepsTheFilesSoundKeys)
{
    const char* const keys[] = {"State",     "YM2612 State", "PSG State",  "DAC State",
                                "PCM State", "PWM State",    "CDDA State", "ROMEO State"};
    const std::string path =
        Write_File("Vesk.cfg", "[Sound]\nState=1\nYM2612 State=1\nPSG State=0\nDAC State=1\nPCM State=1\n"
                               "PWM State=0\nCDDA State=1\nROMEO State=1\nYM2612 DAC Interpolation=0\n");
    const auto written = [&](const char* key) { return key_in_file(path, "Sound", key); };
    Read_Settings_File(path.c_str());
    // The file asks for sound, but the output did not open, so the flags of the run are 0. What
    // follows checks that these zeros do not reach the file.
    EXPECT_EQ(Sound_Enabled, 0) << "the run is silent";
    EXPECT_EQ(Psg_Enabled + Ym2612_Enabled + Pcm_Enabled, 0);
    EXPECT_EQ(Dac_Interpolation, 0) << "read whether the output opened or not";
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    // In the order of keys, and the same values as in the file above: a save made right after the
    // failed start changes none of them.
    const int expected[] = {1, 1, 0, 1, 1, 0, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(written(keys[i]), expected[i]) << keys[i];
    EXPECT_EQ(written("YM2612 DAC Interpolation"), 0);

    // What the player sets in the run is written; the other keys keep the file's values.
    Toggle_Psg();
    Toggle_Ym2612();
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    EXPECT_EQ(written("PSG State"), 1);
    EXPECT_EQ(written("YM2612 State"), 1) << "turned on, the flag of the run";
    EXPECT_EQ(written("State"), 1);
    EXPECT_EQ(written("PWM State"), 0);
    Toggle_Ym2612();
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    EXPECT_EQ(written("YM2612 State"), 0) << "turned off again by the player";

    // A failed attempt to switch the sound on changes nothing; one that goes through, and the
    // player's switching it off again, are written.
    EXPECT_EQ(Toggle_Sound(), 0);
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    EXPECT_EQ(written("State"), 1);
    // Headless audio lets the output open without a device, so the two toggles switch the sound on
    // and then off.
    Platform_Audio_Use_Headless(true);
    EXPECT_EQ(Toggle_Sound(), 1);
    EXPECT_EQ(Toggle_Sound(), 1);
    Platform_Audio_Use_Headless(false);
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    // Switching the sound off takes the flags of its parts with it, so all eight keys are now 0,
    // even the PSG the player had turned on.
    for (const char* key : keys) EXPECT_EQ(written(key), 0) << key;

    // A file read while the output opens is written as the run has it.
    Platform_Audio_Use_Headless(true);
    Write_File("Vesk.cfg", "[Sound]\nState=1\nPSG State=0\n");
    Read_Settings_File(path.c_str());
    EXPECT_EQ(Sound_Enabled, 1);
    // The output did open for this read, so no value of the file is held back, and switching off
    // is written at once as 0.
    Toggle_Sound();
    Platform_Audio_Use_Headless(false);
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    EXPECT_EQ(written("State"), 0);
    EXPECT_EQ(written("PSG State"), 0);
}

bool answer_gym_file(FileDialogRequest&, std::string& path)
{
    path = "dump.gym";
    return true;
}

// Where the output is reopened and the device has gone away, that run is silent; the next run
// still starts with sound.
TEST_F(SettingsTest, AnOutputLostWhenReopenedKeepsTheFilesSoundKey)
{
    // One way to make the app reopen its output. The field is a plain function pointer, so the
    // lambdas below cannot capture anything.
    struct Loss {
        const char* where;
        int (*reopen)();
    };
    const Loss losses[] = {
        {"a rate change", [] { return Set_Sound_Rate(2); }},
        {"the stereo switch", [] { return Toggle_Stereo(); }},
        {"a country change", [] { return Set_Country(2); }},
        {"GYM play", [] { return Do_Command(COMMAND_GYM_PLAY); }},
        {"a game start", [] { return Open_Game_File(VESK_PICTURE_ROM); }},
    };
    // Playing a GYM file asks for its name through the dialog, which this double answers.
    Platform_Set_File_Dialog_Double(answer_gym_file);
    const auto written = [&](const std::string& path, const char* key) { return key_in_file(path, "Sound", key); };
    for (const Loss& loss : losses) {
        const std::string path = Write_File("Vesk.cfg", "[Sound]\nState=1\nPSG State=1\n");
        // The order matters: headless audio is on while the settings are read, so the output
        // opens, and off before the reopening, so that fails as if the device had gone.
        Platform_Audio_Use_Headless(true);
        Read_Settings_File(path.c_str());
        // Without sound to lose, the rest of the round would prove nothing, so the test stops
        // here.
        ASSERT_EQ(Sound_Enabled, 1) << loss.where;
        Platform_Audio_Use_Headless(false);
        // The result is ignored, as only the state of the sound afterwards and what is then saved
        // count.
        loss.reopen();
        EXPECT_EQ(Sound_Enabled, 0) << loss.where << ": the run is silent";
        ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
        // The run is silent but the file keeps its 1, since losing the device is not the player's
        // doing. The key of the PSG is kept in the same way.
        EXPECT_EQ(written(path, "State"), 1) << loss.where;
        EXPECT_EQ(written(path, "PSG State"), 1) << loss.where;
    }
    // Takes the double away again, so its answer does not outlast the loop.
    Platform_Set_File_Dialog_Double(nullptr);

    // Switching the sound on again is the player's choice from then on, and so is switching it off.
    Platform_Audio_Use_Headless(true);
    // The last round left the sound off, so the first toggle switches it on and the second off.
    // From then on the flag of the run is written in place of the kept 1.
    EXPECT_EQ(Toggle_Sound(), 1);
    EXPECT_EQ(Toggle_Sound(), 1);
    Platform_Audio_Use_Headless(false);
    const std::string path = Dir + "Vesk.cfg";
    ASSERT_EQ(Write_Settings_File(path.c_str()), 1);
    EXPECT_EQ(written(path, "State"), 0);
}

}  // namespace
