// The Z80 disassembler of the debug views: four text tables (main, CB, ED, the byte after DD /
// FD) with placeholders for the operand bytes, filled in as the bytes are read.
#include "debugger/disasm.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using TextTable = Z80DisasmTable;

// The main table. The ALU operations name only their operand; "*" is an operand byte, "#" an
// operand word. A few rows keep the listing's own spelling (0x8F, 0xD3, 0xDB, 0xE3, 0xE9).
constexpr const char* Main_Texts[256] = {
    "NOP",       "LD BC,#h",  "LD (BC),A",  "INC BC",     "INC B",      "DEC B",     "LD B,*h",    "RLCA",
    "EX AF,AF'", "ADD HL,BC", "LD A,(BC)",  "DEC BC",     "INC C",      "DEC C",     "LD C,*h",    "RRCA",
    "DJNZ *h",   "LD DE,#h",  "LD (DE),A",  "INC DE",     "INC D",      "DEC D",     "LD D,*h",    "RLA",
    "JR *h",     "ADD HL,DE", "LD A,(DE)",  "DEC DE",     "INC E",      "DEC E",     "LD E,*h",    "RRA",
    "JR NZ,*h",  "LD HL,#h",  "LD (#h),HL", "INC HL",     "INC H",      "DEC H",     "LD H,*h",    "DAA",
    "JR Z,*h",   "ADD HL,HL", "LD HL,(#h)", "DEC HL",     "INC L",      "DEC L",     "LD L,*h",    "CPL",
    "JR NC,*h",  "LD SP,#h",  "LD (#h),A",  "INC SP",     "INC (HL)",   "DEC (HL)",  "LD (HL),*h", "SCF",
    "JR C,*h",   "ADD HL,SP", "LD A,(#h)",  "DEC SP",     "INC A",      "DEC A",     "LD A,*h",    "CCF",
    "LD B,B",    "LD B,C",    "LD B,D",     "LD B,E",     "LD B,H",     "LD B,L",    "LD B,(HL)",  "LD B,A",
    "LD C,B",    "LD C,C",    "LD C,D",     "LD C,E",     "LD C,H",     "LD C,L",    "LD C,(HL)",  "LD C,A",
    "LD D,B",    "LD D,C",    "LD D,D",     "LD D,E",     "LD D,H",     "LD D,L",    "LD D,(HL)",  "LD D,A",
    "LD E,B",    "LD E,C",    "LD E,D",     "LD E,E",     "LD E,H",     "LD E,L",    "LD E,(HL)",  "LD E,A",
    "LD H,B",    "LD H,C",    "LD H,D",     "LD H,E",     "LD H,H",     "LD H,L",    "LD H,(HL)",  "LD H,A",
    "LD L,B",    "LD L,C",    "LD L,D",     "LD L,E",     "LD L,H",     "LD L,L",    "LD L,(HL)",  "LD L,A",
    "LD (HL),B", "LD (HL),C", "LD (HL),D",  "LD (HL),E",  "LD (HL),H",  "LD (HL),L", "HALT",       "LD (HL),A",
    "LD A,B",    "LD A,C",    "LD A,D",     "LD A,E",     "LD A,H",     "LD A,L",    "LD A,(HL)",  "LD A,A",
    "ADD B",     "ADD C",     "ADD D",      "ADD E",      "ADD H",      "ADD L",     "ADD (HL)",   "ADD A",
    "ADC B",     "ADC C",     "ADC D",      "ADC E",      "ADC H",      "ADC L",     "ADC (HL)",   "ADC,A",
    "SUB B",     "SUB C",     "SUB D",      "SUB E",      "SUB H",      "SUB L",     "SUB (HL)",   "SUB A",
    "SBC B",     "SBC C",     "SBC D",      "SBC E",      "SBC H",      "SBC L",     "SBC (HL)",   "SBC A",
    "AND B",     "AND C",     "AND D",      "AND E",      "AND H",      "AND L",     "AND (HL)",   "AND A",
    "XOR B",     "XOR C",     "XOR D",      "XOR E",      "XOR H",      "XOR L",     "XOR (HL)",   "XOR A",
    "OR B",      "OR C",      "OR D",       "OR E",       "OR H",       "OR L",      "OR (HL)",    "OR A",
    "CP B",      "CP C",      "CP D",       "CP E",       "CP H",       "CP L",      "CP (HL)",    "CP A",
    "RET NZ",    "POP BC",    "JP NZ,#h",   "JP #h",      "CALL NZ,#h", "PUSH BC",   "ADD *h",     "RST 00h",
    "RET Z",     "RET",       "JP Z,#h",    "PFX_CB",     "CALL Z,#h",  "CALL #h",   "ADC *h",     "RST 08h",
    "RET NC",    "POP DE",    "JP NC,#h",   "OUTA (*h)",  "CALL NC,#h", "PUSH DE",   "SUB *h",     "RST 10h",
    "RET C",     "EXX",       "JP C,#h",    "INA (*h)",   "CALL C,#h",  "PFX_DD",    "SBC *h",     "RST 18h",
    "RET PO",    "POP HL",    "JP PO,#h",   "EX HL,(SP)", "CALL PO,#h", "PUSH HL",   "AND *h",     "RST 20h",
    "RET PE",    "LD PC,HL",  "JP PE,#h",   "EX DE,HL",   "CALL PE,#h", "PFX_ED",    "XOR *h",     "RST 28h",
    "RET P",     "POP AF",    "JP P,#h",    "DI",         "CALL P,#h",  "PUSH AF",   "OR *h",      "RST 30h",
    "RET M",     "LD SP,HL",  "JP M,#h",    "EI",         "CALL M,#h",  "PFX_FD",    "CP *h",      "RST 38h",
};

