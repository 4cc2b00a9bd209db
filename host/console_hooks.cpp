// The console's calls into the host: its messages, the border clear after a change of picture
// width, and the pacing's restart when a game starts.
#include "host/host.h"

#include "core/console_hooks.h"
#include "platform/platform.h"

namespace {

void clear_screen_borders() { Cleared_Width_Mode = 1; }

void restart_pacing()
{
    Frames_To_Run = 0;
    Restart_Pace_Timer();
}

}  // namespace

void Install_Host_Hooks()
{
    Console_Hooks.Show_Screen_Message = Show_Screen_Message;
    Console_Hooks.Clear_Screen_Borders = clear_screen_borders;
    Console_Hooks.Restart_Pacing = restart_pacing;
}
