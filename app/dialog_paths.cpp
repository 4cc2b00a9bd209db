// The directories dialog and the BIOS and other files dialog: a row of an edit box and a change
// button per setting, copied into the settings only by OK.
#include "app/app.h"

#include "host/host.h"
#include "media/media.h"
#include "segacd/segacd.h"
#include "sound/sound.h"

#include <cstring>

namespace {

// One line of either dialog. Setting points at the global path buffer itself, which must hold
// SETTINGS_PATH_SIZE characters because OK writes up to that size into it.
struct PathRow {
    const char* Label_Key;
    const char* Label_Default;
    const char* Proposed_Name;  // files only
    const char* Chooser_Title;
    const char* Filter;
    const char* Extension;
    char* Setting;
    const char* Group;  // the files dialog's group this row opens, or null
};

// These rows need no proposed name, as the directory chooser makes its own from the extension,
// such as "default.gs0". They need no group either: draw puts one heading around all of them.
const PathRow DIRECTORY_ROWS[] = {
    {"Save static", "SAVE STATE", nullptr, "Save state directory", "Save state files|*.gs*", "gs0", State_Path,
     nullptr},
    {"Sram static", "SRAM BACKUP", nullptr, "SRAM backup directory", "SRAM backup files|*.srm", "srm", Sram_Path,
     nullptr},
    {"Bram static", "BRAM BACKUP", nullptr, "BRAM backup directory", "BRAM backup files|*.brm", "brm", Bram_Path,
     nullptr},
    {"Wav static", "WAV DUMP", nullptr, "Sound WAV dump directory", "Sound WAV dump files|*.wav", "wav", Wav_Path,
     nullptr},
    {"Gym static", "GYM DUMP", nullptr, "GYM dump directory", "GYM dump files|*.gym", "gym", Gym_Path, nullptr},
    {"Shot static", "SCREEN SHOT", nullptr, "Screen-shot directory", "Screen-shot files|*.bmp", "bmp", Screen_Shot_Path,
     nullptr},
    {"Patch static", "PAT PATCH", nullptr, "PAT Patch directory", "PAT Patch files|*.pat", "pat", Patch_Path, nullptr},
    {"IPS static", "IPS PATCH", nullptr, "IPS Patch directory", "IPS Patch files|*.ips", "ips", Ips_Path, nullptr},
};

// A row with a null Group stays under the last heading opened, so the 32X heading covers three
// rows and the CD heading the next three. The first row must name a group, since draw closes one
// before each later heading and one at the end.
const PathRow FILE_ROWS[] = {
    {"Genesis bios static", "Genesis", "genesis.bin", "Genesis bios file", "bios files|*.bin", "bin", Genesis_Bios_Path,
     "Setting Genesis bios file|Configure Genesis bios file"},
    {"M68000 bios static", "M68000", "32X_G_bios.bin", "32X M68000 bios file", "bios files|*.bin", "bin",
     Bios_32X_68000_Path, "Setting 32X bios files|Configure 32X bios files"},
    {"M SH2 bios static", "Master SH2", "32X_M_bios.bin", "32X Master SH2 bios file", "bios files|*.bin", "bin",
     Bios_32X_Master_Path, nullptr},
    {"S SH2 bios static", "Slave SH2", "32X_S_bios.bin", "32X Slave SH2 bios file", "bios files|*.bin", "bin",
     Bios_32X_Slave_Path, nullptr},
    {"US bios static", "USA", "us_scd1_9210.bin", "USA CD bios file", "bios files|*.bin", "bin", Usa_CD_Bios_Path,
     "Setting SEGA CD bios files|Configure SEGA CD bios files"},
    {"EU bios static", "Europe", "eu_mcd1_9210.bin", "EUROPEAN CD bios file", "bios files|*.bin", "bin",
     Europe_CD_Bios_Path, nullptr},
    {"JA bios static", "Japan", "jp_mcd1_9112.bin", "JAPAN CD bios file", "bios files|*.bin", "bin", Japan_CD_Bios_Path,
     nullptr},
    {"HVOffline static", "HVOffline", "VHOffline.chm", "Halcyon Vault - HVOffline file", "html help files|*.chm", "chm",
     Game_Info_Help_Path, "Setting misc files|Configure misc file"},
    {"Manual static", "Manual", "Manual.exe", "Vesk Manual", "executable files|*.exe", "exe", Manual_Path, nullptr},
};

// FILE_ROWS fills this exactly and DIRECTORY_ROWS uses eight. Neither run nor draw checks the
// index into Edits, so a tenth row needs a larger limit.
constexpr size_t ROW_LIMIT = 9;

struct PathsDialog {
    const PathRow* Rows;
    size_t Count;
    bool Files;  // the files dialog (a file per row), else directories
    // Working copies of the settings, by row number; typing and choosing change these alone until
    // OK.
    char Edits[ROW_LIMIT][SETTINGS_PATH_SIZE];
    size_t Changing;  // the row whose chooser runs after the frame
};

// Runs the chooser for the row noted in Changing and puts the answer into that row's edit box, not
// into the setting.
void change_row(void* context)
{
    PathsDialog& d = *static_cast<PathsDialog*>(context);
    const PathRow& row = d.Rows[d.Changing];
    char path[SETTINGS_PATH_SIZE];
    std::string initial = d.Edits[d.Changing];
    int chosen;
    if (d.Files) {
        // The name is not empty, so Save_File_Dialog keeps it instead of proposing "default." and
        // the extension.
        std::snprintf(path, sizeof path, "%s", row.Proposed_Name);
        chosen = Save_File_Dialog(path, initial.c_str(), row.Chooser_Title, row.Filter, row.Extension);
    } else {
        // The path needs no initial value: Choose_Directory_Dialog fills it before use and on
        // success leaves a folder ending in its separator.
        chosen = Choose_Directory_Dialog(path, initial.c_str(), row.Chooser_Title, row.Filter, row.Extension);
    }
    // A zero result, as after a cancelled dialog or a path that is too long, leaves the edit box
    // as it was.
    if (chosen) std::snprintf(d.Edits[d.Changing], SETTINGS_PATH_SIZE, "%s", path);
}

// A group's heading from "key|default".
void begin_group(const char* group)
{
    // The text must contain a bar, as the pointer is used without a test. "Setting misc
    // files|Configure misc file" gives the part before the bar as key and the part after it as
    // default.
    const char* bar = std::strchr(group, '|');
    Ui_Begin_Group(Translate_Label(std::string_view(group, size_t(bar - group)), bar + 1));
}

// Draws either dialog from its row table and returns true while the button row reports no press.
bool draw(void* context)
{
    PathsDialog& d = *static_cast<PathsDialog*>(context);
    // Directories share a single group opened here; the files dialog opens its groups inside the
    // loop.
    if (!d.Files) Ui_Begin_Group(Translate_Label("Setting directories", "Configure directories"));
    const std::string change = Translate_Label("Change");
    for (size_t i = 0; i < d.Count; ++i) {
        const PathRow& row = d.Rows[i];
        if (d.Files && row.Group) {
            // Closes the group of the rows above. At row 0 none is open yet.
            if (i > 0) Ui_End_Group();
            begin_group(row.Group);
        }
        // The change buttons share one translated label, so the row number is added to tell them
        // apart: "##0", "##1" and so on.
        const std::string id = "##" + std::to_string(i);
        Ui_Text(Translate_Label(row.Label_Key, row.Label_Default));
        Ui_Input_Text("##edit" + std::to_string(i), d.Edits[i], SETTINGS_PATH_SIZE, 360);
        Ui_Same_Line();
        if (Ui_Button(change + id)) {
            // The row is noted before the callback is queued, because change_row receives just the
            // dialog and reads the row from it.
            d.Changing = i;
            Platform_Ui_After_Frame(change_row, &d);
        }
    }
    // Closes the one directories group or the last files group, whichever dialog this is.
    Ui_End_Group();
    const int pressed = Ok_Cancel_Help_Buttons("helpdir.html");
    // Copies every row, changed or not. With any other button the settings keep their old paths.
    if (pressed == DIALOG_BUTTON_OK)
        for (size_t i = 0; i < d.Count; ++i) std::snprintf(d.Rows[i].Setting, SETTINGS_PATH_SIZE, "%s", d.Edits[i]);
    return pressed == DIALOG_BUTTON_NONE;
}

void run(const PathRow* rows, size_t count, bool files, const char* title_key)
{
    Load_Language_List();
    PathsDialog dialog{rows, count, files, {}, 0};
    // Fills the edit boxes from the current settings, so that OK without changes writes the same
    // paths back.
    for (size_t i = 0; i < count; ++i) std::snprintf(dialog.Edits[i], SETTINGS_PATH_SIZE, "%s", rows[i].Setting);
    ModalDialog modal;
    modal.Title = Translate_Label(title_key);
    modal.Draw = draw;
    // Both draw and the queued change_row work through this pointer to a local, so the dialog must
    // be over before this function returns.
    modal.Context = &dialog;
    Platform_Run_Modal(modal);
}

}  // namespace

void Directories_Dialog() { run(DIRECTORY_ROWS, std::size(DIRECTORY_ROWS), false, "Directories configuration"); }

void Files_Dialog() { run(FILE_ROWS, std::size(FILE_ROWS), true, "Files configuration"); }
