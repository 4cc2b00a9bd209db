// The debugger's keys, by set-1 scan code so that the physical key counts on every layout.
#include "core/console_hooks.h"
#include "core/core.h"
#include "core/settings.h"
#include "debugger/debugger.h"
#include "debugger/views.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

namespace {

// Turns a key press into a change of debugger or machine state. Handle_Debug_Key picks the action
// by scan code, and most helpers then choose their target from Debug_Mode, the view number that
// the drawing code also reads. Stepping looks the processor up through viewed_processor, while
// interrupts and skipping test the mode themselves and cover fewer views. With bit 0x100 of
// Debug_Mode set no view number matches, so those three do nothing until the bit is cleared.
enum class Viewed { None, Main68k, Sub68k, Z80, Master_Sh2, Slave_Sh2 };

// Views without a processor of their own still step one: 3 (VDP) runs the main 68000, 6 (word RAM)
// the sub 68000 and 9 (frame buffer) the master SH-2.
Viewed viewed_processor()
{
    switch (Debug_Mode) {
        case 1:
        case 3: return Viewed::Main68k;
        case 2: return Viewed::Z80;
        case 4:
        case 5:
        case 6: return Viewed::Sub68k;
        case 7:
        case 9: return Viewed::Master_Sh2;
        case 8: return Viewed::Slave_Sh2;
        default: return Viewed::None;
    }
}

// One instruction of the viewed processor (or its interrupt entry and one instruction); no
// frame, VDP line or sound runs.
void step_once()
{
    switch (viewed_processor()) {
        case Viewed::Main68k:
            Main68k_Take_Cycle_Count();
            Main68k_Execute(1);
            break;
        case Viewed::Sub68k:
            Sub68k_Take_Cycle_Count();
            Sub68k_Execute(1);
            break;
        case Viewed::Z80:
            Z80_Clear_Cycle_Count(Z80_Context);
            Z80_Run(Z80_Context, 1);
            break;
        case Viewed::Master_Sh2: Step_Sh2(Sh2Instance::Master); break;
        case Viewed::Slave_Sh2: Step_Sh2(Sh2Instance::Slave); break;
        case Viewed::None: break;
    }
}

void steps(int count)
{
    // All steps run before the key handler returns, so the view is not redrawn between them.
    for (int i = 0; i < count; ++i) step_once();
}

// Views 3 and 9 raise nothing although they can be stepped. The Z80 branch ignores the levels, so
// both interrupt keys do the same there.
void raise_interrupt(int main_level, int sub_level, int sh2_level)
{
    if (Debug_Mode == 1)
        Main68k_Raise_Interrupt(main_level, -1);
    else if (Debug_Mode == 2)
        Z80_Raise_Irq(Z80_Context, 0xFF);
    else if (Debug_Mode >= 4 && Debug_Mode <= 6)
        Sub68k_Raise_Interrupt(sub_level, -1);
    else if (Debug_Mode == 7)
        Raise_Sh2_Interrupt(Sh2Instance::Master, sh2_level);
    else if (Debug_Mode == 8)
        Raise_Sh2_Interrupt(Sh2Instance::Slave, sh2_level);
}

// Moves the program counter without executing anything. A 68000 moves by one word and the Z80 by
// one byte, so a longer instruction needs several presses: a three-word LEA takes three.
void skip_instruction()
{
    if (Debug_Mode == 1)
        Main68k_Context.Pc += 2;
    else if (Debug_Mode == 4 || Debug_Mode == 5)
        Sub68k_Context.Pc += 2;
    else if (Debug_Mode == 7)
        Skip_Sh2_Instruction(Sh2Instance::Master);
    else if (Debug_Mode == 8)
        Skip_Sh2_Instruction(Sh2Instance::Slave);
    else if (Debug_Mode == 2)
        Z80_Write_Pc(Z80_Context, Z80_Read_Pc(Z80_Context) + 1);
}

void next_view_set()
{
    // Mode 0 is left alone, so this key cannot switch the debugger on.
    if (Debug_Mode == 0) return;
    int mode = Debug_Mode + 1;
    if (Console_Sega_Cd_On) {
        if (mode > 6) mode = 1;
    } else if (Console_32X_On) {
        // Views 4 to 6 belong to the Sega CD, so a 32X goes from 3 straight to 7, and from 9 back
        // to 1.
        if (mode >= 4 && mode <= 6)
            mode = 7;
        else if (mode > 9)
            mode = 1;
    } else if (mode > 3) {
        mode = 1;
    }
    Debug_Mode = mode;
    Console_Hooks.Build_Menus();
}

void load_grey_ramp()
{
    for (uint16_t i = 0; i < 16; ++i) {
        // Each 4-bit level fills the top bits of its colour channel: 5-5-5 when bit 0 of
        // Pixel_Format is set, else 5-6-5. Level 15 gives 0x7BDE or 0xF79E.
        Vdp_Palette[0x70 + i] = Pixel_Format & 1 ? static_cast<uint16_t>(i << 11 | i << 6 | i << 1)
                                                 : static_cast<uint16_t>(i << 12 | i << 7 | i << 1);
    }
}

void pattern_address_down()
{
    // A step of 0x200 bytes is 16 patterns of 32 bytes, one row of the sheet; the word RAM views
    // move four rows. The mask folds an address left by the larger word RAM range back into 64 KB.
    if (Debug_Mode < 4) {
        if (Debug_Pattern_Address > 0) Debug_Pattern_Address = (Debug_Pattern_Address - 0x200) & 0xFFFF;
    } else {
        Debug_Pattern_Address -= 0x800;
        if (Debug_Pattern_Address < 0) Debug_Pattern_Address = 0;
    }
}

void pattern_address_up()
{
    if (Debug_Mode < 4) {
        // A sheet of 320 patterns covers 0x2800 bytes, so the one at 0xD800 ends exactly at 64 KB.
        // Likewise 0x3D800 is the last start within 256 KB.
        if (Debug_Pattern_Address < 0xD800) Debug_Pattern_Address = (Debug_Pattern_Address + 0x200) & 0xFFFF;
    } else if (Debug_Pattern_Address < 0x3D800) {
        Debug_Pattern_Address = (Debug_Pattern_Address + 0x800) & 0x3FFFF;
    }
}

}  // namespace

