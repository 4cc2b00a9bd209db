// Backup RAM files: the first byte is the RAM-cartridge setting (negative: none; any other value
// is clamped), the rest is the file.
#include "fuzz/harness.h"

#include "media/media.h"
#include "platform/platform.h"
#include "segacd/segacd.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int8_t cart = static_cast<int8_t>(data[0]);
    Set_Ram_Cart(cart >= 0, cart);
    std::strcpy(Rom_Name, "fuzz");
    Fuzz_Write_File("fuzz.brm", data + 1, size - 1);
    Read_Bram_File();
    Platform_Clear_Recorded_Message_Boxes();
    return 0;
}
