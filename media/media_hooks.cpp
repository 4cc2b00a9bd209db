// Media's answers to the console's calls for the game's files, and to the Sega CD's for its
// BIOS, its backup-RAM file and the disc's name.
#include "core/console_hooks.h"
#include "media/media.h"
#include "media/media_files.h"
#include "segacd/segacd.h"

namespace {

// A reset loads the BIOS again in place of the running one; a file that cannot be loaded
// leaves the image and its record as they are.
int reload_sega_cd_bios(const char* path)
{
    if (Detect_Rom_Type(path) == ROM_TYPE_CANNOT_OPEN) return 0;
    RomHeader* header = Ends_With_No_Case(path, "ZIP") ? Load_Zipped_Rom(path, 0) : Load_Plain_Rom(path, 0);
    if (!header) return 0;
    delete Current_Rom;
    Current_Rom = header;
    return 1;
}

// The start says itself that the BIOS is missing: a path that names no readable file (none set
// names the program folder) gets that one warning and no refusal of its own before it.
RomHeader* load_sega_cd_bios(const char* path)
{
    Enter_Program_Dir();
    std::string reason;
    if (!Is_Readable_File(path, reason)) return nullptr;
    return Load_Rom_File(path);
}

}  // namespace

void Install_Media_Hooks()
{
    Console_Hooks.Read_Sram_File = Read_Sram_File;
    Console_Hooks.Clear_Sram_For_Netplay = Clear_Sram_For_Netplay;
    Console_Hooks.Load_Patch_File = Load_Patch_File;
    Console_Hooks.Apply_Patch_Codes = Apply_Patch_Codes;
    Sega_Cd_Hooks.Load_Bios = load_sega_cd_bios;
    Sega_Cd_Hooks.Reload_Bios = reload_sega_cd_bios;
    Sega_Cd_Hooks.Read_Bram_File = Read_Bram_File;
    Sega_Cd_Hooks.Write_Bram_File = Write_Bram_File;
    Sega_Cd_Hooks.Set_Rom_Name_From_Header = Set_Rom_Name_From_Header;
}
