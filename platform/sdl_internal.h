// What the SDL backends share among themselves (vesk_platform_sdl only).
#pragma once

#include "platform/input_internal.h"
#include "platform/video_internal.h"
#include "platform/window_internal.h"

struct SDL_Window;

// The main window, null headless or before it is created.
SDL_Window* Platform_Sdl_Window();

// The SDL devices, installed by Platform_Use_Sdl_Backends.
extern const WindowDeviceBackend Sdl_Window_Device;
extern const VideoDeviceBackend Sdl_Video_Device;
extern const InputDeviceBackend Sdl_Input_Device;
