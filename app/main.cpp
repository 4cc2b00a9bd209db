// The program: the platform's SDL backends and every layer's hooks, then the application. Its
// arguments after its own name are the command line (a ROM path or a launch link); --frames N
// makes a counted run that quits by itself and reports where the machine stands, and whose
// failing start ends it with status 1.
#include "app/app.h"

#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/net.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr const char* USAGE = "usage: vesk [--frames N] [ROM | NMBRL://USER:PASSWORD@HOST/GAME]\n";

// A positive count of at most nine digits, nothing else.
long frame_count(const char* text)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length) return 0;
    return std::atol(text);
}

}  // namespace

int main(int argc, char** argv)
{
    long frames = 0;
    std::vector<int> words;
    size_t length = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames")) {
            frames = i + 1 < argc ? frame_count(argv[++i]) : 0;
            if (frames <= 0) {
                std::fprintf(stderr, "vesk: --frames needs a positive frame count\n%s", USAGE);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--help")) {
            std::printf("%s", USAGE);
            return 0;
        } else {
            words.push_back(i);
            length += std::strlen(argv[i]) + 1;
        }
    }
    // The words joined by blanks, in one buffer made once: a launch link's password is in no
    // other copy, and it leaves the process's argument list at once.
    std::vector<char> command_line(length, 0);
    size_t at = 0;
    for (int i : words) {
        if (at) command_line[at++] = ' ';
        const size_t word = std::strlen(argv[i]);
        std::memcpy(command_line.data() + at, argv[i], word);
        at += word;
        Hide_Launch_Link_Password(argv[i]);
    }
    if (!Platform_Sdl_Display_Named()) {
        std::fprintf(stderr, "Vesk Duo: no display: neither DISPLAY nor WAYLAND_DISPLAY is set, and "
                             "SDL_VIDEODRIVER chooses no driver (SDL_VIDEODRIVER=dummy runs without one)\n");
        return 1;
    }
    Platform_Use_Sdl_Backends();
    // A script hears of a failure on standard error and is never left waiting for a box.
    if (frames > 0) Platform_Set_Message_Boxes_On_Terminal(true);
    Install_Media_Hooks();
    Install_Host_Hooks();
    Install_Front_End_Hooks();
    Set_Frame_Limit(frames);
    const int exit_code = WinMain(command_line.data());
    Platform_Wipe_Memory(command_line.data(), command_line.size());
    Platform_Quit();
    return exit_code;
}
