// Bodies filled in as each unit lands.
#include "vdp/vdp.h"

uint16_t Vram[0x8000];
uint16_t Cram[64];
uint16_t Vsram[64];
VdpState Vdp_State;
uint8_t H_Counter_Table[512][2];
uint16_t Screen_Buffer[SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_LINES];
SpriteCacheEntry Sprite_Cache[SPRITE_CACHE_ROOM];
uint32_t Sprite_Cache_Count;
uint8_t Visible_Sprites[SPRITE_CACHE_ROOM];
uint32_t Visible_Sprite_Count;
int Sprite_Limit = 1;
int Pixel_Format;
int Brightness = 100;
int Contrast = 100;
int Red_Max = 255;
int Green_Max = 255;
int Blue_Max = 255;
int Greyscale;
int Invert_Colors;
uint16_t Cram_Color_Table[4096];
uint16_t Color_Table_32X[65536];
uint16_t Palette_Colors_32X[256];
uint16_t Vdp_Palette[256];

void Vdp_Power_Reset() { Vdp_State.Status = 0x200; }
void Vdp_Write_Register(uint32_t, uint32_t) {}
uint16_t Vdp_Read_Data() { return 0; }
void Vdp_Write_Data_Word(uint16_t) {}
void Vdp_Write_Data_Byte(uint8_t) {}
void Vdp_Write_Control(uint16_t) {}
uint16_t Vdp_Read_Status() { return static_cast<uint16_t>(Vdp_State.Status); }
uint8_t Vdp_Read_H_Counter() { return 0; }
uint8_t Vdp_Read_V_Counter() { return 0; }
void Vdp_Update_Main68k_Irq() {}
uint8_t Vdp_Acknowledge_Interrupt() { Vdp_State.Pending_Interrupts = 0; return 0; }
uint32_t Vdp_Charge_Dma_Line() { Vdp_State.DMA_Lenght = 0; return 0; }
void Vdp_Fill_Vram(uint16_t) {}
void Draw_Genesis_Line() {}
void Draw_32X_Line() {}
void Rebuild_Color_Tables() {}
void Refresh_Vdp_Palette() {}
