// What the VDP uses of the console core, the main 68000 and the cartridge image.
#pragma once

#include "core/cartridge.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
