// The SH2 views of sets 7 and 8 (disassembly, registers, the 32X registers) and the SH2 keys.
// Every word shown is peeked, so that looking pops no FIFO and toggles no register.
#include "debugger/disasm.h"
#include "debugger/views.h"
#include "sh2/sh2.h"

namespace {

Sh2Context& context_of(Sh2Instance which) { return which == Sh2Instance::Master ? Master_Sh2 : Slave_Sh2; }

}  // namespace

void Draw_Sh2_Disassembly(Sh2Instance which)
{
    Print_Debug_Text(24, 1, STYLE_GREEN, -1, "%s",
                     which == Sh2Instance::Master ? "** MASTER SH2 DEBUG **" : "** SLAVE SH2 DEBUG **");
    Sh2Context& c = context_of(which);
    // The PC value is the next instruction + 4.
    uint32_t address = Sh2_Get_Pc(c) - 4;
    for (int line = 1; line <= DISASM_LINES; ++line, address += 2) {
        char text[SH2_DISASM_TEXT_SIZE];
        Disassemble_Sh2(text, sizeof text, address, static_cast<uint16_t>(Sh2_Peek_Word(c, address)), 0);
        Print_Debug_Text(1, Disassembly_Y(line), Disassembly_Style(line), DISASM_LINE_CHARACTERS, "%s", text);
    }
}

void Draw_Sh2_Status(Sh2Instance which)
{
    Print_Debug_Text(196, 130, STYLE_GREEN, -1, "%s",
                     which == Sh2Instance::Master ? "** MASTER SH2 STATUS **" : "** SLAVE SH2 STATUS **");
    const Sh2Context& c = context_of(which);
    auto r = [&c](uint32_t n) { return Sh2_Get_Reg(c, n); };
    const uint32_t sr = Sh2_Get_Sr(c);
    const int x = 162;
    Print_Debug_Text(x, Status_Y(0), STYLE_WHITE, -1, "R0=%.8X R1=%.8X R2=%.8X T=%d", r(0), r(1), r(2), sr & 1);
    Print_Debug_Text(x, Status_Y(1), STYLE_WHITE, -1, "R3=%.8X R4=%.8X R5=%.8X S=%d", r(3), r(4), r(5), (sr >> 1) & 1);
    Print_Debug_Text(x, Status_Y(2), STYLE_WHITE, -1, "R6=%.8X R7=%.8X R8=%.8X Q=%d", r(6), r(7), r(8), (sr >> 8) & 1);
    Print_Debug_Text(x, Status_Y(3), STYLE_WHITE, -1, "R9=%.8X RA=%.8X RB=%.8X M=%d", r(9), r(10), r(11),
                     (sr >> 9) & 1);
    Print_Debug_Text(x, Status_Y(4), STYLE_WHITE, -1, "RC=%.8X RD=%.8X RE=%.8X I=%.1X", r(12), r(13), r(14),
                     (sr >> 4) & 15);
    Print_Debug_Text(x, Status_Y(5), STYLE_WHITE, -1, "RF=%.8X PC=%.8X SR=%.4X St=%.4X", r(15), Sh2_Get_Pc(c), sr,
                     c.Status & 0xFFFF);
    Print_Debug_Text(x, Status_Y(6), STYLE_WHITE, -1, "GBR=%.8X VBR=%.8X PR=%.8X", Sh2_Get_Gbr(c), Sh2_Get_Vbr(c),
                     Sh2_Get_Pr(c));
    Print_Debug_Text(x, Status_Y(7), STYLE_WHITE, -1, "MACH=%.8X MACL=%.8X IL=%.2X IV=%.2X", Sh2_Get_Mach(c),
                     Sh2_Get_Macl(c), c.Pending_Level, c.Pending_Vector);
}

void Draw_32X_Status()
{
    Print_Debug_Text(200, 1, STYLE_GREEN, -1, "%s", "*** 32X STATUS ***");
    // The labels name the registers each line shows (Mxxx: 0x4xxx through the master's map); the
    // second word of the first line is the slave's view of 0x4000.
    auto master = [](uint32_t offset) { return Sh2_Peek_Word(Master_Sh2, 0x4000 + offset); };
    Print_Debug_Text(162, 14, STYLE_WHITE, -1, "M000=%.4X S000=%.4X M004=%.4X M006=%.4X", master(0x000),
                     Sh2_Peek_Word(Slave_Sh2, 0x4000), master(0x004), master(0x006));
    static const RegisterRow rows[] = {
        {"M008=%.4X M00A=%.4X M00C=%.4X M00E=%.4X", {0x008, 0x00A, 0x00C, 0x00E}},
        {"M010=%.4X M012=%.4X M014=%.4X M016=%.4X", {0x010, 0x012, 0x014, 0x016}},
        {"M020=%.4X M022=%.4X M024=%.4X M026=%.4X", {0x020, 0x022, 0x024, 0x026}},
        {"M028=%.4X M02A=%.4X M02C=%.4X M02E=%.4X", {0x028, 0x02A, 0x02C, 0x02E}},
        {"M030=%.4X M032=%.4X M034=%.4X M036=%.4X", {0x030, 0x032, 0x034, 0x036}},
        {"M100=%.4X M102=%.4X M104=%.4X M106=%.4X", {0x100, 0x102, 0x104, 0x106}},
        {"M108=%.4X M10A=%.4X M10C=%.4X M10E=%.4X", {0x108, 0x10A, 0x10C, 0x10E}},
    };
    Print_Register_Rows(rows, 7, 1, master);
}

// One instruction from a cycle count of 0 (or the interrupt entry and one instruction).
void Step_Sh2(Sh2Instance which)
{
    Sh2Context& c = context_of(which);
    Sh2_Clear_Cycle_Count(c);
    Sh2_Execute(c, 1);
}

void Raise_Sh2_Interrupt(Sh2Instance which, int level)
{
    Sh2_Raise_Interrupt(context_of(which), static_cast<uint32_t>(level));
}

// Past the next instruction, awake: running, sleeping and halted cleared. The new PC is looked
// up like any other, so it never leaves a fetch region's buffer.
void Skip_Sh2_Instruction(Sh2Instance which)
{
    Sh2Context& c = context_of(which);
    c.Status &= ~0xFu;
    Sh2_Set_Pc(c, Sh2_Get_Pc(c) + 2);
}
