#include "platform/platform.h"

int Has_Mmx = 0;

bool Platform_Cpu_Has_Mmx()
{
#if defined(__x86_64__) || defined(__i386__)
    // The processor's own feature bits (CPUID).
    return __builtin_cpu_supports("mmx");
#else
    return false;
#endif
}

bool Platform_Cpu_Has_Avx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // Also checks that the system saves the 256-bit registers. The feature bits are read
    // here, as the renderer asks before the program's own constructors are sure to have run.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
