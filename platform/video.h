// The picture side of the platform layer: the main window, a small software compositor of
// 16-bit surfaces (fill, scaled blit, lock, flip) and its presentation through SDL2 (the SDL
// backends, which Platform_Use_Sdl_Backends installs; without them no window opens). The
// presentation code above it works in the terms of the display services it was designed
// against: a primary surface (the window's client area, or the whole display in full
// screen), an optional flip chain, off-screen surfaces and rectangles in surface pixels.
//
// A headless presenter stands in for the window in tests and tools: it keeps the composed
// primary in memory, counts what was shown and never touches SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- The main window ----
// Creates the window (not shown until Platform_Show_Main_Window) with that client size.
// Headless, it only records the size. False with Platform_Video_Error() set on failure.
bool Platform_Create_Main_Window(const char* title, int client_width, int client_height);
void Platform_Show_Main_Window();
void Platform_Destroy_Main_Window();
bool Platform_Main_Window_Exists();
// Window mode only: the client area's size and the window's place on the desktop.
void Platform_Set_Window_Client_Size(int width, int height);
void Platform_Set_Window_Position(int x, int y);
void Platform_Get_Window_Position(int& x, int& y);
// The current client size (0 x 0 while minimised).
void Platform_Get_Window_Client_Size(int& width, int& height);
void Platform_Show_Cursor(bool shown);

// ---- Surfaces ----
struct PlatformRect {
    int Left, Top, Right, Bottom;  // right and bottom exclusive
};

struct PlatformSurface {
    uint16_t* Pixels;  // top-left pixel
    int Width;
    int Height;
    int Pitch_Bytes;
    std::vector<uint16_t> Storage;  // empty when the surface uses memory of its owner
};

// A surface with memory of its own, cleared to 0.
PlatformSurface* Platform_Create_Surface(int width, int height);
// A surface over memory that stays its owner's (the console picture itself).
PlatformSurface* Platform_Create_Surface_On(uint16_t* memory, int width, int height, int pitch_bytes);
void Platform_Release_Surface(PlatformSurface* surface);

enum class SurfaceResult { Ok, Lost, Invalid };
// Fills the rectangle (the whole surface when null), clipped to the surface.
SurfaceResult Platform_Fill_Surface(PlatformSurface* surface, const PlatformRect* rect, uint16_t colour);
// Copies source_rect of the source onto destination_rect, scaled by nearest pixel as a display
// blitter scales; the destination rectangle is clipped to its surface, the source rectangle
// must lie inside its own (Invalid otherwise, nothing copied).
SurfaceResult Platform_Blit_Surface(PlatformSurface* destination, const PlatformRect& destination_rect,
                                    const PlatformSurface* source, const PlatformRect& source_rect);
// The pixels to write, or null when the surface is lost (restore it first).
uint16_t* Platform_Lock_Surface(PlatformSurface* surface, int& pitch_bytes);

// ---- The display ----
// What the desktop shows: the green mask of its pixel format (0x03E0 for 5:5:5).
uint32_t Platform_Video_Desktop_Green_Mask();

// Each call is one step of setting up the display, in this order; false with
// Platform_Video_Error() set (the SDL reason) when it fails.
enum : int {
    VIDEO_STEP_NONE,
    VIDEO_STEP_OPEN,
    VIDEO_STEP_COOPERATIVE_LEVEL,
    VIDEO_STEP_DISPLAY_MODE,
    VIDEO_STEP_PRIMARY,
};
// The display object: the video subsystem and the renderer of the main window.
bool Platform_Video_Open();
// Full screen takes the whole desktop; window mode gives it back.
bool Platform_Video_Set_Cooperative_Level(bool full_screen);
// Full screen only: the logical display size, so every rectangle of the picture holds
// whatever the desktop's real size (the picture is scaled to fit, by nearest pixel).
bool Platform_Video_Set_Display_Mode(int width, int height);
// The primary surface (with back_buffers, at most 2, more in a flip chain, full screen only) in the
// given pixel format (bit 0 set: 5:5:5, else 5:6:5), and the texture that shows it.
bool Platform_Video_Create_Primary(int back_buffers, int pixel_format);
void Platform_Video_Close();
bool Platform_Video_Is_Open();
const std::string& Platform_Video_Error();

// The front of the chain, and the first back buffer (null without a chain).
PlatformSurface* Platform_Video_Primary();
PlatformSurface* Platform_Video_Back_Buffer();
// The client area in primary-surface pixels: in a window the primary is the client area;
// in full screen the whole logical display. Empty while minimised.
PlatformRect Platform_Video_Client_Rect();
// Shows the front surface now (after a blit into it or an unlock of it).
void Platform_Video_Show();
// Rotates the flip chain (the first back buffer becomes the front) and shows the new front.
void Platform_Video_Flip();
// No flip can be pending: the chain is flipped synchronously.
bool Platform_Video_Flip_Done();
// Synchronises each show with the display's refresh.
void Platform_Video_Set_VSync(bool vsync);
// Gives the display back to the desktop for menus and dialogs (leaves the flip chain as is).
void Platform_Video_Flip_To_Desktop();
// A renderer reset (the device lost its textures) marks the primary lost until restored; false
// when its texture cannot be made again.
bool Platform_Video_Restore();

// ---- Headless presenter (tests, tools) ----
// Chosen before the window is created; the window and display then exist only in memory.
void Platform_Video_Set_Headless(bool headless);
bool Platform_Video_Headless();
// The client size the headless window reports (0 x 0: minimised).
void Platform_Video_Set_Headless_Client_Size(int width, int height);
void Platform_Video_Set_Headless_Desktop_Green_Mask(uint32_t green_mask);
// The VIDEO_STEP_ that fails next (once), VIDEO_STEP_NONE for none.
void Platform_Video_Fail_Step(int step);
// Marks the primary lost: the event pump calls it on a renderer reset, tests call it by hand.
void Platform_Video_Device_Reset();
// Shows since the display was opened, and a copy of the front surface as it was last shown.
int Platform_Video_Show_Count();
const std::vector<uint16_t>& Platform_Video_Last_Shown(int& width, int& height);
