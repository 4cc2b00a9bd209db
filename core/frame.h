// One video frame of a console, as one template over the console's own frame steps. Every
// console's frame interleaves the main 68000, the Z80, the VDP and the sound chips scan line by
// scan line with the same events at the same points of each line; what a console adds (the sub
// 68000, the two SH2s and the PWM, its own sound and per-line updates) are the members of its
// frame type, and its two frame functions are run_frame<ItsFrame, true> and <ItsFrame, false>.
#pragma once

#include "core/console_hooks.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "m68k/m68k.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

// Where in a line the processors stop for its events, counted back from the line's end.
inline constexpr uint32_t MAIN68K_H_BLANK_END_FROM_LINE_END = 404;
inline constexpr uint32_t MAIN68K_V_INTERRUPT_FROM_LINE_END = 360;
inline constexpr uint32_t Z80_V_INTERRUPT_FROM_LINE_END = 168;

// The three kinds of line of a frame: the visible lines, the V-blank line right after them, and
// the remaining lines up to Lines_Per_Frame.
enum class FrameLine { Visible, V_Blank, Remaining };

// A console's frame type derives from this and hides what it adds. The frame function makes one
// per frame, so its members hold the frame's own counts. In the order a frame calls them:
struct FrameExtras {
    // After the 68000's and the Z80's cycle counts restart (then the patch codes are written
    // again when applies_patch_codes is set, and the VDP's frame starts).
    void begin_frame() {}
    static constexpr bool applies_patch_codes = true;
    void begin_frame_video() {}
    // Each line: its samples into the mix buffers at the line's first sample (the YM2612's
    // step and the console's own sound), then start_line, then advance_line_targets after the
    // 68000's and the Z80's targets moved on. In a frame whose sound nothing consumes
    // (Sound_Mixing 0) pass_line takes mix_line's place: the same state changes, no samples (a
    // console that adds to one adds the same state changes to the other).
    void mix_line(int32_t** buffers, int count) { Ym_Update_Line(buffers, count); }
    void pass_line(int count) { Ym_Pass_Line(count); }
    void start_line() {}
    void advance_line_targets() {}
    // Around run_through_h_blank, after the VDP's H-blank flag is set and after it is cleared.
    void begin_h_blank() {}
    void end_h_blank() {}
    // After the VDP's own H-interrupt count of the line (none on the remaining lines).
    void count_h_interrupt(FrameLine) {}
    // The V-blank line: after the VDP enters V-blank and after its V-interrupt.
    void enter_v_blank() {}
    void raise_v_interrupt() {}
    // Each line's end, after the Z80 caught up.
    void end_line() {}
    // After the sound chips rendered what they owe (pass_frame_sound when the frame's sound is
    // not consumed), and, for a drawn frame, at its very end.
    void end_frame_sound() {}
    void pass_frame_sound() {}
    void end_frame_picture() {}
};
// What a frame type must bring itself: run_through_h_blank (the processors through the
// 68000's H-blank window), run_to_v_interrupt (to the V-interrupt point of the V-blank line)
// and run_to_line_end, each running the console's processors but the Z80, and draw_line.

// The Z80 to a cycle count: it runs only when it owns its bus and is out of reset; a stopped
// Z80 keeps step with the line, so it resumes without a backlog.
inline void Run_Z80_To(uint32_t target)
{
    if (Z80_State == Z80_STATE_RUNNING)
        Z80_Run(Z80_Context, target);
    else
        Z80_Set_Cycle_Count(Z80_Context, target);
}

