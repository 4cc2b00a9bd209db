// The header record of a loaded game and the image's CRC-32.
#include "media/media.h"

#include <zlib.h>

#include <cstring>

namespace {

// The field needs count + 1 bytes, the last for the terminator.
void Copy_Text(char* field, uint32_t offset, size_t count)
{
    std::memcpy(field, Rom_Buffer + offset, count);
    field[count] = 0;
}

uint32_t Big_Endian_Long(uint32_t offset)
{
    return uint32_t{Rom_Buffer[offset]} << 24 | uint32_t{Rom_Buffer[offset + 1]} << 16 |
           uint32_t{Rom_Buffer[offset + 2]} << 8 | Rom_Buffer[offset + 3];
}

}  // namespace

void Fill_Rom_Header(RomHeader* header)
{
    // Patching comes first so that the fields below describe the patched game. The patch's path
    // uses Rom_Name and its bounds Rom_Size, so both must be set, and the image deinterleaved,
    // before this call.
    Apply_Ips_Patch();
    Copy_Text(header->Console_Name, 0x100, 16);
    Copy_Text(header->Release_Info, 0x110, 16);
    Copy_Text(header->Domestic_Name, 0x120, 48);
    Copy_Text(header->Overseas_Name, 0x150, 48);
    Copy_Text(header->Product_Type, 0x180, 2);
    Copy_Text(header->Serial_Version, 0x182, 12);
    header->Checksum = Rom_Buffer[0x18E] << 8 | Rom_Buffer[0x18F];
    Copy_Text(header->Io_Support, 0x190, 16);
    header->Io_Support[12] = 0;
    header->Rom_Start = Big_Endian_Long(0x1A0);
    header->Rom_End = Big_Endian_Long(0x1A4);
    // Rom_End is the last address itself: 0 to 0x7FFFF gives 0x80000.
    header->Rom_Length = header->Rom_End - header->Rom_Start + 1;
    Copy_Text(header->Ram_Info, 0x1A8, 12);
    header->Sram_Start = Big_Endian_Long(0x1B4);
    header->Sram_End = Big_Endian_Long(0x1B8);
    Copy_Text(header->Modem_Info, 0x1BC, 12);
    Copy_Text(header->Notes, 0x1C8, 40);
    Copy_Text(header->Countries, 0x1F0, 3);
}

uint32_t Calc_Rom_Crc32()
{
    // Apply_Patch_Codes writes image words low byte first; swapping such an image gives the CRC in
    // file order, and the second swap restores it.
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    uint32_t crc = static_cast<uint32_t>(crc32(0L, Rom_Buffer, Rom_Size));
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    return crc;
}
