// What the user-interface service shares with its display backend inside the platform layer:
// the menu model, the message queue, the modal stack and the headless widgets are the service's
// own; the SDL library installs the drawing of menus, dialogs and widgets with Dear ImGui.
#pragma once

#include "platform/ui.h"

// The widgets' calls, drawn by the display or recorded headless.
struct UiWidgets {
    void (*Text)(std::string_view text, bool wrapped);
    bool (*Button)(std::string_view label);
    bool (*Checkbox)(std::string_view label, int& value);
    bool (*Slider)(std::string_view label, int& value, int minimum, int maximum);
    bool (*Input_Text)(std::string_view label, char* buffer, size_t size, int width_pixels);
    bool (*Combo)(std::string_view label, int& index, const std::vector<std::string>& items);
    void (*List_Box)(std::string_view label, const std::vector<std::string>& lines, std::vector<char>& selected,
                     int visible_lines);
    void (*Same_Line)();
    void (*Separator)();
    void (*Spacing)();
    void (*Begin_Group)(std::string_view title);
    void (*End_Group)();
    void (*Image)(const uint16_t* pixels, int width, int height, int pixel_format);
};
extern const UiWidgets Headless_Widgets;

struct UiBackend {
    // The bar was attached or removed (the window keeps its client area).
    void (*Menu_Bar_Changed)(bool had_bar);
    int (*Menu_Bar_Height)();
    // False when no popup can be shown (no display): the popup is only recorded.
    bool (*Track_Popup_Menu)(const std::vector<MenuItem>& menu, int x, int y);
    // A menu of the bar was opened by the user since it was last asked.
    bool (*Menu_Opened)();
    // Serves the open menu until it closes; the item chosen is posted as a command.
    void (*Run_Menu_Loop)();
    // Runs the dialog on the display; false when there is none (the headless path runs it).
    bool (*Run_Modal)(ModalDialog& dialog);
    // Draws the running dialogs once more; false when they are not on the display.
    bool (*Redraw)();
    // The widgets of dialogs run on the display.
    const UiWidgets* Widgets;
    // True with an answer, false when cancelled; `shown` false when no browser can be shown.
    bool (*File_Dialog)(FileDialogRequest& request, std::string& path, bool& shown);
    bool (*Screen_Saver_Enabled)();
    void (*Set_Screen_Saver)(bool enabled);
    void (*Warp_Mouse)(int x, int y);
};
extern UiBackend Ui_Backend;

// The main window's close button: with window messages on, a close message (and, while a dialog
// runs, the dialog's close); else the program is asked to quit.
void Ui_Window_Close_Pressed();
// The close button was pressed while the top dialog ran (cleared when it is asked).
bool Ui_Take_Modal_Close();
// The dialogs running, the innermost last.
extern std::vector<ModalDialog*> Ui_Modal_Stack;
// The widgets the dialog calls go to (the display's or the recorder).
extern const UiWidgets* Ui_Active_Widgets;
// Calls the dialog's Close.
void Ui_Call_Close(ModalDialog& dialog);
// The calls a frame's Draw deferred (Platform_Ui_After_Frame), run once the frame is drawn.
void Ui_Run_After_Frame_Calls();
