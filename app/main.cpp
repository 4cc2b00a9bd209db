// The program: the platform's SDL backends and every layer's hooks, then the application. Its
// arguments after its own name are the command line (a ROM path or a launch link); --frames N
// makes a counted run that quits by itself and reports where the machine stands.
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

int main(int argc, char** argv)
{
    long frames = 0;
    std::vector<int> words;
    size_t length = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--help")) {
            std::printf("usage: vesk [--frames N] [ROM | NMBRL://USER:PASSWORD@HOST/GAME]\n");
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
    Platform_Use_Sdl_Backends();
    Install_Media_Hooks();
    Install_Host_Hooks();
    Install_Front_End_Hooks();
    Set_Frame_Limit(frames);
    const int exit_code = WinMain(command_line.data());
    Platform_Wipe_Memory(command_line.data(), command_line.size());
    Platform_Quit();
    return exit_code;
}
