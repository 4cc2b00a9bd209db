// Inside the debugger: the text helpers and the views each view set draws.
#pragma once

#include <cstdint>

inline constexpr int STYLE_WHITE = 0;
inline constexpr int STYLE_GREEN = 4;
inline constexpr int STYLE_RED = 6;

// The layout the processor views share: the disassembly's lines at the top left (line 1, in
// red, at the PC) and the registers' lines at the bottom right.
inline constexpr int DISASM_LINES = 13;
inline constexpr int DISASM_LINE_CHARACTERS = 39;
inline int Disassembly_Y(int line) { return 8 * line + 5; }
inline int Disassembly_Style(int line) { return line == 1 ? STYLE_RED : STYLE_WHITE; }
inline int Status_Y(int line) { return 146 + 8 * line; }

// Formats into Debug_Text (bounded) and prints `length` characters of it (-1: the whole text;
// never more than it holds).
void Print_Debug_Text(int x, int y, int style, int length, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// A chip status line of four registers: its format and the offsets of the words it shows.
struct RegisterRow {
    const char* format;
    uint16_t offsets[4];
};
// The rows at (162, 14 + 8 line) from first_line on, each word read by `read` (offset).
void Print_Register_Rows(const RegisterRow* rows, int count, int first_line, uint32_t (*read)(uint32_t offset));

// Which SH2 a view shows.
enum class Sh2Instance { Master, Slave };

void Draw_Main68k_Memory();
void Draw_Main68k_Disassembly();
void Draw_Main68k_Status();
void Draw_Sub68k_Memory();
void Draw_Sub68k_Disassembly();
void Draw_Sub68k_Status();
void Draw_Z80_Memory();
void Draw_Z80_Disassembly();
void Draw_Z80_Status();
void Draw_Vdp_Status();
void Draw_Vdp_Palette_And_Control();
void Draw_Sega_Cd_Status();
void Draw_Cdc_Status();
void Draw_Sh2_Memory();
void Draw_Sh2_Disassembly(Sh2Instance which);
void Draw_Sh2_Status(Sh2Instance which);
void Draw_32X_Status();

// The SH2 keys: one step, an interrupt of that level, the skip of one instruction.
void Step_Sh2(Sh2Instance which);
void Raise_Sh2_Interrupt(Sh2Instance which, int level);
void Skip_Sh2_Instruction(Sh2Instance which);
