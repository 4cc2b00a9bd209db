// Patch-code lists: read as the harness cartridge starts, every code switched on and applied
// by the frames that follow.
#include "fuzz/harness.h"

#include "media/media.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Write_File("fuzz.pat", data, size);
    if (Fuzz_Start_Cartridge()) {
        for (PatchCode& entry : Code_List) {
            DecodedPatch decoded;
            Decode_Patch_Code(entry.Code, decoded);
            entry.Address = decoded.Address;
            entry.Data = decoded.Data;
            entry.Active = 1;
        }
    }
    Fuzz_Finish();
    return 0;
}
