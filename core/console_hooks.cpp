// The console's calls into the layers above it, as they stand until those layers install theirs.
#include "core/console_hooks.h"

#include "core/cartridge.h"

#include <cstdio>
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
const char* untranslated(const char* english) { return english; }

// The text with its first "%d" replaced by the number; false when it has none.
bool fill_first_number(const char* text, int number, char* out, size_t size)
{
    const char* at = std::strstr(text, "%d");
    if (!at) return false;
    std::snprintf(out, size, "%.*s%d%s", static_cast<int>(at - text), text, number, at + 2);
    return true;
}

}  // namespace

constinit ConsoleHooks Console_Hooks = {no_sram_file, clear_sram, no_patch_file, no_patch_codes, no_screen,
                                        nothing,      nothing,    nothing,       nothing,        untranslated};

void Fill_In_Number(const char* translated, const char* english, int number, char* out, size_t size)
{
    if (size == 0) return;
    out[0] = 0;
    // A translation that leaves the number out is still the user's text.
    const char* text = translated ? translated : english;
    if (!fill_first_number(text, number, out, size)) std::snprintf(out, size, "%s", text);
}
