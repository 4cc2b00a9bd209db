// The program's entry. Until the window and the front end join, it starts the emulation
// headless: the idle screen, or the game named on the command line, for a second of frames
// (a game's with its sound, when a sound device can be opened), and reports where the machine
// stands.
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Platform_Set_Window_Title("Vesk Duo - Idle");
    Platform_Set_Message_Box_Recording(true);
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Load_Idle_Genesis_Bios();

    // The sound setting starts on: the game's start opens the output, or turns it off when no
    // device can be opened.
    Sound_Enabled = 1;
    const bool game = argc > 1;
    if (game && Open_Game_File(argv[1]) != 1) {
        std::fprintf(stderr, "Vesk Duo: cannot start %s\n", argv[1]);
        for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
            std::fprintf(stderr, "  %s\n", box.text.c_str());
        // A game loaded but not started is still closed, as at every exit.
        Unload_Rom(Current_Rom);
        return 1;
    }
    if (game && !Sound_Enabled)
        std::fprintf(stderr, "Vesk Duo: no sound device (%s): running silent\n", Platform_Audio_Error().c_str());
    constexpr int FRAMES = 60;
    for (int frame = 0; frame < FRAMES; ++frame) {
        if (!game) {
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
    return 0;
}
