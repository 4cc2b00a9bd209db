#include "platform/video.h"
#include "platform/window_internal.h"

#include "platform/platform.h"

#include <SDL.h>

namespace {
SDL_Window* Main_Sdl_Window = nullptr;
bool Headless_Window = false;  // the headless presenter's window exists
int Headless_Client_Width = 0;
int Headless_Client_Height = 0;
int Headless_X = 0;
int Headless_Y = 0;
}  // namespace

SDL_Window* Platform_Sdl_Window() { return Main_Sdl_Window; }

void Platform_Window_Apply_Title(const std::string& utf8_title)
{
    if (Main_Sdl_Window) SDL_SetWindowTitle(Main_Sdl_Window, utf8_title.c_str());
}

bool Platform_Create_Main_Window(const char* title, int client_width, int client_height)
{
    if (Platform_Main_Window_Exists()) return true;
    if (Platform_Video_Headless()) {
        Headless_Window = true;
        Headless_Client_Width = client_width;
        Headless_Client_Height = client_height;
        Platform_Set_Window_Title(title);
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Platform_Video_Set_Error("the video subsystem", SDL_GetError());
        return false;
    }
    Main_Sdl_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, client_width,
                                       client_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!Main_Sdl_Window) {
        Platform_Video_Set_Error("the window", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Platform_Set_Window_Title(title);
    return true;
}

void Platform_Show_Main_Window()
{
    if (Main_Sdl_Window) {
        SDL_ShowWindow(Main_Sdl_Window);
        SDL_RaiseWindow(Main_Sdl_Window);
    }
}

void Platform_Destroy_Main_Window()
{
    Platform_Video_Close();
    Headless_Window = false;
    if (!Main_Sdl_Window) return;
    SDL_DestroyWindow(Main_Sdl_Window);
    Main_Sdl_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Platform_Main_Window_Exists() { return Main_Sdl_Window != nullptr || Headless_Window; }

void Platform_Set_Window_Client_Size(int width, int height)
{
    if (Main_Sdl_Window) {
        SDL_SetWindowSize(Main_Sdl_Window, width, height);
    } else if (Headless_Window) {
        Headless_Client_Width = width;
        Headless_Client_Height = height;
    }
}

void Platform_Video_Set_Headless_Client_Size(int width, int height) { Platform_Set_Window_Client_Size(width, height); }

void Platform_Set_Window_Position(int x, int y)
{
    if (Main_Sdl_Window)
        SDL_SetWindowPosition(Main_Sdl_Window, x, y);
    else {
        Headless_X = x;
        Headless_Y = y;
    }
}

void Platform_Get_Window_Position(int& x, int& y)
{
    x = Headless_X;
    y = Headless_Y;
    if (Main_Sdl_Window) SDL_GetWindowPosition(Main_Sdl_Window, &x, &y);
}

void Platform_Get_Window_Client_Size(int& width, int& height)
{
    width = height = 0;
    if (Main_Sdl_Window) {
        if (SDL_GetWindowFlags(Main_Sdl_Window) & SDL_WINDOW_MINIMIZED) return;
        SDL_GetWindowSize(Main_Sdl_Window, &width, &height);
    } else if (Headless_Window) {
        width = Headless_Client_Width;
        height = Headless_Client_Height;
    }
}

void Platform_Quit()
{
    Platform_Destroy_Main_Window();
    SDL_Quit();
}

void Platform_Show_Cursor(bool shown)
{
    if (Main_Sdl_Window) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}
