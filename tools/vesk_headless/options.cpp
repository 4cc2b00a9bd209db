/*
 * Turns the command line into a HeadlessOptions, or into a sentence saying what is wrong with it.
 * Parse_Headless_Options walks the arguments once, leaving numbers to Parse_Count and button
 * ranges to Parse_Press, and then checks the rules that involve several options. An empty string
 * means success, but the caller must look at help first, because --help also returns an empty
 * string without the final checks. After an error, out holds whatever was read up to that point.
 */
#include "tools/vesk_headless/options.h"

#include <cerrno>
#include <cstdlib>

#include "core/pad_ports.h"
#include "core/settings.h"

namespace {

// The size of the settings buffers main copies these paths into, terminating zero included.
constexpr size_t BIOS_PATH_ROOM = SETTINGS_PATH_SIZE;

// Digits only, so signs and spaces are refused. The nine-digit limit keeps the value at 999999999
// or less, which fits in 32 bits.
bool Parse_Count(const std::string& text, uint32_t& out)
{
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// "10-20:UA" has its dash at 2 and its colon at 5, giving frames 10 and 20 and the letters "UA".
// Both frames are included, so "5-5:S" holds Start for one frame. Buttons are appended, so out
// must come in empty; on failure it may be partly filled.
bool Parse_Press(const std::string& text, ButtonPress& out)
{
    const size_t dash = text.find('-');
    const size_t colon = text.find(':');
    if (dash == std::string::npos || colon == std::string::npos || dash > colon) return false;
    if (!Parse_Count(text.substr(0, dash), out.first_frame)) return false;
    if (!Parse_Count(text.substr(dash + 1, colon - dash - 1), out.last_frame)) return false;
    if (out.last_frame < out.first_frame) return false;
    const std::string letters = text.substr(colon + 1);
    if (letters.empty()) return false;
    for (char c : letters) {
        const int button = Button_From_Letter(c);
        if (button < 0) return false;
        out.buttons.push_back(button);
    }
    return true;
}

}  // namespace

// The rates, slots, ports and key letters are repeated here as plain text, so a change to the
// parser needs the same change here.
const char* Headless_Usage()
{
    return "usage: vesk-headless ROM --frames N [options]\n"
           "       vesk-headless --play-gym IN.gym --frames N --wav OUT.wav [--rate HZ]\n"
           "Runs a game image (plain, .smd, zip, or a CD image .iso/.bin/.cue) for N frames without a display.\n"
           "  --frames N                 frames to run (required)\n"
           "  --bmp OUT.bmp              write the last frame's picture\n"
           "  --press FIRST-LAST:KEYS    hold pad 1 buttons from frame FIRST to LAST; keys from\n"
           "                             U D L R (directions) S (start) A B C X Y Z M (mode)\n"
           "  --pad6 PORT                a six-button pad on port 1 or 2 (else three buttons)\n"
           "  --load-state SLOT          load save-state slot 0-9 before the first frame\n"
           "  --save-state SLOT          save slot 0-9 after the last frame\n"
           "  --wav OUT.wav              dump the frames' sound, stereo, as a WAV file\n"
           "  --rate HZ                  its rate: 11025, 22050 or 44100 (the default)\n"
           "  --gym OUT.gym              log the frames' sound-chip writes as a GYM file\n"
           "  --play-gym IN.gym          play a GYM log (no ROM) into the --wav file, for N frames or\n"
           "                             to the log's end\n"
           "  --bios-32x M68K MASTER SLAVE\n"
           "                             the 32X's BIOS files: the 68000's, the master SH2's and\n"
           "                             the slave SH2's (needed to start a 32X game)\n"
           "  --bios FILE                the CD BIOS a disc image boots with, for every region\n"
           "  --help                     this text\n"
           "Files (states ROMNAME.gs0-9, SRAM ROMNAME.srm, backup RAM ROMNAME.brm) are written in the\n"
           "current folder.\n";
}

// Capital letters only. The result is used as an index into the pad's button array, so a caller
// must refuse -1 first.
int Button_From_Letter(char letter)
{
    switch (letter) {
        case 'U': return PAD_UP;
        case 'D': return PAD_DOWN;
        case 'L': return PAD_LEFT;
        case 'R': return PAD_RIGHT;
        case 'S': return PAD_START;
        case 'A': return PAD_A;
        case 'B': return PAD_B;
        case 'C': return PAD_C;
        case 'X': return PAD_X;
        case 'Y': return PAD_Y;
        case 'Z': return PAD_Z;
        case 'M': return PAD_MODE;
        default: return -1;
    }
}

std::string Parse_Headless_Options(const std::vector<std::string>& args, HeadlessOptions& out)
{
    bool have_frames = false;
    // Options that take a value consume the next argument through ++i, whatever it looks like:
    // "--bmp --frames" names a file "--frames". The has_value test comes first in each condition,
    // so args is not read past its end.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == "--help") {
            out.help = true;
            return {};
        } else if (a == "--pad6") {
            uint32_t port = 0;
            // The range test must precede the store below, where port 1 or 2 becomes index 0 or 1.
            if (!has_value || !Parse_Count(args[++i], port) || port < 1 || port > 2)
                return "--pad6 needs a port 1 or 2";
            out.six_buttons[port - 1] = true;
        } else if (a == "--frames") {
            if (!has_value || !Parse_Count(args[++i], out.frames)) return "--frames needs a frame count";
            // Tracked apart from the number, since 0 is accepted as a frame count.
            have_frames = true;
        } else if (a == "--bmp") {
            if (!has_value) return "--bmp needs a file name";
            out.bmp_path = args[++i];
        } else if (a == "--press") {
            // A fresh press for each option, so repeated --press ranges add up and may overlap.
            ButtonPress press;
            if (!has_value || !Parse_Press(args[++i], press))
                return "--press needs FIRST-LAST:BUTTONS with buttons from UDLRSABCXYZM";
            out.presses.push_back(press);
        } else if (a == "--load-state" || a == "--save-state") {
            uint32_t slot = 0;
            if (!has_value || !Parse_Count(args[++i], slot) || slot > 9) return a + " needs a slot 0-9";
            (a == "--load-state" ? out.load_state_slot : out.save_state_slot) = static_cast<int>(slot);
        } else if (a == "--wav") {
            if (!has_value) return "--wav needs a file name";
            out.wav_path = args[++i];
        } else if (a == "--gym" || a == "--play-gym") {
            if (!has_value) return a + " needs a file name";
            (a == "--gym" ? out.gym_path : out.play_gym_path) = args[++i];
        } else if (a == "--bios") {
            if (!has_value) return "--bios needs a file name";
            out.bios_path = args[++i];
        } else if (a == "--rate") {
            uint32_t rate = 0;
            if (!has_value || !Parse_Count(args[++i], rate) || (rate != 11025 && rate != 22050 && rate != 44100))
                return "--rate needs 11025, 22050 or 44100";
            out.sound_rate = static_cast<int>(rate);
        } else if (a == "--bios-32x") {
            // Checked before the loop takes all three: with the option at index 0, args needs at
            // least 4 entries.
            if (i + 3 >= args.size()) return "--bios-32x needs three files: M68K MASTER SLAVE";
            for (std::string& path : out.bios_32x) {
                path = args[++i];
                // A name as long as the buffer is refused too, because the terminating zero needs
                // the last place.
                if (path.empty() || path.size() >= BIOS_PATH_ROOM) return "--bios-32x needs three file names that fit";
            }
        } else if (!a.empty() && a[0] == '-') {
            return "unknown option " + a;
        } else if (out.rom_path.empty()) {
            out.rom_path = a;
        } else {
            return "only one ROM may be given";
        }
    }
    // Checked after the loop so that the options may come in any order.
    if (!out.play_gym_path.empty()) {
        if (!out.rom_path.empty()) return "--play-gym plays without a ROM";
        if (out.wav_path.empty()) return "--play-gym needs --wav OUT.wav";
        if (!out.gym_path.empty()) return "--play-gym cannot be logged with --gym";
    } else if (out.rom_path.empty()) {
        return "no ROM given";
    }
    if (!have_frames) return "--frames is required";
    return {};
}
