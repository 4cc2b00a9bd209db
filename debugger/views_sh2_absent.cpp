// The SH2 and 32X views while the 32X has no SH2s yet: the written titles and lines over an
// empty machine (every register 0), and keys that have nothing to act on.
#include "debugger/disasm.h"
#include "debugger/views.h"

namespace {

// Any value other than Master gets the slave's title.
const char* disassembly_title(Sh2Instance which)
{
    return which == Sh2Instance::Master ? "** MASTER SH2 DEBUG **" : "** SLAVE SH2 DEBUG **";
}

}  // namespace

void Draw_Sh2_Disassembly(Sh2Instance which)
{
    Print_Debug_Text(24, 1, STYLE_GREEN, -1, "%s", disassembly_title(which));
    // SH2 instructions are two bytes long, so the 13 lines cover addresses 0 to 0x18.
    uint32_t address = 0;
    for (int line = 1; line <= 13; ++line, address += 2) {
        char text[SH2_DISASM_TEXT_SIZE];
        // The opcode is a constant 0, so no SH2 context or memory is needed to fill the lines.
        Disassemble_Sh2(text, sizeof text, address, 0, 0);
        // Lines run from y = 13 to y = 109; the first, at the address where the listing starts, is
        // red.
        Print_Debug_Text(1, 8 * line + 5, line == 1 ? STYLE_RED : STYLE_WHITE, 39, "%s", text);
    }
}

void Draw_Sh2_Status(Sh2Instance which)
{
    Print_Debug_Text(196, 130, STYLE_GREEN, -1, "%s",
                     which == Sh2Instance::Master ? "** MASTER SH2 STATUS **" : "** SLAVE SH2 STATUS **");
    const int x = 162;
    // Each later call adds 8 to y within its arguments, so the statements depend on their order: a
    // line put between two others pushes down those after it. The eighth lands at y = 202.
    int y = 146;
    Print_Debug_Text(x, y, STYLE_WHITE, -1, "R0=%.8X R1=%.8X R2=%.8X T=%d", 0, 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "R3=%.8X R4=%.8X R5=%.8X S=%d", 0, 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "R6=%.8X R7=%.8X R8=%.8X Q=%d", 0, 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "R9=%.8X RA=%.8X RB=%.8X M=%d", 0, 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "RC=%.8X RD=%.8X RE=%.8X I=%.1X", 0, 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "RF=%.8X PC=%.8X SR=%.4X St=%.4X", 0, 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "GBR=%.8X VBR=%.8X PR=%.8X", 0, 0, 0);
    Print_Debug_Text(x, y += 8, STYLE_WHITE, -1, "MACH=%.8X MACL=%.8X IL=%.2X IV=%.2X", 0, 0, 0, 0);
}

void Draw_32X_Status()
{
    Print_Debug_Text(200, 1, STYLE_GREEN, -1, "%s", "*** 32X STATUS ***");
    static const char* const lines[] = {
        "M000=%.4X S000=%.4X M004=%.4X M006=%.4X", "M008=%.4X M00A=%.4X M00C=%.4X M00E=%.4X",
        "M010=%.4X M012=%.4X M014=%.4X M016=%.4X", "M020=%.4X M022=%.4X M024=%.4X M026=%.4X",
        "M028=%.4X M02A=%.4X M02C=%.4X M02E=%.4X", "M030=%.4X M032=%.4X M034=%.4X M036=%.4X",
        "M100=%.4X M102=%.4X M104=%.4X M106=%.4X", "M108=%.4X M10A=%.4X M10C=%.4X M10E=%.4X",
    };
    int y = 14;
    for (const char* line : lines) {
        // The table entry is itself the format, so each one must keep exactly four integer
        // conversions to match the four zeros.
        Print_Debug_Text(162, y, STYLE_WHITE, -1, line, 0, 0, 0, 0);
        y += 8;
    }
}

// These keep the signatures that the key handling calls, and leave all state as it is.
void Step_Sh2(Sh2Instance) {}
void Raise_Sh2_Interrupt(Sh2Instance, int) {}
void Skip_Sh2_Instruction(Sh2Instance) {}
