/*
 * Supplies the globals and functions that media code links against, without real consoles, menus
 * or sound chips behind them. Most calls just leave a trace in Neighbours for a test to inspect,
 * while the sound chip calls copy registers between plain arrays. All of it is global, so
 * Reset_Neighbours has to run between tests; it leaves the memory and register arrays as they are.
 */
#include "tests/media/fakes.h"

#include "core/main_bus.h"
#include "media/media.h"
#include "media/neighbours.h"

#include <cstring>

NeighbourLog Neighbours;

char Program_Dir[1024];
int Wav_Dumping;
int Gym_Dumping;
int Netplay_Game_Running;
int Console_Genesis_On;
int Console_Sega_Cd_On;
int Console_32X_On;
int Intro_Style;
uint8_t Main_Ram[0x10000];

void Reset_Neighbours()
{
    Neighbours = {};
    Console_Genesis_On = Console_Sega_Cd_On = Console_32X_On = 0;
    Wav_Dumping = Gym_Dumping = Netplay_Game_Running = Intro_Style = 0;
}

// Copies the text, so the caller may reuse its buffer; the second argument is ignored.
void Show_Screen_Message(const char* text, int)
{
    Neighbours.screen_messages.emplace_back(text);
}

void Build_Menus()
{
    ++Neighbours.menu_builds;
}

// The console starts swap the image into host word order, as the real ones do.
int Start_Genesis(RomHeader* header)
{
    ++Neighbours.genesis_starts;
    // Keeps the pointer, not a copy, so a test can check which header was passed.
    Neighbours.last_started = header;
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    return 1;
}

int Start_32X(RomHeader* header)
{
    ++Neighbours.starts_32x;
    Neighbours.last_started = header;
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    return 1;
}

int Start_Sega_Cd(const char* image_path)
{
    Neighbours.sega_cd_starts.emplace_back(image_path);
    return 1;
}

void Load_Idle_Genesis_Bios()
{
    ++Neighbours.idle_bios_loads;
}

int End_Wav_Dump()
{
    Wav_Dumping = 0;
    return 1;
}

int End_Gym_Dump()
{
    Gym_Dumping = 0;
    return 1;
}

void Close_Cd() {}

void Main_Bus_Write_Word(uint32_t address, uint32_t data)
{
    // The word is only logged: Main_Ram does not change.
    Neighbours.bus_word_writes.emplace_back(address, data);
}

// Console core and sound stand-ins for the save states.
uint32_t Z80_State;
uint32_t Z80_Bank_Base;
uint8_t Z80_Ram[0x2000];
int Cleared_Width_Mode;
int Psg_Saved_Regs[8];
int Psg_Regs[8];
uint8_t Ym_Regs[512];

void Ym_Save_Regs(uint8_t* destination_512_bytes)
{
    std::memcpy(destination_512_bytes, Ym_Regs, sizeof Ym_Regs);
}

void Ym_Restore_Regs(const uint8_t* source_512_bytes)
{
    std::memcpy(Ym_Regs, source_512_bytes, sizeof Ym_Regs);
}

// Saving and restoring go through Psg_Saved_Regs: Psg_Regs, the live set, changes only on restore,
// so a test can tell the two steps apart.
void Psg_Save_State()
{
    std::memcpy(Psg_Saved_Regs, Psg_Regs, sizeof Psg_Regs);
}

void Psg_Restore_State()
{
    std::memcpy(Psg_Regs, Psg_Saved_Regs, sizeof Psg_Regs);
}
