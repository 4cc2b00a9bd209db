// The main window as an SDL window.
#include "platform/sdl_internal.h"

#include "platform/video.h"

#include <SDL.h>

namespace {

// Holds the one SDL window and with it one reference on SDL's video subsystem, taken in
// create_window and given back in destroy_window. Calls arrive through the Sdl_Window_Device
// table, while Platform_Sdl_Window lends the handle to the renderer code.
SDL_Window* Main_Sdl_Window = nullptr;

bool create_window(const char* title, int client_width, int client_height)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Platform_Video_Set_Error("the video subsystem", SDL_GetError());
        return false;
    }
    Main_Sdl_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, client_width,
                                       client_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!Main_Sdl_Window) {
        Platform_Video_Set_Error("the window", SDL_GetError());
        // Gives back the reference taken above, since destroy_window returns early without a
        // window and would not release it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void show_window()
{
    SDL_ShowWindow(Main_Sdl_Window);
    SDL_RaiseWindow(Main_Sdl_Window);
}

void destroy_window()
{
    // A repeated call stops here, so the subsystem's reference is given back once per window.
    if (!Main_Sdl_Window) return;
    SDL_DestroyWindow(Main_Sdl_Window);
    Main_Sdl_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void set_client_size(int width, int height) { SDL_SetWindowSize(Main_Sdl_Window, width, height); }
void set_position(int x, int y) { SDL_SetWindowPosition(Main_Sdl_Window, x, y); }
void get_position(int& x, int& y) { SDL_GetWindowPosition(Main_Sdl_Window, &x, &y); }

void get_client_size(int& width, int& height)
{
    width = height = 0;
    // SDL can still report the normal size of a minimised window, so the flag decides.
    if (SDL_GetWindowFlags(Main_Sdl_Window) & SDL_WINDOW_MINIMIZED) return;
    SDL_GetWindowSize(Main_Sdl_Window, &width, &height);
}

void show_cursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace

const WindowDeviceBackend Sdl_Window_Device = {create_window, show_window,  destroy_window,  set_client_size,
                                               set_position,  get_position, get_client_size, show_cursor};

SDL_Window* Platform_Sdl_Window() { return Main_Sdl_Window; }

void Platform_Window_Apply_Title(const std::string& utf8_title)
{
    // Without a window the title is not kept here.
    if (Main_Sdl_Window) SDL_SetWindowTitle(Main_Sdl_Window, utf8_title.c_str());
}
