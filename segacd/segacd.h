// The Sega CD: its start, reset and frames, the main 68000's view of its memories and gate
// array, the sub 68000's bus, the CD drive and controller, the disc images, the graphics and
// PCM chips.
//
// Driven from above in this order:
// - once at application start: Connect_Sega_Cd (the cell-image table, the main 68000's map,
//   the sub 68000's context and bus, the image driver); media installs Sega_Cd_Hooks (the BIOS
//   loads, the backup-RAM file, the disc's name) with Install_Media_Hooks, the front end its
//   disc dialog;
// - a disc: media calls Start_Sega_Cd with the image path, which opens the disc, loads the BIOS
//   of the region, resets every chip and installs one pair of the frames below;
// - each frame: the pacing calls Frame_Fn_Render or Frame_Fn_Skip (the normal or the perfect-
//   synchro schedule, Toggle_SegaCD_Synchro swapping them between frames); per line the frames
//   step the CD controller's transfer and the gate array's counters, and 75 times a second the
//   drive (Update_Cd_Drive), which reads the next sector into the controller;
// - between frames the front end may call Reset_Sega_Cd and Toggle_Cd_Tray; media's close
//   calls Close_Cd.
// What it calls back: the files and the dialog through Sega_Cd_Hooks, the messages, menus and
// pacing through Console_Hooks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct Main68kHandlerSet;
struct M68kFetchRegion;
struct M68kDataRegion;
struct RomHeader;

// ---- Settings the CD add-on reads ----
inline constexpr size_t SEGA_CD_PATH_SIZE = 1024;
extern char Usa_CD_Bios_Path[SEGA_CD_PATH_SIZE];
extern char Europe_CD_Bios_Path[SEGA_CD_PATH_SIZE];
extern char Japan_CD_Bios_Path[SEGA_CD_PATH_SIZE];
extern int Perfect_Synchro;   // 1: the two 68000s run in alternating slices
extern int Show_Led;          // the drive's two LEDs drawn into the picture
extern int Pcm_Enabled;       // the PCM chip is mixed
extern int Cd_Audio_Enabled;  // CD audio is heard
// -1 no RAM cartridge, 0..3 for 8 KB << code; other values are clamped to that range.
extern int Ram_Cart_Size;

// ---- Calls into the layers above ----
// Installed by media (and the disc dialog by the front end); until then a start finds no BIOS,
// no backup-RAM file is read or written and the dialog is always cancelled.
struct SegaCdHooks {
    // Loads the BIOS image at the path into Rom_Buffer as the loaded game (Current_Rom);
    // null, with the reason shown, when it cannot.
    RomHeader* (*Load_Bios)(const char* path);
    // A reset's reload of the BIOS: 1 when it replaced the image and Current_Rom, 0 when the
    // file cannot be loaded (the running image and record stay as they are).
    int (*Reload_Bios)(const char* path);
    int (*Read_Bram_File)();
    int (*Write_Bram_File)();
    // Rom_Name from the disc header's 48-character name.
    void (*Set_Rom_Name_From_Header)(const uint8_t* header_48_bytes);
    // The open-file dialog of a disc image, starting in the folder of the last image, with its
    // title and its filter (pairs of a name and its patterns, each followed by a '|'): 1 with
    // the chosen path (at most path_size - 1 characters), 0 when it is cancelled.
    int (*Choose_Disc_Image)(const char* title, const char* filter, char* path, size_t path_size);
};
extern SegaCdHooks Sega_Cd_Hooks;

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
// One byte per 68000 word, in plain byte order: the internal backup RAM (its last 64 bytes
// the format block) and the RAM cartridge.
extern uint8_t Backup_Ram[0x2000];
extern uint8_t Ram_Cart[0x10000];
// A word access of one of them at a cell: that cell's byte is the low half, the next cell's the
// high. The last cell has no neighbour: its word reads 0 in the high half, whose write is lost.
template <size_t N> uint16_t Read_Cell_Word(const uint8_t (&cells)[N], uint32_t cell)
{
    const uint32_t high = cell + 1 < N ? cells[cell + 1] : 0;
    return static_cast<uint16_t>(high << 8 | cells[cell]);
}
template <size_t N> void Write_Cell_Word(uint8_t (&cells)[N], uint32_t cell, uint32_t data)
{
    cells[cell] = static_cast<uint8_t>(data);
    if (cell + 1 < N) cells[cell + 1] = static_cast<uint8_t>(data >> 8);
}
// Bits 0-7 the cartridge's control register as last written (bit 0 write enable), bit 8 the
// cartridge is plugged in.
extern uint32_t Ram_Cart_Control;
inline constexpr uint32_t RAM_CART_PRESENT = 0x100;

