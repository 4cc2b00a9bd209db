// Cartridge images and everything kept per game: loading and type detection, filling the
// header record, the CRC, the game's name and the recent list, IPS patches, patch codes, GST
// save states, cartridge SRAM and Sega CD backup RAM files. The image, its header record and
// the SRAM themselves are the console's (core/cartridge.h); media fills them.
#pragma once

#include "core/cartridge.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Detection and loading ----
enum : int {
    ROM_TYPE_CANNOT_OPEN = -1,
    ROM_TYPE_NO_USABLE_MEMBER = 0,
    ROM_TYPE_GENESIS = 2,
    ROM_TYPE_GENESIS_INTERLEAVED = 3,
    ROM_TYPE_32X = 4,
    ROM_TYPE_32X_INTERLEAVED = 5,
    ROM_TYPE_SEGA_CD_2048 = 6,
    ROM_TYPE_SEGA_CD_2352 = 7,
};
int Detect_Rom_Type(const char* path);
// The started console's running flag (1 started, 0 not), 0 when the file cannot be opened,
// -1 when its type cannot be used. The one entry point for every image kind (plain,
// interleaved, zip, Sega CD), used by the front end and the headless tool alike.
int Open_Game_File(const char* path);
// As Open_Game_File, with the console forced by the open dialog's filter index (2 Genesis,
// 3 32X, 4 Sega CD; others keep the detected console).
int Open_Game_File_With_Filter(const char* path, int filter_index);
// The open dialog of the "open ROM" command, in the ROM directory with the filter last chosen:
// 0 when it is cancelled, else as Open_Game_File_With_Filter with the filter chosen.
int Open_Rom_Dialog();
RomHeader* Load_Plain_Rom(const char* path, int interleaved);
RomHeader* Load_Zipped_Rom(const char* path, int interleaved);
RomHeader* Load_Rom_File(const char* path);
void Start_Downloaded_Rom(const char* name, uint32_t size);
void Deinterleave_Smd();
void Unload_Rom(RomHeader* header);
// Games closed since start. A caller that noted the count right after a game started knows
// that game is still the loaded one while Current_Rom is set and the count has not moved (a
// new record may well reuse the old one's address).
extern uint32_t Games_Closed;
extern int Open_Rom_Filter_Index;

// ---- Header, CRC ----
void Fill_Rom_Header(RomHeader* header);
uint32_t Calc_Rom_Crc32();

// ---- Names, directories and the recent list ----
constexpr size_t MEDIA_PATH_SIZE = 1024;
constexpr int RECENT_ROM_COUNT = 9;
extern char Rom_Path[MEDIA_PATH_SIZE];
extern char Recent_Roms[RECENT_ROM_COUNT][MEDIA_PATH_SIZE];
// Directory settings of the per-game files; each ends with a separator or is empty.
extern char State_Path[MEDIA_PATH_SIZE];
extern char Sram_Path[MEDIA_PATH_SIZE];
extern char Bram_Path[MEDIA_PATH_SIZE];
extern char Patch_Path[MEDIA_PATH_SIZE];
extern char Ips_Path[MEDIA_PATH_SIZE];
// '/' and '\\' both separate: paths and names come from Windows-era settings and archives.
void Get_File_Name(const char* path, char (&out)[MEDIA_PATH_SIZE]);
void Get_Directory(const char* path, char (&out)[MEDIA_PATH_SIZE]);
void Set_Rom_Directory(const char* path);
void Set_Rom_Name(const char* path);
void Set_Rom_Name_From_Header(const uint8_t* header_48_bytes);
void Add_Recent_Rom(const char* path);
// The one builder of per-game paths: directory + Rom_Name + extension. Empty ("no file")
// when the result would not fit in MEDIA_PATH_SIZE - 1 characters.
std::string Game_File_Path(const char* directory, std::string_view extension);

// ---- IPS ----
enum : int { IPS_APPLIED = 0, IPS_NO_FILE = 1, IPS_BAD_HEADER = 2, IPS_TRUNCATED = 3 };
// Applies Ips_Path + Rom_Name + ".ips" to the image in Rom_Buffer (file order), plain and
// run-length records alike, never growing the image. A patch that exists but cannot be
// applied whole (no "PATCH" header, a record cut short, no "EOF") is reported in a message
// box and leaves the image as it was.
int Apply_Ips_Patch();

