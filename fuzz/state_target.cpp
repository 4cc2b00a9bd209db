// GST save states: loaded over the running harness cartridge, which then runs on whatever
// they brought. A state longer than a Genesis one is loaded over the 32X harness cartridge, so
// that its 32X part reaches both SH2s, the 32X's registers and its memories.
#include "fuzz/harness.h"

#include "media/media.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Write_File("fuzz.gs0", data, size);
    const bool sega_32x = size > GST_GENESIS_READ_SIZE;
    if (sega_32x ? Fuzz_Start_32X_Cartridge() : Fuzz_Start_Cartridge()) Read_State_File("fuzz.gs0");
    Fuzz_Finish();
    return 0;
}