// ---- The gate array ----
struct SegaCdRegs {
    uint8_t Comm_Flag_Sub;
    uint8_t Comm_Flag_Main;
    uint16_t Comm_Command[8];  // main to sub
    uint16_t Comm_Status[8];   // sub to main
    uint16_t Cdd_Fader;
    uint32_t Cdd_Control;  // bit 2 HOCK, bit 8 the drive is on a data track
    uint8_t Cdd_Status[10];
    uint8_t Cdd_Command[10];
    uint32_t Cdd_Response[5];
    uint32_t Cdc_Mode;  // bits 0-3 register index, 8-10 destination, 14 DSR, 15 EDT
    uint32_t Cdc_Dma_Address;
    uint32_t Stopwatch;  // 16.16, 28 bits
};
extern SegaCdRegs Sega_Cd_Regs;
// Byte `offset` (0-15) of the eight communication words as either CPU reads or writes it: the
// word's high byte at an even offset, its low byte at an odd one.
inline uint8_t Comm_Word_Byte(const uint16_t (&words)[8], uint32_t offset)
{
    const uint16_t word = words[(offset >> 1) & 7];
    return static_cast<uint8_t>(offset & 1 ? word : word >> 8);
}
inline void Set_Comm_Word_Byte(uint16_t (&words)[8], uint32_t offset, uint32_t value)
{
    uint16_t& word = words[(offset >> 1) & 7];
    word =
        offset & 1 ? static_cast<uint16_t>((word & 0xFF00) | value) : static_cast<uint16_t>((word & 0xFF) | value << 8);
}
// The byte offset in the BIOS of its level-4 vector's low word, which the H-interrupt vector
// register replaces.
inline constexpr uint32_t H_INTERRUPT_VECTOR_OFFSET = 0x72;
inline constexpr uint32_t CDD_CONTROL_HOCK = 0x4;
inline constexpr uint32_t CDD_CONTROL_DATA_TRACK = 0x100;
inline constexpr uint32_t CDC_MODE_DSR = 0x4000;
inline constexpr uint32_t CDC_MODE_EDT = 0x8000;

struct GateArray {
    uint32_t Reset_Led;      // bit 0 red, bit 1 green
    uint32_t Write_Protect;  // the sub CPU's PRG-RAM writes below this x 256 are dropped
    uint32_t Priority_Mode;  // 0 off, 8 underwrite, 0x10 (and 0x18) overwrite
    uint32_t Timer_Reload;   // 16.16
    uint32_t Timer;          // 16.16, 24 bits
    uint32_t Step_Per_Line;  // stopwatch and timer units per scan line, 16.16
    uint32_t Int_Mask;       // bit n: the sub CPU takes level n
    uint8_t Font_Colors[4];  // [0] background, [2] foreground
    uint32_t Font_Bits;
    uint32_t Cd_Tick_Interval;  // tenths of a scan line between drive ticks
};
extern GateArray Gate_Array;
// What the memory-mode register reads for each Word_Ram_Mode: RET (bit 0), DMNA (bit 1),
// MODE (bit 2). The hand-shake writes move bits 0-1; every scan line restores entries 0 and 1.
extern uint8_t Gate_Array_Mode_Bits[4];
// The last value written to 0xA12001: bit 0 SRES (the sub CPU runs), bit 1 SBRQ (its bus is
// requested). The sub CPU runs only while it is exactly 1; the main CPU reaches PRG RAM only
// while it is not.
extern uint8_t Sub68k_Run_Control;

