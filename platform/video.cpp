// The picture service: the compositor of 16-bit surfaces, the display's state and its flip
// chain, and the headless presenter; the display device (vesk_platform_sdl) only shows the
// front surface.
#include "platform/video.h"

#include "platform/video_internal.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Fills in for a missing device: the steps that can fail report this reason through the normal
// error path, and the others do nothing, so callers need no null checks on the table.
bool no_display(std::string& why)
{
    why = "this program has no display";
    return false;
}
void no_call() {}
bool no_full_screen(bool, std::string& why) { return no_display(why); }
bool no_logical_size(int, int, std::string& why) { return no_display(why); }
bool no_texture(int, int, int, std::string& why) { return no_display(why); }
void no_show(const PlatformSurface&, int) {}
void no_vsync(bool) {}
uint32_t five_six_five_green() { return 0x07E0; }

constexpr const char* NOT_OPEN = "the display is not open";

struct Display {
    bool open = false;
    bool full_screen = false;
    int logical_width = 0;
    int logical_height = 0;
    int pixel_format = 0;
    bool vsync = false;
    bool lost = false;
    // The primary and its back buffers, [0] the front; a plain array, so that what it holds is
    // reachable to the very end of the program.
    PlatformSurface* chain[3] = {};
    // Counts the live entries in chain. Entries at or past it may still hold pointers to deleted
    // surfaces, so every walk over the array must stop here.
    int chain_length = 0;
};

Display Video;
bool Headless = false;
// 0x07E0 covers bits 5 to 10, the six green bits of a 5-6-5 pixel.
// Platform_Video_Set_Headless_Desktop_Green_Mask can put another layout in its place, such as
// 0x03E0 for 5-5-5.
uint32_t Headless_Green_Mask = 0x07E0;
int Failing_Step = VIDEO_STEP_NONE;
std::string Last_Error;
int Show_Count = 0;
std::vector<uint16_t> Last_Shown;
int Last_Shown_Width = 0;
int Last_Shown_Height = 0;

// An injected failure fires once: a match clears Failing_Step, so repeating the same call goes on
// to the real work. When it returns false, why is untouched and the caller's preset reason
// survives.
bool step_fails(int step, std::string& why)
{
    if (Failing_Step != step) return false;
    Failing_Step = VIDEO_STEP_NONE;
    why = "failure injected by a test";
    return true;
}

bool rect_is_empty(const PlatformRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

bool is_chain_member(const PlatformSurface* surface)
{
    return surface &&
           std::find(Video.chain, Video.chain + Video.chain_length, surface) != Video.chain + Video.chain_length;
}

// Loss affects only the primary and its back buffers; off-screen surfaces stay usable while the
// display is lost.
bool surface_lost(const PlatformSurface* surface) { return Video.lost && is_chain_member(surface); }

// The primary's size: the logical display in full screen, the client area in a window (kept
// at its last size while minimised).
void primary_size(int& width, int& height)
{
    if (Video.full_screen) {
        width = Video.logical_width;
        height = Video.logical_height;
        return;
    }
    Platform_Get_Window_Client_Size(width, height);
    // A minimised window can report a zero size. The last size is read from the front surface, so
    // with an empty chain, as during Platform_Video_Create_Primary, the size falls through to the
    // 1 by 1 minimum below.
    if ((width <= 0 || height <= 0) && Video.chain_length > 0) {
        width = Video.chain[0]->Width;
        height = Video.chain[0]->Height;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
}

// Clears the picture to 0 and may move the pixel memory, so pointers from an earlier
// Platform_Lock_Surface must not be used afterwards. Rows are packed without padding: a width of
// 640 gives a pitch of 1280 bytes.
void resize_surface(PlatformSurface* surface, int width, int height)
{
    surface->Storage.assign(size_t(width) * size_t(height), 0);
    surface->Pixels = surface->Storage.data();
    surface->Width = width;
    surface->Height = height;
    surface->Pitch_Bytes = width * 2;
}

// A window's primary follows the client area when the user resizes the window.
void follow_client_size()
{
    if (Video.chain_length == 0 || Video.full_screen) return;
    int width, height;
    primary_size(width, height);
    if (width != Video.chain[0]->Width || height != Video.chain[0]->Height)
        for (int i = 0; i < Video.chain_length; ++i) resize_surface(Video.chain[i], width, height);
}

// The chain owns its surfaces, so pointers handed out by Platform_Video_Primary and
// Platform_Video_Back_Buffer dangle after this, and callers must not release those surfaces
// themselves.
void release_chain()
{
    for (int i = 0; i < Video.chain_length; ++i) delete Video.chain[i];
    Video.chain_length = 0;
}

// Headless runs need no texture and succeed at once. Otherwise Video.pixel_format is passed on, so
// it has to be set before this is called.
bool make_texture(int width, int height, std::string& why)
{
    return Headless || Video_Device.Make_Texture(width, height, Video.pixel_format, why);
}

}  // namespace

VideoDeviceBackend Video_Device = {no_display, no_call, no_full_screen, no_logical_size,    no_texture,
                                   no_call,    no_show, no_vsync,       five_six_five_green};

void Platform_Video_Set_Error(const std::string& step, const char* reason)
{
    Last_Error = reason ? reason : "";
    std::fprintf(stderr, "Vesk Duo: cannot set up %s: %s\n", step.c_str(), Last_Error.c_str());
}

const std::string& Platform_Video_Error() { return Last_Error; }

// ---- Surfaces ----

PlatformSurface* Platform_Create_Surface(int width, int height)
{
    auto* surface = new PlatformSurface{};
    resize_surface(surface, std::max(width, 1), std::max(height, 1));
    return surface;
}

// Borrows the caller's memory: Storage stays empty and releasing the surface does not free the
// pixels, so the memory must outlive the surface. The pitch may exceed width * 2 when rows are
// padded.
PlatformSurface* Platform_Create_Surface_On(uint16_t* memory, int width, int height, int pitch_bytes)
{
    return new PlatformSurface{memory, width, height, pitch_bytes, {}};
}

void Platform_Release_Surface(PlatformSurface* surface) { delete surface; }

SurfaceResult Platform_Fill_Surface(PlatformSurface* surface, const PlatformRect* rect, uint16_t colour)
{
    if (!surface) return SurfaceResult::Invalid;
    if (surface_lost(surface)) return SurfaceResult::Lost;
    PlatformRect r = rect ? *rect : PlatformRect{0, 0, surface->Width, surface->Height};
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, surface->Width);
    r.Bottom = std::min(r.Bottom, surface->Height);
    // A rectangle wholly outside the surface, or empty from the start, counts as success with
    // nothing drawn. Platform_Blit_Surface differs: it rejects empty rectangles as Invalid.
    if (rect_is_empty(r)) return SurfaceResult::Ok;
    for (int y = r.Top; y < r.Bottom; ++y) {
        uint16_t* row = surface->Pixels + size_t(y) * size_t(surface->Pitch_Bytes / 2);
        std::fill(row + r.Left, row + r.Right, colour);
    }
    return SurfaceResult::Ok;
}

