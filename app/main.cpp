// The program's entry. The window and front end join here as they are built.
#include "platform/platform.h"

#include <cstdio>

int main(int, char**)
{
    Platform_Set_Window_Title("Vesk Duo - Idle");
    std::printf("%s\n", Platform_Window_Title().c_str());
    return 0;
}
