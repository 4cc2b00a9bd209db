// The command line of vesk-headless (Headless_Usage gives it in full):
//   vesk-headless ROM --frames N [--bmp OUT.bmp] [--press FIRST-LAST:BUTTONS]...
//                 [--pad6 PORT]... [--load-state SLOT] [--save-state SLOT] [--wav OUT.wav [--rate HZ]]
//                 [--bios-32x M68K MASTER SLAVE]
//                 [--bios FILE] [--gym OUT.gym]
//   vesk-headless --play-gym IN.gym --frames N --wav OUT.wav [--rate HZ]
//   vesk-headless --help
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ButtonPress {
    uint32_t first_frame;
    uint32_t last_frame;
    std::vector<int> buttons;  // PAD_* indexes of pad 1
};

struct HeadlessOptions {
    std::string rom_path;
    uint32_t frames = 0;
    std::string bmp_path;
    std::vector<ButtonPress> presses;
    // Save-state slots 0-9 of the game (-1: none): loaded before the first frame, saved after
    // the last.
    int load_state_slot = -1;
    int save_state_slot = -1;
    // Six-button pads on ports 1 and 2, so that X, Y, Z and Mode reach the game.
    bool six_buttons[2] = {false, false};
    // --help: print the usage and start nothing.
    bool help = false;
    // The frames' sound through the WAV dump, stereo at that rate (11025, 22050 or 44100).
    std::string wav_path;
    int sound_rate = 44100;
    // The run's sound-chip writes as a GYM log.
    std::string gym_path;
    // A GYM log played into the WAV file instead of a game: up to N frames, or to its end.
    std::string play_gym_path;
    // The 32X's BIOS files: its 68000 vectors, the master's and the slave's boot ROMs (empty:
    // the settings' paths).
    std::string bios_32x[3];
    // The CD BIOS a disc image boots with, whatever its region (else the settings' paths).
    std::string bios_path;
};

// The usage text printed by --help and after a command-line error.
const char* Headless_Usage();
// Empty on success, else the reason the command line cannot be used.
std::string Parse_Headless_Options(const std::vector<std::string>& args, HeadlessOptions& out);
// Button letters U D L R S A B C X Y Z M; -1 for any other character.
int Button_From_Letter(char letter);
