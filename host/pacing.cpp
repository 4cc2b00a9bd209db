// Frame pacing: how many console frames each pass of the main loop emulates, which of them are
// drawn, and when the sound output is fed, locked to the sound output's play cursor, to the
// tick count, or (with a fixed frame skip) as fast as the presentation goes.
#include "host/host.h"

#include "core/core.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <algorithm>

PaceTimerState Pace_Timer;
int Frames_To_Run;
int Frame_Skip = -1;
int Idle_Sleep_Ms = 0;
PacingHooks Pacing_Hooks = {Get_Play_Segment, Write_Sound_Segment, Poll_Controllers, Present_Frame};

namespace {

// While the sound output's play cursor stands still, the passes are paced by the tick count;
// the segment it stood at tells when it moves again.
bool Sound_Stalled = false;
int Stalled_Play_Segment = 0;

int segment_mask() { return std::max(Sound_Segments, 1) - 1; }
int play_segment() { return Pacing_Hooks.Get_Play_Segment() & segment_mask(); }

void run_timer_frames(bool feed_sound)
{
    Count_Timer_Frames(8);
    if (Frames_To_Run == 0) {
        Platform_Sleep_Ms(uint32_t(Idle_Sleep_Ms));
        return;
    }
    for (;;) {
        // A stalled output still takes each frame's sound, so the mix buffers never pile up.
        if (feed_sound) Pacing_Hooks.Write_Sound_Segment(nullptr);
        Pacing_Hooks.Poll_Controllers();
        if (Frames_To_Run <= 1) break;
        Frame_Fn_Skip();
        --Frames_To_Run;
    }
    Frame_Fn_Render();
    Pacing_Hooks.Present_Frame();
}

void pace_fixed_skip()
{
    if (Sound_Enabled) {
        const int mask = segment_mask();
        Write_Segment = (Write_Segment + 1) & mask;
        if (Write_Segment == play_segment()) Write_Segment = (Write_Segment + mask) & mask;
        Pacing_Hooks.Write_Sound_Segment(nullptr);
    }
    Pacing_Hooks.Poll_Controllers();
    if (Frames_To_Run < Frame_Skip) {
        ++Frames_To_Run;
        Frame_Fn_Skip();
    } else {
        Frames_To_Run = 0;
        Frame_Fn_Render();
        Pacing_Hooks.Present_Frame();
    }
}

// Waits, at most SOUND_WAIT_LIMIT_MS, for the play cursor to leave the segment to be written.
bool wait_for_play_cursor()
{
    const uint32_t start = Platform_Get_Tick_Ms();
    while (play_segment() == Write_Segment) {
        if (Platform_Get_Tick_Ms() - start >= SOUND_WAIT_LIMIT_MS) return false;
        Platform_Sleep_Ms(uint32_t(Idle_Sleep_Ms));
    }
    return true;
}

void pace_with_sound()
{
    if (Sound_Stalled) {
        if (play_segment() == Stalled_Play_Segment) {
            run_timer_frames(true);
            return;
        }
        Sound_Stalled = false;
    }
    if (!wait_for_play_cursor()) {
        Sound_Stalled = true;
        Stalled_Play_Segment = Write_Segment;
        Restart_Pace_Timer();
        return;
    }
    Play_Segment = play_segment();
    if (Play_Segment == Write_Segment) return;
    const int mask = segment_mask();
    do {
        Pacing_Hooks.Write_Sound_Segment(nullptr);
        Write_Segment = (Write_Segment + 1) & mask;
        Pacing_Hooks.Poll_Controllers();
        if (Write_Segment != Play_Segment) {
            Frame_Fn_Skip();
        } else {
            Frame_Fn_Render();
            Pacing_Hooks.Present_Frame();
        }
    } while (Write_Segment != Play_Segment);
}

}  // namespace

void Restart_Pace_Timer()
{
    Pace_Timer.Last_Tick = Pace_Timer.Current_Tick = Platform_Get_Tick_Ms();
    Pace_Timer.Remainder_Ms_Times_Rate = 0;
}

int Count_Timer_Frames(int cap)
{
    // The sound output's period, so that a game runs at one rate with sound on or off: 368
    // samples at 22050 Hz are 16.689 ms (59.92 frames a second), not 16 or 17 ms.
    int64_t rate = Sound_Rate;
    int64_t samples = Samples_Per_Frame;
    if (rate <= 0 || samples <= 0) {
        rate = 22050;
        samples = Region_Pal ? 441 : 368;
    }
    const int64_t period = samples * 1000;
    const uint32_t now = Platform_Get_Tick_Ms();
    // The unsigned 32-bit difference: the tick wraps every 49.7 days; the product stays far
    // below 2^63.
    const int64_t elapsed_ms = int64_t(uint32_t(now - Pace_Timer.Last_Tick));
    Pace_Timer.Last_Tick = Pace_Timer.Current_Tick = now;
    // A remainder carried from another rate is held below one period of this one.
    const int64_t total = std::clamp<int64_t>(Pace_Timer.Remainder_Ms_Times_Rate, 0, period - 1) + elapsed_ms * rate;
    Pace_Timer.Remainder_Ms_Times_Rate = total % period;
    // Whole periods beyond the cap are dropped: a long stall is not made up later.
    Frames_To_Run = int(std::min<int64_t>(total / period, cap));
    return Frames_To_Run;
}

int Pace_Emulation()
{
    if (Frame_Skip >= 0)
        pace_fixed_skip();
    else if (Sound_Enabled)
        pace_with_sound();
    else
        run_timer_frames(false);
    return 1;
}

int Run_One_Frame()
{
    Pacing_Hooks.Poll_Controllers();
    Frame_Fn_Render();
    Pacing_Hooks.Present_Frame();
    return 1;
}
