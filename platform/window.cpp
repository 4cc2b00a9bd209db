// The main window: the display's (vesk_platform_sdl), or the headless presenter's, which only
// keeps its client size and place.
#include "platform/platform.h"
#include "platform/video.h"
#include "platform/window_internal.h"

namespace {

// Routes the main-window calls to one of two windows: the display's, reached through the
// Window_Device table, or a headless one that is just the numbers kept here. Creation picks the
// kind and sets its flag, and later calls go to the backend only when Device_Window is set. With
// the default table, creation fails with an error text and the other entries do nothing.
bool no_window(const char*, int, int)
{
    Platform_Video_Set_Error("the window", "this program has no display");
    return false;
}
void no_call() {}
void no_size(int, int) {}
void no_place(int&, int&) {}
void no_cursor(bool) {}

bool Device_Window = false;    // the display's window exists
bool Headless_Window = false;  // the headless presenter's window exists
int Headless_Client_Width = 0;
int Headless_Client_Height = 0;
int Headless_X = 0;
int Headless_Y = 0;

}  // namespace

WindowDeviceBackend Window_Device = {no_window, no_call, no_call, no_size, no_size, no_place, no_place, no_cursor};

bool Platform_Device_Window_Exists() { return Device_Window; }

bool Platform_Create_Main_Window(const char* title, int client_width, int client_height)
{
    // A second call changes nothing: the existing window keeps its size and title.
    if (Platform_Main_Window_Exists()) return true;
    if (Platform_Video_Headless()) {
        Headless_Window = true;
        Headless_Client_Width = client_width;
        Headless_Client_Height = client_height;
    } else {
        if (!Window_Device.Create(title, client_width, client_height)) return false;
        Device_Window = true;
    }
    Platform_Set_Window_Title(title);
    return true;
}

void Platform_Show_Main_Window()
{
    if (Device_Window) Window_Device.Show();
}

void Platform_Destroy_Main_Window()
{
    // The display's renderer is attached to the window, so it is closed while the window still
    // exists.
    Platform_Video_Close();
    Headless_Window = false;
    if (!Device_Window) return;
    Window_Device.Destroy();
    Device_Window = false;
}

bool Platform_Main_Window_Exists() { return Device_Window || Headless_Window; }

void Platform_Set_Window_Client_Size(int width, int height)
{
    if (Device_Window) {
        Window_Device.Set_Client_Size(width, height);
    } else if (Headless_Window) {
        Headless_Client_Width = width;
        Headless_Client_Height = height;
    }
}

void Platform_Video_Set_Headless_Client_Size(int width, int height) { Platform_Set_Window_Client_Size(width, height); }

void Platform_Set_Window_Position(int x, int y)
{
    if (Device_Window) {
        Window_Device.Set_Position(x, y);
    } else {
        // Kept even when no window exists yet, unlike the client size, which needs a headless
        // window.
        Headless_X = x;
        Headless_Y = y;
    }
}

void Platform_Get_Window_Position(int& x, int& y)
{
    // The headless place is the fallback; the backend is asked to overwrite it when a display
    // window exists.
    x = Headless_X;
    y = Headless_Y;
    if (Device_Window) Window_Device.Get_Position(x, y);
}

void Platform_Get_Window_Client_Size(int& width, int& height)
{
    width = height = 0;
    if (Device_Window) {
        Window_Device.Get_Client_Size(width, height);
    } else if (Headless_Window) {
        width = Headless_Client_Width;
        height = Headless_Client_Height;
    }
}

void Platform_Show_Cursor(bool shown)
{
    if (Device_Window) Window_Device.Show_Cursor(shown);
}

void Platform_Quit()
{
    // The window goes first, as destroying it still uses the libraries that Quit releases.
    Platform_Destroy_Main_Window();
    Platform_Backends.Quit();
}