// ---- The connection to the console ----
// Once at application start: builds the cell-image table, installs the Sega CD's map of the
// main 68000 (Handler_Set_Sega_Cd and the PRG-RAM and word-RAM fetch windows), sets up the
// sub 68000 with its bus (Init_Sub68k) and starts the image driver.
void Connect_Sega_Cd();
// Its parts: the main 68000's map alone (its handler set, fetch windows, DMA source and the
// debugger's peek form), and the sub 68000's context, region lists, bus and jump table.
void Connect_Sega_Cd_Map();
int Init_Sub68k();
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
// 0xA00000-0xAFFFFF: the Genesis I/O area (0xA11100 shows a request for 32 cycles, port 3's
// data reads 0, no SRAM or bank registers) and the gate array at 0xA12000-0xA1202F.
uint8_t Sega_Cd_Read_Io(uint32_t address);  // read slot 20
uint16_t Sega_Cd_Read_Io_Word(uint32_t address);
void Sega_Cd_Write_Io(uint32_t address, uint32_t data);  // write slot 10
void Sega_Cd_Write_Io_Word(uint32_t address, uint32_t data);
// What a read of the I/O area would return, without its effects (the debugger).
uint8_t Sega_Cd_Peek_Io(uint32_t address);
uint16_t Sega_Cd_Peek_Io_Word(uint32_t address);

// ---- The main 68000's fetch windows (entries 2 and 3 of Main68k_Fetch_Region_List) ----
// Word RAM by mode, for both CPUs (the sub CPU's entry 1 of Sub68k_Fetch_Region_List).
void Update_Word_Ram_Windows();
// PRG RAM through Prg_Ram_Bank_Offset. Fetches are not held off by Sub68k_Run_Control.
void Update_Prg_Ram_Window();

// ---- The sub 68000 ----
// Its bus: every data access of the sub CPU, with the 24-bit address.
uint8_t Sub_Bus_Read_Byte(uint32_t address);
uint16_t Sub_Bus_Read_Word(uint32_t address);
void Sub_Bus_Write_Byte(uint32_t address, uint32_t data);
void Sub_Bus_Write_Word(uint32_t address, uint32_t data);
// As the debugger reads it: no read's side effects.
uint16_t Sub_Bus_Peek_Word(uint32_t address);
// PRG RAM, the word-RAM window, the end marker.
extern M68kFetchRegion Sub68k_Fetch_Region_List[3];
extern M68kDataRegion Sub68k_Read_Byte_Region_List[2];
extern M68kDataRegion Sub68k_Read_Word_Region_List[2];
extern M68kDataRegion Sub68k_Write_Byte_Region_List[2];
extern M68kDataRegion Sub68k_Write_Word_Region_List[2];

// ---- Word RAM ----
void Split_Word_Ram();  // the 2M layout into the two banks
void Join_Word_Ram();   // the banks into the 2M layout
// The memory-mode registers: the main CPU's 0xA12003 (bank, DMNA) and the sub CPU's
// 0xFF8003 (RET, MODE, priority mode).
void Write_Main_Memory_Mode(uint32_t value);
void Write_Sub_Memory_Mode(uint32_t value);
// The 1M views: the sub CPU's dot image of its bank at 0x080000-0x0BFFFF (p = address -
// 0x80000, one 4-bit dot each) and the main CPU's cell image at 0x220000-0x23FFFF.
uint8_t Read_Dot_Image_Byte(uint32_t dot);
uint16_t Read_Dot_Image_Word(uint32_t dot);
void Write_Dot_Image_Byte(uint32_t dot, uint32_t value);
void Write_Dot_Image_Word(uint32_t dot, uint32_t value);
// The bank the sub CPU holds in 1M (bank 1 in mode 2, bank 0 in mode 3) and the main CPU's.
uint8_t* Sub_Word_Ram_Bank();
uint8_t* Main_Word_Ram_Bank();

