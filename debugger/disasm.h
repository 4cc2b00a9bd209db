// The debugger's three disassemblers: one line of listing text per instruction, in the
// debugger's own compact notation (not an assembler syntax). None of them touches emulation
// state; each reads only what its caller hands it.
#pragma once

#include <array>
#include <cstdint>

// ---- 68000 ----
// The callers' cursor: each call returns the next word (or long, high word first) and moves on.
using Disasm68kFetchWord = uint32_t (*)();
using Disasm68kFetchLong = uint32_t (*)();

// One instruction, fetching its opcode and extension words through the callbacks; the caller
// learns the length from how far its cursor moved. The text lives in a buffer that the next
// call overwrites.
const char* Disassemble_68000(Disasm68kFetchWord fetch_word, Disasm68kFetchLong fetch_long);
// An operand (size 0 byte, 1 word, 2 long; mode 0-7; register 0-7), fetching its extension
// words through the callbacks of the running Disassemble_68000. Mode 7 with register 5-7 (or
// an immediate of another size) writes nothing: the text stays what the last call left.
const char* Format_68000_Ea(int size, int mode, int reg);
const char* Format_68000_Size(int size);        // ".B" ".W" ".L", else ".?"
const char* Format_68000_Short_Size(int size);  // 0 ".W", 1 ".L", else ".?"
const char* Format_68000_Condition(int condition);

// ---- Z80 ----
inline constexpr int Z80_DISASM_TEXT_SIZE = 128;
// Formats the instruction at `address` of the 8 KB Z80 RAM (byte a at memory[a & 0x1FFF]) and
// moves the address past it (16 bits). Always 1.
int Disassemble_Z80(const uint8_t* memory, uint32_t& address, char* text, int text_size);
// The four 256-entry text tables: main, CB, ED and the byte after DD / FD.
inline constexpr int Z80_DISASM_TABLE_MAIN = 0;
inline constexpr int Z80_DISASM_TABLE_CB = 1;
inline constexpr int Z80_DISASM_TABLE_ED = 2;
inline constexpr int Z80_DISASM_TABLE_INDEX = 3;
// Each text is at most 15 characters and its terminating zero.
using Z80DisasmTable = std::array<std::array<char, 16>, 256>;
extern const Z80DisasmTable Z80_Disasm_Table[4];

// ---- SH2 ----
inline constexpr int SH2_DISASM_TEXT_SIZE = 64;
struct Sh2DisasmRow {
    uint32_t Kind;
    const char* Format;
    uint16_t Mask;
    uint16_t Match;
    uint32_t Scale;
    uint32_t Sh2_Only;
};
inline constexpr int SH2_DISASM_ROWS = 142;
// The rows in match order, then a row whose Format is null.
extern const Sh2DisasmRow Sh2_Disasm_Table[SH2_DISASM_ROWS + 1];
// One opcode at its address; with sh1_only set, the SH-2's own instructions are not known.
void Disassemble_Sh2(char* text, int text_size, uint32_t address, uint16_t opcode, int sh1_only);
