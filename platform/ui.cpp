// The user-interface service: the menu model, the window's messages and accelerators, the modal
// dialogs with their headless widgets and scripts, the file browser's entry and test double.
#include "platform/ui.h"

#include "platform/input.h"
#include "platform/ui_internal.h"

#include <algorithm>
#include <deque>

namespace {

// ---- Headless defaults of the backend ----
void no_bar_change(bool) {}
int no_bar_height() { return 0; }
bool no_popup(const std::vector<MenuItem>&, int, int) { return false; }
bool no_menu_opened() { return false; }
void no_menu_loop() {}
// Returning false makes Platform_Run_Modal fall back to run_headless.
bool no_modal(ModalDialog&) { return false; }
// Returning false lets Platform_Ui_Redraw call the frame hook instead.
bool no_redraw() { return false; }
bool no_browser(FileDialogRequest&, std::string&, bool& shown)
{
    shown = false;
    return false;
}
bool Headless_Screen_Saver = true;
bool headless_screen_saver() { return Headless_Screen_Saver; }
void set_headless_screen_saver(bool enabled) { Headless_Screen_Saver = enabled; }
void no_warp(int, int) {}

std::vector<MenuItem> Menu_Bar;
bool Menu_Bar_Attached = false;
std::vector<RecordedPopupMenu> Recorded_Popups;

bool Messages_On = false;
std::deque<WindowMessage> Message_Queue;
// Set between the call that reports the menu's opening and the next one, which runs the menu loop.
bool Menu_Announced = false;
// Stays set until Ui_Take_Modal_Close reads it.
bool Modal_Close_Pressed = false;

FileDialogDouble File_Double = nullptr;

// ---- Headless widgets and their script ----
std::vector<UiAction> Script;
void (*Frame_Hook)(void*) = nullptr;
void* Frame_Hook_Context = nullptr;
std::vector<std::string> Drawn;
bool Recording_Drawn = false;
// Set when a widget takes an action during the current frame; run_headless uses it to tell
// progress from waiting.
bool Action_Done = false;
std::vector<std::string> Dialogs_Run;

// The label as shown (without its "##" part).
std::string_view shown_part(std::string_view label) { return label.substr(0, label.find("##")); }

void record(const std::string& entry)
{
    if (Recording_Drawn) Drawn.push_back(entry);
}

// The script's next action when it is for this widget (and this kind): taken off the script at
// once, so that a dialog this widget opens sees the actions after it.
bool take_action(std::string_view widget, UiAction::Kind kind, UiAction& action)
{
    // Only the front action is considered, so the script runs strictly in order. The widget name
    // is compared with the full label, "##" part included, although the record shows the label
    // without it.
    if (Script.empty() || Script.front().What != kind || Script.front().Widget != widget) return false;
    action = std::move(Script.front());
    Script.erase(Script.begin());
    Action_Done = true;
    return true;
}

void headless_text(std::string_view text, bool) { record("text " + std::string(text)); }

bool headless_button(std::string_view label)
{
    record("button " + std::string(shown_part(label)));
    UiAction action;
    return take_action(label, UiAction::Click, action);
}

bool headless_checkbox(std::string_view label, int& value)
{
    record("checkbox " + std::string(shown_part(label)) + " = " + std::to_string(value ? 1 : 0));
    UiAction action;
    if (!take_action(label, UiAction::Set_Value, action)) return false;
    value = action.Value ? 1 : 0;
    return true;
}

bool headless_slider(std::string_view label, int& value, int minimum, int maximum)
{
    record("slider " + std::string(shown_part(label)) + " = " + std::to_string(value));
    UiAction action;
    if (!take_action(label, UiAction::Set_Value, action)) return false;
    // std::clamp needs minimum to be no greater than maximum.
    value = std::clamp(action.Value, minimum, maximum);
    return true;
}

bool headless_input_text(std::string_view label, char* buffer, size_t size, int)
{
    // The record reads buffer as a C string, so it must be terminated on entry.
    record("edit " + std::string(shown_part(label)) + " = " + buffer);
    UiAction action;
    // The size is tested first: with no room the action stays in the script, and size - 1 below
    // cannot wrap.
    if (size == 0 || !take_action(label, UiAction::Set_Text, action)) return false;
    // Leaves room for the terminator: "hello" into a buffer of 4 becomes "hel".
    const size_t length = std::min(action.Text.size(), size - 1);
    action.Text.copy(buffer, length);
    buffer[length] = 0;
    return true;
}

bool headless_combo(std::string_view label, int& index, const std::vector<std::string>& items)
{
    record("combo " + std::string(shown_part(label)) + " = " +
           (index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : std::string("-")));
    UiAction action;
    if (!take_action(label, UiAction::Set_Value, action)) return false;
    // The action is already off the script here; an index outside the items is used up without
    // changing the selection.
    if (action.Value < 0 || size_t(action.Value) >= items.size()) return false;
    index = action.Value;
    return true;
}

void headless_list_box(std::string_view label, const std::vector<std::string>& lines, std::vector<char>& selected, int)
{
    // Keeps the flags of lines that remain and adds new ones unselected, so the loops below can
    // index both vectors alike.
    selected.resize(lines.size(), 0);
    std::string entry = "list " + std::string(shown_part(label));
    for (size_t i = 0; i < lines.size(); ++i) entry += std::string(selected[i] ? "\n  [x] " : "\n  [ ] ") + lines[i];
    record(entry);
    UiAction action;
    if (!take_action(label, UiAction::Select_Lines, action)) return;
    // The action gives the whole selection, not a change to it; line numbers out of range are
    // ignored.
    std::fill(selected.begin(), selected.end(), 0);
    for (int line : action.Lines)
        if (line >= 0 && size_t(line) < selected.size()) selected[size_t(line)] = 1;
}

void headless_nothing() {}
void headless_group(std::string_view title) { record("group " + std::string(title)); }
void headless_image(const uint16_t*, int width, int height, int)
{
    record("image " + std::to_string(width) + "x" + std::to_string(height));
}

// The headless run: the script acts one action per frame; a dialog still open when the script
// is done is closed as by its close box, and so is one whose next action names a widget it has
// not drawn for a few frames (the action is for the dialog that opened it).
void run_headless(ModalDialog& dialog)
{
    Dialogs_Run.push_back(dialog.Title);
    // The record is shared, so a dialog opened from another's Draw clears what the outer one had
    // recorded.
    Drawn.clear();
    // Dialogs nest: the inner run must give the outer one its widgets back when it ends.
    const UiWidgets* outer = Ui_Active_Widgets;
    Ui_Active_Widgets = &Headless_Widgets;
    // Bounds a dialog that keeps drawing, for example through a very long Wait. Reaching the limit
    // ends the loop without calling Close.
    constexpr int FRAME_LIMIT = 10000;
    constexpr int FRAMES_FOR_AN_ACTION = 3;
    int frames_waiting = 0;
    for (int frame = 0; frame < FRAME_LIMIT; ++frame) {
        if (Frame_Hook) Frame_Hook(Frame_Hook_Context);
        // Only the first frame is recorded; later frames would repeat the same widgets.
        Recording_Drawn = frame == 0;
        Action_Done = false;
        const bool open = dialog.Draw(dialog.Context);
        Recording_Drawn = false;
        // Runs before the test of open, so calls queued during the dialog's last frame are not
        // left behind.
        Ui_Run_After_Frame_Calls();
        if (!open) break;
        if (Action_Done) {
            frames_waiting = 0;
            continue;
        }
        // Reached only on a frame that took no action, so the dialog draws once more after the
        // script's last action before it is closed.
        if (Script.empty()) {
            Ui_Call_Close(dialog);
            break;
        }
        UiAction& next = Script.front();
        if (next.What == UiAction::Close) {
            Script.erase(Script.begin());
            Ui_Call_Close(dialog);
            break;
        }
        if (next.What == UiAction::Wait) {
            // A Wait of 3 lasts three frames, counting 2, 1, 0, and is then removed; 0 or less
            // still takes one frame.
            if (--next.Value <= 0) Script.erase(Script.begin());
            continue;
        }
        // Closes on the fourth frame that leaves the action untaken. The action stays in the
        // script for the dialog underneath.
        if (++frames_waiting > FRAMES_FOR_AN_ACTION) {
            Ui_Call_Close(dialog);
            break;
        }
    }
    Ui_Active_Widgets = outer;
}

}  // namespace