// ---- The CD controller (LC8951), field order as the chip names its registers ----
struct CdcRegs {
    uint32_t COMIN;
    uint32_t IFSTAT;  // active low: bit 3 DTBSY, bit 5 DECI, bit 6 DTEI
    uint32_t DBC;
    uint32_t DAC;
    uint8_t HEAD0, HEAD1, HEAD2, HEAD3;
    uint32_t PT;
    uint32_t WA;
    uint8_t STAT0, STAT1, STAT2, STAT3;
    uint32_t SBOUT;
    uint32_t IFCTRL;  // bit 1 DOUTEN, bit 5 DECIEN, bit 6 DTEIEN
    uint8_t CTRL0;    // bit 1 to STAT3, bit 2 WRRQ, bit 4 STAT2 mask, bit 7 DECEN
    uint8_t CTRL1;    // bit 0 the header reads as zero
    uint8_t Register_14;
};
extern CdcRegs Cdc;
// A 32 KB ring of 15-bit addresses and room for a sector that starts near its end.
inline constexpr uint32_t CDC_RING_SIZE = 0x8000;
inline constexpr uint32_t CD_RAW_SECTOR_SIZE = 2352;
inline constexpr uint32_t CDC_BUFFER_SIZE = CDC_RING_SIZE + CD_RAW_SECTOR_SIZE;
extern uint8_t Cdc_Buffer[CDC_BUFFER_SIZE];
// The status registers the sub CPU read since the last decoded sector; all ten: 0x73F2.
extern uint32_t Cdc_Read_Mask;
// Bit 0 the drive reads or plays, bit 3 a controller transfer runs.
extern uint32_t Cd_Flags;
inline constexpr uint32_t CD_FLAG_READING = 0x1;
inline constexpr uint32_t CD_FLAG_TRANSFER = 0x8;
void Reset_Cdc();
// The drive, the controller, the transfer registers and the stopwatch (start and reset).
void Reset_Cd_Controller();
uint8_t Read_Cdc_Register();
// The register Read_Cdc_Register would return, without its effects (the debugger).
uint8_t Peek_Cdc_Register();
void Write_Cdc_Register(uint32_t value);
void Update_Cdc_Header();
// The per-line transfer step.
void Run_Cdc_Dma();
uint16_t Read_Cdc_Host_Data_Main();
uint16_t Read_Cdc_Host_Data_Sub();
// What a sector source does with a sector: with the decoder on (DECEN) and sectors written
// (WRRQ), a data sector goes to the next block as the header and its 2048 bytes; an audio
// sector moves the block on whatever the settings and is copied in only with both; then the
// decode report, which does nothing with the decoder off.
bool Cdc_Decoder_On();
bool Cdc_Writes_Sectors();
void Advance_Cdc_Block();
void Place_Cdc_Data_Sector(const uint8_t* data_2048_bytes);
void Copy_Cdc_Audio_Sector(const uint8_t* raw_2352_bytes);
void Report_Cdc_Decode();

// ---- The CD drive ----
extern int Cdd_Response_Ready;
// Bits 8-15 the drive's status code: 0 stopped or no disc, 0x100 playing or reading, 0x300
// fast forward, 0x10300 rewind, 0x400 paused or ready, 0x500 tray open, 0x900 stopped with a disc.
extern uint32_t Cd_Drive_Status;
// Those codes, and two that only an answer's R0 carries: a seek's and a tray's opening.
enum : uint32_t {
    CDD_STATUS_STOPPED = 0,
    CDD_STATUS_PLAYING = 0x100,
    CDD_STATUS_SEEKING = 0x200,
    CDD_STATUS_FAST_FORWARD = 0x300,
    CDD_STATUS_PAUSED = 0x400,
    CDD_STATUS_TRAY_OPEN = 0x500,
    CDD_STATUS_STOPPED_WITH_DISC = 0x900,
    CDD_STATUS_TRAY_OPENING = 0xE00,
    CDD_STATUS_REWIND = 0x10300,
};
extern int32_t Cd_Lba;  // current position, never below -150
extern int Cd_Track;    // 100 past the last track
extern uint32_t Cd_Seek_Countdown;
void Reset_Cdd();
void Dispatch_Cdd_Command();
// The answer R0-R4, ready for the next drive tick.
void Set_Cdd_Response(uint32_t r0, uint32_t r1 = 0, uint32_t r2 = 0, uint32_t r3 = 0, uint32_t r4 = 0);
// The ends of a stop and of a seek: at once from an image, when its answer comes from a real
// drive.
void Finish_Cdd_Stop();
void Finish_Cdd_Seek();
void Update_Cdd_Status();
void Report_Cdd_Status();
// One 75 Hz tick of the drive.
void Update_Cd_Drive();
void Toggle_Cd_Tray();

