// The presentation: the display's surfaces, and Screen_Buffer shown once per rendered frame in
// a window or full screen, with borders or stretched, through the render mode's routine.
#include "host/host.h"

#include "core/settings.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <algorithm>

int Full_Screen = 0;
int Render_Mode_Windowed = 0;
int Render_Mode_Full_Screen = 1;
int VSync_Windowed = 0;
int VSync_Full_Screen = 0;
int Stretch = 0;
int Software_Blit = 0;
int Fast_Blur = 0;

PresentRoutine Present_Windowed = Present_Normal;
PresentRoutine Present_Full_Screen = Present_Double;
int Cleared_Width_Mode = 1;

PlatformSurface* lpDDS_Primary = nullptr;
PlatformSurface* lpDDS_Flip = nullptr;
PlatformSurface* lpDD_Back = nullptr;
PlatformSurface* lpDDS_Blit = nullptr;

namespace {

constexpr int ENLARGED_WIDTH = 640;
constexpr int ENLARGED_HEIGHT = 480;

int current_render_mode() { return Full_Screen ? Render_Mode_Full_Screen : Render_Mode_Windowed; }
bool picture_is_back_surface(int mode) { return mode == 0 || mode == 1; }
bool back_surface_is_picture() { return lpDD_Back && lpDD_Back->Pixels == Screen_Buffer; }

// The size the routine writes: the picture itself for mode 0, twice its size for the others.
int routine_scale(PresentRoutine routine) { return routine == Present_Normal || routine == Present_Normal_MMX ? 1 : 2; }

// Calls the routine at (x, y) of a locked surface, only when all it writes lies inside.
bool run_routine(PresentRoutine routine, PlatformSurface* surface, uint16_t* pixels, int pitch, int x, int y, int width,
                 int lines)
{
    if (!routine) return false;
    const int scale = routine_scale(routine);
    if (x < 0 || y < 0 || x + width * scale > surface->Width || y + lines * scale > surface->Height) return false;
    uint8_t* destination = reinterpret_cast<uint8_t*>(pixels) + ptrdiff_t(y) * pitch + ptrdiff_t(x) * 2;
    routine(destination, pitch, width, lines, 2 * (SCREEN_BUFFER_WIDTH - width));
    return true;
}

// Shows what was drawn into lpDDS_Blit: the chain is flipped with VSync, else it is the
// primary itself and is shown as it is.
void show_full_screen()
{
    if (VSync_Full_Screen && lpDDS_Flip)
        Platform_Video_Flip();
    else
        Platform_Video_Show();
}

void present_full_screen(int mode, int width, int lines, int inset)
{
    const int scale = mode == 0 ? 1 : 2;
    if (picture_is_back_surface(mode) && !Software_Blit) {
        if (!back_surface_is_picture()) return;
        const PlatformRect source{SCREEN_PICTURE_START, 0, SCREEN_PICTURE_START + width, lines};
        PlatformRect target{0, 0, 320 * scale, 240 * scale};
        if (width == 256 && !Stretch) target.Left = 32 * scale, target.Right = 288 * scale;
        if (lines == 224 && !Stretch) target.Top = 8 * scale, target.Bottom = 232 * scale;
        PlatformSurface* into = VSync_Full_Screen && lpDDS_Flip ? lpDDS_Flip : lpDDS_Primary;
        if (Platform_Blit_Surface(into, target, lpDD_Back, source) == SurfaceResult::Lost) {
            Restore_Surfaces();
            return;
        }
        show_full_screen();
        return;
    }
    int pitch = 0;
    uint16_t* pixels = Platform_Lock_Surface(lpDDS_Blit, pitch);
    if (!pixels) {
        // Only a lost surface fails to lock; it comes back at the next frame.
        Restore_Surfaces();
        return;
    }
    // Mode 0 centres by half the spare bytes, the doubled modes by whole even lines.
    const int top = mode == 0 ? (240 - lines) / 2 : ((240 - lines) & ~1);
    if (run_routine(Present_Full_Screen, lpDDS_Blit, pixels, pitch, inset * scale, top, width, lines))
        show_full_screen();
}

void present_windowed(int mode, int width, int lines, int inset)
{
    const PlatformRect client = Platform_Video_Client_Rect();
    const double xs = (client.Right - client.Left) / 320.0;
    const double ys = (client.Bottom - client.Top) / 240.0;
    PlatformRect source;
    if (picture_is_back_surface(mode)) {
        if (!back_surface_is_picture()) return;
        source = {SCREEN_PICTURE_START, 0, SCREEN_PICTURE_START + width, lines};
    } else {
        if (back_surface_is_picture()) return;
        source = {width == 256 ? 64 : 0, lines == 224 ? 16 : 0, width == 256 ? 576 : 640, lines == 224 ? 464 : 480};
    }
    PlatformRect target = client;
    if (!Stretch) {
        if (lines == 224) {
            target.Top += int(8 * ys);
            target.Bottom -= int(8 * ys);
        }
        if (width == 256) {
            target.Left += int(32 * xs);
            target.Right -= int(32 * xs);
        }
    }
    if (!picture_is_back_surface(mode)) {
        int pitch = 0;
        uint16_t* pixels = Platform_Lock_Surface(lpDD_Back, pitch);
        if (!pixels) return;
        if (!run_routine(Present_Windowed, lpDD_Back, pixels, pitch, 2 * inset, (240 - lines) & ~1, width, lines))
            return;
    }
    if (target.Top >= target.Bottom || target.Left >= target.Right) return;  // minimised
    if (Platform_Blit_Surface(lpDDS_Primary, target, lpDD_Back, source) == SurfaceResult::Lost) {
        Restore_Surfaces();
        return;
    }
    Platform_Video_Show();
}

}  // namespace

