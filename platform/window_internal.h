// Inside the platform layer: the hooks between its services and the SDL window.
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
};
extern PlatformBackends Platform_Backends;
