// Bodies filled in as each unit lands.
#include "vdp/vdp.h"

void Draw_32X_Line() {}
