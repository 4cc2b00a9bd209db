// vesk-headless: a development tool that runs a cartridge image through the real console
// start and frame functions with no display, optionally holding pad-1 buttons, and writes the
// final picture as a BMP.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/z80_map.h"
#include "media/media.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "tools/vesk_headless/bmp_writer.h"
#include "tools/vesk_headless/options.h"
#include "vdp/vdp.h"

namespace {

void Set_Pad_1_For_Frame(const HeadlessOptions& options, uint32_t frame)
{
    for (uint32_t& b : Pad_Port_1.Buttons) b = 1;  // 1 released
    for (const ButtonPress& press : options.presses)
        if (frame >= press.first_frame && frame <= press.last_frame)
            for (int button : press.buttons) Pad_Port_1.Buttons[button] = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    HeadlessOptions options;
    const std::string problem = Parse_Headless_Options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!problem.empty()) {
        std::fprintf(stderr,
                     "vesk-headless: %s\nusage: vesk-headless ROM --frames N [--bmp OUT.bmp] [--press "
                     "FIRST-LAST:BUTTONS]... [--load-state SLOT] [--save-state SLOT]\n",
                     problem.c_str());
        return 2;
    }

    Install_Media_Hooks();
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Connect_Sega_Cd();
    Connect_32X();
    Pixel_Format = 0;
    Rebuild_Color_Tables();

    // Every image kind (plain, interleaved, zip, disc) through the loader's own path; its
    // message boxes are recorded and reported here.
    Platform_Set_Message_Box_Recording(true);
    if (Open_Game_File(options.rom_path.c_str()) != 1) {
        std::fprintf(stderr, "vesk-headless: cannot start the game image %s\n", options.rom_path.c_str());
        for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
            std::fprintf(stderr, "vesk-headless: %s: %s\n", box.caption.c_str(), box.text.c_str());
        return 1;
    }
    if (options.load_state_slot >= 0) {
        State_Slot = options.load_state_slot;
        if (!Load_State_Slot()) {
            std::fprintf(stderr, "vesk-headless: cannot load state %s\n", Get_State_File_Name().c_str());
            return 1;
        }
    }

    const auto start = std::chrono::steady_clock::now();
    for (uint32_t frame = 0; frame < options.frames; ++frame) {
        Set_Pad_1_For_Frame(options, frame);
        Frame_Fn_Render();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (!options.bmp_path.empty() && !Write_Screen_Bmp(options.bmp_path, static_cast<int>(Vdp_State.Line_Pixels),
                                                       static_cast<int>(Vdp_State.Visible_Lines))) {
        std::fprintf(stderr, "vesk-headless: cannot write %s\n", options.bmp_path.c_str());
        return 1;
    }
    if (options.save_state_slot >= 0) {
        State_Slot = options.save_state_slot;
        if (!Save_State_Slot()) {
            std::fprintf(stderr, "vesk-headless: cannot save state %s\n", Get_State_File_Name().c_str());
            return 1;
        }
    }
    const double fps = seconds > 0 ? options.frames / seconds : 0.0;
    std::printf("frames: %u, fps: %.1f\n", options.frames, fps);
    return 0;
}
