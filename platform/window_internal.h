// Inside the platform layer: the hooks between its services and the SDL window.
#pragma once

#include <string>

struct SDL_Window;

// Shows the title on the window when one exists; a no-op headless.
void Platform_Window_Apply_Title(const std::string& utf8_title);
// The main window, null headless or before it is created.
SDL_Window* Platform_Sdl_Window();
// Remembers the last failure's reason (and prints it on standard error).
void Platform_Video_Set_Error(const std::string& step, const char* reason);