// ---- Disc images, tracks and the table of contents ----
struct CdTocEntry {
    uint8_t Data;  // 1 data track, 0 audio
    uint8_t Track;
    uint8_t Minute, Second, Frame;  // plain numbers, the 150-frame lead-in included
};
struct CdToc {
    uint8_t First_Track;
    uint8_t Last_Track;
    CdTocEntry Entries[100];  // entry k: track First_Track + k; after the last, the lead-out
};
extern CdToc Cd_Toc;
enum : int { CD_TRACK_NONE = 0, CD_TRACK_ISO = 1, CD_TRACK_BIN = 2, CD_TRACK_MP3 = 3, CD_TRACK_WAV = 4 };
struct CdTrackFile {
    std::FILE* File;  // null when none
    int32_t Length;   // sectors
    int Type;
};
inline constexpr int CD_MAX_TRACK = 99;
extern CdTrackFile Cd_Track_Files[100];  // by track - first track
extern uint8_t Cd_Disc_Header[512];
extern uint8_t Cd_Sector_Buffer[2560];
enum : int { CD_SOURCE_DRIVE = 0, CD_SOURCE_IMAGE = 2 };
extern int Cd_Source_Mode;
extern int Cd_Disc_Present;
// Bytes per sector of an image whose first bytes these are (at least 30): 2048 with the disc
// header's "SEGADISCSYSTEM" at 0, 2352 with it at 16, else 0.
uint32_t Cd_Image_Sector_Size(const uint8_t* first_bytes, size_t size);
// The file can be read and holds a disc image (an archive does not), or is a cue sheet whose
// data track's file does.
bool Cd_Image_Path_Usable(const char* path);
void Init_Cd_Drives();
void End_Cd_Drives();
int Open_Cd(uint8_t* header, const char* image_path);
void Close_Cd();
enum : int { CD_IMAGE_LOADED = 0, CD_IMAGE_CANNOT_OPEN = -1, CD_IMAGE_NOT_A_DISC = -2 };
int Load_Cd_Image(uint8_t* header, const char* path);
void Close_Cd_Image_Tracks();
int Read_Cd_Image_Sector();
// The name of the folder's file ("" the current folder) that is the wanted one, or equal to it
// but for case when none is exactly; empty when none.
std::string Find_File_Name_Ignoring_Case(const std::string& folder, const std::string& wanted);

// ---- Cue sheets ----
// What a sheet gives of its disc: its first data track's file and how it is read.
struct CueSheet {
    std::string Data_File;        // as the sheet names it
    std::string Data_Path;        // where it was found (Read_Cue_Sheet)
    uint32_t Sector_Size = 0;     // 2048 (MODE1/2048, an ISO) or 2352 (MODE1/2352, a BIN)
    int64_t Data_Sectors = -1;    // the next track's start in the same file, -1: the file's end
    bool Unplayed_Audio = false;  // audio tracks in BIN or WAV files, which are not played
};
inline constexpr const char* CUE_AUDIO_NOT_PLAYED_TEXT = "audio tracks of this cue sheet are not played";
// The path ends in ".cue", in any case.
bool Is_Cue_Sheet_Path(const char* path);
// The sheet's text; false with the reason when it names no data track that can be played.
bool Parse_Cue_Sheet(const std::string& text, CueSheet& sheet, std::string& reason);
// The sheet at the path with its data track's file found beside it and holding a disc image of
// the sheet's sectors; false with the reason otherwise.
bool Read_Cue_Sheet(const char* path, CueSheet& sheet, std::string& reason);
// The lead-in's first block, and the last block whose time still fits the table's minute byte.
inline constexpr int32_t CD_LEAD_IN_LBA = -150;
inline constexpr int32_t CD_LAST_LBA = 256 * 4500 - 1 - 150;
int32_t Convert_Msf_To_Lba(int minute, int second, int frame);
void Convert_Lba_To_Msf(int32_t lba, int& minute, int& second, int& frame);
int Find_Track_By_Msf(int minute, int second, int frame);
int Find_Track_By_Lba(int32_t lba);
void Get_Track_Start_Msf(int track, int& minute, int& second, int& frame);
int32_t Get_Track_Start_Lba(int track);

