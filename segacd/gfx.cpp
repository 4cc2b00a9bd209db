// The graphics chip (stamp rotation and scaling into word RAM): its registers, which the sub
// CPU writes at 0xFF8058-0xFF8067. The drawing is the graphics chip's own and comes with it;
// until then an operation never starts, so the chip is never busy.
#include "segacd/segacd.h"

CdGfxState Cd_Gfx;

void Reset_Cd_Gfx() { Cd_Gfx = CdGfxState{}; }
void Start_Cd_Gfx() {}
void Step_Cd_Gfx() {}
