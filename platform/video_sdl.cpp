// The display of the main window through an SDL renderer: the front surface goes into a
// streaming texture of its pixel format, scaled to the window or the logical display size.
#include "platform/sdl_internal.h"

#include <SDL.h>

namespace {

// Keeps one renderer and one streaming texture for the main window, and shows a picture by copying
// the front surface into the texture and the texture into the window. Calls arrive through the
// Sdl_Video_Device table at the end. The window must exist before the renderer is opened, and the
// renderer before a texture is made.
SDL_Renderer* Renderer = nullptr;
SDL_Texture* Texture = nullptr;
int Texture_Width = 0;
int Texture_Height = 0;

bool open_renderer(std::string& why)
{
    SDL_Window* window = Platform_Sdl_Window();
    if (!window) {
        why = "there is no window";
        return false;
    }
    // A window can have only one renderer, so one already attached to it is used before a new one
    // is created.
    Renderer = SDL_GetRenderer(window);
    if (!Renderer) Renderer = SDL_CreateRenderer(window, -1, 0);
    if (!Renderer) {
        why = SDL_GetError();
        return false;
    }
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
    // Destroying the renderer also frees its textures, so the texture goes first and Texture is
    // never left dangling.
    destroy_texture();
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
}

bool set_full_screen(bool full_screen, std::string& why)
{
    if (SDL_SetWindowFullscreen(Platform_Sdl_Window(), full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        why = SDL_GetError();
        return false;
    }
    // A size of 0 x 0 turns logical scaling off, so the picture fills the window again.
    if (!full_screen) SDL_RenderSetLogicalSize(Renderer, 0, 0);
    return true;
}

bool set_logical_size(int width, int height, std::string& why)
{
    if (SDL_RenderSetLogicalSize(Renderer, width, height) == 0) return true;
    why = SDL_GetError();
    return false;
}

bool make_texture(int width, int height, int pixel_format, std::string& why)
{
    if (Texture && Texture_Width == width && Texture_Height == height) return true;
    destroy_texture();
    // Nearest-pixel scaling keeps the picture's pixels sharp and every drawn rectangle exact.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const Uint32 format = (pixel_format & 1) ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    // SDL reads the scale-quality hint when a texture is created, so it must be set before this
    // call.
    Texture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!Texture) {
        why = SDL_GetError();
        return false;
    }
    Texture_Width = width;
    Texture_Height = height;
    return true;
}

void show(const PlatformSurface& front, int pixel_format)
{
    std::string why;
    if (!make_texture(front.Width, front.Height, pixel_format, why)) return;
    SDL_UpdateTexture(Texture, nullptr, front.Pixels, front.Pitch_Bytes);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    // Clears the bars left around a logical size whose shape differs from the window's.
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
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
    // A desktop with 8 bits per colour in XRGB order gives 0xFF00.
    return g;
}

}  // namespace

const VideoDeviceBackend Sdl_Video_Device = {
    open_renderer,   close_renderer, set_full_screen, set_logical_size,  make_texture,
    destroy_texture, show,           set_vsync,       desktop_green_mask};
