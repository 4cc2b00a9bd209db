// The dialogs' models and the dialogs run headless by a script: the patch-code list and its
// saved words, the colour controls, the controller types and the keys redefined by key events.
#include "tests/app/app_fixture.h"

#include "app/app.h"
#include "app/commands.h"
#include "core/core.h"
#include "core/pad_ports.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/input_internal.h"
#include "platform/platform.h"
#include "platform/ui.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using DialogsTest = AppTest;

// The defaults leave just what a step needs to be given: a click names a widget, a wait may carry
// a bare count, and the last two members stay empty.
UiAction action(UiAction::Kind what, const char* widget = "", int value = 0)
{
    UiAction a{what, widget, value, {}, {}};
    return a;
}

void clear_code_list()
{
    // The list is a global that outlives a test, so tests clear it both before and after use. Two
    // members of an empty entry are -1, so filling with zeros would not give the same entry.
    for (PatchCode& entry : Code_List) entry = PatchCode{{}, {}, 0, -1, -1, 0};
}

TEST_F(DialogsTest, PatchCodesAreAddedOnlyAtTheirTwoLengthsAndRemovedOrDeactivated)
{
    clear_code_list();
    PatchCodeList list = Open_Patch_Code_List();
    EXPECT_TRUE(list.Lines.empty());
    EXPECT_TRUE(Add_Patch_Code(list, "abcd-efgh", "lives"));
    EXPECT_TRUE(Add_Patch_Code(list, "00A000:4E71", "no check"));
    // The accepted lengths are 9 ("ABCD-EFGH") and 11 ("00A000:4E71"); these two tries have 4 and
    // 12 characters and must add no line.
    EXPECT_FALSE(Add_Patch_Code(list, "ABCD", "short"));
    EXPECT_FALSE(Add_Patch_Code(list, "00A000:4E712", "long"));
    ASSERT_EQ(list.Lines.size(), 2u);
    // The code was typed in lower case; the line shows it in capitals, padded with blanks up to
    // the name.
    EXPECT_EQ(list.Lines[0], "ABCD-EFGH           lives");
    list.Selected = {1, 1};
    Store_Patch_Code_List(list);
    EXPECT_STREQ(Code_List[1].Code, "00A000:4E71");
    EXPECT_STREQ(Code_List[1].Name, "no check");
    EXPECT_EQ(Code_List[1].Active, 1);
    // The digits before the colon are the hexadecimal address and those after it the data word.
    EXPECT_EQ(Code_List[1].Address, 0xA000);
    EXPECT_EQ(Code_List[1].Data, 0x4E71);
    Deactivate_All_Patch_Codes(list);
    // Deactivating clears the marks only; both lines stay, so the removal below still has two to
    // choose from.
    EXPECT_EQ(list.Selected, (std::vector<char>{0, 0}));
    list.Selected = {1, 0};
    Remove_Selected_Patch_Codes(list);
    ASSERT_EQ(list.Lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the second code.
    EXPECT_EQ(list.Lines[0].rfind("00A000:4E71", 0), 0u);
    clear_code_list();
}

TEST_F(DialogsTest, ARemovedCodeDoesNotStayPatchedInGenesisAnd32XGames)
{
    // Both consoles go through the same steps; each flag is put back to 0 at the end of its round
    // so that the two are never on together.
    for (int* console : {&Console_Genesis_On, &Console_32X_On}) {
        clear_code_list();
        // The image must be large enough to hold the patched address, 0x100.
        Rom_Size = 0x10000;
        Rom_Buffer[0x100] = 0x12;
        Rom_Buffer[0x101] = 0x34;
        *console = 1;
        PatchCodeList list = Open_Patch_Code_List();
        Add_Patch_Code(list, "000100:ABCD", "");
        list.Selected = {1};
        Store_Patch_Code_List(list);
        // The word is held low byte first: 0x12 at 0x100 and 0x34 at 0x101 make 0x3412.
        EXPECT_EQ(Code_List[0].Saved_Word, 0x3412) << "the word under the code is saved";
        // The game patches the image while it runs.
        Rom_Buffer[0x100] = 0xCD;
        // The code's word ABCD lies in the same order, 0xCD first and then 0xAB.
        Rom_Buffer[0x101] = 0xAB;
        list = Open_Patch_Code_List();
        EXPECT_EQ(Rom_Buffer[0x100], 0x12) << "opening the dialog puts the word back";
        EXPECT_EQ(Rom_Buffer[0x101], 0x34);
        // The test marks nothing here: the reopened list must show the stored active code as
        // selected already, or nothing would be removed.
        Remove_Selected_Patch_Codes(list);
        Store_Patch_Code_List(list);
        EXPECT_EQ(Rom_Buffer[0x100], 0x12);
        EXPECT_FALSE(Code_List[0].Code[0]);
        *console = 0;
    }
    Rom_Size = 0;
    clear_code_list();
}

TEST_F(DialogsTest, TheColourDialogsApplyAndDefault)
{
    Contrast = Brightness = 100;
    Greyscale = Invert_Colors = 0;
    // Default is clicked after Apply and not applied itself, so the globals must still hold 150
    // and 1 once the dialog has closed.
    Platform_Ui_Script({action(UiAction::Set_Value, "Contrast##contrast", 150),
                        action(UiAction::Set_Value, "Greyscale##greyscale", 1), action(UiAction::Click, "Apply##apply"),
                        action(UiAction::Wait, "", 1), action(UiAction::Click, "Default##default"),
                        action(UiAction::Click, "Close##close")});
    Do_Command(COMMAND_COLOR_ADJUST);
    EXPECT_EQ(Contrast, 150) << "applied";
    EXPECT_EQ(Greyscale, 1);
    EXPECT_EQ(Platform_Ui_Dialogs_Run(), std::vector<std::string>{"Color Adjust"});
    Apply_Color_Controls(Default_Color_Controls());
    EXPECT_EQ(Contrast, 100);
    EXPECT_EQ(Greyscale, 0);
}

TEST_F(DialogsTest, ApplyWithAGameRunsOneFrameAndLeavesNoSoundToBePlayedTwice)
{
    ASSERT_EQ(Open_Game_File(VESK_PICTURE_ROM), 1);
    Emulation_Paused = 0;
    // Starting from the current values changes the brightness alone.
    ColorControls controls = Read_Color_Controls();
    controls.Brightness = 120;
    Apply_Color_Controls(controls);
    EXPECT_EQ(Brightness, 120);
    // Applying draws a frame, which also makes sound; samples left in the mix buffers would be
    // heard again with the next frame, so they must be zero.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Mix_Buffer_Left[i], 0) << i;
        EXPECT_EQ(Mix_Buffer_Right[i], 0) << i;
    }
    Apply_Color_Controls(Default_Color_Controls());
}

