// What kind of game a file holds, loading cartridge images (plain, interleaved, a zip
// member) into Rom_Buffer, starting the matching console and closing the running game.
//
// An image is staged in memory and checked before anything of the running game changes:
// a file that turns out unusable leaves the game, its image and its files as they were.
#include "media/media.h"
#include "media/media_files.h"

#include "core/console_hooks.h"
#include "core/core.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "platform/ui.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"

#include <unzip.h>

#include <cstdio>
#include <cstring>
#include <vector>

uint32_t Games_Closed;
int Open_Rom_Filter_Index = 1;

namespace {

constexpr size_t PROBE_SIZE = 1024;
constexpr size_t SMD_HEADER_SIZE = 512;
constexpr uint32_t SMD_BLOCK_SIZE = 16384;
// Room for any member name minizip reports; detection looks only at its end.
constexpr size_t ZIP_NAME_SIZE = 1024;

struct StagedImage {
    std::vector<uint8_t> bytes;
    std::string name_source;  // the path or member name the game's name comes from
};

bool Is_Zip_Path(const char* path) { return Ends_With_No_Case(path, "ZIP") || Ends_With_No_Case(path, "ZSG"); }

bool Is_Detectable_Member(const char* name)
{
    for (const char* ending : {"SMD", "BIN", "GEN", "32X", "ISO"})
        if (Ends_With_No_Case(name, ending)) return true;
    return false;
}

bool Is_Loadable_Member(const char* name)
{
    for (const char* ending : {".SMD", ".BIN", ".GEN", ".32X"})
        if (Ends_With_No_Case(name, ending)) return true;
    return false;
}

// Walks the archive from its first member to the first whose name passes the test.
// UNZ_OK with the name and size, or the walk's result (UNZ_END_OF_LIST_OF_FILE when none).
int Find_Zip_Member(unzFile zip, bool (*wanted)(const char*), char (&name)[ZIP_NAME_SIZE], uLong& size)
{
    int result = unzGoToFirstFile(zip);
    while (result == UNZ_OK) {
        unz_file_info info;
        result = unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        if (result != UNZ_OK) return result;
        name[sizeof name - 1] = 0;
        if (wanted(name)) {
            size = info.uncompressed_size;
            return UNZ_OK;
        }
        result = unzGoToNextFile(zip);
    }
    return result;
}

void Show_Load_Error(const std::string& text)
{
    Platform_Message_Box(text, "Error", MESSAGE_BOX_OK | MESSAGE_BOX_ICON_ERROR);
}

// Every refusal that names its file reads "name: reason", so that the player learns why.
void Show_File_Refusal(const std::string& name, const std::string& reason) { Show_Load_Error(name + ": " + reason); }

std::string Too_Large_Reason(uint64_t size) { return "too large: " + std::to_string(size) + " bytes, at most 6 MB"; }

// Opens and closes the file; a path that cannot be read is refused with its reason.
bool Can_Open(const char* path)
{
    Enter_Program_Dir();
    std::string reason;
    if (Is_Readable_File(path, reason)) return true;
    Show_File_Refusal(path, reason);
    return false;
}

// An interleaved image is its 512-byte header and at least one byte; a plain one at least
// one byte. Anything smaller would leave Rom_Size empty or wrapped below zero.
bool Check_Image_Size(size_t size, int interleaved)
{
    size_t least = interleaved ? SMD_HEADER_SIZE + 1 : 1;
    if (size >= least) return true;
    Show_Load_Error(interleaved ? "The file is too small to be an interleaved image.\n"
                                : "The file is empty: it holds no image.\n");
    return false;
}

bool Stage_Plain_Rom(const char* path, int interleaved, StagedImage& staged)
{
    Enter_Program_Dir();
    std::string reason;
    std::FILE* file = Platform_Open_For_Reading(path, &reason);
    if (!file) {
        Show_File_Refusal(path, reason);
        return false;
    }
    const int64_t size = Platform_Open_File_Size(file);
    if (size < 0 || size > int64_t{ROM_BUFFER_SIZE}) {
        std::fclose(file);
        Show_File_Refusal(path, size < 0 ? std::string("cannot be examined") : Too_Large_Reason(uint64_t(size)));
        return false;
    }
    staged.bytes.resize(static_cast<size_t>(size));
    size_t got = std::fread(staged.bytes.data(), 1, staged.bytes.size(), file);
    std::fclose(file);
    if (got != staged.bytes.size()) {
        Show_Load_Error("The file could not be read completely.\n");
        return false;
    }
    if (!Check_Image_Size(staged.bytes.size(), interleaved)) return false;
    staged.name_source = path;
    return true;
}

constexpr const char* NO_ROM_IN_ZIP_TEXT = "No genesis or 32X roms file found in zip\n";
constexpr const char* ZIP_ERROR_TEXT = "Error in zip file : \n";
constexpr const char* WRONG_ZIP_TEXT = "Error in zip file : \nWrong zip file.";

const char* Zip_Read_Reason(int result)
{
    switch (result) {
        case 0: return "Unexpected end of file.";
        case UNZ_CRCERROR: return "CRC error.";
        case UNZ_INTERNALERROR: return "Internal error.";
        case UNZ_BADZIPFILE: return "Wrong zip file.";
        case UNZ_PARAMERROR: return "Parameter error.";
        case -1: return "Unknow...";
        default: return "";
    }
}

bool Stage_Zipped_Rom(const char* path, int interleaved, StagedImage& staged)
{
    if (!Can_Open(path)) return false;
    unzFile zip = unzOpen(path);
    if (!zip) {
        Show_Load_Error(WRONG_ZIP_TEXT);
        return false;
    }
    char name[ZIP_NAME_SIZE] = {};
    uLong size = 0;
    int walk = Find_Zip_Member(zip, Is_Loadable_Member, name, size);
    if (walk != UNZ_OK || size == 0) {
        Show_Load_Error(NO_ROM_IN_ZIP_TEXT);
        unzClose(zip);
        return false;
    }
    if (size > ROM_BUFFER_SIZE) {
        unzClose(zip);
        Show_File_Refusal(std::string(name) + " in " + path, Too_Large_Reason(size));
        return false;
    }
    if (unzLocateFile(zip, name, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        unzClose(zip);
        Show_Load_Error(WRONG_ZIP_TEXT);
        return false;
    }
    staged.bytes.assign(size, 0);
    int result = unzReadCurrentFile(zip, staged.bytes.data(), static_cast<unsigned>(size));
    // minizip checks the member's CRC when it is closed after a complete read.
    int closed = unzCloseCurrentFile(zip);
    if (result == static_cast<int>(size) && closed == UNZ_CRCERROR) result = UNZ_CRCERROR;
    unzClose(zip);
    if (result != static_cast<int>(size)) {
        Show_Load_Error(std::string(ZIP_ERROR_TEXT) + Zip_Read_Reason(result));
        return false;
    }
    if (!Check_Image_Size(staged.bytes.size(), interleaved)) return false;
    staged.name_source = name;
    return true;
}

bool Stage_Rom(const char* path, int interleaved, bool zip, StagedImage& staged)
{
    return zip ? Stage_Zipped_Rom(path, interleaved, staged) : Stage_Plain_Rom(path, interleaved, staged);
}

// The staged image becomes the loaded one: its record is made, the IPS patch applied.
RomHeader* Commit_Staged_Rom(const StagedImage& staged, int interleaved)
{
    auto* header = new RomHeader{};
    std::memset(Rom_Buffer, 0, sizeof Rom_Buffer);
    std::memcpy(Rom_Buffer, staged.bytes.data(), staged.bytes.size());
    Set_Rom_Name(staged.name_source.c_str());
    Rom_Size = static_cast<uint32_t>(staged.bytes.size());
    if (interleaved) Deinterleave_Smd();
    Fill_Rom_Header(header);
    return header;
}

// A start that refused (a 32X BIOS file missing) leaves no game loaded: the previous one was
// closed already, and the refused one has no files to write, so none are (its SRAM is another
// game's until a start reads its own).
void Drop_Unstarted_Rom()
{
    delete Current_Rom;
    Current_Rom = nullptr;
    if (Intro_Style == 3) Load_Idle_Genesis_Bios();
}

// A cue sheet is a disc's, never a cartridge: the kind of its data track, 0 with the reason
// when it has none that can be played.
int Cue_Sheet_Type(const char* path, std::string& reason)
{
    CueSheet sheet;
    if (!Read_Cue_Sheet(path, sheet, reason)) return 0;
    return sheet.Sector_Size == 2048 ? ROM_TYPE_SEGA_CD_2048 : ROM_TYPE_SEGA_CD_2352;
}

int Start_Detected(const char* path, int type)
{
    Add_Recent_Rom(path);
    Set_Rom_Directory(path);
    if (type >= ROM_TYPE_SEGA_CD_2048) {
        // Checked before the running game closes: an archive would be read as raw sectors, and
        // a file of another kind (forced by the open dialog's filter) holds no disc.
        if (Is_Zip_Path(path) || !Cd_Image_Path_Usable(path)) {
            Show_File_Refusal(path, Is_Zip_Path(path) ? "a disc image in an archive cannot be played; unpack it first"
                                                      : "holds no Sega CD disc image");
            Console_Hooks.Build_Menus();
            return 0;
        }
        Unload_Rom(Current_Rom);
        Console_Sega_Cd_On = Start_Sega_Cd(path);
        Console_Hooks.Build_Menus();
        return Console_Sega_Cd_On;
    }
    int interleaved = type & 1;
    StagedImage staged;
    if (!Stage_Rom(path, interleaved, Is_Zip_Path(path), staged)) {
        Console_Hooks.Build_Menus();
        return 0;
    }
    Unload_Rom(Current_Rom);
    Current_Rom = Commit_Staged_Rom(staged, interleaved);
    int started;
    if (type >= ROM_TYPE_32X)
        started = Console_32X_On = Start_32X(Current_Rom);
    else
        started = Console_Genesis_On = Start_Genesis(Current_Rom);
    if (!started) Drop_Unstarted_Rom();
    Console_Hooks.Build_Menus();
    return started;
}

}  // namespace

int Detect_Rom_Type(const char* path)
{
    uint8_t probe[PROBE_SIZE] = {};
    char member[ZIP_NAME_SIZE] = {};
    const char* tested_name = path;
    Enter_Program_Dir();
    if (Is_Cue_Sheet_Path(path)) {
        std::string reason;
        if (const int type = Cue_Sheet_Type(path, reason)) return type;
        return Is_Readable_File(path, reason) ? ROM_TYPE_NO_USABLE_MEMBER : ROM_TYPE_CANNOT_OPEN;
    }
    if (!Is_Zip_Path(path)) {
        size_t got = 0;
        if (!Read_File_Prefix(path, probe, sizeof probe, got)) return ROM_TYPE_CANNOT_OPEN;
    } else {
        // minizip opens with fopen, which would wait forever on a named pipe.
        std::string reason;
        if (!Is_Readable_File(path, reason)) return ROM_TYPE_CANNOT_OPEN;
        unzFile zip = unzOpen(path);
        if (!zip) return ROM_TYPE_CANNOT_OPEN;
        uLong size = 0;
        int found = Find_Zip_Member(zip, Is_Detectable_Member, member, size);
        if (found != UNZ_OK || unzLocateFile(zip, member, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
            unzClose(zip);
            return ROM_TYPE_NO_USABLE_MEMBER;
        }
        unzReadCurrentFile(zip, probe, sizeof probe);
        unzCloseCurrentFile(zip);
        unzClose(zip);
        tested_name = member;
    }

    switch (Cd_Image_Sector_Size(probe, sizeof probe)) {
        case 2048: return ROM_TYPE_SEGA_CD_2048;
        case CD_RAW_SECTOR_SIZE: return ROM_TYPE_SEGA_CD_2352;
        default: break;
    }
    bool named_32x = Ends_With_No_Case(tested_name, "32X");
    // Offsets 0x280-0x283 of an interleaved file hold cartridge bytes 0x101-0x107 (odd).
    bool interleaved =
        !Equal_No_Case(probe + 0x100, "SEGA", 4) &&
        (Equal_No_Case(probe + 0x280, "EA", 2) || (probe[8] == 0xAA && probe[9] == 0xBB && probe[10] == 0x06));
    if (interleaved)
        return (named_32x && probe[0x100] == 'N') || Equal_No_Case(probe + 0x282, "3X", 2)
                   ? ROM_TYPE_32X_INTERLEAVED
                   : ROM_TYPE_GENESIS_INTERLEAVED;
    return (named_32x && probe[0x200] == 'N') || Equal_No_Case(probe + 0x105, "32X", 3) ? ROM_TYPE_32X
                                                                                        : ROM_TYPE_GENESIS;
}

int Open_Game_File(const char* path) { return Open_Game_File_With_Filter(path, 0); }

int Open_Rom_Dialog()
{
    Enter_Program_Dir();
    FileDialogRequest request;
    request.Filters = {
        {"Sega CD / 32X / Genesis files", "*.bin;*.smd;*.gen;*.32x;*.iso;*.raw;*.cue;*.zip;*.zsg"},
        {"Genesis roms (*.smd *.bin *.gen *.zip *.zsg)", "*.smd;*.bin;*.gen;*.zip;*.zsg"},
        {"32X roms (*.32x *.zip)", "*.32x;*.zip"},
        {"Sega CD images (*.iso *.bin *.raw)", "*.iso;*.bin;*.raw"},
        {"All Files", "*.*"},
    };
    request.Filter_Index = Open_Rom_Filter_Index >= 1 && Open_Rom_Filter_Index <= 5 ? Open_Rom_Filter_Index : 1;
    request.Initial_Folder = Rom_Path;
    request.Default_Extension = "smd";
    request.Must_Exist = true;
    std::string path;
    if (!Platform_File_Dialog(request, path)) return 0;
    Open_Rom_Filter_Index = request.Filter_Index;
    return Open_Game_File_With_Filter(path.c_str(), Open_Rom_Filter_Index);
}

int Open_Game_File_With_Filter(const char* path, int filter_index)
{
    if (!Can_Open(path)) return 0;
    // A cue sheet starts its disc whatever the filter, or is refused with the reason.
    if (Is_Cue_Sheet_Path(path)) {
        std::string reason;
        const int type = Cue_Sheet_Type(path, reason);
        if (type) return Start_Detected(path, type);
        Show_File_Refusal(path, reason);
        return -1;
    }
    int type = Detect_Rom_Type(path);
    if (type <= 0) {
        if (type == ROM_TYPE_NO_USABLE_MEMBER)
            Show_Load_Error(NO_ROM_IN_ZIP_TEXT);
        else if (Is_Zip_Path(path))
            Show_Load_Error(WRONG_ZIP_TEXT);
        else
            Show_File_Refusal(path, "cannot be read");
        return -1;
    }
    // The open dialog's console filters decide the console; the interleaved bit stays.
    if (filter_index >= 2 && filter_index <= 4) type = (type & 1) | (2 * filter_index - 2);
    return Start_Detected(path, type);
}

RomHeader* Load_Plain_Rom(const char* path, int interleaved)
{
    StagedImage staged;
    if (!Stage_Plain_Rom(path, interleaved, staged)) return nullptr;
    return Commit_Staged_Rom(staged, interleaved);
}

RomHeader* Load_Zipped_Rom(const char* path, int interleaved)
{
    StagedImage staged;
    if (!Stage_Zipped_Rom(path, interleaved, staged)) return nullptr;
    return Commit_Staged_Rom(staged, interleaved);
}

RomHeader* Load_Rom_File(const char* path)
{
    if (!Can_Open(path)) return nullptr;
    StagedImage staged;
    if (!Stage_Rom(path, 0, Ends_With_No_Case(path, "ZIP"), staged)) return nullptr;
    Unload_Rom(Current_Rom);
    Current_Rom = Commit_Staged_Rom(staged, 0);
    return Current_Rom;
}

void Start_Downloaded_Rom(const char* name, uint32_t size)
{
    if (size == 0 || size > ROM_BUFFER_SIZE) {
        Show_Load_Error(size == 0 ? "The downloaded game is empty.\n" : "The downloaded game is too large.\n");
        return;
    }
    auto* header = new RomHeader{};
    Set_Rom_Name(name);
    Rom_Size = size;
    Fill_Rom_Header(header);
    Current_Rom = header;
    Console_Genesis_On = Start_Genesis(header);
}

void Deinterleave_Smd()
{
    if (Rom_Size <= SMD_HEADER_SIZE) return;
    Rom_Size -= SMD_HEADER_SIZE;
    uint8_t block[SMD_BLOCK_SIZE];
    for (uint32_t i = 0; i < Rom_Size / SMD_BLOCK_SIZE; ++i) {
        uint8_t* image = Rom_Buffer + size_t{SMD_BLOCK_SIZE} * i;
        std::memcpy(block, image + SMD_HEADER_SIZE, SMD_BLOCK_SIZE);
        for (uint32_t j = 0; j < SMD_BLOCK_SIZE / 2; ++j) {
            image[2 * j + 1] = block[j];
            image[2 * j] = block[SMD_BLOCK_SIZE / 2 + j];
        }
    }
    // Past the image only zeros, as after a plain load: an odd image's pad byte included.
    std::memset(Rom_Buffer + Rom_Size, 0, SMD_HEADER_SIZE);
}

void Unload_Rom(RomHeader* header)
{
    if (!Current_Rom) return;
    if (Console_Sega_Cd_On) Write_Bram_File();
    Write_Sram_File();
    // The SRAM was this game's: a disc started next (which reads no .srm) must not write it
    // under its own name.
    std::memset(Sram, 0, sizeof Sram);
    Sram_Written_End = 0;
    Save_Patch_File();
    if (Wav_Dumping) End_Wav_Dump();
    if (Gym_Dumping) End_Gym_Dump();
    if (Console_Sega_Cd_On) Close_Cd();
    Netplay_Game_Running = 0;
    Console_Genesis_On = Console_32X_On = Console_Sega_Cd_On = 0;
    Current_Rom = nullptr;
    ++Games_Closed;
    delete header;
    Sram_Of_Netplay_Session = 0;
    if (Intro_Style == 3) Load_Idle_Genesis_Bios();
    Platform_Set_Window_Title("Vesk Duo - Idle");
}
