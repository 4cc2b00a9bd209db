// The program's entry. Until the window and the front end join, it starts the emulation
// headless: the idle screen, or the game named on the command line, for a second of frames
// (a game's with its sound, when a sound device can be opened), and reports where the machine
// stands.
#include "app/app.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "host/host.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Platform_Use_Sdl_Backends();
    Platform_Set_Window_Title("Vesk Duo - Idle");
    Platform_Set_Message_Box_Recording(true);
    Install_Media_Hooks();
    Install_Host_Hooks();
    Install_Front_End_Hooks();
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Connect_Sound();
    Connect_Sega_Cd();
    Connect_32X();
    Load_Kaillera();
    Load_Idle_Genesis_Bios();

    // The sound setting starts on: the game's start opens the output, or turns it off when no
    // device can be opened.
    Sound_Enabled = 1;
    const bool game = argc > 1;
    // A launch link downloads the game into the ROM buffer; any other text is a ROM path. The
    // link's password is hidden in argv as soon as it is read.
    const int link = game ? Open_Launch_Link(argv[1]) : SERVICE_NOT_A_LINK;
    if (link == SERVICE_FAILED) {
        for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
            std::fprintf(stderr, "  %s\n", box.text.c_str());
        Unload_Kaillera();
        return 1;
    }
    if (game && link == SERVICE_NOT_A_LINK && Open_Game_File(argv[1]) != 1) {
        std::fprintf(stderr, "Vesk Duo: cannot start %s\n", argv[1]);
        for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
            std::fprintf(stderr, "  %s\n", box.text.c_str());
        // A game loaded but not started is still closed, as at every exit.
        Unload_Rom(Current_Rom);
        Unload_Kaillera();
        return 1;
    }
    if (game && !Sound_Enabled)
        std::fprintf(stderr, "Vesk Duo: no sound device (%s): running silent\n", Platform_Audio_Error().c_str());
    constexpr int FRAMES = 60;
    for (int frame = 0; frame < FRAMES; ++frame) {
        Run_Service_Session_Ends();
        if (!Current_Rom) {
            Run_Genesis_Frame();  // the idle screen runs the BIOS directly, without sound
            continue;
        }
        if (Sound_Enabled) {
            // Paced by the sound: one frame for each segment the play cursor has left.
            while (Get_Play_Segment() == Write_Segment) Platform_Sleep_Ms(1);
            Write_Sound_Segment(nullptr);
            Write_Segment = (Write_Segment + 1) & (Sound_Segments - 1);
        }
        Frame_Fn_Render();
    }
    std::printf("%s\n", Platform_Window_Title().c_str());
    std::printf("%d frames of %u lines, 68000 at %06X, VDP status %04X\n", FRAMES, Vdp_State.Lines_Per_Frame,
                Main68k_Context.Pc & 0xFFFFFF, Vdp_State.Status & 0xFFFF);
    // Closing the game writes its SRAM, backup RAM and patch codes.
    Unload_Rom(Current_Rom);
    Close_Sound_Output();
    Unload_Kaillera();
    Close_Service_Socket();
    return 0;
}
