/*
 * Serves the tick, the microsecond count and sleeping from either the monotonic clock or one moved
 * by hand. While the manual clock is on, a sleep returns at once and adds its length to that
 * clock, so waiting code sees time pass.
 */
#include "platform/platform.h"

#include <cerrno>
#include <ctime>

namespace {
uint32_t Tick_Offset_Ms = 0;
bool Manual_Clock = false;
uint64_t Manual_Clock_Us = 0;
uint64_t Manual_Slept_Ms = 0;

uint64_t monotonic_microseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}
}  // namespace

uint32_t Platform_Get_Tick_Ms()
{
    // Reduced modulo 2^32 on purpose: the tick wraps like the system tick it stands for.
    return uint32_t(Platform_Get_Microseconds() / 1000u) + Tick_Offset_Ms;
}

void Platform_Set_Tick_Offset_Ms(uint32_t offset) { Tick_Offset_Ms = offset; }

uint64_t Platform_Get_Microseconds() { return Manual_Clock ? Manual_Clock_Us : monotonic_microseconds(); }

void Platform_Sleep_Ms(uint32_t ms)
{
    if (Manual_Clock) {
        Manual_Clock_Us += uint64_t(ms) * 1000u;
        Manual_Slept_Ms += ms;
        return;
    }
    timespec wait{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // nanosleep writes the time left back into wait, so a sleep interrupted by a signal goes on
    // for the remainder only.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}

void Platform_Set_Manual_Clock(bool on, uint32_t start_ms)
{
    Manual_Clock = on;
    Manual_Clock_Us = uint64_t(start_ms) * 1000u;
    Manual_Slept_Ms = 0;
}

void Platform_Advance_Manual_Clock_Us(uint64_t microseconds) { Manual_Clock_Us += microseconds; }

uint64_t Platform_Manual_Clock_Slept_Ms() { return Manual_Slept_Ms; }