// Pairs the byte after ED with its text. The rows are sparse, so each one carries its own code and
// their order does not matter to build_ed.
struct EdText {
    uint8_t opcode;
    const char* text;
};
constexpr EdText Ed_Texts[] = {
    {0x40, "IN B,(C)"},  {0x41, "OUT (C),B"}, {0x42, "SBC HL,BC"}, {0x45, "RETN"},      {0x46, "IM 0"},
    {0x47, "LD I,A"},    {0x48, "IN C,(C)"},  {0x49, "OUT (C),C"}, {0x4A, "ADC HL,BC"}, {0x4D, "RETI"},
    {0x4F, "LD R,A"},    {0x50, "IN D,(C)"},  {0x51, "OUT (C),D"}, {0x52, "SBC HL,DE"}, {0x56, "IM 1"},
    {0x57, "LD A,I"},    {0x58, "IN E,(C)"},  {0x59, "OUT (C),E"}, {0x5A, "ADC HL,DE"}, {0x5E, "IM 2"},
    {0x5F, "LD A,R"},    {0x60, "IN H,(C)"},  {0x61, "OUT (C),H"}, {0x62, "SBC HL,HL"}, {0x67, "RRD"},
    {0x68, "IN L,(C)"},  {0x69, "OUT (C),L"}, {0x6A, "ADC HL,HL"}, {0x6F, "RLD"},       {0x70, "IN F,(C)"},
    {0x72, "SBC HL,SP"}, {0x78, "IN A,(C)"},  {0x79, "OUT (C),A"}, {0x7A, "ADC HL,SP"}, {0xA0, "LDI"},
    {0xA1, "CPI"},       {0xA2, "INI"},       {0xA3, "OUTI"},      {0xA8, "LDD"},       {0xA9, "CPD"},
    {0xAA, "IND"},       {0xAB, "OUTD"},      {0xB0, "LDIR"},      {0xB1, "CPIR"},      {0xB2, "INIR"},
    {0xB3, "OTIR"},      {0xB8, "LDDR"},      {0xB9, "CPDR"},      {0xBA, "INDR"},      {0xBB, "OTDR"},
};
// The array takes its size from its rows, so this stops the build when a row is dropped or added
// without the count being changed.
static_assert(std::size(Ed_Texts) == 50);

constexpr void set_text(std::array<char, 16>& entry, std::string_view text)
{
    // Clearing all 16 characters first matters where an entry is written twice, as in build_ed and
    // build_index: a shorter second text leaves no tail of the first.
    entry = {};
    // Stops at 15 characters so that the last one stays zero. Readers such as same() and the "%s"
    // prints count on that terminator; a longer text is cut without notice.
    for (size_t i = 0; i < text.size() && i < 15; ++i) entry[i] = text[i];
}

