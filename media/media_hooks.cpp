// Media's answers to the console's calls for the game's files.
#include "core/console_hooks.h"
#include "media/media.h"

void Install_Media_Hooks()
{
    Console_Hooks.Read_Sram_File = Read_Sram_File;
    Console_Hooks.Clear_Sram_For_Netplay = Clear_Sram_For_Netplay;
    Console_Hooks.Load_Patch_File = Load_Patch_File;
    Console_Hooks.Apply_Patch_Codes = Apply_Patch_Codes;
}