// Filled by position, so the order must follow the members of UiWidgets.
const UiWidgets Headless_Widgets = {headless_text,       headless_button,  headless_checkbox, headless_slider,
                                    headless_input_text, headless_combo,   headless_list_box, headless_nothing,
                                    headless_nothing,    headless_nothing, headless_group,    headless_nothing,
                                    headless_image};

// In force until another backend is assigned, so menus and dialogs work with no window at all.
UiBackend Ui_Backend = {
    .Menu_Bar_Changed = no_bar_change,
    .Menu_Bar_Height = no_bar_height,
    .Track_Popup_Menu = no_popup,
    .Menu_Opened = no_menu_opened,
    .Run_Menu_Loop = no_menu_loop,
    .Run_Modal = no_modal,
    .Redraw = no_redraw,
    .Widgets = &Headless_Widgets,
    .File_Dialog = no_browser,
    .Screen_Saver_Enabled = headless_screen_saver,
    .Set_Screen_Saver = set_headless_screen_saver,
    .Warp_Mouse = no_warp,
};

// Pointers to dialogs owned by the callers of Platform_Run_Modal, innermost last.
std::vector<ModalDialog*> Ui_Modal_Stack;
const UiWidgets* Ui_Active_Widgets = &Headless_Widgets;

// ==== Menus ====

