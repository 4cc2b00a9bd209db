// The Genesis frame functions: the frame of core/frame.h with the main 68000 alone beside the
// Z80, and the frame-function pointers every console start fills.
#include "core/core.h"

#include "core/frame.h"

int Run_No_Frame() { return 1; }

FrameFunction Frame_Fn_Render = Run_No_Frame;
FrameFunction Frame_Fn_Skip = Run_No_Frame;

namespace {

struct GenesisFrame : FrameExtras {
    void run_through_h_blank() { Main68k_Execute(Main68k_Line_Target - MAIN68K_H_BLANK_END_FROM_LINE_END); }
    void run_to_v_interrupt() { Main68k_Execute(Main68k_Line_Target - MAIN68K_V_INTERRUPT_FROM_LINE_END); }
    void run_to_line_end() { Main68k_Execute(Main68k_Line_Target); }
    void draw_line() { Draw_Genesis_Line(); }
};

}  // namespace

int Run_Genesis_Frame() { return run_frame<GenesisFrame, true>(); }
int Run_Genesis_Frame_No_Render() { return run_frame<GenesisFrame, false>(); }
