// The user interface of the main window, in the terms the front end was designed against: a
// menu tree built at run time (a menu bar above the picture in a window, a popup menu in full
// screen), the window's messages with their accelerator table, modal dialogs that block while
// the last picture stays on screen, a file browser, and the screen saver.
//
// Dialogs are drawn by the front end with the small set of widgets below, once per frame of the
// modal loop (immediate mode). The SDL backends draw them with Dear ImGui; headless, the widgets
// are recorded and a test's script acts on them, and the file browser can be replaced by a test
// double. Labels are UTF-8; a "##" in a label starts a part that names the widget without being
// shown ("Change##saves"), so that two widgets with the same text stay apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ==== Menus ====
// One item of a menu tree. A label as the menus are written ("&Open ROM\tCtrl+O") is split at
// its first tab into the label and the shortcut text; each "&" that marks the access key is
// dropped and "&&" stands for one "&".
struct MenuItem {
    std::string Label;
    std::string Shortcut;
    int Command = 0;
    bool Checked = false;
    bool Greyed = false;
    bool Separator = false;
    bool Popup = false;
    std::vector<MenuItem> Children;  // of a popup
};
enum : unsigned { MENU_ITEM_CHECKED = 1, MENU_ITEM_GREYED = 2 };
MenuItem Menu_Item(std::string_view text, int command, unsigned flags = 0);
MenuItem Menu_Separator();
MenuItem Menu_Popup(std::string_view text, std::vector<MenuItem> children = {});
// The label and shortcut of a written label, as Menu_Item splits them.
void Split_Menu_Text(std::string_view text, std::string& label, std::string& shortcut);
// The tree as indented text, one item a line: "[x]" checked, "(grey)" greyed, "#id" the
// command, "\t" then the shortcut; for snapshots.
std::string Menu_Tree_Text(const std::vector<MenuItem>& items, int depth = 0);

// The window's menu bar (a window only); none by default. Attaching or removing it keeps the
// picture's client area as it was: the window grows or shrinks by the bar.
void Platform_Set_Menu_Bar(const std::vector<MenuItem>* bar);
bool Platform_Has_Menu_Bar();
const std::vector<MenuItem>& Platform_Menu_Bar();
// The bar's height in window pixels (0 without a bar, and headless).
int Platform_Menu_Bar_Height();
// Shows the menu as a popup at (x, y) of the picture and waits until it closes; an item chosen
// arrives as a command message. Headless it is only recorded.
void Platform_Track_Popup_Menu(const std::vector<MenuItem>& menu, int x, int y);
struct RecordedPopupMenu {
    std::vector<MenuItem> Menu;
    int X, Y;
};
const std::vector<RecordedPopupMenu>& Platform_Recorded_Popup_Menus();
void Platform_Clear_Recorded_Popup_Menus();

// ==== Window messages ====
enum : int {
    WINDOW_MESSAGE_NONE,
    WINDOW_MESSAGE_ACTIVATE,  // First: 1 activated, 0 deactivated; Second: 1 minimised
    WINDOW_MESSAGE_PAINT,
    WINDOW_MESSAGE_CLOSE,
    WINDOW_MESSAGE_KEY_DOWN,  // First: the scan code (the keyboard's set-1 codes); Second: KEY_MODIFIER_ bits
    WINDOW_MESSAGE_COMMAND,   // First: the command id
    WINDOW_MESSAGE_MENU_SELECT,
    WINDOW_MESSAGE_ENTER_SIZE_MOVE,
    WINDOW_MESSAGE_EXIT_SIZE_MOVE,
    WINDOW_MESSAGE_RIGHT_BUTTON_DOWN,  // First, Second: the place in the picture
    WINDOW_MESSAGE_QUIT,               // First: the exit code
};
enum : unsigned { KEY_MODIFIER_SHIFT = 1, KEY_MODIFIER_CONTROL = 2, KEY_MODIFIER_ALT = 4 };
struct WindowMessage {
    int Kind = WINDOW_MESSAGE_NONE;
    int First = 0;
    int Second = 0;
};
// From now on the window's events become messages: its close button sends WINDOW_MESSAGE_CLOSE
// instead of asking the program to quit.
void Platform_Use_Window_Messages(bool on);
bool Platform_Window_Messages_On();
void Platform_Post_Message(const WindowMessage& message);
// Takes the next message, after the window's pending events; false when none waits. A quit
// asked for (Platform_Request_Quit) comes as WINDOW_MESSAGE_QUIT, every time it is asked.
bool Platform_Peek_Message(WindowMessage& message);
// Drops every message waiting.
void Platform_Discard_Messages();
// A WINDOW_MESSAGE_CLOSE waits in the queue (it stays there): for a long wait outside the main
// loop, which ends when the window is closed.
bool Platform_Close_Message_Waiting();

// The accelerator table: a key by scan code with exactly these modifiers gives the command.
struct Accelerator {
    int Scan_Code;
    unsigned Modifiers;
    int Command;
};
// The command of a key-down message, or 0.
int Platform_Translate_Accelerator(const Accelerator* table, size_t count, const WindowMessage& message);