namespace frame_steps {

// Every line's start: its sound, the pads' ageing, the line targets, the DMA stall.
template <bool Mixes, class Console> inline void start_line(Console& console)
{
    const uint32_t line = Vdp_State.Scan_Line;
    const LineSamples& samples = Line_Sample_Table[line < LINE_SAMPLE_ENTRIES ? line : 0];
    if constexpr (Mixes) {
        int32_t* line_buffers[2] = {Mix_Buffer_Left + samples.first, Mix_Buffer_Right + samples.first};
        console.mix_line(line_buffers, samples.count);
    } else {
        console.pass_line(samples.count);
    }
    Ym_Pending_Samples += samples.count;
    Psg_Pending_Samples += samples.count;
    console.start_line();
    Age_Pad_Counters();
    Main68k_Line_Target += Main68k_Cycles_Per_Line;
    Z80_Line_Target += Z80_Cycles_Per_Line;
    console.advance_line_targets();
    if (Vdp_State.DMA_Lenght) Main68k_Add_To_Cycle_Count(Vdp_Charge_Dma_Line());
}

template <class Console> inline void run_through_h_blank(Console& console)
{
    Vdp_Begin_H_Blank();
    console.begin_h_blank();
    console.run_through_h_blank();
    Vdp_End_H_Blank();
    console.end_h_blank();
}

template <class Console> inline void finish_line(Console& console)
{
    console.run_to_line_end();
    Run_Z80_To(Z80_Line_Target);
    console.end_line();
}

// The frame after its sound started: Mixes is the frame's Sound_Mixing.
template <class Console, bool Render, bool Mixes> int run_sound_frame()
{
    Console console;
    VdpState& vdp = Vdp_State;
    const uint32_t visible_lines = Vdp_Choose_Visible_Lines(Region_Pal != 0);

    Z80_Line_Target = 0;
    Main68k_Line_Target = 0;
    Bus_Request_Cycle = static_cast<uint32_t>(-1000);
    Main68k_Take_Cycle_Count();
    Z80_Clear_Cycle_Count(Z80_Context);
    console.begin_frame();
    if constexpr (Console::applies_patch_codes) Console_Hooks.Apply_Patch_Codes();
    int32_t h_interrupt_counter = Vdp_Begin_Frame();
    console.begin_frame_video();

    for (; vdp.Scan_Line < visible_lines; ++vdp.Scan_Line) {
        start_line<Mixes>(console);
        run_through_h_blank(console);
        Vdp_Count_H_Interrupt(h_interrupt_counter);
        console.count_h_interrupt(FrameLine::Visible);
        if constexpr (Render) console.draw_line();
        finish_line(console);
    }

    // The V-blank line: one more H-interrupt count, then the V-interrupt a little way in.
    start_line<Mixes>(console);
    Vdp_Count_Last_H_Interrupt(h_interrupt_counter);
    console.count_h_interrupt(FrameLine::V_Blank);
    Vdp_Enter_V_Blank();
    console.enter_v_blank();
    console.run_to_v_interrupt();
    Run_Z80_To(Z80_Line_Target - Z80_V_INTERRUPT_FROM_LINE_END);
    Vdp_Raise_V_Interrupt();
    console.raise_v_interrupt();
    Z80_Raise_Irq(Z80_Context, 0xFF);
    finish_line(console);
    ++vdp.Scan_Line;

    for (; vdp.Scan_Line < vdp.Lines_Per_Frame; ++vdp.Scan_Line) {
        start_line<Mixes>(console);
        run_through_h_blank(console);
        console.count_h_interrupt(FrameLine::Remaining);
        finish_line(console);
    }

    Psg_Flush();
    Ym_Flush();
    if constexpr (Mixes)
        console.end_frame_sound();
    else
        console.pass_frame_sound();
    if (Wav_Dumping) Append_Wav_Dump();
    if (Gym_Dumping) Write_Gym_Command(0, 0, 0);
    if constexpr (Render) console.end_frame_picture();
    return 1;
}

}  // namespace frame_steps

template <class Console, bool Render> int run_frame()
{
    // Whether the frame's sound is consumed is decided once here: a frame that nobody hears
    // keeps its chips' state moving but renders and mixes nothing.
    Start_Sound_Frame();
    return Sound_Mixing ? frame_steps::run_sound_frame<Console, Render, true>()
                        : frame_steps::run_sound_frame<Console, Render, false>();
}
