// The Genesis frame functions: one video frame of the main 68000, the Z80, the VDP and the
// sound chips, interleaved scan line by scan line, with the frame's interrupts at fixed points
// of each line.
#include "core/core.h"

#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "sound/sound.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

int Run_No_Frame() { return 1; }

FrameFunction Frame_Fn_Render = Run_No_Frame;
FrameFunction Frame_Fn_Skip = Run_No_Frame;

namespace {

// Where in a line the processors stop for its events, counted back from the line's end.
constexpr uint32_t MAIN68K_H_BLANK_END_FROM_LINE_END = 404;
constexpr uint32_t MAIN68K_V_INTERRUPT_FROM_LINE_END = 360;
constexpr uint32_t Z80_V_INTERRUPT_FROM_LINE_END = 168;

void run_z80_to(uint32_t target)
{
    // A stopped Z80 keeps step with the line, so it resumes without a backlog.
    if (Z80_State == Z80_STATE_RUNNING)
        Z80_Run(Z80_Context, target);
    else
        Z80_Set_Cycle_Count(Z80_Context, target);
}

// Steps 1-4 of every line: sound, pad ageing, line targets, the DMA stall.
void start_line()
{
    const LineSamples& samples = Line_Sample_Table[Vdp_State.Scan_Line < LINE_SAMPLE_ENTRIES ? Vdp_State.Scan_Line : 0];
    int32_t* line_buffers[2] = {Mix_Buffer_Left + samples.first, Mix_Buffer_Right + samples.first};
    Ym_Update_Line(line_buffers, samples.count);
    Ym_Pending_Samples += samples.count;
    Psg_Pending_Samples += samples.count;
    Age_Pad_Counters();
    Main68k_Line_Target += Main68k_Cycles_Per_Line;
    Z80_Line_Target += Z80_Cycles_Per_Line;
    if (Vdp_State.DMA_Lenght) Main68k_Add_To_Cycle_Count(Vdp_Charge_Dma_Line());
}

void run_main68k_through_h_blank()
{
    Vdp_State.Status |= VDP_STATUS_H_BLANK;
    Main68k_Execute(Main68k_Line_Target - MAIN68K_H_BLANK_END_FROM_LINE_END);
    Vdp_State.Status &= ~VDP_STATUS_H_BLANK;
}

template <bool Render> int run_genesis_frame()
{
    VdpState& vdp = Vdp_State;
    const uint32_t visible_lines = (Region_Pal && (vdp.Registers[1] & 0x08)) ? 240 : 224;
    vdp.Visible_Lines = visible_lines;

    Start_Sound_Frame();
    Z80_Line_Target = 0;
    Main68k_Line_Target = 0;
    Bus_Request_Cycle = static_cast<uint32_t>(-1000);
    Main68k_Take_Cycle_Count();
    Z80_Clear_Cycle_Count(Z80_Context);
    Apply_Patch_Codes();

    vdp.Status &= ~VDP_STATUS_V_BLANK;
    vdp.Vram_Dirty = 1;
    if (vdp.Registers[12] & 0x02) vdp.Status ^= VDP_STATUS_ODD_FRAME;
    int32_t h_interrupt_counter = static_cast<int32_t>(vdp.Registers[10] & 0xFF);
    vdp.Scan_Line = 0;

    for (; vdp.Scan_Line < visible_lines; ++vdp.Scan_Line) {
        start_line();
        run_main68k_through_h_blank();
        if (--h_interrupt_counter < 0) {
            vdp.Pending_Interrupts |= VDP_PENDING_H_INTERRUPT;
            h_interrupt_counter = static_cast<int32_t>(vdp.Registers[10] & 0xFF);
            Vdp_Update_Main68k_Irq();
        }
        if constexpr (Render) Draw_Genesis_Line();
        Main68k_Execute(Main68k_Line_Target);
        run_z80_to(Z80_Line_Target);
    }

    // The V-blank line: one more H-interrupt count, then the V-interrupt a little way in.
    start_line();
    if (--h_interrupt_counter < 0) {
        vdp.Pending_Interrupts |= VDP_PENDING_H_INTERRUPT;
        Vdp_Update_Main68k_Irq();
    }
    vdp.Status |= VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK;
    Main68k_Execute(Main68k_Line_Target - MAIN68K_V_INTERRUPT_FROM_LINE_END);
    run_z80_to(Z80_Line_Target - Z80_V_INTERRUPT_FROM_LINE_END);
    vdp.Status &= ~VDP_STATUS_H_BLANK;
    vdp.Status |= VDP_STATUS_V_INTERRUPT;
    vdp.Pending_Interrupts |= VDP_PENDING_V_INTERRUPT;
    Vdp_Update_Main68k_Irq();
    Z80_Raise_Irq(Z80_Context, 0xFF);
    Main68k_Execute(Main68k_Line_Target);
    run_z80_to(Z80_Line_Target);
    ++vdp.Scan_Line;

    for (; vdp.Scan_Line < vdp.Lines_Per_Frame; ++vdp.Scan_Line) {
        start_line();
        run_main68k_through_h_blank();
        Main68k_Execute(Main68k_Line_Target);
        run_z80_to(Z80_Line_Target);
    }

    Psg_Flush();
    Ym_Flush();
    if (Wav_Dumping) Append_Wav_Dump();
    if (Gym_Dumping) Write_Gym_Command(0, 0, 0);
    return 1;
}

}  // namespace

int Run_Genesis_Frame() { return run_genesis_frame<true>(); }
int Run_Genesis_Frame_No_Render() { return run_genesis_frame<false>(); }
