// Cartridge SRAM files: read as the harness cartridge starts.
#include "fuzz/harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Start_With_File("fuzz.srm", data, size);
    return 0;
}