int Picture_Width_Mode() { return (Vdp_State.Registers[12] & 1) || Debug_Mode ? 40 : 32; }

int Fail_DirectDraw_Init(const char* text)
{
    End_DirectDraw();
    Platform_Message_Box(text, "Oups ...", MESSAGE_BOX_OK);
    // Without a display the program cannot go on: the window goes and every loop ends.
    Platform_Destroy_Main_Window();
    Platform_Request_Quit(true);
    return 0;
}

int Init_DirectDraw()
{
    End_DirectDraw();
    const int mode = current_render_mode();
    if (!Platform_Video_Open()) return Fail_DirectDraw_Init("Error with DirectDrawCreate !");
    if (!(Pixel_Format & 2)) {
        Pixel_Format = Platform_Video_Desktop_Green_Mask() == 0x03E0 ? 1 : 0;
        Rebuild_Color_Tables();
        Vdp_State.Cram_Dirty = 1;
    }
    if (!Platform_Video_Set_Cooperative_Level(Full_Screen != 0))
        return Fail_DirectDraw_Init("Error with lpDD->SetCooperativeLevel !");
    if (Full_Screen && !Platform_Video_Set_Display_Mode(mode == 0 ? 320 : 640, mode == 0 ? 240 : 480))
        return Fail_DirectDraw_Init("Error with lpDD->SetDisplayMode !");
    const bool flip_chain = Full_Screen && VSync_Full_Screen;
    if (!Platform_Video_Create_Primary(flip_chain ? 2 : 0, Pixel_Format))
        return Fail_DirectDraw_Init("Error with lpDD->CreateSurface !");
    lpDDS_Primary = Platform_Video_Primary();
    if (flip_chain) {
        lpDDS_Flip = Platform_Video_Back_Buffer();
        if (!lpDDS_Flip) return Fail_DirectDraw_Init("Error with lpDDPrimary->GetAttachedSurface !");
        lpDDS_Blit = lpDDS_Flip;
    } else if (Full_Screen) {
        lpDDS_Blit = lpDDS_Primary;
    }
    // Modes 0 and 1 show Screen_Buffer itself: the back surface is made over its memory.
    lpDD_Back = picture_is_back_surface(mode) ? Platform_Create_Surface_On(Screen_Buffer, SCREEN_BUFFER_WIDTH,
                                                                           SCREEN_BUFFER_LINES, SCREEN_BUFFER_WIDTH * 2)
                                              : Platform_Create_Surface(ENLARGED_WIDTH, ENLARGED_HEIGHT);
    if (!Full_Screen) lpDDS_Blit = lpDD_Back;
    Platform_Video_Set_VSync(Full_Screen ? VSync_Full_Screen != 0 : VSync_Windowed != 0);
    return 1;
}