// The mask lets callers pass a whole byte for its low digit: hex_digit(0x44) and hex_digit(0x44 >>
// 4) both give '4'.
constexpr char hex_digit(int value) { return "0123456789ABCDEF"[value & 15]; }

constexpr TextTable build_main()
{
    TextTable table{};
    for (int i = 0; i < 256; ++i) set_text(table[i], Main_Texts[i]);
    return table;
}

// Builds the 256 texts from the bit fields of the code: bits 6 and 7 choose the group, bits 3 to 5
// the shift or the bit number, bits 0 to 2 the register. 0x7E is 01 111 110, hence "BIT 7,(HL)".
constexpr TextTable build_cb()
{
    constexpr const char* shifts[8] = {"RLC ", "RRC ", "RL ", "RR ", "SLA ", "SRA ", "SLL ", "SRL "};
    // Entry 0 is a filler. Codes below 0x40 are shifts and take the other branch, so i >> 6 is 1,
    // 2 or 3 when this array is read.
    constexpr const char* bit_operations[4] = {"", "BIT ", "RES ", "SET "};
    constexpr const char* registers[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
    TextTable table{};
    for (int i = 0; i < 256; ++i) {
        char text[16] = {};
        size_t length = 0;
        auto append = [&](std::string_view part) {
            for (char c : part)
                if (length < 15) text[length++] = c;
        };
        const int reg = i & 7;
        if (i < 0x40) {
            append(shifts[i >> 3]);
            // The shift group spells register 6 as xHL and the bit group below as (HL); the
            // static_asserts on Cb_Table hold both spellings.
            append(reg == 6 ? "xHL" : registers[reg]);
        } else {
            append(bit_operations[i >> 6]);
            // The closing zero is needed because append takes a string_view, which finds the
            // length of a char array by looking for the terminator.
            const char bit[3] = {static_cast<char>('0' + ((i >> 3) & 7)), ',', 0};
            append(bit);
            append(registers[reg]);
        }
        set_text(table[i], std::string_view(text, length));
    }
    return table;
}

constexpr TextTable build_ed()
{
    TextTable table{};
    for (int i = 0; i < 256; ++i) {
        const char neutral[5] = {'?', '?', hex_digit(i >> 4), hex_digit(i), 0};
        set_text(table[i], std::string_view(neutral, 4));
    }
    // Has to follow the loop above, which would otherwise write the neutral text over the named
    // ones.
    for (const EdText& row : Ed_Texts) set_text(table[row.opcode], row.text);
    return table;
}

constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The main text with HL as I%, H and L as I%h and I%l, and (HL) as (I%+*h); in the (HL)
// forms H and L keep their names. Only operand tokens change, never the mnemonic.
constexpr std::array<char, 16> index_form(std::string_view text)
{
    char out[32] = {};
    size_t length = 0;
    auto append = [&](std::string_view part) {
        for (char c : part) out[length++] = c;
    };
    // Decided once for the whole text, because an (HL) anywhere changes how H and L are treated
    // everywhere: 0x66 "LD H,(HL)" becomes "LD H,(I%+*h)", but 0x65 "LD H,L" becomes "LD I%h,I%l".
    const bool memory_form = text.find("(HL)") != std::string_view::npos;
    // The first space ends the mnemonic. Texts without one, such as "HALT" or "ADC,A", have no
    // operand part and are copied as they are.
    const size_t operands = text.find(' ');
    size_t i = 0;
    while (i < text.size()) {
        // Copies the mnemonic with its space, and in the operands whatever is not a capital:
        // brackets, commas, digits, placeholders and the small h of hex numbers. The bracket that
        // opens (HL) also arrives here, so that form is replaced before its letters can be read as
        // a token.
        if (operands == std::string_view::npos || i <= operands || !is_upper(text[i])) {
            if (memory_form && text.substr(i, 4) == "(HL)") {
                append("(I%+*h)");
                i += 4;
            } else {
                out[length++] = text[i++];
            }
            continue;
        }
        // Takes the whole run of capitals, so that the L in HL, for example, is not mistaken for
        // the register L.
        size_t end = i;
        while (end < text.size() && is_upper(text[end])) ++end;
        const std::string_view token = text.substr(i, end - i);
        if (token == "HL" && !memory_form)
            append("I%");
        else if (token == "H" && !memory_form)
            append("I%h");
        else if (token == "L" && !memory_form)
            append("I%l");
        else
            append(token);
        i = end;
    }
    std::array<char, 16> entry{};
    set_text(entry, std::string_view(out, length));
    return entry;
}

// Starts from the main texts and swaps in the index register as "I%". The % is filled in as X or Y
// by Disassemble_Z80, so one table serves both the DD and the FD prefix.
constexpr TextTable build_index()
{
    TextTable table{};
    for (int i = 0; i < 256; ++i) table[i] = index_form(Main_Texts[i]);
    set_text(table[0x26], "LD I%Xh,*h");
    set_text(table[0xEB], "EX DE,I%");
    return table;
}

constexpr TextTable Main_Table = build_main();
constexpr TextTable Cb_Table = build_cb();
constexpr TextTable Ed_Table = build_ed();
constexpr TextTable Index_Table = build_index();

constexpr bool same(const std::array<char, 16>& entry, std::string_view text)
{
    // Reads the entry up to its terminator, which set_text guarantees.
    return std::string_view(entry.data()) == text;
}
// These asserts run the builders at compile time and pin one or two results for each rule, so a
// change to a text or to the token logic stops the build.
static_assert(same(Main_Table[0x8F], "ADC,A") && same(Main_Table[0xE9], "LD PC,HL"));
static_assert(same(Cb_Table[0x06], "RLC xHL") && same(Cb_Table[0x46], "BIT 0,(HL)") && same(Cb_Table[0xFF], "SET 7,A"));
static_assert(same(Ed_Table[0x44], "??44") && same(Ed_Table[0xBB], "OTDR"));
static_assert(same(Index_Table[0x29], "ADD I%,I%") && same(Index_Table[0x65], "LD I%h,I%l"));
static_assert(same(Index_Table[0x36], "LD (I%+*h),*h") && same(Index_Table[0x66], "LD H,(I%+*h)"));
static_assert(same(Index_Table[0x75], "LD (I%+*h),L") && same(Index_Table[0xE3], "EX I%,(SP)"));
static_assert(same(Index_Table[0x76], "HALT") && same(Index_Table[0xE5], "PUSH I%") &&
              same(Index_Table[0x8F], "ADC,A"));

// Adds two hex digits at the end of a buffer that must already be terminated, and so has to start
// out zeroed. N comes from the array itself, which keeps the write within it.
template <int N> void append_hex_byte(char (&text)[N], uint8_t value)
{
    const size_t length = std::strlen(text);
    std::snprintf(text + length, N - length, "%.2X", value);
}

}  // namespace

