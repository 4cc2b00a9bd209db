// The 32X frames: the console's frame (core/frame.h) with the main 68000 run in 84-cycle slices,
// each followed by the master SH2, the slave SH2 and the PWM timer catching up to the same
// time; the 32X's H-blank, V-blank and frame-select steps; the 32X H interrupt; the PWM's level
// in each line's samples.
#include "sega32x/sega32x_internal.h"

#include "core/frame.h"
#include "sh2/sh2.h"

namespace {

constexpr uint32_t PWM_SLICE_TICKS = MAIN68K_SLICE_32X * PWM_TICKS_PER_MAIN68K_CYCLE;

struct Sega32xFrame : FrameExtras {
    // Each processor's count at the line's start, and the slices run in the line so far.
    uint32_t main68k_start = 0, master_start = 0, slave_start = 0, pwm_start = 0;
    uint32_t slices = 0;
    uint32_t master_slice = 0, slave_slice = 0;
    int32_t h_counter = 0;

    void begin_frame()
    {
        Master_Sh2_Line_Target = Slave_Sh2_Line_Target = 0;
        Sh2_Clear_Cycle_Count(Master_Sh2);
        Sh2_Clear_Cycle_Count(Slave_Sh2);
        Clear_Pwm_Clock();
    }
    void begin_frame_video()
    {
        Vdp_Regs_32X.Fb_Control &= ~FB_VBLK;
        h_counter = Sys_Regs_32X.H_Count;
        master_slice = Sh2_Slice_Cycles(Master_Sh2_Cycles_Per_Line);
        slave_slice = Sh2_Slice_Cycles(Slave_Sh2_Cycles_Per_Line);
    }

    void mix_line(int32_t** buffers, int count)
    {
        Ym_Update_Line(buffers, count);
        Mix_Pwm(buffers, count);
    }
    // The PWM's output is its FIFOs' last values: a line mixes them and changes nothing.
    void pass_line(int count) { Ym_Pass_Line(count); }
    void start_line() { main68k_start = Main68k_Line_Target; }
    void advance_line_targets()
    {
        master_start = Master_Sh2_Line_Target;
        slave_start = Slave_Sh2_Line_Target;
        pwm_start = Pwm.Pwm_Clock;
        Master_Sh2_Line_Target += Master_Sh2_Cycles_Per_Line;
        Slave_Sh2_Line_Target += Slave_Sh2_Cycles_Per_Line;
        Pwm.Pwm_Clock += PWM_TICKS_PER_MAIN68K_CYCLE * Main68k_Cycles_Per_Line;
        slices = 0;
    }

    // Slice k of the line: every processor to the same time, k x 84 68000 cycles in.
    void run_slice()
    {
        ++slices;
        Main68k_Execute(main68k_start + MAIN68K_SLICE_32X * slices);
        Sh2_Execute(Master_Sh2, master_start + master_slice * slices);
        Sh2_Execute(Slave_Sh2, slave_start + slave_slice * slices);
        Update_Pwm(pwm_start + PWM_SLICE_TICKS * slices);
    }
    bool next_slice_ends_before(uint32_t limit) const
    {
        return main68k_start + MAIN68K_SLICE_32X * (slices + 1) < limit;
    }
    void run_slices_before(uint32_t limit)
    {
        while (next_slice_ends_before(limit)) run_slice();
    }

    // The H-blank window is the line's first slice.
    void begin_h_blank() { Vdp_Regs_32X.Fb_Control |= FB_PEN | FB_HBLK; }
    void run_through_h_blank()
    {
        if (next_slice_ends_before(Main68k_Line_Target)) run_slice();
    }
    void end_h_blank() { Vdp_Regs_32X.Fb_Control &= ~(FB_PEN | FB_HBLK); }

    void count_h_interrupt(FrameLine line)
    {
        if (--h_counter >= 0) return;
        h_counter = Sys_Regs_32X.H_Count;
        // In the lines after V-blank's only an SH2 that asked for them with HEN gets them.
        sega32x::raise_sh2_interrupts(10, line == FrameLine::Remaining ? 0x84 : 0x04);
    }

    void enter_v_blank()
    {
        VdpRegs32X& r = Vdp_Regs_32X;
        r.Fb_Control |= FB_PEN | FB_HBLK | FB_VBLK;
        // The frame select requested during the frame takes effect now.
        r.Fb_Control = (r.Fb_Control & ~1u) | ((r.Fb_Control >> 16) & 1);
        Update_32X_Frame_Buffer_Access();
    }
    void run_to_v_interrupt()
    {
        const uint32_t v_interrupt = Main68k_Line_Target - MAIN68K_V_INTERRUPT_FROM_LINE_END;
        run_slices_before(v_interrupt);
        Main68k_Execute(v_interrupt);
    }
    void raise_v_interrupt()
    {
        Vdp_Regs_32X.Fb_Control &= ~FB_HBLK;
        sega32x::raise_sh2_interrupts(12, 0x08);
    }

    void run_to_line_end()
    {
        run_slices_before(Main68k_Line_Target);
        Main68k_Execute(Main68k_Line_Target);
        Sh2_Execute(Master_Sh2, Master_Sh2_Line_Target);
        Sh2_Execute(Slave_Sh2, Slave_Sh2_Line_Target);
        Update_Pwm(Pwm.Pwm_Clock);
    }
    void draw_line() { Draw_32X_Line(); }
};

}  // namespace

uint32_t Sh2_Slice_Cycles(uint32_t sh2_cycles_per_line)
{
    const uint32_t main68k = Main68k_Cycles_Per_Line ? Main68k_Cycles_Per_Line : 1;
    return static_cast<uint32_t>(uint64_t{MAIN68K_SLICE_32X} * sh2_cycles_per_line / main68k);
}

int Run_32X_Frame() { return run_frame<Sega32xFrame, true>(); }
int Run_32X_Frame_No_Render() { return run_frame<Sega32xFrame, false>(); }
