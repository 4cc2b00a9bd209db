// The patch-code dialog: the list of Game Genie and raw patch codes, a selected line being an
// active code. While it is open the ROM words under the codes are put back, so that a removed
// code does not stay patched.
#include "app/app.h"

#include "core/core.h"
#include "media/media.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The column where the name starts in a list line. A 9-character code is followed by 11 spaces and
// an 11-character one by 9, and Store_Patch_Code_List finds the end of the code at the first of
// them.
constexpr size_t CODE_COLUMN = 20;
constexpr size_t CODE_INPUT_SIZE = 14;  // at most 13 characters
constexpr size_t NAME_INPUT_SIZE = 240;

// The words of Genesis and 32X games are patched in the image alike.
bool cartridge_runs() { return Console_Genesis_On || Console_32X_On; }

// The even byte index of the word a code covers, when it lies in the image.
bool covered_word(int address, uint32_t& even)
{
    // An entry without a decoded address holds -1. It must be refused before the cast, which would
    // turn it into a huge offset.
    if (address < 0) return false;
    // Clearing the lowest bit makes both bytes of a word lead to it: 0x1235 gives 0x1234.
    even = uint32_t(address) & ~1u;
    // The second byte of the word is the one tested, so a word that straddles the end of the image
    // is refused.
    return even + 1 < Rom_Size && even + 1 < ROM_BUFFER_SIZE;
}

std::string padded(const char* code)
{
    // The inner minimum keeps the unsigned subtraction from wrapping when a code is longer than
    // the column; such a code simply gets no padding.
    return std::string(code) + std::string(CODE_COLUMN - std::min(std::strlen(code), CODE_COLUMN), ' ');
}

// The state of one open dialog. List is a working copy, so adding, removing and highlighting do
// not touch Code_List until OK.
struct PatchDialog {
    PatchCodeList List;
    char Code[CODE_INPUT_SIZE];
    char Name[NAME_INPUT_SIZE];
    bool Done;
};

std::string text(const char* key, const char* fallback) { return Translate_Label(key, fallback); }

// Returns true while the button row reports no press. The edits go through the same public
// functions that work on any PatchCodeList.
bool draw(void* context)
{
    PatchDialog& d = *static_cast<PatchDialog*>(context);
    Ui_Begin_Group(text("Informations GG", "Informations about GG/Patch codes"));
    Ui_Text(text("Game Genie info 1", "Both Game Genie code and Patch code are supported."));
    Ui_Text(text("Game Genie info 2", "Highlight a code to activate it."));
    Ui_Text(text("Game Genie info 3", "yntax for Game Genie code :  XXXX-XXXX"));
    Ui_Text(text("Game Genie info 4", "Syntax for Patch code :  XXXXXX:YYYY    (address:data)"));
    Ui_End_Group();
    Ui_Input_Text("Code##code", d.Code, sizeof d.Code, 130);
    Ui_Same_Line();
    Ui_Input_Text("Name##name", d.Name, sizeof d.Name, 220);
    Ui_List_Box("##codes", d.List.Lines, d.List.Selected, 10);
    if (Ui_Button(text("Add code", "Add &code") + "##add")) {
        // The result is not looked at: a code of the wrong length adds no line, and both boxes are
        // emptied either way.
        Add_Patch_Code(d.List, d.Code, d.Name);
        d.Code[0] = d.Name[0] = 0;
    }
    Ui_Same_Line();
    if (Ui_Button(text("Remove selected codes", "&Remove selected codes") + "##remove"))
        Remove_Selected_Patch_Codes(d.List);
    Ui_Same_Line();
    if (Ui_Button(text("Desactive all codes", "&Desactive all codes") + "##deactivate"))
        Deactivate_All_Patch_Codes(d.List);
    Ui_Separator();
    const int pressed = Ok_Cancel_Help_Buttons("helpgamegenie.html");
    // Any other button leaves Code_List as it was when the dialog opened.
    if (pressed == DIALOG_BUTTON_OK) Store_Patch_Code_List(d.List);
    return pressed == DIALOG_BUTTON_NONE;
}

}  // namespace

// Builds Lines and Selected in parallel, one element each per used entry, and as a side effect
// writes the saved words back into Rom_Buffer. That has to happen before Store_Patch_Code_List,
// which reads the words to save from the same buffer and would otherwise keep patched values as
// originals.
PatchCodeList Open_Patch_Code_List()
{
    PatchCodeList list;
    for (PatchCode& entry : Code_List) {
        if (!entry.Code[0]) continue;
        list.Lines.push_back(padded(entry.Code) + entry.Name);
        list.Selected.push_back(entry.Active ? 1 : 0);
        uint32_t even;
        // A Saved_Word of -1 means that nothing was kept for this entry. Whether the entry is
        // active plays no part here.
        if (entry.Saved_Word != -1 && cartridge_runs() && covered_word(entry.Address, even)) {
            // The low byte goes first, matching how the word is read when stored: 0x1234 puts 0x34
            // at the even index and 0x12 after it.
            Rom_Buffer[even] = uint8_t(entry.Saved_Word);
            Rom_Buffer[even + 1] = uint8_t(entry.Saved_Word >> 8);
        }
    }
    return list;
}

