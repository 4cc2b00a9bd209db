// GST save states: the whole machine in one file, ten slots per game.
#include "media/media.h"
#include "media/media_files.h"
#include "media/neighbours.h"

#include <cstring>

uint8_t State_Buffer[STATE_BUFFER_SIZE];
int State_Slot;

std::string Get_State_File_Name()
{
    char extension[] = ".gs0";
    extension[3] = static_cast<char>('0' + (State_Slot >= 0 && State_Slot <= 9 ? State_Slot : 0));
    return Game_File_Path(State_Path, extension);
}

void Import_Genesis_State(const uint8_t*) {}
void Export_Genesis_State(uint8_t*) {}
int Read_State_File(const char*) { return 0; }
int Write_State_File(const char*) { return 0; }
int Save_State_Slot() { return 0; }
int Load_State_Slot() { return 0; }
