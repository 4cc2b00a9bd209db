// The VDP's interrupt line to the main 68000 and its acknowledgement. Apart from the ports so
// that the register writes (state.cpp) and the ports call one way only: ports -> state ->
// interrupts.
#include "vdp/vdp_internal.h"

void Vdp_Update_Main68k_Irq()
{
    const VdpState& s = Vdp_State;
    if ((s.Registers[1] & 0x20) && (s.Pending_Interrupts & VDP_PENDING_V_INTERRUPT))
        Vdp_Hooks.Raise_Main68k_Interrupt(6);
    else if ((s.Registers[0] & 0x10) && (s.Pending_Interrupts & VDP_PENDING_H_INTERRUPT))
        Vdp_Hooks.Raise_Main68k_Interrupt(4);
    else
        Vdp_Hooks.Clear_Main68k_Interrupt();
}

uint8_t Vdp_Acknowledge_Interrupt()
{
    VdpState& s = Vdp_State;
    if ((s.Registers[1] & 0x20) && (s.Pending_Interrupts & VDP_PENDING_V_INTERRUPT)) {
        s.Pending_Interrupts &= ~VDP_PENDING_V_INTERRUPT;
        const bool h_waiting = (s.Pending_Interrupts & VDP_PENDING_H_INTERRUPT) && (s.Registers[0] & 0x10);
        return h_waiting ? 4 : 0;
    }
    s.Pending_Interrupts = 0;
    return 0;
}
