// Bodies filled in as each unit lands.
#include "vdp/vdp.h"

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

void Draw_Genesis_Line() {}
void Draw_32X_Line() {}
void Rebuild_Color_Tables() {}
void Refresh_Vdp_Palette() {}
