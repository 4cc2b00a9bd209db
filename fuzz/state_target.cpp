// GST save states: loaded over the running harness cartridge, which then runs on whatever
// they brought.
#include "fuzz/harness.h"

#include "media/media.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Write_File("fuzz.gs0", data, size);
    if (Fuzz_Start_Cartridge()) Read_State_File("fuzz.gs0");
    Fuzz_Finish();
    return 0;
}
