// The Sega CD frame: the console's frame (core/frame.h) with the sub 68000 beside the main
// one, the CD controller's transfer at each line's start and the gate array's per-line update
// at its end, in one of two schedules. Normal: the sub 68000 runs once per line after the main
// one (and to its V-interrupt point before it). Perfect synchro: both run in alternating
// slices of 24 main and 39 sub cycles up to each of the line's cut-offs.
//
// The processors are a parameter so that a test can record the targets the schedule asks for;
// the frames run SegaCdProcessors.
#pragma once

#include "core/frame.h"
#include "segacd/segacd.h"

// Where in a line the sub 68000 stops, counted back from the line's end: in perfect synchro
// at the main 68000's H-blank end, in both schedules at the V-interrupt.
inline constexpr uint32_t SUB68K_H_BLANK_END_FROM_LINE_END = 658;
inline constexpr uint32_t SUB68K_V_INTERRUPT_FROM_LINE_END = 586;
inline constexpr uint32_t SUB68K_CYCLES_PER_LINE = 795;
inline constexpr int64_t MAIN68K_SYNCHRO_SLICE = 24;
inline constexpr int64_t SUB68K_SYNCHRO_SLICE = 39;

struct SegaCdProcessors {
    static void run_main(uint32_t target) { Main68k_Execute(target); }
    static void run_sub(uint32_t target) { Sub68k_Execute(target); }
    // After the V-interrupt is raised (the Z80 has just reached its V-interrupt point).
    static void v_interrupt_raised() {}
};

// The LEDs' place in the picture, counted from the screen buffer's left edge.
void Draw_Sega_Cd_Leds();

template <bool Synchro, class Processors = SegaCdProcessors> struct SegaCdFrame : FrameExtras {
    static constexpr bool applies_patch_codes = false;
    int64_t main_point = 0;
    int64_t sub_point = 0;

    void begin_frame()
    {
        Sub68k_Cycles_Per_Line = SUB68K_CYCLES_PER_LINE;
        Sub68k_Line_Target = 0;
        Sub68k_Take_Cycle_Count();
    }
    void mix_line(int32_t** buffers, int count)
    {
        if (Pcm_Enabled) Mix_Pcm(buffers, count);
        Ym_Update_Line(buffers, count);
    }
    void pass_line(int count)
    {
        if (Pcm_Enabled) Pass_Pcm(count);
        Ym_Pass_Line(count);
    }
    void start_line()
    {
        if constexpr (Synchro) {
            main_point = int64_t{Main68k_Line_Target} + MAIN68K_SYNCHRO_SLICE;
            sub_point = int64_t{Sub68k_Line_Target} + SUB68K_SYNCHRO_SLICE;
        }
        Run_Cdc_Dma();
    }
    // A sub 68000 held in reset or off its bus is not owed the line.
    void advance_line_targets()
    {
        if (Sub68k_Run_Control == 1) Sub68k_Line_Target += Sub68k_Cycles_Per_Line;
    }
    void run_through_h_blank()
    {
        const int64_t main_cut = main_target(MAIN68K_H_BLANK_END_FROM_LINE_END);
        if constexpr (Synchro)
            reach(main_cut, sub_target(SUB68K_H_BLANK_END_FROM_LINE_END));
        else
            run_main_to(main_cut);
    }
    void run_to_v_interrupt()
    {
        reach(main_target(MAIN68K_V_INTERRUPT_FROM_LINE_END), sub_target(SUB68K_V_INTERRUPT_FROM_LINE_END));
    }
    void raise_v_interrupt() { Processors::v_interrupt_raised(); }
    void run_to_line_end() { reach(main_target(0), sub_target(0)); }
    void draw_line() { Draw_Genesis_Line(); }
    void end_line() { Update_Sega_Cd_Line(); }
    void end_frame_sound()
    {
        int32_t* buffers[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
        Mix_Cdda(buffers, Samples_Per_Frame);
    }
    void pass_frame_sound() { Pass_Cdda(Samples_Per_Frame); }
    void end_frame_picture()
    {
        if (Show_Led) Draw_Sega_Cd_Leds();
    }

    // Signed 64-bit: a target that has not moved this frame lies before the line's start.
    static int64_t main_target(uint32_t from_end) { return int64_t{Main68k_Line_Target} - from_end; }
    static int64_t sub_target(uint32_t from_end) { return int64_t{Sub68k_Line_Target} - from_end; }
    // A processor is run only to a target beyond its count.
    static void run_main_to(int64_t target)
    {
        if (target > int64_t{Main68k_Read_Cycle_Count()}) Processors::run_main(static_cast<uint32_t>(target));
    }
    static void run_sub_to(int64_t target)
    {
        if (target > int64_t{Sub68k_Read_Cycle_Count()}) Processors::run_sub(static_cast<uint32_t>(target));
    }
    // To the cut-offs: in perfect synchro in alternating slices first (the sub 68000's point
    // never passing its cut-off), then both to the cut-offs themselves.
    void reach(int64_t main_cut, int64_t sub_cut)
    {
        if constexpr (Synchro) {
            while (main_point < main_cut) {
                run_main_to(main_point);
                main_point += MAIN68K_SYNCHRO_SLICE;
                if (sub_point < sub_cut) {
                    run_sub_to(sub_point);
                    sub_point += SUB68K_SYNCHRO_SLICE;
                }
            }
        }
        run_main_to(main_cut);
        run_sub_to(sub_cut);
    }
};
