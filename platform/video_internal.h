// What the picture service shares with its display backend inside the platform layer: the
// compositor and the headless presenter are the service's own; the device only shows the front
// surface in the main window.
#pragma once

#include "platform/video.h"

#include <cstdint>
#include <string>

// The display of the main window. Without the SDL library it cannot open (the headless
// presenter needs none). Each call that can fail gives its reason in `why`.
struct VideoDeviceBackend {
    // The renderer of the main window.
    bool (*Open)(std::string& why);
    // Releases the texture and the renderer.
    void (*Close)();
    // Full screen over the whole desktop, or the window given back.
    bool (*Set_Full_Screen)(bool full_screen, std::string& why);
    // The logical display size the picture is scaled from, by nearest pixel.
    bool (*Set_Logical_Size)(int width, int height, std::string& why);
    // The texture the front surface is shown through (pixel_format bit 0 set: 5:5:5, else
    // 5:6:5); one of that size is kept.
    bool (*Make_Texture)(int width, int height, int pixel_format, std::string& why);
    void (*Destroy_Texture)();
    void (*Show)(const PlatformSurface& front, int pixel_format);
    void (*Set_VSync)(bool vsync);
    // The green mask of the desktop's pixel format (5:6:5's when it cannot be told).
    uint32_t (*Desktop_Green_Mask)();
};
extern VideoDeviceBackend Video_Device;
