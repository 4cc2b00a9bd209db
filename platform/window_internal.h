// What the window, message-box and display services share with their backends inside the
// platform layer.
#pragma once

#include <string>
#include <string_view>

// Shows the title on the window when one exists; a no-op headless.
void Platform_Window_Apply_Title(const std::string& utf8_title);

// What the services hand to a display. The SDL library installs its own
// (Platform_Use_Sdl_Backends); without it a title is only kept and a message box that is not
// recorded is printed on the terminal.
struct PlatformBackends {
    void (*Apply_Window_Title)(const std::string& utf8_title);
    // The button chosen, or -1 when no box could be shown.
    int (*Show_Message_Box)(std::string_view text, std::string_view caption, unsigned flags);
    // The program's end: what the display's libraries still hold is released.
    void (*Quit)();
};
extern PlatformBackends Platform_Backends;

// The main window on the display. Without the SDL library no window can be created (the
// headless presenter's window needs none); the other calls are made only while one exists.
struct WindowDeviceBackend {
    // Creates the window, hidden, with that client size; false with Platform_Video_Error() set.
    bool (*Create)(const char* title, int client_width, int client_height);
    void (*Show)();
    void (*Destroy)();
    void (*Set_Client_Size)(int width, int height);
    void (*Set_Position)(int x, int y);
    void (*Get_Position)(int& x, int& y);
    // 0 x 0 while minimised.
    void (*Get_Client_Size)(int& width, int& height);
    void (*Show_Cursor)(bool shown);
};
extern WindowDeviceBackend Window_Device;
// The main window is the display's (not the headless presenter's).
bool Platform_Device_Window_Exists();

// Remembers the last failure's reason (and prints it on standard error).
void Platform_Video_Set_Error(const std::string& step, const char* reason);