// ---- Real CD drives ----
// The machine's CD-ROM drives (at most 8, found by INQUIRY at start), driven by SCSI MMC
// commands. The requests run on a worker thread; their answers wait in a queue until the
// emulation's thread applies them: at every drive tick and inside every wait below, so no
// emulation state is written by another thread.
inline constexpr int ASPI_MAX_DRIVES = 8;
struct AspiDrive {
    int Unit;    // /dev/sr<Unit>
    int Handle;  // the platform's handle of it
};
extern AspiDrive Aspi_Drives[ASPI_MAX_DRIVES];
extern int Aspi_Drive_Count;
extern int Cd_Drive_Index;  // the drive in use (settings "CD Drive")
extern int Aspi_Busy;       // an answered request other than the read-ahead is in flight
extern int Aspi_Read_Idle;  // no read-ahead in flight
extern int Aspi_Buffered_Sectors;
inline constexpr uint32_t ASPI_READ_SECTORS_MAX = 64;
inline constexpr uint32_t ASPI_READ_SECTOR_BYTES = 2366;
extern uint8_t Aspi_Read_Buffer[ASPI_READ_SECTORS_MAX * ASPI_READ_SECTOR_BYTES];
inline constexpr uint32_t ASPI_TOC_BYTES = 804;
extern uint8_t Aspi_Toc_Buffer[ASPI_TOC_BYTES];
enum : int { ASPI_NO_DRIVE = 5, ASPI_BUSY = 1 };
// A request and, once applied, its answer: done (1) or failed, and the drive's status byte.
struct AspiRequest;
using AspiPost = int (*)(const AspiRequest& request);
struct AspiRequest {
    uint8_t Cdb[12];
    uint8_t Cdb_Length;
    uint8_t* Data;
    uint32_t Data_Length;
    uint32_t Timeout_Ms;
    AspiPost Post;
    int32_t Lba;  // a READ CD's first sector and count
    uint32_t Count;
    uint32_t Generation;  // the read-ahead's position it was asked for
    int Handle;
    uint64_t Id;
    bool Sync;  // a synchronous request: its caller waits for the post routine's result
    int Done;   // 1 completed
    uint8_t Target_Status;
};
// Finds the drives (0 without any, or without permission to open them) and starts the worker
// when there are some. End_Aspi waits at most 3 s for an answer still due, stops the drive,
// unlocks its tray and ends the worker.
int Init_Aspi();
int End_Aspi();
// The drive's name (vendor, product, revision) for the menus, at most 36 printable characters:
// 0, ASPI_NO_DRIVE, or -1 when the drive did not answer.
int Inquire_Aspi_Drive(int drive_index, char (&text)[100]);
// The requests on the drive in use. An asynchronous one answers ASPI_BUSY without sending while
// another is in flight, else 0; its post routine runs when its answer is applied. A synchronous
// one waits for its answer and returns its post routine's result. ASPI_NO_DRIVE sends nothing.
int Aspi_Test_Unit_Ready(uint32_t timeout_ms);
int Aspi_Prevent_Removal(int flag);
int Aspi_Start_Stop_Unit(int operation, int immediate, bool async, AspiPost post);
int Aspi_Read_Toc(int msf, int track, bool async, AspiPost post);
int Aspi_Stop_Play_Scan(bool async, AspiPost post);
int Aspi_Seek(int32_t lba, bool async, AspiPost post);
int Aspi_Read_Cd(int32_t lba, int count, int sector_type, int sub_channel, bool async, AspiPost post);
enum : int { ASPI_STOP = 0, ASPI_START = 1, ASPI_EJECT = 2, ASPI_LOAD = 3 };
// The post routines.
int On_Aspi_Request_Done(const AspiRequest& request);
int On_Aspi_Done(const AspiRequest& request);
int On_Aspi_Toc_Read(const AspiRequest& request);
int On_Aspi_Stopped(const AspiRequest& request);
int On_Aspi_Play_Started(const AspiRequest& request);
int On_Aspi_Seek_Done(const AspiRequest& request);
int On_Aspi_Tray_Closed(const AspiRequest& request);
int On_Aspi_Tray_Opened(const AspiRequest& request);
int On_Aspi_Sectors_Read(const AspiRequest& request);
// The answers that came back since the last call, applied now (the emulation's thread).
void Apply_Aspi_Completions();
// Opens the disc in the drive: stop, load, wait until ready, start, the TOC, the first sector's
// disc header.
void Open_Aspi_Drive(uint8_t* header);
// One drive tick while reading: the next read-ahead, then one buffered sector into the
// controller.
void Read_Ahead_Aspi();
int Step_Aspi_Cdc();
// The ring slot (offset in Cdc_Buffer) the next sector read ahead goes to.
uint32_t Aspi_Read_Ahead_Slot();
// Forgets what was read ahead: a late answer for the old position is dropped.
void Clear_Aspi_Read_Ahead();
// Waits (at most 1 s) until no read-ahead is in flight.
void Wait_Aspi_Idle();
// The READ TOC answer (MSF form) into Cd_Toc, when it holds 1 <= first <= last <= 99 and its
// length covers its descriptors; otherwise the TOC is cleared. 1 converted, 0 cleared.
int Convert_Aspi_Toc();
void Clear_Toc();