void Split_Menu_Text(std::string_view text, std::string& label, std::string& shortcut)
{
    // Both outputs are cleared before text is read, so text must not be a view of either.
    label.clear();
    shortcut.clear();
    // "&Save\tCtrl+S" gives the label "Save" and the shortcut "Ctrl+S"; without a tab the whole
    // text is the label.
    const size_t tab = text.find('\t');
    if (tab != std::string_view::npos) shortcut = std::string(text.substr(tab + 1));
    text = text.substr(0, tab);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            label.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            // A doubled ampersand stands for one, so "R&&D" becomes "R&D". A single one, even at
            // the end, is dropped.
            label.push_back('&');
            ++i;
        }
    }
}

MenuItem Menu_Item(std::string_view text, int command, unsigned flags)
{
    MenuItem item;
    Split_Menu_Text(text, item.Label, item.Shortcut);
    item.Command = command;
    item.Checked = (flags & MENU_ITEM_CHECKED) != 0;
    item.Greyed = (flags & MENU_ITEM_GREYED) != 0;
    return item;
}

MenuItem Menu_Separator()
{
    MenuItem item;
    item.Separator = true;
    return item;
}

MenuItem Menu_Popup(std::string_view text, std::vector<MenuItem> children)
{
    MenuItem item = Menu_Item(text, 0);
    item.Popup = true;
    item.Children = std::move(children);
    return item;
}

// Writes one line per item, indented two spaces per level. A checked, greyed item "Sound" with
// command 12 and shortcut F5 gives "[x] Sound (grey) #12", a tab and "F5"; a popup has no number
// and its children follow one level deeper.
std::string Menu_Tree_Text(const std::vector<MenuItem>& items, int depth)
{
    std::string out;
    for (const MenuItem& item : items) {
        out.append(size_t(depth) * 2, ' ');
        if (item.Separator) {
            out += "----\n";
            continue;
        }
        if (item.Checked) out += "[x] ";
        out += item.Label;
        if (item.Greyed) out += " (grey)";
        if (!item.Popup) out += " #" + std::to_string(item.Command);
        if (!item.Shortcut.empty()) out += "\t" + item.Shortcut;
        out += "\n";
        if (item.Popup) out += Menu_Tree_Text(item.Children, depth + 1);
    }
    return out;
}