void End_DirectDraw()
{
    if (lpDD_Back) Platform_Release_Surface(lpDD_Back);
    if (Platform_Video_Is_Open()) Platform_Video_Set_Cooperative_Level(false);
    Platform_Video_Close();
    lpDD_Back = lpDDS_Flip = lpDDS_Primary = lpDDS_Blit = nullptr;
}

void Restore_Surfaces()
{
    // A display whose surfaces cannot be made again cannot go on: it ends as a failed set-up.
    if (!Platform_Video_Restore()) Fail_DirectDraw_Init("Error with lpDD->CreateSurface !");
}

int Clear_Primary_Surface()
{
    if (!lpDDS_Primary) return 1;
    if (!Full_Screen) {
        const PlatformRect client = Platform_Video_Client_Rect();
        if (client.Top < client.Bottom) Platform_Fill_Surface(lpDDS_Primary, &client, 0);
    } else if (VSync_Full_Screen && lpDDS_Flip) {
        // Three fills and flips blacken every buffer of the chain.
        for (int i = 0; i < 3; ++i) {
            Platform_Fill_Surface(lpDDS_Flip, nullptr, 0);
            Platform_Video_Flip();
        }
    } else {
        Platform_Fill_Surface(lpDDS_Primary, nullptr, 0);
    }
    return 1;
}

int Clear_Back_Surface()
{
    if (lpDD_Back) Platform_Fill_Surface(lpDD_Back, nullptr, 0);
    return 1;
}

void Flip_To_GDI()
{
    if (!Platform_Video_Is_Open() || !Full_Screen || !VSync_Full_Screen) return;
    while (!Platform_Video_Flip_Done()) {}
    Platform_Video_Flip_To_Desktop();
}

int Present_Frame()
{
    if (!Platform_Video_Is_Open() || !lpDDS_Primary) return 1;
    Draw_Screen_Overlay();
    if (Fast_Blur) Blur_Screen();
    const int width_mode = Picture_Width_Mode();
    if (width_mode != Cleared_Width_Mode) {
        Clear_Primary_Surface();
        // In modes 0 and 1 the back surface is the picture about to be shown: clearing it would
        // blank this frame, and for good a paused picture that is only presented again.
        if (!back_surface_is_picture()) Clear_Back_Surface();
        Cleared_Width_Mode = width_mode;
    }
    const int width = width_mode == 40 ? 320 : 256;
    const int lines = Vdp_State.Visible_Lines == 240 ? 240 : 224;
    const int inset = width_mode == 40 ? 0 : 32;
    if (Full_Screen)
        present_full_screen(current_render_mode(), width, lines, inset);
    else
        present_windowed(current_render_mode(), width, lines, inset);
    return 1;
}

int Toggle_Software_Blit()
{
    if (!Full_Screen || (Render_Mode_Full_Screen != 0 && Render_Mode_Full_Screen != 1)) return 0;
    Software_Blit = 1 - Software_Blit;
    Cleared_Width_Mode = 1;
    Show_Screen_Message(Software_Blit ? "Force software blit for Full-Screen" : "Enable hardware blit for Full-Screen",
                        1000);
    return 1;
}