// ---- CD audio ----
// The rings of resampled samples at the output rate, shared read and write positions.
inline constexpr int CDDA_RING_SIZE = 4096;
inline constexpr int CDDA_WRITE_AHEAD = 2000;
extern int32_t Cdda_Ring_Left[CDDA_RING_SIZE];
extern int32_t Cdda_Ring_Right[CDDA_RING_SIZE];
extern int Cdda_Write_Index;
extern int Cdda_Read_Index;
// Set when an audio track starts: the next sector clears the rings first.
extern int Cdda_Restart;
// One sector of 16-bit samples at the source rate (rate / 75 per channel, interleaved when
// stereo) into the rings at the output rate; the last argument is not used.
void Write_Cdda_Sector(const int16_t* samples, int rate, int channels, int samples_at_44100);
// A sector without audio (past the last track, a track that cannot be decoded or is not an
// MP3): a sector's silence, so that the rings drain and nothing old is played again.
void Write_Cdda_Silence();
// A frame's samples of the rings added to the mix buffers {left, right}.
void Mix_Cdda(int32_t** buffers, int samples);
// Mix_Cdda's read position moved on alike, for a frame whose sound nothing consumes.
void Pass_Cdda(int samples);
void Clear_Cdda_Rings();

// ---- MP3 tracks ----
// The index in Cd_Track_Files of the MP3 track that plays, 99 when none.
extern uint8_t Mp3_Track_Index;
// The decoded samples not yet fetched and where the next input comes from.
inline constexpr size_t MP3_PCM_BUFFER_SIZE = 8192;
extern uint8_t Mp3_Pcm_Buffer[MP3_PCM_BUFFER_SIZE];
extern size_t Mp3_Pcm_Count;
extern size_t Mp3_Pcm_Read;
extern int64_t Mp3_File_Pos;
// A frame header, the four file bytes as a little-endian word. It counts only with a
// bitrate index of 1-14 and a sampling-rate index of 0-2; any other word is no header.
struct Mp3FrameHeader {
    bool Valid;
    int Bitrate;      // kbit/s
    int Sample_Rate;  // Hz
    int Frame_Bytes;  // from this header to the next
    double Duration_Ms;
    int Frame_Samples;    // per channel: 1152 for MPEG-1, 576 for MPEG-2 and 2.5
    int Side_Info_Bytes;  // after the header and its CRC, when it has one
    bool Crc;
};
Mp3FrameHeader Parse_Mp3_Header(uint32_t header);
int Get_Mp3_Bitrate(uint32_t header);                              // kbit/s, 0 for no header
double Get_Mp3_Frame_Duration(uint32_t header, int* frame_bytes);  // ms, 0 for no header
// Bit/s of the first frame header in the file (past its ID3v2 tags), -1 without one.
int32_t Probe_Mp3_Bitrate(std::FILE* file);
// A track's length in sectors: when every frame has the first one's bitrate, its bytes past the
// ID3v2 tags at that rate; else its frames, as its Xing or VBRI header counts them or as found;
// 0 without a frame header.
int64_t Mp3_Track_Sectors(std::FILE* file);
// The position of the frame that holds the sector at the offset from the file's start (the
// last frame at the end of the file), 0 without a frame header.
int64_t Find_Mp3_Frame(std::FILE* file, int32_t sector_offset);
int Init_Mp3_Player();
void End_Mp3_Player();
// Starts the MP3 of Cd_Track at Cd_Lba: 0 playing, 1 no file, 2 a WAV track, 3 another kind.
int Play_Cd_Image_Audio();
int Start_Mp3_Track(int track_index, int32_t sector_offset);
// One sector's decoded samples (the stream's rate / 75 per channel) into out, at most
// capacity bytes; -1 when nothing could be decoded or it would not fit, and then nothing is
// to be played.
int Fetch_Mp3_Sector(uint8_t* out, size_t capacity, int& rate, int& channels);
int Feed_Mp3_Decoder();
int Decode_Mp3_More();
// A new stream on the same decoder.
void Reset_Mp3_Decoder();