void Platform_Set_Menu_Bar(const std::vector<MenuItem>* bar)
{
    const bool had_bar = Menu_Bar_Attached;
    Menu_Bar_Attached = bar != nullptr;
    if (bar) {
        Menu_Bar = *bar;
    } else {
        Menu_Bar.clear();
    }
    // Called after the new state is in place, so a backend that asks for the bar sees the new one;
    // the argument is whether there was a bar before. Replacing one bar with another makes no
    // call.
    if (had_bar != Menu_Bar_Attached) Ui_Backend.Menu_Bar_Changed(had_bar);
}

bool Platform_Has_Menu_Bar() { return Menu_Bar_Attached; }
const std::vector<MenuItem>& Platform_Menu_Bar() { return Menu_Bar; }
int Platform_Menu_Bar_Height() { return Menu_Bar_Attached ? Ui_Backend.Menu_Bar_Height() : 0; }

void Platform_Track_Popup_Menu(const std::vector<MenuItem>& menu, int x, int y)
{
    // The menu is copied before tracking starts, so the record holds it even when the backend
    // shows nothing.
    Recorded_Popups.push_back({menu, x, y});
    Ui_Backend.Track_Popup_Menu(menu, x, y);
}

const std::vector<RecordedPopupMenu>& Platform_Recorded_Popup_Menus() { return Recorded_Popups; }
void Platform_Clear_Recorded_Popup_Menus() { Recorded_Popups.clear(); }

// ==== Window messages ====

void Platform_Use_Window_Messages(bool on)
{
    Messages_On = on;
    if (!on) Message_Queue.clear();
}

bool Platform_Window_Messages_On() { return Messages_On; }

void Platform_Post_Message(const WindowMessage& message)
{
    // A flood of events while nothing takes them (a long wait) keeps only the most recent.
    constexpr size_t QUEUE_LIMIT = 256;
    if (Message_Queue.size() >= QUEUE_LIMIT) Message_Queue.pop_front();
    Message_Queue.push_back(message);
}

bool Platform_Peek_Message(WindowMessage& message)
{
    // Pumped first, so that events arriving now can be returned by this same call.
    Platform_Pump_Events();
    // Quit goes ahead of queued messages and is not used up: each call reports it again while the
    // request stands.
    if (Platform_Quit_Requested()) {
        message = {WINDOW_MESSAGE_QUIT, 0, 0};
        return true;
    }
    if (!Menu_Announced && Ui_Backend.Menu_Opened()) {
        // The menu is being opened: the window hears of it before the menu loop runs.
        Menu_Announced = true;
        message = {WINDOW_MESSAGE_MENU_SELECT, 0, 0};
        return true;
    }
    if (Menu_Announced) {
        // Cleared before the loop runs, so a peek made from inside the loop does not start it
        // again for the same announcement. The queue is read only after the loop has returned.
        Menu_Announced = false;
        Ui_Backend.Run_Menu_Loop();
    }
    if (Message_Queue.empty()) return false;
    message = Message_Queue.front();
    Message_Queue.pop_front();
    return true;
}

void Platform_Discard_Messages() { Message_Queue.clear(); }

bool Platform_Close_Message_Waiting()
{
    return std::any_of(Message_Queue.begin(), Message_Queue.end(),
                       [](const WindowMessage& message) { return message.Kind == WINDOW_MESSAGE_CLOSE; });
}

