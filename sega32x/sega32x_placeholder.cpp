// Stands in for the 32X until it is built: its main-side handlers read 0 and ignore writes.
// Nothing starts a 32X game yet.
#include "sega32x/sega32x.h"

uint8_t Sega32x_Read_Vector_Rom(uint32_t) { return 0; }
uint16_t Sega32x_Read_Vector_Rom_Word(uint32_t) { return 0; }
uint8_t Sega32x_Read_Frame_Buffer(uint32_t) { return 0; }
uint16_t Sega32x_Read_Frame_Buffer_Word(uint32_t) { return 0; }
void Sega32x_Write_Frame_Buffer(uint32_t, uint32_t) {}
void Sega32x_Write_Frame_Buffer_Word(uint32_t, uint32_t) {}
uint8_t Sega32x_Read_Io(uint32_t) { return 0; }
uint16_t Sega32x_Read_Io_Word(uint32_t) { return 0; }
void Sega32x_Write_Io(uint32_t, uint32_t) {}
void Sega32x_Write_Io_Word(uint32_t, uint32_t) {}
uint8_t Sega32x_Peek_Io(uint32_t) { return 0; }
uint16_t Sega32x_Peek_Io_Word(uint32_t) { return 0; }

uint8_t Sdram_32X[0x40000];

int Start_32X(RomHeader*) { return 0; }
void Reset_32X_System() {}
int Pwm_Enabled = 1;
