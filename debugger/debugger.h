// The debugger: views of every processor and chip drawn into Screen_Buffer, the keys that
// step, interrupt and scroll them, and (in disasm.h) the three disassemblers. Looking never
// changes the machine: every read a view makes goes through the chips' peek accessors, and
// only the step, interrupt and toggle keys act on it.
#pragma once

#include <cstdint>

// ---- State kept from one view to the next (never reset) ----
extern int Debug_Mem_Offset;       // start of the memory views
extern int Debug_Pattern_Address;  // first byte of the pattern views
extern int Debug_Pattern_Palette;  // palette line 0-15 of the pattern views
extern int Debug_Fb_Index;         // bit 0: the 32X frame buffer of view 9
extern uint32_t Debug_Disasm_Cursor;

// The line buffer every view formats into before printing it.
inline constexpr int DEBUG_TEXT_SIZE = 256;
extern char Debug_Text[DEBUG_TEXT_SIZE];

// The views print through this (Draw_Screen_Text), so that a test can read what they print.
using DebugTextPrinter = void (*)(char* text, int length, int x, int y, int style);
extern DebugTextPrinter Debug_Text_Printer;

// The main loop's pass while a view is on: draws the view set of Debug_Mode, then sleeps
// 10 ms to bound the load.
void Draw_Debug_Screen();
// The same without the sleep.
void Draw_Debug_Views();
// Every key press while Debug_Mode is non-zero, by its 7-bit set-1 scan code: the platform's
// key code & 0x7F, so that the physical key counts whatever the layout. Other codes do nothing.
void Handle_Debug_Key(int scan_code);

// The 68000 disassembler's fetches at Debug_Disasm_Cursor, through the main bus in view 1 and
// the sub bus in the others, without any read's side effects.
uint32_t Fetch_Debug_Word();
uint32_t Fetch_Debug_Long();
int Text_Length(const char* text);

// The pattern sheets: VRAM (view 3) and the 2M word RAM (view 6), 16 x 20 cells at (22, 10).
void Draw_Vdp_Patterns();
void Draw_Word_Ram_Patterns();
void Render_Vdp_Patterns(uint32_t offset, int palette_line);
void Render_Word_Ram_Patterns(uint32_t offset, int palette_line);

// The set-1 scan codes of the debugger's keys.
enum : int {
    DEBUG_KEY_W = 17,
    DEBUG_KEY_E = 18,
    DEBUG_KEY_R = 19,
    DEBUG_KEY_T = 20,
    DEBUG_KEY_Y = 21,
    DEBUG_KEY_U = 22,
    DEBUG_KEY_I = 23,
    DEBUG_KEY_O = 24,
    DEBUG_KEY_P = 25,
    DEBUG_KEY_S = 31,
    DEBUG_KEY_D = 32,
    DEBUG_KEY_F = 33,
    DEBUG_KEY_H = 35,
    DEBUG_KEY_J = 36,
    DEBUG_KEY_L = 38,
    DEBUG_KEY_SEMICOLON = 39,
    DEBUG_KEY_Z = 44,
    DEBUG_KEY_X = 45,
    DEBUG_KEY_C = 46,
    DEBUG_KEY_V = 47,
    DEBUG_KEY_N = 49,
    DEBUG_KEY_SLASH = 53,
    DEBUG_KEY_KEYPAD_STAR = 55,
    DEBUG_KEY_SPACE = 57,
    DEBUG_KEY_KEYPAD_MINUS = 74,
    DEBUG_KEY_KEYPAD_PLUS = 78,
};