TEST_F(DialogsTest, ControllerTypesGoToThePortsAndPads)
{
    ControllerChoices choices{};
    choices.Port[0] = 1;
    choices.Pad[0] = 1;
    choices.Pad[1] = 1;
    choices.Pad[4] = 0;
    Store_Controller_Choices(choices);
    // Port[0] and Pad[0] end up as two bits of the same port's type, while Pad[1] goes to a pad
    // behind the team player.
    EXPECT_EQ(Pad_Port_1.Type, PAD_TYPE_TEAMPLAYER | PAD_TYPE_SIX_BUTTONS);
    EXPECT_EQ(Team_Pad_1B.Type, PAD_TYPE_SIX_BUTTONS);
    EXPECT_EQ(Pad_Port_2.Type, 0u);
    const ControllerChoices back = Read_Controller_Choices();
    // The structure is compared byte by byte, so the choices left at zero must come back as well.
    EXPECT_EQ(std::memcmp(&back, &choices, sizeof back), 0);
    Store_Controller_Choices(Read_Controller_Choices());
}

// Keys by the frame: the key of the first button not yet given its code is held (the one before
// it let go); once all are given, Space is held to go on.
const int KEYS[8] = {0x11, 0x1F, 0x1E, 0x20, 0x1C, 0x24, 0x25, 0x26};
constexpr int KEY_SPACE = 0x39;
int Held_Key = 0;
// Progress is read from Key_Map[1] itself, not counted. With an empty map 0x11 is held; once Up
// holds 0x11, that key is let go and 0x1F is pressed for Down.
void press_keys(void*)
{
    const PlayerKeys& keys = Key_Map[1];
    // The order must be that of KEYS, and the one in which the dialog asks for the buttons.
    const uint32_t codes[8] = {keys.Up, keys.Down, keys.Left, keys.Right, keys.Start, keys.A, keys.B, keys.C};
    int next = 0;
    while (next < 8 && codes[next] == uint32_t(KEYS[next])) ++next;
    const int wanted = next < 8 ? KEYS[next] : KEY_SPACE;
    // The hook runs again on later frames; a key already down must not send a second press.
    if (Held_Key == wanted) return;
    if (Held_Key) Input_Take_Key(Held_Key, false);
    Held_Key = wanted;
    Input_Take_Key(Held_Key, true);
}