void Handle_Debug_Key(int scan_code)
{
    VdpState& vdp = Vdp_State;
    switch (scan_code) {
        // The three scroll distances are 12, 144 and 1728 bytes, each twelve times the one before.
        // No limit is applied here, so the offset can go below zero.
        case DEBUG_KEY_W: Debug_Mem_Offset -= 1728; break;
        case DEBUG_KEY_E: Debug_Mem_Offset -= 144; break;
        case DEBUG_KEY_R: Debug_Mem_Offset -= 12; break;
        case DEBUG_KEY_S: Debug_Mem_Offset += 1728; break;
        case DEBUG_KEY_D: Debug_Mem_Offset += 144; break;
        case DEBUG_KEY_F: Debug_Mem_Offset += 12; break;
        case DEBUG_KEY_T: step_once(); break;
        case DEBUG_KEY_Y: steps(10); break;
        case DEBUG_KEY_U: steps(100); break;
        case DEBUG_KEY_I: steps(1000); break;
        case DEBUG_KEY_O: steps(10000); break;
        case DEBUG_KEY_P: steps(100000); break;
        case DEBUG_KEY_H: raise_interrupt(4, 5, 8); break;
        case DEBUG_KEY_J: raise_interrupt(6, 4, 12); break;
        case DEBUG_KEY_L:
            if (vdp.Scan_Line > 0) --vdp.Scan_Line;
            break;
        case DEBUG_KEY_SEMICOLON:
            if (vdp.Scan_Line < 319) ++vdp.Scan_Line;
            break;
        case DEBUG_KEY_Z:
            if (Debug_Mode == 4 || Debug_Mode == 5) Update_Cd_Drive();
            break;
        // Only the flag bit changes, so a second press returns to the same view.
        case DEBUG_KEY_X: Debug_Mode ^= 0x100; break;
        case DEBUG_KEY_C:
            if (Debug_Mode == 4 || Debug_Mode == 5) ++Cd_Lba;
            vdp.Status ^= VDP_STATUS_V_BLANK;
            break;
        case DEBUG_KEY_V:
            vdp.Status ^= VDP_STATUS_H_BLANK;
            Debug_Fb_Index ^= 1;
            break;
        case DEBUG_KEY_N: skip_instruction(); break;
        case DEBUG_KEY_SLASH:
            vdp.Status &= ~VDP_STATUS_DMA_BUSY;
            load_grey_ramp();
            break;
        case DEBUG_KEY_KEYPAD_STAR: Debug_Pattern_Palette = (Debug_Pattern_Palette + 1) & 15; break;
        case DEBUG_KEY_SPACE: next_view_set(); break;
        case DEBUG_KEY_KEYPAD_MINUS: pattern_address_down(); break;
        case DEBUG_KEY_KEYPAD_PLUS: pattern_address_up(); break;
        default: break;
    }
}
