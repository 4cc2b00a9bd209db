// The language file: its list, its creation, its texts as UTF-8, and numbers put into
// translations without ever using them as formats.
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "host/host.h"

#include <string>
#include <vector>

namespace {

using LanguageTest = AppTest;

TEST_F(LanguageTest, AMissingFileIsCreatedWithTheEnglishSection)
{
    Load_Language_List();
    EXPECT_EQ(Language_Names, std::vector<std::string>{"English"});
    EXPECT_EQ(Read_File("language.dat"), "[English]\nMenu Language=&English menu\n");
    // The new file has no such line, so the English text asked for comes back itself.
    EXPECT_EQ(Translate_Text("Sound Enabled"), "Sound Enabled");
}

TEST_F(LanguageTest, TheListHoldsEachSectionAndItsTextsReadAsUtf8)
{
    // The literals are split after \xE7 because a hexadecimal escape would take the following "a"
    // as another digit. Line ends and encodings are mixed on purpose.
    Write_File("language.dat", "[English]\r\nMenu Language=&English menu\r\n"
                               "[Fran\xE7"
                               "ais]\r\nMenu Language=&Menu fran\xE7"
                               "ais\r\n"
                               "Sound Enabled=Son activ\xE9\r\nEuro=\x80 5\r\n"
                               "[Deutsch]\nSound Enabled=Ton an \xC3\xBC\n"
                               "[A language name longer than thirty-one letters]\n");
    Load_Language_List();
    ASSERT_EQ(Language_Names.size(), 4u);
    // Names keep the file's bytes; only the texts are converted to UTF-8.
    EXPECT_EQ(Language_Names[1], "Fran\xE7"
                                 "ais");
    // A name is cut to its first 31 characters.
    EXPECT_EQ(Language_Names[3], "A language name longer than thi");
    Language_Index = 1;
    EXPECT_EQ(Translate_Text("Sound Enabled"), "Son activ\xC3\xA9") << "Windows-1252 becomes UTF-8";
    // Byte 0x80 is the euro sign in Windows-1252, which takes three bytes in UTF-8.
    EXPECT_EQ(Translate_Text("Euro"), "\xE2\x82\xAC 5");
    // The label also loses the "&" that marks the menu's shortcut letter.
    EXPECT_EQ(Translate_Label("Menu Language"), "Menu fran\xC3\xA7"
                                                "ais");
    Language_Index = 2;
    EXPECT_EQ(Translate_Text("Sound Enabled"), "Ton an \xC3\xBC") << "UTF-8 stays";
    EXPECT_EQ(Translate_Text("Sound Disabled"), "Sound Disabled") << "a missing text is the English one";
    Language_Index = 9;
    EXPECT_EQ(Translate_Text("Sound Enabled"), "Sound Enabled") << "an index past the list reads the first";
}

TEST_F(LanguageTest, ANumberGoesIntoTheFirstPercentDOnlyAndFormatsAreNeverRun)
{
    Write_File("language.dat", "[English]\n[Test]\n"
                               "Frame skip set to %d=Saut %d (%d%%) %s\n"
                               "SLOT %d [EMPTY]=%s%n%s\n"
                               "SLOT %d [OCCUPIED]=Plein\n");
    Load_Language_List();
    Language_Index = 1;
    // Only the first %d becomes 3; the second stays, and %% is not folded into one sign.
    EXPECT_EQ(Translate_With_Number("Frame skip set to %d", 3), "Saut 3 (%d%%) %s");
    EXPECT_EQ(Translate_With_Number("SLOT %d [EMPTY]", 4), "%s%n%s") << "no %d: the translation as written";
    EXPECT_EQ(Translate_With_Number("SLOT %d [OCCUPIED]", 4), "Plein");
    EXPECT_EQ(Translate_With_Number("Sound rate set to %d", 4), "Sound rate set to 4") << "no translation";
    // The slot's message takes the same path to the screen. Run as a printf format, this
    // translation's %s and %n would use arguments that were never passed.
    Set_State_Slot(5);
    EXPECT_EQ(Last_Screen_Message(), "%s%n%s");
}

TEST_F(LanguageTest, ALanguageCommandSwitchesTheMenusAndOneNotInTheListIsRefused)
{
    Write_File("language.dat", "[English]\nMenu Language=&English menu\n[Test]\nMenu Language=&Test menu\n"
                               "File=&Fichier\n");
    Load_Language_List();
    Build_Menus();
    EXPECT_EQ(Main_Menu.at(0).Label, "File");
    Do_Command(40251);
    EXPECT_EQ(Language_Index, 1);
    // The test does not call Build_Menus again, so the command itself must rebuild the menus.
    EXPECT_EQ(Main_Menu.at(0).Label, "Fichier");
    // The list has two languages, so this command matches none of them and the index stays at 1.
    Do_Command(40260);
    EXPECT_EQ(Language_Index, 1);
}

}  // namespace