TEST_F(DialogsTest, TheControllersDialogRedefinesAPlayersKeysFromKeyEvents)
{
    Platform_Set_Manual_Clock(true, 0);
    Held_Key = 0;
    Pad_Port_2.Type = 0;
    // Codes left from before could equal those in KEYS, and the hook would then skip buttons the
    // dialog still asks for.
    Key_Map[1] = PlayerKeys{};
    Platform_Ui_Set_Frame_Hook(press_keys, nullptr);
    Platform_Ui_Script(
        {action(UiAction::Click, "Redefine Keys##4"), action(UiAction::Wait), action(UiAction::Click, "OK##ok")});
    Do_Command(COMMAND_CONTROLLERS);
    Platform_Ui_Set_Frame_Hook(nullptr, nullptr);
    // The hook leaves its last key down, which would otherwise stay held for later tests.
    if (Held_Key) Input_Take_Key(Held_Key, false);
    Platform_Set_Manual_Clock(false);
    const PlayerKeys& keys = Key_Map[1];
    const uint32_t codes[8] = {keys.Up, keys.Down, keys.Left, keys.Right, keys.Start, keys.A, keys.B, keys.C};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[i], uint32_t(KEYS[i])) << "button " << i << " has the DIK code";
    Key_Map[1] = Default_Key_Map[1];
}

std::string File_Dialog_Answer;
// Stands in for the system's file dialog and answers as if the user had chosen File_Dialog_Answer.
bool answer_file_dialog(FileDialogRequest&, std::string& path)
{
    path = File_Dialog_Answer;
    return true;
}

TEST_F(DialogsTest, AChosenPathTooLongForItsSettingIsRefusedNotCut)
{
    char path[SETTINGS_PATH_SIZE] = "kept.gs0";
    Platform_Set_File_Dialog_Double(answer_file_dialog);
    Platform_Clear_Recorded_Message_Boxes();
    // This path is SETTINGS_PATH_SIZE + 5 characters long. The call must return 0, leave the old
    // path whole and show one message box.
    File_Dialog_Answer = "/" + std::string(SETTINGS_PATH_SIZE, 'a') + ".gs0";
    EXPECT_EQ(Open_File_Dialog(path, "", "Load state", "State Files|*.gs?", "gs0"), 0);
    EXPECT_STREQ(path, "kept.gs0");
    EXPECT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    // One slash and SIZE - 2 letters make SIZE - 1 characters, leaving the last byte for the
    // terminating zero.
    File_Dialog_Answer = "/" + std::string(SETTINGS_PATH_SIZE - 2, 'a');  // the longest that fits
    EXPECT_EQ(Open_File_Dialog(path, "", "Load state", "State Files|*.gs?", "gs0"), 1);
    EXPECT_EQ(path, File_Dialog_Answer);
    Platform_Set_File_Dialog_Double(nullptr);
}

}  // namespace
