// Cartridge images by extension: the first byte chooses it, the rest is the file, opened
// through the one entry point the front end uses.
#include "fuzz/harness.h"

#include "media/media.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr const char* NAMES[] = {"f.bin", "f.smd", "f.zip", "f.gen", "f.32x"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const char* name = NAMES[data[0] % std::size(NAMES)];
    Fuzz_Write_File(name, data + 1, size - 1);
    Open_Game_File(name);
    Calc_Rom_Checksum();
    Calc_Rom_Crc32();
    Fuzz_Finish();
    return 0;
}
