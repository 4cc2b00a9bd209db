// What the SDL backends share among themselves (vesk_platform_sdl only).
#pragma once

#include "platform/input_internal.h"
#include "platform/ui_internal.h"
#include "platform/video_internal.h"
#include "platform/window_internal.h"

#include <string_view>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
union SDL_Event;

// The main window, null headless or before it is created.
SDL_Window* Platform_Sdl_Window();

// The SDL devices, installed by Platform_Use_Sdl_Backends.
extern const WindowDeviceBackend Sdl_Window_Device;
extern const VideoDeviceBackend Sdl_Video_Device;
extern const InputDeviceBackend Sdl_Input_Device;
extern const UiBackend Sdl_Ui_Backend;

// ---- The picture in the window ----
// Where the picture goes in the window: below the menu bar in a window, scaled to fit with its
// proportions in full screen.
SDL_Rect Sdl_Picture_Rect();
// The size of the picture's own pixels (the logical display in full screen, else the client area).
void Sdl_Picture_Logical_Size(int& width, int& height);
// Shows the last picture again with the user interface over it.
void Sdl_Video_Redraw();
// The display is in full screen.
bool Sdl_Full_Screen();

// ---- The user interface (Dear ImGui) ----
void Sdl_Ui_Window_Created(SDL_Window* window);
void Sdl_Ui_Window_Destroyed();
void Sdl_Ui_Renderer_Opened(SDL_Renderer* renderer);
void Sdl_Ui_Renderer_Closed();
// Every event of the window, before the input service takes it.
void Sdl_Ui_Take_Event(const SDL_Event& event);
// One frame of the interface over what the renderer holds; nothing while a frame is drawn.
void Sdl_Ui_Draw();
bool Sdl_Ui_In_Frame();
// The main window or a dialog's: the program's keyboard focus is in one of them.
bool Sdl_Ui_Owns_Window(SDL_Window* window);
int Sdl_Ui_Menu_Bar_Height();
// A message box drawn over the picture; -1 when none can be drawn (no display yet).
int Sdl_Ui_Message_Box(std::string_view text, std::string_view caption, unsigned flags);