int Platform_Translate_Accelerator(const Accelerator* table, size_t count, const WindowMessage& message)
{
    if (message.Kind != WINDOW_MESSAGE_KEY_DOWN) return 0;
    // Other bits are masked off, but the three modifiers must match exactly: an entry for Control
    // alone does not answer Control with Shift. The first matching entry wins, and 0 means no
    // command.
    const unsigned modifiers =
        unsigned(message.Second) & (KEY_MODIFIER_SHIFT | KEY_MODIFIER_CONTROL | KEY_MODIFIER_ALT);
    for (size_t i = 0; i < count; ++i)
        if (table[i].Scan_Code == message.First && table[i].Modifiers == modifiers) return table[i].Command;
    return 0;
}

void Ui_Window_Close_Pressed()
{
    // Without window messages nobody would read a close message, so the press becomes a quit
    // request directly.
    if (!Messages_On) {
        Platform_Request_Quit(true);
        return;
    }
    // A running dialog learns of the press through this flag; the message is posted as well.
    if (!Ui_Modal_Stack.empty()) Modal_Close_Pressed = true;
    Platform_Post_Message({WINDOW_MESSAGE_CLOSE, 0, 0});
}

bool Platform_Ui_Close_Pending() { return Modal_Close_Pressed; }

void Platform_Ui_Redraw()
{
    if (Ui_Backend.Redraw()) return;
    if (Frame_Hook) Frame_Hook(Frame_Hook_Context);
}

bool Ui_Take_Modal_Close()
{
    // Read and cleared together, so one press is reported once.
    const bool pressed = Modal_Close_Pressed;
    Modal_Close_Pressed = false;
    return pressed;
}

// ==== Modal dialogs ====

void Ui_Call_Close(ModalDialog& dialog)
{
    if (dialog.Close) dialog.Close(dialog.Context);
}

namespace {
struct AfterFrameCall {
    void (*Call)(void*);
    void* Context;
};
std::vector<AfterFrameCall> After_Frame_Calls;
}  // namespace

void Platform_Ui_After_Frame(void (*call)(void* context), void* context)
{
    // The context is kept as a bare pointer and must stay valid until the call runs. A null call
    // is ignored.
    if (call) After_Frame_Calls.push_back({call, context});
}

void Ui_Run_After_Frame_Calls()
{
    std::vector<AfterFrameCall> calls;
    // Emptied before anything runs: a call may queue another, which would otherwise grow the
    // vector being walked. The new one waits for the next run.
    calls.swap(After_Frame_Calls);
    for (const AfterFrameCall& call : calls) call.Call(call.Context);
}

void Platform_Run_Modal(ModalDialog& dialog)
{
    if (!dialog.Draw) return;
    // Pushed before the dialog runs, so that a close press during it finds the stack non-empty.
    Ui_Modal_Stack.push_back(&dialog);
    // False means the backend did not run the dialog, and the script drives it instead.
    if (!Ui_Backend.Run_Modal(dialog)) run_headless(dialog);
    Ui_Modal_Stack.pop_back();
}

bool Platform_Modal_Running() { return !Ui_Modal_Stack.empty(); }

// These wrappers go through the active widget table, so the same Draw code works with a real
// backend or the headless record.
void Ui_Text(std::string_view text) { Ui_Active_Widgets->Text(text, false); }
void Ui_Text_Wrapped(std::string_view text) { Ui_Active_Widgets->Text(text, true); }
bool Ui_Button(std::string_view label) { return Ui_Active_Widgets->Button(label); }
bool Ui_Checkbox(std::string_view label, int& value) { return Ui_Active_Widgets->Checkbox(label, value); }
bool Ui_Slider(std::string_view label, int& value, int minimum, int maximum)
{
    return Ui_Active_Widgets->Slider(label, value, minimum, maximum);
}
bool Ui_Input_Text(std::string_view label, char* buffer, size_t size, int width_pixels)
{
    return Ui_Active_Widgets->Input_Text(label, buffer, size, width_pixels);
}
bool Ui_Combo(std::string_view label, int& index, const std::vector<std::string>& items)
{
    return Ui_Active_Widgets->Combo(label, index, items);
}
void Ui_List_Box(std::string_view label, const std::vector<std::string>& lines, std::vector<char>& selected,
                 int visible_lines)
{
    Ui_Active_Widgets->List_Box(label, lines, selected, visible_lines);
}
void Ui_Same_Line() { Ui_Active_Widgets->Same_Line(); }
void Ui_Separator() { Ui_Active_Widgets->Separator(); }
void Ui_Spacing() { Ui_Active_Widgets->Spacing(); }
void Ui_Begin_Group(std::string_view title) { Ui_Active_Widgets->Begin_Group(title); }
void Ui_End_Group() { Ui_Active_Widgets->End_Group(); }
void Ui_Image(const uint16_t* pixels, int width, int height, int pixel_format)
{
    Ui_Active_Widgets->Image(pixels, width, height, pixel_format);
}