// ---- Patch codes ----
struct PatchCode {
    char Code[16];
    char Name[240];
    int Active;
    int Saved_Word;
    int Address;
    int Data;
};
constexpr int PATCH_CODE_COUNT = 256;
extern PatchCode Code_List[PATCH_CODE_COUNT];
struct DecodedPatch {
    int Address;
    int Data;
};
void Decode_Patch_Code(const char* text, DecodedPatch& out);
void Decode_Game_Genie_Code(const char* eight_characters, DecodedPatch& out);
void Decode_Raw_Patch_Code(const char* ten_characters, DecodedPatch& out);
int Store_Patch_Code(const char* text, int entry_index);
// The codes of a .pat list's text, in list order, at most PATCH_CODE_COUNT of them: each with
// its Code and Name, neither decoded nor active. Touches no file and no global.
std::vector<PatchCode> Parse_Patch_Codes(std::string_view text);
// Resets Code_List and fills it from Patch_Path + Rom_Name + ".pat"; 0 without a file.
int Load_Patch_File();
// Writes the list when it has a first code; a failed write says so as the other saves do.
int Save_Patch_File();
void Apply_Patch_Codes();

// ---- GST save states ----
constexpr uint32_t STATE_BUFFER_SIZE = 0x102500;
constexpr uint32_t GST_GENESIS_WRITE_SIZE = 0x22478;
constexpr uint32_t GST_GENESIS_READ_SIZE = 0x25550;
constexpr uint32_t GST_SEGA_CD_SIZE = 0x102500;
constexpr uint32_t GST_SEGA_CD_PART_OFFSET = 0x22478;
constexpr uint32_t GST_32X_SIZE = 0xA4F00;
constexpr uint32_t GST_32X_PART_OFFSET = 0x22500;
extern uint8_t State_Buffer[STATE_BUFFER_SIZE];
extern int State_Slot;
std::string Get_State_File_Name();
int Read_State_File(const char* path);
int Write_State_File(const char* path);
// Whole-image routines over a buffer of at least GST_GENESIS_READ_SIZE bytes.
void Import_Genesis_State(const uint8_t* buffer);
void Export_Genesis_State(uint8_t* buffer);
// The 32X part, from its start in the file (GST_32X_PART_OFFSET): GST_32X_SIZE -
// GST_32X_PART_OFFSET bytes.
void Import_32X_State(const uint8_t* part);
void Export_32X_State(uint8_t* part);
// The Sega CD part, from its start in the file (GST_SEGA_CD_PART_OFFSET) to the file's end.
// A part without its tag (every state written before the part was filled) is not imported.
void Export_Sega_Cd_State(uint8_t* part);
bool Sega_Cd_State_Present(const uint8_t* part);
void Import_Sega_Cd_State(const uint8_t* part);
// The current slot's file, named "no file" (empty) for a slot outside 0-9.
// 1 when it exists: the slot commands show "[OCCUPIED]", else "[EMPTY]".
int State_Slot_Occupied();
// The current slot's file: 1 done, 0 not (no game, no file, or a failed write).
int Save_State_Slot();
int Load_State_Slot();

// Saves (SRAM, backup RAM, states) that could not be written since the program started; each
// was reported in a box naming the file and the reason. The headless tool's exit status.
extern int Save_Failures;

// ---- SRAM and backup RAM ----
// The backup RAM, the RAM cartridge and its size setting are the Sega CD's (segacd/segacd.h);
// their file is media's.
// Clears Sram and reads the game's .srm into it; the SRAM belongs to the player's file again.
int Read_Sram_File();
// Writes the used part of Sram; nothing (0) when it is all zero or belongs to a netplay session.
int Write_Sram_File();
// A start from the netplay dialog: Sram begins cleared, so that every peer starts alike, and
// what the game writes there is the session's, never written over the player's .srm.
void Clear_Sram_For_Netplay();
// 1 from Clear_Sram_For_Netplay until the next Read_Sram_File or the game's close.
extern int Sram_Of_Netplay_Session;
int Read_Bram_File();
int Write_Bram_File();
void Clear_Bram();
// The backup-RAM cartridge plugged in (present 1, size code 0-3: 8 KB << code) or taken out
// (present 0, the size code stored as given). The .brm's cartridge bytes beyond the emulated
// part are written back as they were read, and the cells a larger cartridge adds are taken
// from them: a smaller or absent cartridge never drops a save.
void Set_Ram_Cart(int present, int size_code);
void Format_Bram(uint8_t* block_64_bytes);

// ---- The console's calls into media ----
// At program start: the console starts read the game's SRAM and patch-code files, and every
// frame applies the patch codes, through these (Console_Hooks); the Sega CD start loads its
// BIOS and the backup-RAM file and names the game from the disc through Sega_Cd_Hooks.
void Install_Media_Hooks();
