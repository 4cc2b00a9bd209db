#include "platform/platform.h"

#include <cerrno>
#include <ctime>

namespace {
uint32_t Tick_Offset_Ms = 0;
}

uint32_t Platform_Get_Tick_Ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Reduced modulo 2^32 on purpose: the tick wraps like the system tick it stands for.
    uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return uint32_t(ms) + Tick_Offset_Ms;
}

void Platform_Set_Tick_Offset_Ms(uint32_t offset) { Tick_Offset_Ms = offset; }

void Platform_Sleep_Ms(uint32_t ms)
{
    timespec wait{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}
