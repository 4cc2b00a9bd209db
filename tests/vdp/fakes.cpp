#include "tests/vdp/fakes.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

FakeMain68k Fake_Main68k;

namespace {

// The raise keeps the high flag bits, so that a test sees the clear leave them alone.
void raise_interrupt(int level)
{
    Main68k_Context.Interrupts[0] = static_cast<uint8_t>((Main68k_Context.Interrupts[0] & 0xF0) | level);
    Fake_Main68k.raised_levels.push_back(level);
}
uint32_t line_cycles() { return Fake_Main68k.cycle_count - (Main68k_Line_Target - Main68k_Cycles_Per_Line); }
uint32_t cycles_per_line() { return Main68k_Cycles_Per_Line; }
void consume_cycles(uint32_t cycles) { Fake_Main68k.consumed_cycles += static_cast<int>(cycles); }
// The console flag picks the map a console start would have installed.
bool console_dma_source(uint32_t address, uint16_t* words, uint32_t count)
{
    return Console_Sega_Cd_On ? Sega_Cd_Read_Dma_Source(address, words, count)
                              : Genesis_Read_Dma_Source(address, words, count);
}

}  // namespace

void Reset_Vdp_Fixture()
{
    Fake_Main68k = FakeMain68k{};
    Main68k_Context = M68kContext{};
    Vdp_Hooks = {raise_interrupt, Main68k_Clear_Interrupt, line_cycles,
                 cycles_per_line, consume_cycles,          console_dma_source};
    Console_Sega_Cd_On = 0;
    Main68k_Cycles_Per_Line = 488;
    Main68k_Line_Target = 488;
    Vdp_State.Scan_Line = 0;
    Vdp_State.Lines_Per_Frame = 262;
    Vdp_State.Visible_Lines = 224;
    Vdp_Power_Reset();
    Vdp_32X_Memories = {Frame_Buffers_32X, Palette_32X};
    Fake_Main68k.raised_levels.clear();
}
