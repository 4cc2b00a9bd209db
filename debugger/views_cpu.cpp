// The views of the two 68000s and the Z80: memory (bottom left), disassembly (top left) and
// registers (bottom right).
#include <cstring>

#include "core/main_bus.h"
#include "core/z80_map.h"
#include "debugger/debugger.h"
#include "debugger/disasm.h"
#include "debugger/views.h"
#include "m68k/m68k.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "z80/z80.h"

namespace {

// Seven rows, spaced 8 apart from y = 146, put the last one at y = 194.
constexpr int MEMORY_ROWS = 7;

int memory_y(int row) { return 146 + 8 * row; }

// A host-order word of memory that keeps 68000 words as host values, at byte offset 2 * word.
uint16_t host_word(const uint8_t* memory, uint32_t word)
{
    uint16_t value;
    // Copying the bytes instead of casting the pointer avoids alignment and aliasing trouble. The
    // result is in host order: on a little-endian host the bytes 34 12 give 0x1234.
    std::memcpy(&value, memory + 2 * word, sizeof value);
    return value;
}

void draw_68000_disassembly(const char* title, uint32_t pc)
{
    Print_Debug_Text(24, 1, STYLE_GREEN, -1, "%s", title);
    // The cursor is shared state and the disassembler's only source of position, as it is handed
    // fetch functions and no address. The mask keeps the 68000's 24 address bits, so a PC of
    // 0xFF001234 starts the listing at 0x001234.
    Debug_Disasm_Cursor = pc & 0xFFFFFF;
    for (int line = 1; line <= DISASM_LINES; ++line) {
        // Saved before the call, because disassembling moves the cursor on by the instruction's
        // length; read afterwards, it would label this line with the next one's address.
        const uint32_t address = Debug_Disasm_Cursor;
        const char* text = Disassemble_68000(Fetch_Debug_Word, Fetch_Debug_Long);
        Print_Debug_Text(1, Disassembly_Y(line), Disassembly_Style(line), DISASM_LINE_CHARACTERS, "%.4X   %-33s\n",
                         address, text);
    }
}

void draw_68000_status(const char* title, const M68kContext& c, const char* bank_label, uint32_t bank)
{
    Print_Debug_Text(196, 130, STYLE_GREEN, -1, "%s", title);
    // The condition flags are the low five bits of SR, X in bit 4 down to C in bit 0, and each
    // ends one of the first five lines. An SR of 0x2704 shows Z=1 and the other four as 0.
    const uint32_t sr = c.Sr;
    const int x = 162;
    Print_Debug_Text(x, Status_Y(0), STYLE_WHITE, -1, "A0=%.8X A1=%.8X A2=%.8X X=%d", c.Areg[0], c.Areg[1], c.Areg[2],
                     (sr >> 4) & 1);
    Print_Debug_Text(x, Status_Y(1), STYLE_WHITE, -1, "A3=%.8X A4=%.8X A5=%.8X N=%d", c.Areg[3], c.Areg[4], c.Areg[5],
                     (sr >> 3) & 1);
    Print_Debug_Text(x, Status_Y(2), STYLE_WHITE, -1, "A6=%.8X A7=%.8X D0=%.8X Z=%d", c.Areg[6], c.Areg[7], c.Dreg[0],
                     (sr >> 2) & 1);
    Print_Debug_Text(x, Status_Y(3), STYLE_WHITE, -1, "D1=%.8X D2=%.8X D3=%.8X V=%d", c.Dreg[1], c.Dreg[2], c.Dreg[3],
                     (sr >> 1) & 1);
    Print_Debug_Text(x, Status_Y(4), STYLE_WHITE, -1, "D4=%.8X D5=%.8X D6=%.8X C=%d", c.Dreg[4], c.Dreg[5], c.Dreg[6],
                     sr & 1);
    Print_Debug_Text(x, Status_Y(5), STYLE_WHITE, -1, "D7=%.8X PC=%.8X SR=%.4X", c.Dreg[7], c.Pc, sr);
    Print_Debug_Text(x, Status_Y(6), STYLE_WHITE, -1, "Cycles=%.10d ", static_cast<int>(c.Cycle_Count));
    // The last line is the caller's, since the bank worth showing differs between the two
    // processors.
    Print_Debug_Text(x, Status_Y(7), STYLE_WHITE, -1, "%s = %.8X", bank_label, bank);
}

// Six words a row from word index Debug_Mem_Offset >> 1, in a memory of `words` host words.
void draw_word_rows(const char* title, const char* format, int length, const uint8_t* memory, uint32_t words,
                    bool big_endian)
{
    Print_Debug_Text(24, 130, STYLE_GREEN, -1, "%s", title);
    // Works as a wrap only while `words` is a power of two: 0x8000 words give the mask 0x7FFF.
    const uint32_t mask = words - 1;
    // Bytes to words, so an odd offset shows the same rows as the even one below it. Signed, so
    // that scrolling below zero wraps to the end: an offset of -12 gives w = -6, which masks to
    // word 0x7FFA of 0x8000 and prints as address FFF4.
    int32_t w = Debug_Mem_Offset >> 1;
    for (int row = 0; row < MEMORY_ROWS; ++row, w += 6) {
        const uint32_t first = static_cast<uint32_t>(w) & mask;
        uint16_t shown[6];
        for (uint32_t j = 0; j < 6; ++j) {
            // Masked again for each word, so a row may run over the end of the memory: from word
            // 0x7FFE of 0x8000 it goes on with 0x7FFF, 0, 1, 2 and 3.
            const uint32_t word = (first + j) & mask;
            // Built from the two bytes, the big-endian value is the same on any host: 12 34 gives
            // 0x1234.
            shown[j] = big_endian ? static_cast<uint16_t>(memory[2 * word] << 8 | memory[2 * word + 1])
                                  : host_word(memory, word);
        }
        // `format` comes from the caller and must take exactly seven values: the byte address,
        // then six words.
        Print_Debug_Text(1, memory_y(row), STYLE_WHITE, length, format, first * 2, shown[0], shown[1], shown[2],
                         shown[3], shown[4], shown[5]);
    }
}

}  // namespace