SurfaceResult Platform_Blit_Surface(PlatformSurface* destination, const PlatformRect& destination_rect,
                                    const PlatformSurface* source, const PlatformRect& source_rect)
{
    if (!destination || !source) return SurfaceResult::Invalid;
    if (surface_lost(destination) || surface_lost(source)) return SurfaceResult::Lost;
    const PlatformRect& s = source_rect;
    const PlatformRect& d = destination_rect;
    // The source rectangle must lie fully inside its surface because it is never clipped; only the
    // destination is cut to its surface's edges below.
    if (rect_is_empty(s) || rect_is_empty(d) || s.Left < 0 || s.Top < 0 || s.Right > source->Width ||
        s.Bottom > source->Height)
        return SurfaceResult::Invalid;
    // Scaling uses the unclipped sizes, so cutting off part of the destination doesn't change the
    // scale or shift the pixels that remain.
    const int64_t dw = d.Right - d.Left, dh = d.Bottom - d.Top;
    const int64_t sw = s.Right - s.Left, sh = s.Bottom - s.Top;
    const int x0 = std::max(d.Left, 0), x1 = std::min(d.Right, destination->Width);
    const int y0 = std::max(d.Top, 0), y1 = std::min(d.Bottom, destination->Height);
    const size_t source_stride = size_t(source->Pitch_Bytes / 2);
    const size_t destination_stride = size_t(destination->Pitch_Bytes / 2);
    // The source pixel whose centre maps onto each destination pixel, as a scaling blitter
    // picks it: computed once per column and once per row.
    thread_local std::vector<uint32_t> columns;
    columns.resize(size_t(std::max(x1 - x0, 0)));
    // Doubling both sides of the fraction keeps the half-pixel centre in whole numbers. Stretching
    // 2 columns to 4 gives 2/8, 6/8, 10/8 and 14/8, so columns 0, 0, 1, 1; shrinking 4 to 2 gives
    // 4/4 and 12/4, so columns 1 and 3.
    for (int x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = uint32_t(s.Left + ((int64_t(x - d.Left) * 2 + 1) * sw) / (dw * 2));
    const bool doubled = sw * 2 == dw;
    int64_t previous_row = -1;
    const uint16_t* previous_line = nullptr;
    for (int y = y0; y < y1; ++y) {
        const int64_t sy = s.Top + ((int64_t(y - d.Top) * 2 + 1) * sh) / (dh * 2);
        uint16_t* to = destination->Pixels + size_t(y) * destination_stride;
        // Source rows never decrease as y grows, so comparing with the previous one finds every
        // repeat. The line above already has its columns scaled and clipped to the same x0 and x1,
        // so a plain copy is enough.
        if (sy == previous_row) {
            // A row scaled up repeats the line above it.
            std::memcpy(to + x0, previous_line + x0, size_t(x1 - x0) * 2);
            continue;
        }
        const uint16_t* from = source->Pixels + size_t(sy) * source_stride;
        // At equal widths the column formula yields x - d.Left exactly, so the row can be copied
        // whole. Adding x0 - d.Left skips what was clipped: with d.Left at -3, copying starts
        // three pixels into the source.
        if (sw == dw) {
            std::memcpy(to + x0, from + s.Left + (x0 - d.Left), size_t(x1 - x0) * 2);
        } else if (doubled && x0 == d.Left && x1 == d.Right) {
            // Writes pixels in whole pairs, which is right only when neither side is clipped. A
            // destination cut on the left by one pixel would have to start with the second half of
            // a pair, so clipped rows use the column table.
            for (int64_t i = 0; i < sw; ++i) to[x0 + 2 * i] = to[x0 + 2 * i + 1] = from[s.Left + i];
        } else {
            for (int x = x0; x < x1; ++x) to[x] = from[columns[size_t(x - x0)]];
        }
        previous_row = sy;
        previous_line = to;
    }
    return SurfaceResult::Ok;
}

// Returns null without touching pitch_bytes when the surface is missing or lost. The pointer is
// good only until the surface is resized or released, and after a flip it refers to memory that
// another chain member shows.
uint16_t* Platform_Lock_Surface(PlatformSurface* surface, int& pitch_bytes)
{
    if (!surface || surface_lost(surface)) return nullptr;
    pitch_bytes = surface->Pitch_Bytes;
    return surface->Pixels;
}

// ---- The display ----

uint32_t Platform_Video_Desktop_Green_Mask()
{
    return Headless ? Headless_Green_Mask : Video_Device.Desktop_Green_Mask();
}

bool Platform_Video_Open()
{
    // Starting from a closed state drops the old chain and resets the mode, size and vsync
    // settings, so these must be set again after every open.
    Platform_Video_Close();
    std::string why;
    if (step_fails(VIDEO_STEP_OPEN, why) || (!Headless && !Video_Device.Open(why))) {
        Platform_Video_Set_Error("the display", why.c_str());
        return false;
    }
    Video.open = true;
    Video.lost = false;
    Show_Count = 0;
    return true;
}

bool Platform_Video_Set_Cooperative_Level(bool full_screen)
{
    std::string why = NOT_OPEN;
    // If the display isn't open, the test stops before step_fails, so the reason stays NOT_OPEN
    // and an injected failure remains pending for a later call.
    if (!Video.open || step_fails(VIDEO_STEP_COOPERATIVE_LEVEL, why)) {
        Platform_Video_Set_Error(full_screen ? "full screen" : "the window mode", why.c_str());
        return false;
    }
    Video.full_screen = full_screen;
    if (Headless) return true;
    if (!Video_Device.Set_Full_Screen(full_screen, why)) {
        Platform_Video_Set_Error(full_screen ? "full screen" : "the window mode", why.c_str());
        return false;
    }
    return true;
}

bool Platform_Video_Set_Display_Mode(int width, int height)
{
    std::string why = NOT_OPEN;
    if (!Video.open || step_fails(VIDEO_STEP_DISPLAY_MODE, why) ||
        (!Headless && !Video_Device.Set_Logical_Size(width, height, why))) {
        Platform_Video_Set_Error("the display mode", why.c_str());
        return false;
    }
    // Stored only after the device accepts the size. In full screen the primary takes its size
    // from here, so this has to run before Platform_Video_Create_Primary.
    Video.logical_width = width;
    Video.logical_height = height;
    return true;
}

bool Platform_Video_Create_Primary(int back_buffers, int pixel_format)
{
    std::string why = NOT_OPEN;
    if (!Video.open || step_fails(VIDEO_STEP_PRIMARY, why)) {
        Platform_Video_Set_Error("the primary surface", why.c_str());
        return false;
    }
    release_chain();
    Video.pixel_format = pixel_format;
    int width, height;
    primary_size(width, height);
    // The clamp keeps the total within the three places of chain: asking for 5 back buffers in
    // full screen gives 2, hence 3 surfaces. A window gets the front surface alone, which makes
    // Platform_Video_Flip do nothing there.
    const int count = 1 + (Video.full_screen ? std::clamp(back_buffers, 0, 2) : 0);
    for (int i = 0; i < count; ++i) Video.chain[Video.chain_length++] = Platform_Create_Surface(width, height);
    Video_Device.Destroy_Texture();
    if (!make_texture(width, height, why)) {
        Platform_Video_Set_Error("the primary surface", why.c_str());
        return false;
    }
    return true;
}

void Platform_Video_Close()
{
    // The texture goes before the device that made it. Show_Count and the last headless picture
    // lie outside Display, so they can still be read after closing.
    Video_Device.Destroy_Texture();
    release_chain();
    Video = Display{};
    Video_Device.Close();
}

bool Platform_Video_Is_Open() { return Video.open; }

PlatformSurface* Platform_Video_Primary()
{
    // May resize and clear the chain if the window has changed size, so fetch the primary before
    // locking it, not between locking and drawing. The surface pointer itself stays the same.
    follow_client_size();
    return Video.chain_length == 0 ? nullptr : Video.chain[0];
}

PlatformSurface* Platform_Video_Back_Buffer() { return Video.chain_length > 1 ? Video.chain[1] : nullptr; }

PlatformRect Platform_Video_Client_Rect()
{
    if (Video.full_screen) return {0, 0, Video.logical_width, Video.logical_height};
    int width, height;
    Platform_Get_Window_Client_Size(width, height);
    return {0, 0, width, height};
}

void Platform_Video_Show()
{
    if (!Video.open || Video.chain_length == 0 || Video.lost) return;
    follow_client_size();
    const PlatformSurface* front = Video.chain[0];
    // Counts only shows that get past the checks above; calls while closed, lost or without a
    // primary leave it alone.
    ++Show_Count;
    if (Headless) {
        Last_Shown_Width = front->Width;
        Last_Shown_Height = front->Height;
        // One straight copy works because chain surfaces are made by resize_surface, which leaves
        // no padding between rows.
        Last_Shown.assign(front->Pixels, front->Pixels + size_t(front->Width) * size_t(front->Height));
        return;
    }
    Video_Device.Show(*front, Video.pixel_format);
}

void Platform_Video_Flip()
{
    if (Video.chain_length < 2 || Video.lost) return;
    // The surfaces keep their places in the chain; their memory moves one place forward.
    PlatformSurface* front = Video.chain[0];
    // Moving the front's memory out leaves an empty slot that the swaps carry to the end. With
    // memory A, B, C the chain becomes B, C, A: the next back buffer is shown and the old front is
    // reused last.
    std::vector<uint16_t> storage = std::move(front->Storage);
    for (int i = 0; i + 1 < Video.chain_length; ++i) Video.chain[i]->Storage.swap(Video.chain[i + 1]->Storage);
    Video.chain[Video.chain_length - 1]->Storage = std::move(storage);
    // Pixels still points at the memory each surface held before the exchange, so it must be
    // refreshed before anything draws or shows.
    for (int i = 0; i < Video.chain_length; ++i) Video.chain[i]->Pixels = Video.chain[i]->Storage.data();
    Platform_Video_Show();
}

// Platform_Video_Flip finishes its exchange before returning, so no flip is ever left pending.
bool Platform_Video_Flip_Done() { return true; }

void Platform_Video_Set_VSync(bool vsync)
{
    Video.vsync = vsync;
    if (!Headless) Video_Device.Set_VSync(vsync);
}

void Platform_Video_Flip_To_Desktop() {}

bool Platform_Video_Restore()
{
    // Nothing to restore counts as success, including when the display is closed.
    if (!Video.open || !Video.lost) return true;
    Video_Device.Destroy_Texture();
    std::string why;
    if (step_fails(VIDEO_STEP_PRIMARY, why) ||
        (Video.chain_length > 0 && !make_texture(Video.chain[0]->Width, Video.chain[0]->Height, why))) {
        Platform_Video_Set_Error("the primary surface again", why.c_str());
        return false;
    }
    // Only the texture is rebuilt; the surfaces' pixels live in ordinary memory and keep their
    // contents. A failure above leaves the display lost, so the call can be tried again.
    Video.lost = false;
    return true;
}

// ---- Headless presenter ----

void Platform_Video_Set_Headless(bool headless) { Headless = headless; }
bool Platform_Video_Headless() { return Headless; }
void Platform_Video_Set_Headless_Desktop_Green_Mask(uint32_t green_mask) { Headless_Green_Mask = green_mask; }
void Platform_Video_Fail_Step(int step) { Failing_Step = step; }
void Platform_Video_Device_Reset()
{
    // From here on, filling, blitting or locking a chain surface is refused and showing or
    // flipping does nothing, until Platform_Video_Restore succeeds or the display is closed or
    // reopened.
    if (Video.open) Video.lost = true;
}
int Platform_Video_Show_Count() { return Show_Count; }

// Returns a reference to the stored picture, which the next headless show overwrites; copy it to
// compare two frames.
const std::vector<uint16_t>& Platform_Video_Last_Shown(int& width, int& height)
{
    width = Last_Shown_Width;
    height = Last_Shown_Height;
    return Last_Shown;
}
