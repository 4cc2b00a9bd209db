#include "platform/platform.h"

#include <SDL.h>

bool Platform_Cpu_Has_Mmx() { return SDL_HasMMX() == SDL_TRUE; }
