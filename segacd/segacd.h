// The Sega CD: its start, reset and frames, the main 68000's view of its memories and gate
// array, the sub 68000's bus, the CD drive and controller, the graphics and PCM chips.
#pragma once

#include <cstddef>
#include <cstdint>

struct Main68kHandlerSet;

// ---- Settings ----
inline constexpr size_t SEGA_CD_PATH_SIZE = 1024;
extern char Usa_CD_Bios_Path[SEGA_CD_PATH_SIZE];
extern char Europe_CD_Bios_Path[SEGA_CD_PATH_SIZE];
extern char Japan_CD_Bios_Path[SEGA_CD_PATH_SIZE];
extern int Perfect_Synchro;   // 1: the two 68000s run in alternating slices
extern int Show_Led;          // the drive's two LEDs drawn into the picture
extern int Pcm_Enabled;       // the PCM chip is mixed
extern int Cd_Audio_Enabled;  // CD audio is heard

// ---- Memories ----
extern uint8_t Prg_Ram[0x80000];         // 512 KB, host word order
extern uint32_t Prg_Ram_Bank_Offset;     // the 128 KB bank the main CPU sees, a byte offset
extern uint8_t Word_Ram[0x40000];        // 2M layout, host word order
extern uint8_t Word_Ram_1M[2][0x20000];  // 1M layout: bank 0, bank 1
// 0 2M to the main CPU, 1 2M to the sub CPU, 2 1M bank 0 to main, 3 1M bank 1 to main.
extern uint32_t Word_Ram_Mode;
// The 1M cell-image view: entry e is the word of the bank that 0x220000 + 2e reaches.
extern uint16_t Cell_Arrange_Table[0x10000];
void Build_Cell_Arrange_Table();

// ---- The connection to the console ----
// Once at application start: builds the cell-image table and installs the Sega CD's map of
// the main 68000 (Handler_Set_Sega_Cd and the PRG-RAM and word-RAM fetch windows).
void Connect_Sega_Cd();
extern const Main68kHandlerSet Handler_Set_Sega_Cd;
// What a VDP DMA from the main 68000's memory reads on the Sega CD: below the BIOS's end and
// from 0x240000 as on the Genesis, PRG RAM through the main CPU's bank below 0x40000, word RAM
// (in its mode's layout, the 1M cell image through Cell_Arrange_Table) up to 0x23FFFF.
bool Sega_Cd_Read_Dma_Source(uint32_t address, uint16_t* words, uint32_t count);

// ---- The main 68000's Sega CD handlers (slots of Handler_Set_Sega_Cd) ----
uint8_t Sega_Cd_Read_Bios_Prg_Ram(uint32_t address);  // read slot 0
uint16_t Sega_Cd_Read_Bios_Prg_Ram_Word(uint32_t address);
void Sega_Cd_Write_Bios_Prg_Ram(uint32_t address, uint32_t data);  // write slot 0
void Sega_Cd_Write_Bios_Prg_Ram_Word(uint32_t address, uint32_t data);
uint8_t Sega_Cd_Read_Word_Ram(uint32_t address);  // read slot 4
uint16_t Sega_Cd_Read_Word_Ram_Word(uint32_t address);
void Sega_Cd_Write_Word_Ram(uint32_t address, uint32_t data);  // write slot 2
void Sega_Cd_Write_Word_Ram_Word(uint32_t address, uint32_t data);
uint8_t Sega_Cd_Read_Ram_Cart_Size(uint32_t address);  // read slot 8
uint16_t Sega_Cd_Read_Ram_Cart_Size_Word(uint32_t address);
uint8_t Sega_Cd_Read_Ram_Cart_Data(uint32_t address);  // read slot 12
uint16_t Sega_Cd_Read_Ram_Cart_Data_Word(uint32_t address);
void Sega_Cd_Write_Ram_Cart_Data(uint32_t address, uint32_t data);  // write slot 6
void Sega_Cd_Write_Ram_Cart_Data_Word(uint32_t address, uint32_t data);
uint8_t Sega_Cd_Read_Ram_Cart_Control(uint32_t address);  // read slot 15
uint16_t Sega_Cd_Read_Ram_Cart_Control_Word(uint32_t address);
void Sega_Cd_Write_Ram_Cart_Control(uint32_t address, uint32_t data);  // write slot 7
void Sega_Cd_Write_Ram_Cart_Control_Word(uint32_t address, uint32_t data);
uint8_t Sega_Cd_Read_Io(uint32_t address);  // read slot 20
uint16_t Sega_Cd_Read_Io_Word(uint32_t address);
void Sega_Cd_Write_Io(uint32_t address, uint32_t data);  // write slot 10
void Sega_Cd_Write_Io_Word(uint32_t address, uint32_t data);
// What a read of the gate array would return, without its effects (the debugger).
uint8_t Sega_Cd_Peek_Io(uint32_t address);
uint16_t Sega_Cd_Peek_Io_Word(uint32_t address);

// ---- The sub 68000's bus, as the debugger reads it: no read's side effects ----
uint16_t Sub_Bus_Peek_Word(uint32_t address);

// ---- The CD controller (LC8951), field order as the chip names its registers ----
struct CdcRegs {
    uint32_t COMIN;
    uint32_t IFSTAT;
    uint32_t DBC;
    uint32_t DAC;
    uint8_t HEAD0, HEAD1, HEAD2, HEAD3;
    uint32_t PT;
    uint32_t WA;
    uint8_t STAT0, STAT1, STAT2, STAT3;
    uint32_t SBOUT;
    uint32_t IFCTRL;
    uint8_t CTRL0;
    uint8_t CTRL1;
    uint8_t Register_14;
};
extern CdcRegs Cdc;

// ---- The CD drive ----
extern int32_t Cd_Lba;  // current position, never below -150
// One 75 Hz tick of the drive.
void Update_Cd_Drive();

// ---- The main 68000's fetch windows (entries 2 and 3 of Main68k_Fetch_Region_List) ----
void Update_Word_Ram_Windows();
void Update_Prg_Ram_Window();

// ---- Start and disc ----
// Starts the Sega CD with the disc image at the path (null: a real drive); 1 started, 0 not.
int Start_Sega_Cd(const char* image_path);
// Stops the CD drive and closes the disc.
void Close_Cd();
// The BIOS path the disc header's region byte asks for (the region flags set by it).
const char* Select_Sega_Cd_Bios();
void Reset_Sega_Cd();
// Flips Perfect_Synchro; a running Sega CD game's next frame uses the other schedule.
void Toggle_SegaCD_Synchro();
// Opens or closes the drive's tray.
void Toggle_Cd_Tray();
// The gate array's stopwatch step and drive tick for Region_Pal (the country command).
void Apply_Sega_Cd_Region_Timing();
void Set_Pcm_Rate(int rate);

// ---- Drives ----
// At application start and end: the real drives and the image driver.
void Init_Cd_Drives();
void End_Cd_Drives();
inline constexpr int CD_DRIVE_LIMIT = 8;
extern int Aspi_Drive_Count;  // real drives found, at most CD_DRIVE_LIMIT
extern int Cd_Drive_Index;    // the drive a disc boots from
// The drive's vendor, product and revision text; empty for no such drive.
void Inquire_Aspi_Drive(int index, char* text, size_t size);