// Constant-initialised from the builders above: the tables exist before any code runs.
constinit const Z80DisasmTable Z80_Disasm_Table[4] = {Main_Table, Cb_Table, Ed_Table, Index_Table};

// Writes one line of text and moves address past the bytes it used, so repeated calls walk through
// the code. It works in two steps: the prefix bytes choose a pattern from the tables, then each
// placeholder in the pattern reads its operand bytes.
int Disassemble_Z80(const uint8_t* memory, uint32_t& address, char* text, int text_size)
{
    auto read = [&]() {
        // Only the low 13 bits reach memory, so the caller's block must hold 0x2000 bytes and
        // higher addresses repeat it: 0x2005 reads memory[5]. The address itself wraps at 64 KB.
        const uint8_t value = memory[address & 0x1FFF];
        address = (address + 1) & 0xFFFF;
        return value;
    };
    char bytes[80] = {};
    char instruction[80] = {};
    char operands[80] = {};
    char start[16] = {};
    // Taken before the first read, which already moves address on. The mask keeps the printed
    // address at four digits.
    const uint32_t first_address = address & 0xFFFF;
    const uint8_t first = read();
    std::snprintf(start, sizeof start, "%.4X: %.2X", first_address, first);

    // The byte after CB or ED is the operation itself. No text in these two tables holds a
    // placeholder, so such an instruction is two bytes long.
    if (first == 0xCB || first == 0xED) {
        const uint8_t next = read();
        append_hex_byte(bytes, next);
        std::snprintf(instruction, sizeof instruction, "%s", (first == 0xCB ? Cb_Table : Ed_Table)[next].data());
    } else if (first == 0xDD || first == 0xFD) {
        const char index_letter = first == 0xDD ? 'X' : 'Y';
        const uint8_t next = read();
        append_hex_byte(bytes, next);
        if (next == 0xCB) {
            // After DD CB or FD CB the displacement stands before the operation byte, so these two
            // reads must keep their order. DD CB 05 46 gives "BIT 0,(HL), (IX+05)".
            const uint8_t displacement = read();
            const uint8_t operation = read();
            append_hex_byte(bytes, displacement);
            append_hex_byte(bytes, operation);
            std::snprintf(instruction, sizeof instruction, "%s, (I%c+%.2X)", Cb_Table[operation].data(), index_letter,
                          displacement);
        } else {
            // Copied into a local buffer because the letter is written into the text and the table
            // is constant. The copy goes through "%s", so the % in the entry is plain data and not
            // a conversion.
            std::snprintf(instruction, sizeof instruction, "%s", Index_Table[next].data());
            for (char* c = instruction; *c; ++c)
                if (*c == '%') *c = index_letter;
        }
    } else {
        std::snprintf(instruction, sizeof instruction, "%s", Main_Table[first].data());
    }

    // A view into instruction, not a copy: the buffer must stay unchanged until operands is built.
    // The prefix letter is already in place, so the positions found here are final.
    const std::string_view pattern(instruction);
    const size_t star = pattern.find('*');
    const size_t hash = pattern.find('#');
    // Each star stands for one byte read now. It is printed raw and without leading zeros, also
    // for relative jumps: 3E 05 gives "LD A,5h" and 18 FE gives "JR FEh".
    if (star != std::string_view::npos) {
        const uint8_t n = read();
        append_hex_byte(bytes, n);
        const std::string_view rest = pattern.substr(star + 1);
        // Two stars occur only in "LD (I%+*h),*h". The displacement comes first in memory as in
        // the text: DD 36 05 7F gives "LD (IX+5h),7Fh".
        const size_t second = rest.find('*');
        if (second != std::string_view::npos) {
            const uint8_t m = read();
            append_hex_byte(bytes, m);
            std::snprintf(operands, sizeof operands, "%.*s%hX%.*s%hX%.*s", static_cast<int>(star), instruction,
                          static_cast<unsigned short>(n), static_cast<int>(second), rest.data(),
                          static_cast<unsigned short>(m), static_cast<int>(rest.size() - second - 1),
                          rest.data() + second + 1);
        } else {
            std::snprintf(operands, sizeof operands, "%.*s%hX%.*s", static_cast<int>(star), instruction,
                          static_cast<unsigned short>(n), static_cast<int>(rest.size()), rest.data());
        }
    } else if (hash != std::string_view::npos) {
        // Words are stored low byte first, and separate statements fix the order of the two reads:
        // 21 34 12 gives "LD HL,1234h", while the byte column keeps memory order.
        const uint8_t low = read();
        const uint8_t high = read();
        append_hex_byte(bytes, low);
        append_hex_byte(bytes, high);
        std::snprintf(operands, sizeof operands, "%.*s%hX%s", static_cast<int>(hash), instruction,
                      static_cast<unsigned short>(high << 8 | low), instruction + hash + 1);
    } else {
        std::snprintf(operands, sizeof operands, "%s", instruction);
    }

    // The instruction text starts at column 18, or right after the bytes when they reach it.
    const int used = static_cast<int>(std::strlen(start) + std::strlen(bytes));
    // "%*s" with an empty string prints just the padding. The start takes 8 characters and at most
    // three more bytes add 6, so a one-byte instruction gets 10 spaces and the longest gets 4. If
    // text_size is too small the end is cut, newline included.
    std::snprintf(text, text_size, "%s%s%*s%s\n", start, bytes, used < 18 ? 18 - used : 0, "", operands);
    return 1;
}
