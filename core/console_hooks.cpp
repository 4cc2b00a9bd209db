// The console's calls into the layers above it, as they stand until those layers install theirs.
#include "core/console_hooks.h"

#include "core/cartridge.h"

#include <cstring>

namespace {

int no_sram_file()
{
    std::memset(Sram, 0, sizeof Sram);
    return 0;
}
void clear_sram() { std::memset(Sram, 0, sizeof Sram); }
int no_patch_file() { return 0; }
void no_patch_codes() {}
void no_screen(const char*, int) {}
void nothing() {}

}  // namespace

constinit ConsoleHooks Console_Hooks = {no_sram_file, clear_sram, no_patch_file, no_patch_codes,
                                        no_screen,    nothing,    nothing,       nothing};