// Replaces whatever is left of an earlier script.
void Platform_Ui_Script(std::vector<UiAction> actions) { Script = std::move(actions); }

void Platform_Ui_Set_Frame_Hook(void (*hook)(void*), void* context)
{
    Frame_Hook = hook;
    Frame_Hook_Context = context;
}

const std::vector<std::string>& Platform_Ui_Drawn() { return Drawn; }
const std::vector<std::string>& Platform_Ui_Dialogs_Run() { return Dialogs_Run; }

void Platform_Ui_Clear_Record()
{
    Drawn.clear();
    Dialogs_Run.clear();
    // Clears pending actions along with the record, so a script must be set after this call. The
    // frame hook stays.
    Script.clear();
}

// ==== File browser ====

bool Platform_File_Dialog(FileDialogRequest& request, std::string& path)
{
    if (File_Double) return File_Double(request, path);
    // Starts true, so a backend that does not touch it counts as having shown its browser.
    bool shown = true;
    return Ui_Backend.File_Dialog(request, path, shown) && shown;
}

void Platform_Set_File_Dialog_Double(FileDialogDouble double_function) { File_Double = double_function; }

namespace {

unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool glob(std::string_view name, std::string_view pattern)
{
    // Iterative matching with one remembered star: linear in practice, no recursion.
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        // A question mark takes one byte, so a UTF-8 character of two bytes needs two of them.
        if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes nothing; star and mark remember where to come back to. A later
            // star replaces them, since it can absorb whatever an earlier one would have.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the star takes one more byte and matching resumes after it. For
            // "a.b.txt" against "*.txt" it grows from nothing to "a" and at last to "a.b", where
            // ".txt" fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so any pattern left over apart from stars means no match.
    return p == pattern.size();
}

}  // namespace

bool File_Name_Matches(std::string_view name, std::string_view patterns)
{
    while (true) {
        const size_t end = patterns.find(';');
        std::string_view pattern = patterns.substr(0, end);
        while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
        while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
        // "*.*" is every name, with or without a dot, as the dialogs mean it.
        if (pattern == "*.*" || (!pattern.empty() && glob(name, pattern))) return true;
        // Empty entries, as in "*.c;;*.h", match nothing and are passed over; an empty list
        // matches no name.
        if (end == std::string_view::npos) return false;
        patterns.remove_prefix(end + 1);
    }
}

std::string With_Default_Extension(const std::string& name, std::string_view extension)
{
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash: "my.dir/game" with "sav" becomes "my.dir/game.sav",
    // while "game.txt" stays. A leading or trailing dot counts too, so ".game" and "game." are
    // unchanged. The extension is given without its dot.
    if (extension.empty() || (dot != std::string::npos && (slash == std::string::npos || dot > slash))) return name;
    return name + "." + std::string(extension);
}

// ==== The desktop ====

bool Platform_Screen_Saver_Enabled() { return Ui_Backend.Screen_Saver_Enabled(); }
void Platform_Set_Screen_Saver(bool enabled) { Ui_Backend.Set_Screen_Saver(enabled); }
void Platform_Warp_Mouse(int x, int y) { Ui_Backend.Warp_Mouse(x, y); }
