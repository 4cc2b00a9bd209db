// vesk-headless: a development tool that runs a cartridge or disc image through the real
// console start and frame functions with no display, optionally holding pad-1 buttons, and
// writes the final picture as a BMP; or plays a GYM log into a WAV file.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "media/media.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "tools/vesk_headless/bmp_writer.h"
#include "tools/vesk_headless/options.h"
#include "vdp/vdp.h"

namespace {

void set_pad_1_for_frame(const HeadlessOptions& options, uint32_t frame)
{
    for (uint32_t& b : Pad_Port_1.Buttons) b = 1;  // 1 released
    for (const ButtonPress& press : options.presses)
        if (frame >= press.first_frame && frame <= press.last_frame)
            for (int button : press.buttons) Pad_Port_1.Buttons[button] = 0;
}

void set_pad_types(const HeadlessOptions& options)
{
    PadPort* ports[2] = {&Pad_Port_1, &Pad_Port_2};
    for (int i = 0; i < 2; ++i)
        ports[i]->Type = (ports[i]->Type & ~PAD_TYPE_SIX_BUTTONS) | (options.six_buttons[i] ? PAD_TYPE_SIX_BUTTONS : 0);
    Build_Teamplayer_Tables();
}

// Every message box the loader would have shown, so that a refusal says why.
void print_recorded_messages()
{
    for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
        std::fprintf(stderr, "vesk-headless: %s: %s\n", box.caption.c_str(), box.text.c_str());
    Platform_Clear_Recorded_Message_Boxes();
}

// Runs the loaded game as the options say; the exit status.
int run_game(const HeadlessOptions& options)
{
    if (options.load_state_slot >= 0) {
        State_Slot = options.load_state_slot;
        if (!Load_State_Slot()) {
            std::fprintf(stderr, "vesk-headless: cannot load state %s\n", Get_State_File_Name().c_str());
            return 1;
        }
    }

    if (!options.wav_path.empty()) {
        if (!Sound_Enabled) {
            std::fprintf(stderr, "vesk-headless: the sound output could not be opened\n");
            return 1;
        }
        if (!Begin_Wav_Dump_To(options.wav_path)) {
            std::fprintf(stderr, "vesk-headless: cannot write %s\n", options.wav_path.c_str());
            return 1;
        }
    }

    if (!options.gym_path.empty() && !Begin_Gym_Dump_To(options.gym_path)) {
        std::fprintf(stderr, "vesk-headless: cannot write %s\n", options.gym_path.c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    for (uint32_t frame = 0; frame < options.frames; ++frame) {
        set_pad_1_for_frame(options, frame);
        Frame_Fn_Render();
        // Each frame's sound is consumed, as the pacing's segment write would consume it.
        if (Sound_Initialised) Write_Sound_Segment(nullptr);
    }
    if (Wav_Dumping && !End_Wav_Dump()) {
        std::fprintf(stderr, "vesk-headless: cannot finish %s\n", options.wav_path.c_str());
        return 1;
    }
    if (!options.gym_path.empty() && (!Gym_Dumping || !End_Gym_Dump())) {
        std::fprintf(stderr, "vesk-headless: cannot finish %s\n", options.gym_path.c_str());
        return 1;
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
            // A failed write has said why in its box (printed at the end): one line, not two.
            if (Platform_Recorded_Message_Boxes().empty())
                std::fprintf(stderr, "vesk-headless: cannot save state %s\n", Get_State_File_Name().c_str());
            return 1;
        }
    }
    const double fps = seconds > 0 ? options.frames / seconds : 0.0;
    std::printf("frames: %u, fps: %.1f\n", options.frames, fps);
    return 0;
}

// Plays the GYM log into the WAV file, frame by frame, to its end or for the frames asked.
int play_gym(const HeadlessOptions& options)
{
    if (!Start_Gym_Play_File(options.play_gym_path)) {
        std::fprintf(stderr, "vesk-headless: cannot play %s\n", options.play_gym_path.c_str());
        return 1;
    }
    if (!Begin_Wav_Dump_To(options.wav_path)) {
        std::fprintf(stderr, "vesk-headless: cannot write %s\n", options.wav_path.c_str());
        Stop_Gym_Play();
        return 1;
    }
    uint32_t frames = 0;
    bool written = true;
    for (; frames < options.frames && written && Play_Gym_Frame(); ++frames) {
        written = Append_Wav_Dump() == 1;
        Write_Sound_Segment(nullptr);  // consumed: the next frame starts from silence
    }
    Stop_Gym_Play();
    if (!End_Wav_Dump() || !written) {
        std::fprintf(stderr, "vesk-headless: cannot finish %s\n", options.wav_path.c_str());
        return 1;
    }
    std::printf("frames: %u\n", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    HeadlessOptions options;
    const std::string problem = Parse_Headless_Options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (options.help) {
        std::fputs(Headless_Usage(), stdout);
        return 0;
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "vesk-headless: %s\n%s", problem.c_str(), Headless_Usage());
        return 2;
    }

    // With --wav the sound runs into the headless sink, not a device.
    if (!options.wav_path.empty()) {
        Platform_Audio_Use_Headless(true);
        Sound_Rate = options.sound_rate;
        Sound_Stereo = 1;
        Sound_Enabled = 1;
    }
    char* const bios_settings[3] = {Bios_32X_68000_Path, Bios_32X_Master_Path, Bios_32X_Slave_Path};
    for (int i = 0; i < 3; ++i)
        if (!options.bios_32x[i].empty())
            std::snprintf(bios_settings[i], SETTINGS_PATH_SIZE, "%s", options.bios_32x[i].c_str());
    Install_Media_Hooks();
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Connect_Sound();
    Connect_Sega_Cd();
    Connect_32X();
    if (!options.bios_path.empty()) {
        if (options.bios_path.size() >= SEGA_CD_PATH_SIZE) {
            std::fprintf(stderr, "vesk-headless: the BIOS path is too long\n");
            return 2;
        }
        for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path})
            std::snprintf(path, SEGA_CD_PATH_SIZE, "%s", options.bios_path.c_str());
    }
    Pixel_Format = 0;
    Rebuild_Color_Tables();
    set_pad_types(options);

    // Every image kind (plain, interleaved, zip, disc) through the loader's own path; its
    // message boxes are recorded and reported here.
    Platform_Set_Message_Box_Recording(true);
    int status = 1;
    if (!options.play_gym_path.empty())
        status = play_gym(options);
    else if (Open_Game_File(options.rom_path.c_str()) == 1)
        status = run_game(options);
    else
        std::fprintf(stderr, "vesk-headless: cannot start the game image %s\n", options.rom_path.c_str());
    // Closing the game writes its SRAM (and a disc's backup RAM) on every way out; a save that
    // failed there fails the run.
    Unload_Rom(Current_Rom);
    End_Cd_Drives();
    print_recorded_messages();
    return Save_Failures != 0 ? 1 : status;
}