void Draw_Main68k_Memory()
{
    // 0x8000 words are 64 KB, so four address digits are enough. The length of 34 is the row
    // without its newline: 4 digits, a colon, 24 digits of data and 5 spaces.
    draw_word_rows("** MAIN 68000 MEM **", "%.4X:%.4X %.4X %.4X %.4X %.4X %.4X\n", 34, Main_Ram, 0x8000, false);
}

void Draw_Sub68k_Memory()
{
    // Both 128 KB banks of the 1M layout as one area.
    draw_word_rows("** SUB 68000 MEM **", "%.5X:%.4X %.4X %.4X %.4X %.4X %.4X\n", 35, &Word_Ram_1M[0][0], 0x20000,
                   false);
}

void Draw_Sh2_Memory()
{
    // The SDRAM is big-endian: each word as the SH2 reads it.
    draw_word_rows("*** SH2 CPU MEM ***", "%.5X:%.4X %.4X %.4X %.4X %.4X %.4X\n", 35, Sdram_32X, 0x20000, true);
}

// Only the title and the PC differ between these two; which processor's space the fetches read is
// not chosen here. Both set the cursor afresh, so neither depends on where the other left it.
void Draw_Main68k_Disassembly() { draw_68000_disassembly("** MAIN 68000 DEBUG **", Main68k_Context.Pc); }
void Draw_Sub68k_Disassembly() { draw_68000_disassembly("** SUB 68000 DEBUG **", Sub68k_Context.Pc); }

void Draw_Main68k_Status()
{
    draw_68000_status("** MAIN 68000 STATUS **", Main68k_Context, "Bank for Z80", Z80_Bank_Base);
}

void Draw_Sub68k_Status()
{
    draw_68000_status("** SUB 68000 STATUS **", Sub68k_Context, "Bank for main 68K", Prg_Ram_Bank_Offset);
}

