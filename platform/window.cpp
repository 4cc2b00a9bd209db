#include "platform/window_internal.h"

#include <SDL.h>

namespace {
SDL_Window* Main_Sdl_Window = nullptr;
}

void Platform_Window_Apply_Title(const std::string& utf8_title)
{
    if (Main_Sdl_Window) SDL_SetWindowTitle(Main_Sdl_Window, utf8_title.c_str());
}
