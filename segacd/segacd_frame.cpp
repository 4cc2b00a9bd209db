// The Sega CD's four frame functions and the per-line update of the gate array: the
// stopwatch, the level-3 timer, the CD drive's 75 Hz clock, the graphics chip and the memory
// mode's hand-shake bits.
#include "segacd/cd_frame.h"

uint32_t Sub68k_Cycles_Per_Line = SUB68K_CYCLES_PER_LINE;
uint32_t Sub68k_Line_Target;
uint32_t Cd_Tick_Clock;

int Run_Sega_Cd_Frame() { return run_frame<SegaCdFrame<false>, true>(); }
int Run_Sega_Cd_Frame_No_Render() { return run_frame<SegaCdFrame<false>, false>(); }
int Run_Sega_Cd_Synchro_Frame() { return run_frame<SegaCdFrame<true>, true>(); }
int Run_Sega_Cd_Synchro_Frame_No_Render() { return run_frame<SegaCdFrame<true>, false>(); }

void Update_Sega_Cd_Line()
{
    SegaCdRegs& r = Sega_Cd_Regs;
    GateArray& g = Gate_Array;
    r.Stopwatch = (r.Stopwatch + g.Step_Per_Line) & 0x0FFFFFFF;
    // With level 3 masked the timer runs on through zero, without a reload.
    if (g.Timer_Reload) {
        const bool borrow = g.Timer < g.Step_Per_Line;
        g.Timer -= g.Step_Per_Line;
        if (borrow && (g.Int_Mask & 0x8)) {
            Sub68k_Raise_Interrupt(3, -1);
            g.Timer += g.Timer_Reload;
        }
        g.Timer &= 0xFFFFFF;
    }
    Cd_Tick_Clock = (Cd_Tick_Clock + 10) & 0xFFFF;
    if (g.Cd_Tick_Interval && Cd_Tick_Clock >= g.Cd_Tick_Interval) {
        Cd_Tick_Clock -= g.Cd_Tick_Interval;
        Update_Cd_Drive();
    }
    if (Cd_Gfx.Stamp_Size & CD_GFX_BUSY) Step_Cd_Gfx();
    Gate_Array_Mode_Bits[0] |= 0x1;
    Gate_Array_Mode_Bits[1] |= 0x2;
}

void Draw_Sega_Cd_Leds()
{
    for (int row : {220, 222}) {
        uint16_t* line = Screen_Buffer + row * SCREEN_BUFFER_WIDTH;
        if (Gate_Array.Reset_Led & 2)
            for (int x = 12; x < 16; ++x) line[x] = 0x3E0;
        if (Gate_Array.Reset_Led & 1)
            for (int x = 20; x < 24; ++x) line[x] = 0xF800;
    }
}
