// The cartridge's image, header record and battery RAM, and the checksum over the image.
#include "core/cartridge.h"

uint8_t Rom_Buffer[ROM_BUFFER_SIZE];
uint32_t Rom_Size;
RomHeader* Current_Rom;
char Rom_Name[ROM_NAME_SIZE];

uint8_t Sram[0x10000];
uint32_t Sram_Start;
uint32_t Sram_End;
uint32_t Sram_Enabled;
uint32_t Sram_Writable;
uint32_t Sram_Read_Off;
uint32_t Sram_Written_End;

void Swap_Rom_Bytes(uint8_t* buffer, size_t byte_count)
{
    for (size_t i = 0; i < byte_count; i += 2) {
        uint8_t low = buffer[i];
        buffer[i] = buffer[i + 1];
        buffer[i + 1] = low;
    }
}

// Runs on the image in host word order: the cartridge word at i is (byte i + 1 << 8) | byte i.
uint16_t Calc_Rom_Checksum()
{
    if (!Current_Rom) return 0;
    uint32_t sum = 0;
    for (uint32_t i = 0x200; i < Rom_Size; i += 2) sum += uint32_t{Rom_Buffer[i + 1]} << 8 | Rom_Buffer[i];
    return static_cast<uint16_t>(sum);
}

// The 32X's copy of the image is its subsystem's; it takes the fixed word from Rom_Buffer.
void Fix_Rom_Checksum()
{
    if (!Current_Rom || Rom_Size == 0) return;
    uint16_t checksum = Calc_Rom_Checksum();
    Rom_Buffer[0x18E] = static_cast<uint8_t>(checksum);
    Rom_Buffer[0x18F] = static_cast<uint8_t>(checksum >> 8);
}