void Draw_Z80_Memory()
{
    Print_Debug_Text(24, 130, STYLE_GREEN, -1, "%s", "***** Z80 MEM *****");
    // The conversion to unsigned and the mask wrap a negative offset into the 64 KB space: -12
    // becomes 0xFFF4.
    uint32_t a = static_cast<uint32_t>(Debug_Mem_Offset) & 0xFFFF;
    for (int row = 0; row < MEMORY_ROWS; ++row, a = (a + 12) & 0xFFFF) {
        uint8_t b[12];
        // Read through the bus rather than from Z80_Ram, so the view covers the whole address
        // space. A row at 0xFFF8 shows eight bytes up to 0xFFFF, then 0x0000 to 0x0003, and the
        // next row starts at 0x0004.
        for (uint32_t j = 0; j < 12; ++j) b[j] = Z80_Bus_Peek_Byte((a + j) & 0xFFFF);
        Print_Debug_Text(1, memory_y(row), STYLE_WHITE, 40,
                         "%.4X:%.2X %.2X %.2X %.2X %.2X %.2X %.2X %.2X %.2X %.2X %.2X %.2X\n", a, b[0], b[1], b[2],
                         b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11]);
    }
}

void Draw_Z80_Disassembly()
{
    Print_Debug_Text(24, 1, STYLE_GREEN, -1, "%s", "***** Z80 DEBUG *****");
    uint32_t address = Z80_Read_Pc(Z80_Context) & 0xFFFF;
    for (int line = 1; line <= DISASM_LINES; ++line) {
        char text[Z80_DISASM_TEXT_SIZE];
        // The loop never changes `address` itself: Disassemble_Z80 moves it on, as only it knows
        // the instruction's length. The address printed is part of `text`.
        Disassemble_Z80(Z80_Ram, address, text, sizeof text);
        Print_Debug_Text(1, Disassembly_Y(line), Disassembly_Style(line), DISASM_LINE_CHARACTERS, "%s", text);
    }
}

void Draw_Z80_Status()
{
    const Z80Context& z = Z80_Context;
    Print_Debug_Text(196, 130, STYLE_GREEN, -1, "%s", "***** Z80 STATUS *****");
    const int x = 162;
    const uint32_t af = Z80_Read_Af(z);
    Print_Debug_Text(x, Status_Y(0), STYLE_WHITE, -1, "AF =%.4X BC =%.4X DE =%.4X HL =%.4X", af, z.Bc, z.De, z.Hl);
    Print_Debug_Text(x, Status_Y(1), STYLE_WHITE, -1, "AF2=%.4X BC2=%.4X DE2=%.4X HL2=%.4X", Z80_Read_Alt_Af(z), z.Bc2,
                     z.De2, z.Hl2);
    Print_Debug_Text(x, Status_Y(2), STYLE_WHITE, -1, "IX =%.4X IY =%.4X SP =%.4X PC =%.4X", z.Ix, z.Iy, z.Sp,
                     Z80_Read_Pc(z));
    Print_Debug_Text(x, Status_Y(3), STYLE_WHITE, -1, "IFF1=%d IFF2=%d I=%.2X R=%.2X IM=%.2X", z.Iff1, z.Iff2, z.I, z.R,
                     z.Im);
    // The flags are the low byte of AF, from S in bit 7 to C in bit 0; Y and X are the
    // undocumented bits 5 and 3. An F of 0x41 shows Z=1 and C=1 and the rest as 0.
    Print_Debug_Text(x, Status_Y(4), STYLE_WHITE, -1, "S=%d Z=%d Y=%d H=%d X=%d P=%d N=%d C=%d", (af >> 7) & 1,
                     (af >> 6) & 1, (af >> 5) & 1, (af >> 4) & 1, (af >> 3) & 1, (af >> 2) & 1, (af >> 1) & 1, af & 1);
    Print_Debug_Text(x, Status_Y(5), STYLE_WHITE, -1, "Status=%.2X ILine=%.2X IVect=%.2X", z.Status, z.ILine, z.IVect);
    // The Z80's window into the 68000's space.
    Print_Debug_Text(x, Status_Y(6), STYLE_WHITE, -1, "Bank68K=%.8X State=%.2X", Z80_Bank_Base, Z80_State);
}
