// The display of the main window through an SDL renderer: the front surface goes into a
// streaming texture of its pixel format, scaled into the window below its menu bar, or into the
// logical display size fitted to the screen; the user interface is drawn over it.
#include "platform/sdl_internal.h"

#include <SDL.h>

#include <algorithm>

namespace {

SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
int Texture_Width = 0;
int Texture_Height = 0;
bool Full_Screen_Display = false;
int Logical_Width = 0;
int Logical_Height = 0;

bool open_renderer(std::string& why)
{
    SDL_Window* window = Platform_Sdl_Window();
    if (!window) {
        why = "there is no window";
        return false;
    }
    Renderer = SDL_GetRenderer(window);
    if (!Renderer) Renderer = SDL_CreateRenderer(window, -1, 0);
    if (!Renderer) {
        why = SDL_GetError();
        return false;
    }
    Sdl_Ui_Renderer_Opened(Renderer);
    return true;
}

void destroy_texture()
{
    if (Texture) SDL_DestroyTexture(Texture);
    Texture = nullptr;
    Texture_Width = Texture_Height = 0;
}

void close_renderer()
{
    Sdl_Ui_Renderer_Closed();
    destroy_texture();
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
}

// Full screen is a window without a frame over the whole display it is on, which the desktop
// shows above everything (and which needs no window manager to take its size). Leaving it gives
// the frame back; the window's size and place are then its owner's to set.
bool set_full_screen(bool full_screen, std::string& why)
{
    SDL_Window* window = Platform_Sdl_Window();
    if (!window) {
        why = "there is no window";
        return false;
    }
    if (full_screen) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds) != 0) {
            why = SDL_GetError();
            return false;
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowResizable(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
    } else if (Full_Screen_Display) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
    }
    Full_Screen_Display = full_screen;
    if (!full_screen) Logical_Width = Logical_Height = 0;
    return true;
}

// The picture is scaled here, not by the renderer, so that the interface drawn over it keeps the
// window's own pixels.
bool set_logical_size(int width, int height, std::string&)
{
    Logical_Width = width;
    Logical_Height = height;
    return true;
}

bool make_texture(int width, int height, int pixel_format, std::string& why)
{
    if (Texture && Texture_Width == width && Texture_Height == height) return true;
    destroy_texture();
    // Nearest-pixel scaling keeps the picture's pixels sharp and every drawn rectangle exact.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const Uint32 format = (pixel_format & 1) ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    Texture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!Texture) {
        why = SDL_GetError();
        return false;
    }
    Texture_Width = width;
    Texture_Height = height;
    return true;
}

void redraw()
{
    if (!Renderer) return;
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (Texture) {
        const SDL_Rect picture = Sdl_Picture_Rect();
        SDL_RenderCopy(Renderer, Texture, nullptr, &picture);
    }
    Sdl_Ui_Draw();
    SDL_RenderPresent(Renderer);
}

void show(const PlatformSurface& front, int pixel_format)
{
    std::string why;
    if (!make_texture(front.Width, front.Height, pixel_format, why)) return;
    SDL_UpdateTexture(Texture, nullptr, front.Pixels, front.Pitch_Bytes);
    // A frame shown from inside a dialog's frame (its Apply) is shown by the dialog's next one.
    if (!Sdl_Ui_In_Frame()) redraw();
}

void set_vsync(bool vsync)
{
    if (Renderer) SDL_RenderSetVSync(Renderer, vsync ? 1 : 0);
}

uint32_t desktop_green_mask()
{
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0x07E0;
    int bpp = 0;
    Uint32 r, g, b, a;
    if (!SDL_PixelFormatEnumToMasks(mode.format, &bpp, &r, &g, &b, &a)) return 0x07E0;
    return g;
}

}  // namespace

SDL_Rect Sdl_Picture_Rect()
{
    int width = 0, height = 0;
    SDL_Window* window = Platform_Sdl_Window();
    if (window) SDL_GetWindowSize(window, &width, &height);
    if (!Full_Screen_Display || Logical_Width <= 0 || Logical_Height <= 0) {
        const int bar = Sdl_Ui_Menu_Bar_Height();
        return {0, bar, width, std::max(height - bar, 0)};
    }
    // The largest picture of the display's proportions that fits, centred.
    const double scale = std::min(double(width) / Logical_Width, double(height) / Logical_Height);
    const int w = int(Logical_Width * scale), h = int(Logical_Height * scale);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

void Sdl_Picture_Logical_Size(int& width, int& height)
{
    width = Logical_Width;
    height = Logical_Height;
    if (Full_Screen_Display && width > 0 && height > 0) return;
    const SDL_Rect picture = Sdl_Picture_Rect();
    width = picture.w;
    height = picture.h;
}

void Sdl_Video_Redraw() { redraw(); }

bool Sdl_Full_Screen() { return Full_Screen_Display; }

const VideoDeviceBackend Sdl_Video_Device = {
    open_renderer,   close_renderer, set_full_screen, set_logical_size,  make_texture,
    destroy_texture, show,           set_vsync,       desktop_green_mask};
