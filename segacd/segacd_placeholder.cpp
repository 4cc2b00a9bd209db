// Stands in for the Sega CD until it is built: its main-side handlers read 0 and ignore
// writes, it installs no sub bus (the sub 68000's own reads 0), and the main 68000's windows
// hold PRG RAM bank 0 and no word RAM. Nothing starts a Sega CD game yet.
#include "segacd/segacd.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"

uint8_t Sega_Cd_Read_Bios_Prg_Ram(uint32_t) { return 0; }
uint16_t Sega_Cd_Read_Bios_Prg_Ram_Word(uint32_t) { return 0; }
void Sega_Cd_Write_Bios_Prg_Ram(uint32_t, uint32_t) {}
void Sega_Cd_Write_Bios_Prg_Ram_Word(uint32_t, uint32_t) {}
uint8_t Sega_Cd_Read_Word_Ram(uint32_t) { return 0; }
uint16_t Sega_Cd_Read_Word_Ram_Word(uint32_t) { return 0; }
void Sega_Cd_Write_Word_Ram(uint32_t, uint32_t) {}
void Sega_Cd_Write_Word_Ram_Word(uint32_t, uint32_t) {}
uint8_t Sega_Cd_Read_Ram_Cart_Size(uint32_t) { return 0; }
uint16_t Sega_Cd_Read_Ram_Cart_Size_Word(uint32_t) { return 0; }
uint8_t Sega_Cd_Read_Ram_Cart_Data(uint32_t) { return 0; }
uint16_t Sega_Cd_Read_Ram_Cart_Data_Word(uint32_t) { return 0; }
void Sega_Cd_Write_Ram_Cart_Data(uint32_t, uint32_t) {}
void Sega_Cd_Write_Ram_Cart_Data_Word(uint32_t, uint32_t) {}
uint8_t Sega_Cd_Read_Ram_Cart_Control(uint32_t) { return 0; }
uint16_t Sega_Cd_Read_Ram_Cart_Control_Word(uint32_t) { return 0; }
void Sega_Cd_Write_Ram_Cart_Control(uint32_t, uint32_t) {}
void Sega_Cd_Write_Ram_Cart_Control_Word(uint32_t, uint32_t) {}
uint8_t Sega_Cd_Read_Io(uint32_t) { return 0; }
uint16_t Sega_Cd_Read_Io_Word(uint32_t) { return 0; }
void Sega_Cd_Write_Io(uint32_t, uint32_t) {}
void Sega_Cd_Write_Io_Word(uint32_t, uint32_t) {}
uint8_t Sega_Cd_Peek_Io(uint32_t) { return 0; }
uint16_t Sega_Cd_Peek_Io_Word(uint32_t) { return 0; }

// An entry whose Low is above its High holds no address.
void Update_Word_Ram_Windows() { Main68k_Fetch_Region_List[2] = {1, 0, 0}; }

void Update_Prg_Ram_Window()
{
    const uint32_t bank_offset = Prg_Ram_Bank_Offset & 0x60000;
    Main68k_Fetch_Region_List[3].Offset = reinterpret_cast<uintptr_t>(Prg_Ram + bank_offset) - 0x020000;
}

uint16_t Sub_Bus_Peek_Word(uint32_t) { return 0; }

// Without the Sega CD nothing starts; the open dialog's result says so.
int Start_Sega_Cd(const char*) { return 0; }
void Close_Cd() {}
const char* Select_Sega_Cd_Bios() { return Usa_CD_Bios_Path; }
void Reset_Sega_Cd() {}
void Toggle_SegaCD_Synchro() { Perfect_Synchro ^= 1; }
void Toggle_Cd_Tray() {}
void Apply_Sega_Cd_Region_Timing() {}
void Set_Pcm_Rate(int) {}

char Usa_CD_Bios_Path[SEGA_CD_PATH_SIZE];
char Europe_CD_Bios_Path[SEGA_CD_PATH_SIZE];
char Japan_CD_Bios_Path[SEGA_CD_PATH_SIZE];
int Perfect_Synchro = 0;
int Show_Led = 1;
int Pcm_Enabled = 1;
int Cd_Audio_Enabled = 1;

// No drive is reached yet.
void Init_Cd_Drives() {}
void End_Cd_Drives() {}
int Aspi_Drive_Count = 0;
int Cd_Drive_Index = 0;
void Inquire_Aspi_Drive(int, char* text, size_t size)
{
    if (size) text[0] = 0;
}

CdcRegs Cdc;
int32_t Cd_Lba = -150;
void Update_Cd_Drive() {}
