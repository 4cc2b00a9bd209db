// IPS patches: applied to the harness cartridge as it loads.
#include "fuzz/harness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Start_With_File("fuzz.ips", data, size);
    return 0;
}