// ==== Modal dialogs ====
// Runs the dialog until its Draw answers false: every frame the last picture is shown again with
// the dialog, centred on the window, over it. The dialog's close box, Escape and the main
// window's close button call Close (the last also posts WINDOW_MESSAGE_CLOSE for afterwards).
struct ModalDialog {
    std::string Title;
    int Width = 0;  // the content's width in pixels (0: as wide as it needs)
    bool (*Draw)(void* context) = nullptr;
    void (*Close)(void* context) = nullptr;
    void* Context = nullptr;
};
void Platform_Run_Modal(ModalDialog& dialog);
// A dialog is running (the widgets below may be called).
bool Platform_Modal_Running();
// From a dialog's Draw: runs the call once the frame is drawn, outside it. Whatever blocks, opens
// another dialog or presents a picture (a chooser, a message box, a frame of the game) goes
// through here.
void Platform_Ui_After_Frame(void (*call)(void* context), void* context);
// From a call made after a frame that waits for something outside the frames (a key): the
// running dialogs are drawn once more, as they stand.
void Platform_Ui_Redraw();
// The main window's close button was pressed while the dialog runs (it closes at its next frame).
bool Platform_Ui_Close_Pending();

// ==== Widgets (only inside a dialog's Draw) ====
void Ui_Text(std::string_view text);
void Ui_Text_Wrapped(std::string_view text);
// True in the frame it is pressed.
bool Ui_Button(std::string_view label);
// True when changed this frame.
bool Ui_Checkbox(std::string_view label, int& value);
bool Ui_Slider(std::string_view label, int& value, int minimum, int maximum);
// A one-line text field over a NUL-terminated buffer of `size` bytes.
bool Ui_Input_Text(std::string_view label, char* buffer, size_t size, int width_pixels = 0);
bool Ui_Combo(std::string_view label, int& index, const std::vector<std::string>& items);
// A list whose lines can each be selected (several at once).
void Ui_List_Box(std::string_view label, const std::vector<std::string>& lines, std::vector<char>& selected,
                 int visible_lines);
void Ui_Same_Line();
void Ui_Separator();
void Ui_Spacing();
void Ui_Begin_Group(std::string_view title);
void Ui_End_Group();
// A picture of 16-bit pixels (bit 0 of pixel_format set: 5:5:5, else 5:6:5), width x height,
// at its own size; the memory stays the caller's and must live while the dialog runs.
void Ui_Image(const uint16_t* pixels, int width, int height, int pixel_format);

// ==== Headless dialogs (tests) ====
// What a test does to the dialogs: one action per frame, applied to the widget of that name
// (its whole label, "##" part included) when it is drawn.
struct UiAction {
    enum Kind { Click, Set_Value, Set_Text, Select_Lines, Close, Wait } What;
    std::string Widget;
    int Value = 0;
    std::string Text;
    std::vector<int> Lines;
};
// Replaces the script; a headless dialog that is still open once its script is done is closed
// (as with its close box).
void Platform_Ui_Script(std::vector<UiAction> actions);
// Called at every frame of a headless dialog, before its Draw (key events, clocks).
void Platform_Ui_Set_Frame_Hook(void (*hook)(void* context), void* context);
// Each widget the first frame of the last headless dialog drew, as "kind label = value".
const std::vector<std::string>& Platform_Ui_Drawn();
// The titles of the dialogs run, in order.
const std::vector<std::string>& Platform_Ui_Dialogs_Run();
void Platform_Ui_Clear_Record();

// ==== File browser ====
struct FileFilter {
    std::string Description;
    std::string Patterns;  // ";"-separated, "*.bin;*.smd"
};
struct FileDialogRequest {
    std::string Title;
    std::vector<FileFilter> Filters;
    int Filter_Index = 1;  // from 1; the one chosen on return
    std::string Initial_Folder;
    std::string File_Name;  // proposed
    std::string Default_Extension;
    bool Save = false;
    bool Must_Exist = false;
    bool Choose_Folder = false;  // the answer is a folder, ending with "/"
};
// True with the chosen path (absolute) in `path`; false when cancelled.
bool Platform_File_Dialog(FileDialogRequest& request, std::string& path);
// Tests: answers in place of the browser (null: the browser again; headless without one every
// dialog is cancelled).
using FileDialogDouble = bool (*)(FileDialogRequest& request, std::string& path);
void Platform_Set_File_Dialog_Double(FileDialogDouble double_function);
// The name matches one of the patterns ("*" any run, "?" one character), without regard to case.
bool File_Name_Matches(std::string_view name, std::string_view patterns);
// The name with the default extension added when it has none.
std::string With_Default_Extension(const std::string& name, std::string_view extension);

// ==== The desktop ====
bool Platform_Screen_Saver_Enabled();
void Platform_Set_Screen_Saver(bool enabled);
// Puts the mouse pointer at (x, y) of the picture.
void Platform_Warp_Mouse(int x, int y);