// ---- The graphics chip (stamp rotation and scaling into word RAM) ----
struct CdGfxState {
    // The registers.
    uint32_t Stamp_Size;  // bit 0 RPT, bit 1 STS (32x32 stamps), bit 2 SMS (4096-dot map), bit 15 busy
    uint32_t Stamp_Map_Base;
    uint32_t Image_V_Cells;
    uint32_t Image_Start;
    uint32_t Image_Offset;
    uint32_t Image_H_Dots;
    uint32_t Image_V_Dots;
    uint32_t Trace_Base;
    // The operation's work fields; the routine is kept as its index.
    uint32_t Map_Ptr;
    uint32_t Image_Ptr;
    uint32_t Trace_Ptr;
    uint32_t Render_Routine;
    uint32_t Line_Budget;  // 16.16 image lines owed
    uint32_t Line_Step;    // 16.16 image lines per scan line
    int32_t Delta_X, Delta_Y;
    uint32_t Dot_In_Column;
    uint32_t Image_Line;
    uint32_t Dots_Left;
};
extern CdGfxState Cd_Gfx;
inline constexpr uint32_t CD_GFX_BUSY = 0x8000;
// Image lines per scan line, 16.16, by Image_H_Dots >> 3.
extern const std::array<uint32_t, 64> Cd_Gfx_Speed_Table;
void Reset_Cd_Gfx();
void Start_Cd_Gfx();
void Step_Cd_Gfx();

// ---- The PCM chip ----
struct PcmChannel {
    uint32_t Env, Pan, Mul_L, Mul_R, St_Addr, Loop_Addr, Addr, Step, Step_B, Enable, Data;
};
struct PcmState {
    float Rate;  // 32563.2 / the output rate
    int Enable;  // 0 or 0xFF
    int Cur_Chan;
    int Bank;  // bank x 0x1000: the 4 KB of wave RAM the sub CPU's window shows
    PcmChannel Channel[8];
};
extern PcmState Pcm;
extern uint8_t Pcm_Wave_Ram[0x10000];
int Init_Pcm(int rate);
void Reset_Pcm();
// The channels' steps for the output rate; the mix follows a change of Sound_Rate by itself.
void Set_Pcm_Rate(int rate);
void Write_Pcm_Register(uint32_t reg, uint32_t value);
// A line's samples of every playing channel added to the mix buffers {left, right}; 1 when
// the chip is off and nothing was mixed.
int Mix_Pcm(int32_t** buffers, int samples);
// Mix_Pcm's play addresses moved on alike, for a line whose sound nothing consumes.
int Pass_Pcm(int samples);

// ---- Start, reset and disc change ----
// Starts the Sega CD with the disc image at the path (null: a real drive); 1 started, 0 not.
int Start_Sega_Cd(const char* image_path);
// The BIOS path and region the disc header's region byte asks for.
const char* Select_Sega_Cd_Bios();
void Reset_Sega_Cd();
int Reload_Sega_Cd(const char* image_path);
void Reset_Sega_Cd_Memory();
// Flips Perfect_Synchro; a running Sega CD game's next frame uses the other schedule. The
// command's message and menus are the front end's.
void Toggle_SegaCD_Synchro();
// The gate array's stopwatch step and drive tick for Region_Pal (the country command).
void Apply_Sega_Cd_Region_Timing();

// ---- Frames ----
extern uint32_t Sub68k_Cycles_Per_Line;  // 795, set at every frame start
extern uint32_t Sub68k_Line_Target;
extern uint32_t Cd_Tick_Clock;  // tenths of a scan line since the drive's last tick
int Run_Sega_Cd_Frame();
int Run_Sega_Cd_Frame_No_Render();
int Run_Sega_Cd_Synchro_Frame();
int Run_Sega_Cd_Synchro_Frame_No_Render();
// The end of every scan line: stopwatch, timer, drive clock, graphics chip, mode bits.
void Update_Sega_Cd_Line();
