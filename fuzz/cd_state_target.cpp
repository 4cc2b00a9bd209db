// Save states of a CD game: loaded over a hand-made disc booted by the project's CD BIOS,
// which then runs on whatever they brought.
#include "fuzz/harness.h"

#include "media/media.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Write_File("fuzzdisc.gs0", data, size);
    if (Fuzz_Start_Disc()) Read_State_File("fuzzdisc.gs0");
    Fuzz_Finish();
    return 0;
}
