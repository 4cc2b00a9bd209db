// Bodies filled in as each unit lands.
#include "media/media.h"

#include <cstring>

// Defines the storage for the ROM image, its names and paths, the patch codes, the state buffer
// and the save RAM, and gives the loading, patching and saving calls fixed answers. Apart from
// Read_Sram_File, which clears Sram, the bodies touch neither files nor these globals. Callers get
// values such as 0, null, an empty string or a cannot-open code. Swap_Rom_Bytes works fully, on
// the buffer it is handed.
uint8_t Rom_Buffer[ROM_BUFFER_SIZE];
uint32_t Rom_Size;
RomHeader* Current_Rom;
int Open_Rom_Filter_Index = 1;
char Rom_Name[ROM_NAME_SIZE];
char Rom_Path[MEDIA_PATH_SIZE];
char Recent_Roms[RECENT_ROM_COUNT][MEDIA_PATH_SIZE];
char State_Path[MEDIA_PATH_SIZE];
char Sram_Path[MEDIA_PATH_SIZE];
char Bram_Path[MEDIA_PATH_SIZE];
char Patch_Path[MEDIA_PATH_SIZE];
char Ips_Path[MEDIA_PATH_SIZE];
PatchCode Code_List[PATCH_CODE_COUNT];
uint8_t State_Buffer[STATE_BUFFER_SIZE];
int State_Slot;
uint8_t Sram[0x10000];
uint8_t Backup_Ram[0x2000];
uint8_t Ram_Cart[0x10000];
int Ram_Cart_Size = -1;

// Exchanges the bytes of each pair in place: 12 34 56 78 becomes 34 12 78 56, and a second call
// restores the input. byte_count must be even, since with 3 the last pass would also touch
// buffer[3]. Afterwards the byte from offset n sits at n ^ 1, the way the Sega CD state code
// indexes Rom_Buffer.
void Swap_Rom_Bytes(uint8_t* buffer, size_t byte_count)
{
    for (size_t i = 0; i < byte_count; i += 2) {
        uint8_t t = buffer[i];
        buffer[i] = buffer[i + 1];
        buffer[i + 1] = t;
    }
}
int Detect_Rom_Type(const char*) { return ROM_TYPE_CANNOT_OPEN; }
int Open_Game_File(const char*) { return 0; }
int Open_Game_File_With_Filter(const char*, int) { return 0; }
RomHeader* Load_Plain_Rom(const char*, int) { return nullptr; }
RomHeader* Load_Zipped_Rom(const char*, int) { return nullptr; }
RomHeader* Load_Rom_File(const char*) { return nullptr; }
void Start_Downloaded_Rom(const char*, uint32_t) {}
void Deinterleave_Smd() {}
void Unload_Rom(RomHeader*) {}
void Fill_Rom_Header(RomHeader*) {}
uint16_t Calc_Rom_Checksum() { return 0; }
void Fix_Rom_Checksum() {}
uint32_t Calc_Rom_Crc32() { return 0; }
// The terminator in the first byte leaves the caller a valid empty string, whatever the array held
// before.
void Get_File_Name(const char*, char (&out)[MEDIA_PATH_SIZE]) { out[0] = 0; }
void Get_Directory(const char*, char (&out)[MEDIA_PATH_SIZE]) { out[0] = 0; }
void Set_Rom_Directory(const char*) {}
void Set_Rom_Name(const char*) {}
void Set_Rom_Name_From_Header(const uint8_t*) {}
void Add_Recent_Rom(const char*) {}
std::string Game_File_Path(const char*, std::string_view) { return {}; }
int Apply_Ips_Patch() { return IPS_NO_FILE; }
// Both fields are overwritten with -1, so no earlier decode lingers in the caller's struct.
void Decode_Patch_Code(const char*, DecodedPatch& out) { out = {-1, -1}; }
void Decode_Game_Genie_Code(const char*, DecodedPatch& out) { out = {-1, -1}; }
void Decode_Raw_Patch_Code(const char*, DecodedPatch& out) { out = {-1, -1}; }
int Store_Patch_Code(const char*, int) { return 0; }
int Load_Patch_File() { return 0; }
int Save_Patch_File() { return 0; }
void Apply_Patch_Codes() {}
std::string Get_State_File_Name() { return {}; }
int Read_State_File(const char*) { return 0; }
int Write_State_File(const char*) { return 0; }
void Import_Genesis_State(const uint8_t*) {}
void Export_Genesis_State(uint8_t*) {}
int Save_State_Slot() { return 0; }
int Load_State_Slot() { return 0; }
int Read_Sram_File() { std::memset(Sram, 0, sizeof Sram); return 0; }
int Write_Sram_File() { return 0; }
int Read_Bram_File() { return 0; }
int Write_Bram_File() { return 0; }
void Clear_Bram() {}
void Format_Bram(uint8_t*) {}
