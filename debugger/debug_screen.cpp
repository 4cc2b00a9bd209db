// The debug screen: the view sets by Debug_Mode, the text printer they share and the 68000
// disassembler's fetches.
#include "debugger/debugger.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "debugger/views.h"
#include "host/host.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

// Draws one debugger pass into Screen_Buffer: it clears the buffer, then either redraws the
// emulated picture or calls the views that Debug_Mode selects. Text is formatted into the shared
// Debug_Text and leaves through a replaceable printer pointer. The fetch functions feed the 68000
// disassembler and advance Debug_Disasm_Cursor, from which a caller can tell an instruction's
// length.
int Debug_Mem_Offset;
int Debug_Pattern_Address;
int Debug_Pattern_Palette;
int Debug_Fb_Index;
uint32_t Debug_Disasm_Cursor;
char Debug_Text[DEBUG_TEXT_SIZE];
DebugTextPrinter Debug_Text_Printer = Draw_Screen_Text;

int Text_Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// A negative length, or one beyond the formatted text, prints all of it; length 3 with "ABCDEF"
// prints "ABC". Text over 255 characters is cut. No argument may point into Debug_Text, which is
// being overwritten while the arguments are read.
void Print_Debug_Text(int x, int y, int style, int length, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(Debug_Text, sizeof Debug_Text, format, arguments);
    va_end(arguments);
    const int held = Text_Length(Debug_Text);
    Debug_Text_Printer(Debug_Text, length < 0 || length > held ? held : length, x, y, style);
}

uint32_t Fetch_Debug_Word()
{
    // Only the address is cut to 24 bits; the cursor itself keeps counting. It moves even in mode
    // 0, where the word reads as zero.
    const uint32_t address = Debug_Disasm_Cursor & 0xFFFFFF;
    Debug_Disasm_Cursor += 2;
    if (Debug_Mode == 0) return 0;
    return Debug_Mode == 1 ? Main_Bus_Peek_Word(address) : Sub_Bus_Peek_Word(address);
}

uint32_t Fetch_Debug_Long()
{
    // The high word needs its own statement, because C++ does not fix which operand of | is
    // evaluated first.
    const uint32_t high = Fetch_Debug_Word();
    return high << 16 | Fetch_Debug_Word();
}

void Draw_Debug_Views()
{
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
    // This must come before the switch, where a mode with the flag set would fall to the default
    // and draw the main 68000 views.
    if (Debug_Mode & 0x100) {
        // The picture again from the VDP state; the line counter is the machine's, so it is kept.
        const uint32_t scan_line = Vdp_State.Scan_Line;
        const uint32_t visible_lines = Vdp_State.Visible_Lines;
        Redraw_Genesis_Screen();
        Vdp_State.Scan_Line = scan_line;
        Vdp_State.Visible_Lines = visible_lines;
        return;
    }
    switch (Debug_Mode) {
        case 2:
            Draw_Z80_Memory();
            Draw_Z80_Disassembly();
            Draw_Z80_Status();
            break;
        case 3:
            Draw_Vdp_Patterns();
            Draw_Vdp_Palette_And_Control();
            break;
        case 4:
        case 5:
            Draw_Sub68k_Memory();
            Draw_Sub68k_Disassembly();
            Draw_Sub68k_Status();
            // Views 4 and 5 differ only in this last panel.
            if (Debug_Mode == 4)
                Draw_Sega_Cd_Status();
            else
                Draw_Cdc_Status();
            break;
        case 6: Draw_Word_Ram_Patterns(); break;
        case 7:
        case 8: {
            const Sh2Instance which = Debug_Mode == 7 ? Sh2Instance::Master : Sh2Instance::Slave;
            Draw_Sh2_Memory();
            Draw_Sh2_Disassembly(which);
            Draw_Sh2_Status(which);
            Draw_32X_Status();
            break;
        }
        case 9: Draw_32X_Frame_Buffer(Debug_Fb_Index & 1); break;
        // Takes mode 1 and also 0 or any unlisted number.
        default:
            Draw_Main68k_Memory();
            Draw_Main68k_Disassembly();
            Draw_Main68k_Status();
            Draw_Vdp_Status();
            break;
    }
}

void Draw_Debug_Screen()
{
    Draw_Debug_Views();
    Platform_Sleep_Ms(10);
}
