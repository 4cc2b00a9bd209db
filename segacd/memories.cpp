// The Sega CD's memories, the settings it reads, and the cell-image address table of its 1M
// word-RAM window.
#include "segacd/segacd.h"

uint8_t Prg_Ram[0x80000];
uint32_t Prg_Ram_Bank_Offset;
uint8_t Word_Ram[0x40000];
uint8_t Word_Ram_1M[2][0x20000];
uint32_t Word_Ram_Mode;
uint16_t Cell_Arrange_Table[0x10000];
uint8_t Backup_Ram[0x2000];
uint8_t Ram_Cart[0x10000];
// A 64 KB cartridge plugged in, the settings' default, until they say otherwise (the headless
// tool reads no settings).
uint32_t Ram_Cart_Control = RAM_CART_PRESENT;

char Usa_CD_Bios_Path[SEGA_CD_PATH_SIZE];
char Europe_CD_Bios_Path[SEGA_CD_PATH_SIZE];
char Japan_CD_Bios_Path[SEGA_CD_PATH_SIZE];
int Perfect_Synchro = 0;
int Show_Led = 1;
int Pcm_Enabled = 1;
int Cd_Audio_Enabled = 1;
int Cd_Drive_Index = 0;
int Ram_Cart_Size = 3;

void Build_Cell_Arrange_Table()
{
    struct CellRegion {
        uint32_t first_entry, entries, row_length, rows, base;
    };
    static constexpr CellRegion REGIONS[] = {
        {0x0000, 0x8000, 512, 64, 0x0000}, {0x8000, 0x4000, 256, 64, 0x8000}, {0xC000, 0x2000, 128, 64, 0xC000},
        {0xE000, 0x1000, 128, 32, 0xE000}, {0xF000, 0x1000, 128, 32, 0xF000},
    };
    for (const CellRegion& region : REGIONS) {
        for (uint32_t e = 0; e < region.entries; ++e) {
            const uint32_t column = e % region.row_length;
            const uint32_t row = e / region.row_length;
            Cell_Arrange_Table[region.first_entry + e] =
                static_cast<uint16_t>(region.base + (column & ~1u) * region.rows + 2 * row + (column & 1));
        }
    }
}
