#include "tests/vdp/fakes.h"

#include "sega32x/sega32x.h"
#include "vdp/neighbours.h"
#include "vdp/vdp.h"

FakeMain68k Fake_Main68k;

uint8_t Main_Ram[0x10000];
int Console_Sega_Cd_On;
uint32_t Main68k_Cycles_Per_Line = 488;
uint32_t Main68k_Line_Target = 488;

uint8_t Rom_Buffer[ROM_BUFFER_SIZE];
uint32_t Rom_Size;
M68kContext Main68k_Context;

int Main68k_Raise_Interrupt(int level, int)
{
    Main68k_Context.Interrupts[0] = static_cast<uint8_t>((Main68k_Context.Interrupts[0] & 0xF0) | level);
    Fake_Main68k.raised_levels.push_back(level);
    return 0;
}
uint32_t Main68k_Read_Cycle_Count() { return Fake_Main68k.cycle_count; }
void Main68k_Consume_Cycles(uint32_t cycles) { Fake_Main68k.consumed_cycles += static_cast<int>(cycles); }

void Reset_Vdp_Fixture()
{
    Fake_Main68k = FakeMain68k{};
    Main68k_Context = M68kContext{};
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