// Checks the length alone: 9 characters for XXXX-XXXX, 11 for XXXXXX:YYYY. The characters
// themselves are first interpreted when the list is stored. A refusal leaves the list unchanged.
bool Add_Patch_Code(PatchCodeList& list, const char* code, const char* name)
{
    // Reads at most 13 characters, so a longer text is cut to 13 and then fails the length test.
    std::string upper(code, strnlen(code, CODE_INPUT_SIZE - 1));
    if (upper.size() != 9 && upper.size() != 11) return false;
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    list.Lines.push_back(padded(upper.c_str()) + std::string(name, strnlen(name, NAME_INPUT_SIZE - 1)));
    // A new code starts unselected, hence inactive until the player highlights it.
    list.Selected.push_back(0);
    return true;
}

void Remove_Selected_Patch_Codes(PatchCodeList& list)
{
    // Brings Selected to the length of Lines, so that the loop can index both with the same
    // number.
    list.Selected.resize(list.Lines.size(), 0);
    // Runs from the end, since erasing an element shifts those after it, which have been visited
    // already. The test before the decrement also lets an empty list through without wrapping the
    // unsigned index.
    for (size_t i = list.Lines.size(); i-- > 0;)
        if (list.Selected[i]) {
            list.Lines.erase(list.Lines.begin() + ptrdiff_t(i));
            list.Selected.erase(list.Selected.begin() + ptrdiff_t(i));
        }
}

void Deactivate_All_Patch_Codes(PatchCodeList& list) { std::fill(list.Selected.begin(), list.Selected.end(), 0); }

// Replaces the whole of Code_List: clears each entry, splits the lines back into code and name,
// then decodes. Lines beyond PATCH_CODE_COUNT are dropped.
void Store_Patch_Code_List(const PatchCodeList& list)
{
    for (PatchCode& entry : Code_List) {
        entry.Code[0] = 0;
        entry.Name[0] = 0;
        entry.Active = 0;
        // Address -1 with Data 0 is the undecoded state that the last loop looks for.
        entry.Address = -1;
        entry.Data = 0;
        entry.Saved_Word = -1;
    }
    const size_t count = std::min(list.Lines.size(), size_t(PATCH_CODE_COUNT));
    for (size_t i = 0; i < count; ++i) {
        const std::string& line = list.Lines[i];
        PatchCode& entry = Code_List[i];
        // Without a space find gives npos, which the minimum turns into the line's length, making
        // the whole line the code.
        const size_t code_end = std::min(line.find(' '), line.size());
        const std::string code = line.substr(0, std::min(code_end, sizeof entry.Code - 1));
        // For a 9-character code code_end is 9 and name_start 20. With no name the start becomes
        // the line's length, where substr gives an empty string instead of throwing.
        const size_t name_start = std::min(line.find_first_not_of(' ', code_end), line.size());
        const std::string name = line.substr(name_start, sizeof entry.Name - 1);
        std::snprintf(entry.Code, sizeof entry.Code, "%s", code.c_str());
        std::snprintf(entry.Name, sizeof entry.Name, "%s", name.c_str());
        // A Selected shorter than Lines counts as unselected for the missing elements.
        entry.Active = i < list.Selected.size() && list.Selected[i] ? 1 : 0;
    }
    for (PatchCode& entry : Code_List) {
        if (!entry.Code[0] || entry.Address != -1 || entry.Data != 0) continue;
        // Starts from the unset values, so an address that the decoder does not fill in stays -1
        // and is refused by covered_word.
        DecodedPatch decoded{-1, 0};
        Decode_Patch_Code(entry.Code, decoded);
        entry.Address = decoded.Address;
        entry.Data = decoded.Data;
        uint32_t even;
        // Outside Genesis and 32X games Saved_Word stays -1, and reopening the dialog then writes
        // nothing to the ROM buffer.
        if (cartridge_runs() && covered_word(entry.Address, even))
            entry.Saved_Word = Rom_Buffer[even] | (Rom_Buffer[even + 1] << 8);
    }
}

void Patch_Codes_Dialog()
{
    Load_Language_List();
    // Opening the list here puts the ROM words back before the first frame is drawn; the two edit
    // boxes start empty.
    PatchDialog dialog{Open_Patch_Code_List(), {}, {}, false};
    ModalDialog modal;
    modal.Title = "Game Genie";
    modal.Draw = draw;
    modal.Context = &dialog;
    Platform_Run_Modal(modal);
}
