// The 68000 disassembler of the debug views: a decode by opcode line into fixed format texts.
// It keeps the listing's own habits (raw branch displacements, register lists not decoded, no
// check of which addressing modes an instruction allows), so that what it prints for a word
// is stable whatever the word holds.
#include "debugger/disasm.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Turns one 68000 instruction into a line of text. Disassemble_68000 stores the caller's
// callbacks, fetches the opcode, presets the "Unknow Opcode" text and hands over to a decoder
// chosen by the top four bits. The decoder overwrites that text, and formatting an operand also
// fetches its extension words, so operands must be formatted in the order they lie in memory.
// Callbacks and text buffers are static, so the code is not reentrant and a returned text lasts
// only until its buffer is next written.
Disasm68kFetchWord Fetch_Word;
Disasm68kFetchLong Fetch_Long;

// The longest line is 31 characters ("MOVE.l  ($12345678),($12345678)").
char Instruction_Text[32];
// Every operand but MOVE's destination; a mode that writes nothing leaves the last text here.
char Operand_Text[16];
// MOVE's destination, apart from its source so that the line does not print one of them
// twice; it keeps its own stale text.
char Move_Destination_Text[16];

// The attribute lets the compiler check the arguments against the format text; it sits on a
// separate declaration because GCC does not accept it in this place on a definition. N is deduced
// from the array, so a text too long is cut and still ends in zero. C++ leaves the order of
// arguments open, so a call may contain at most one argument that fetches.
template <int N> void format(char (&buffer)[N], const char* format_text, ...) __attribute__((format(printf, 2, 3)));
template <int N> void format(char (&buffer)[N], const char* format_text, ...)
{
    va_list arguments;
    va_start(arguments, format_text);
    std::vsnprintf(buffer, N, format_text, arguments);
    va_end(arguments);
}

// Format_68000_Ea called on its own, before any instruction, reads zeros.
uint32_t fetch_word() { return Fetch_Word ? Fetch_Word() & 0xFFFF : 0; }
uint32_t fetch_long() { return Fetch_Long ? Fetch_Long() : 0; }

// Size matters only to immediates. Modes 5 and 6, absolute short and the PC-relative forms fetch
// one word and absolute long fetches a long; the register and plain indirect modes fetch nothing.
// Mode is masked here, but reg must already be 0-7.
template <int N> const char* format_ea(char (&buffer)[N], int size, int mode, int reg)
{
    buffer[N - 1] = 0;
    switch (mode & 7) {
        case 0: format(buffer, "D%.1d", reg); break;
        case 1: format(buffer, "A%.1d", reg); break;
        case 2: format(buffer, "(A%.1d)", reg); break;
        case 3: format(buffer, "(A%.1d)+", reg); break;
        case 4: format(buffer, "-(A%.1d)", reg); break;
        case 5: format(buffer, "$%.4X(A%.1d)", fetch_word(), reg); break;
        case 6: {
            // Bit 15 picks an address or data index register, bits 12-14 its number, and the low
            // byte is the displacement, shown unsigned. With base A2, 0x9804 gives "$04(A2,A1)".
            // The index size in bit 11 is not shown.
            const uint32_t extension = fetch_word();
            const char* index_kind = extension & 0x8000 ? "A" : "D";
            format(buffer, "$%.2X(A%.1d,%s%.1d)", extension & 0xFF, reg, index_kind, (extension >> 12) & 7);
            break;
        }
        case 7:
            switch (reg) {
                case 0: format(buffer, "($%.4X)", fetch_word()); break;
                case 1: format(buffer, "($%.8X)", fetch_long()); break;
                // The displacement is shown as fetched, not added to the PC, since no address is
                // known here.
                case 2: format(buffer, "$%.4X(PC)", fetch_word()); break;
                case 3: {
                    const uint32_t extension = fetch_word();
                    const char* index_kind = extension & 0x8000 ? "A" : "D";
                    format(buffer, "$%.2X(PC,%s%.1d)", extension & 0xFF, index_kind, (extension >> 12) & 7);
                    break;
                }
                case 4:
                    // A byte immediate still takes a whole word of the instruction stream, of
                    // which only the low half is shown.
                    if (size == 0)
                        format(buffer, "#$%.2X", fetch_word() & 0xFF);
                    else if (size == 1)
                        format(buffer, "#$%.4X", fetch_word());
                    else if (size == 2)
                        format(buffer, "#$%.8X", fetch_long());
                    break;
                default: break;
            }
            break;
    }
    return buffer;
}

// Fits the usual operand field, with the mode in bits 3-5 and the register in bits 0-2. MOVE's
// destination has them the other way round and is taken apart in decode_move.
const char* ea(int size, uint32_t opcode) { return format_ea(Operand_Text, size, (opcode >> 3) & 7, opcode & 7); }

// The fields that most decoders share. For 0xD681, reg_x is 3, size_of 2, mode_of 0 and reg_y 1,
// which decode_add_sub prints as "ADD.L   D1,D3".
int reg_x(uint32_t opcode) { return (opcode >> 9) & 7; }
int reg_y(uint32_t opcode) { return opcode & 7; }
int mode_of(uint32_t opcode) { return (opcode >> 3) & 7; }
int size_of(uint32_t opcode) { return (opcode >> 6) & 3; }

// The immediate of ORI ... CMPI in its size, then the destination operand.
void immediate_form(const char* mnemonic, uint32_t opcode)
{
    const int size = size_of(opcode);
    // The immediate comes before the destination's extension words, so it is fetched and formatted
    // before ea runs. It needs its own buffer because ea may write another immediate-sized text to
    // Operand_Text.
    char text[12];
    if (size == 0)
        format(text, "#$%.2X", fetch_word() & 0xFF);
    else if (size == 1)
        format(text, "#$%.4X", fetch_word());
    else
        format(text, "#$%.8X", fetch_long());
    format(Instruction_Text, "%-8s%s,%s", mnemonic, text, ea(size, opcode));
}

void decode_line_0(uint32_t opcode)
{
    static const char* const bit_operations[4] = {"BTST", "BCHG", "BCLR", "BSET"};
    if (opcode & 0x100) {
        // A bit operation cannot work on an address register, so mode 1 in this place encodes
        // MOVEP. Bit 6 gives its size and bit 7 its direction, clear meaning memory to register.
        if (mode_of(opcode) == 1) {
            const char* size = Format_68000_Short_Size((opcode >> 6) & 1);
            if (!(opcode & 0x80)) {
                const uint32_t displacement = fetch_word();
                format(Instruction_Text, "MOVEP%-3s#$%.4X(A%.1d),D%.1d", size, displacement, reg_y(opcode),
                       reg_x(opcode));
            } else {
                const uint32_t displacement = fetch_word();
                format(Instruction_Text, "MOVEP%-3sD%.1d,#$%.4X(A%.1d)", size, reg_x(opcode), displacement,
                       reg_y(opcode));
            }
            return;
        }
        // The bit number register form decodes its operand as a long, immediate included.
        format(Instruction_Text, "%-8sD%.1d,%s", bit_operations[size_of(opcode)], reg_x(opcode), ea(2, opcode));
        return;
    }
    // The upper three bits select the operation and the lower three the size. 0x0640 gives 0x19:
    // entry 3 and size 1, so ADDI.W.
    const uint32_t group = (opcode >> 6) & 0x3F;
    static const char* const immediate_operations[8] = {"ORI",   "ANDI", "SUBI", "ADDI",
                                                        nullptr, "EORI", "CMPI", nullptr};
    // Entry 4 is null because that group holds the bit operations with an immediate number,
    // handled below. Entry 7 and size code 3 match nothing and leave the preset text.
    if ((group & 7) <= 2 && immediate_operations[group >> 3]) {
        char mnemonic[8];
        format(mnemonic, "%s%s", immediate_operations[group >> 3], Format_68000_Size(group & 7));
        immediate_form(mnemonic, opcode);
        return;
    }
    if (group >= 0x20 && group <= 0x23) {
        // The bit number precedes the operand's extension words, so it must be fetched before ea
        // is called. It is shown as it stands, not reduced to the operand's width.
        const uint32_t bit_number = fetch_word() & 0xFF;
        format(Instruction_Text, "%-8s#%d,%s", bit_operations[group & 3], bit_number, ea(0, opcode));
    }
}

void decode_move(uint32_t opcode, int size, const char* mnemonic)
{
    // The source's extension words come first, and two separate statements guarantee that order.
    // The destination has its register in bits 9-11 and its mode in bits 6-8: 0x2248 reads as mode
    // 1, register 1, and prints "MOVE.l  A0,A1". An address register destination is not named
    // MOVEA.
    const char* source = format_ea(Operand_Text, size, (opcode >> 3) & 7, opcode & 7);
    const char* destination = format_ea(Move_Destination_Text, size, (opcode >> 6) & 7, (opcode >> 9) & 7);
    format(Instruction_Text, "%-8s%s,%s", mnemonic, source, destination);
}

void decode_line_4(uint32_t opcode)
{
    const int size = size_of(opcode);
    if (opcode & 0x100) {
        // With bit 8 set, bit 6 alone separates CHK from LEA.
        if (!(opcode & 0x40))
            format(Instruction_Text, "CHK.W   %s,D%.1d", ea(1, opcode), reg_x(opcode));
        else
            format(Instruction_Text, "LEA     %s,A%.1d", ea(2, opcode), reg_x(opcode));
        return;
    }
    // Bit 8 is clear from here on, so only even values occur. In several cases size code 3, which
    // is no operand size, marks a different instruction.
    switch ((opcode >> 8) & 0xF) {
        case 0x0:
            if (size == 3)
                format(Instruction_Text, "MOVE    SR,%s", ea(1, opcode));
            else
                format(Instruction_Text, "NEGX%-4s%s", Format_68000_Size(size), ea(size, opcode));
            return;
        case 0x2:
            // Size code 3 writes nothing here, so the line stays "Unknow Opcode".
            if (size != 3) format(Instruction_Text, "CLR%-5s%s", Format_68000_Size(size), ea(size, opcode));
            return;
        case 0x4:
            if (size == 3)
                format(Instruction_Text, "MOVE    %s,CCR", ea(1, opcode));
            else
                format(Instruction_Text, "NEG%-5s%s", Format_68000_Size(size), ea(size, opcode));
            return;
        case 0x6:
            if (size == 3)
                format(Instruction_Text, "MOVE    %s,SR", ea(1, opcode));
            else
                format(Instruction_Text, "NOT%-4s%s", Format_68000_Size(size), ea(size, opcode));
            return;
        case 0x8:
            // PEA and MOVEM cannot take a data register, so mode 0 marks SWAP and EXT instead. For
            // the last two forms, size codes 2 and 3 mean word and long, hence size & 1: 0x48C0 is
            // EXT.L, 0x48E7 is MOVEM.L to -(A7).
            if (size == 0)
                format(Instruction_Text, "NBCD    %s", ea(0, opcode));
            else if (size == 1 && mode_of(opcode) == 0)
                format(Instruction_Text, "SWAP.w  D%d", reg_y(opcode));
            else if (size == 1)
                format(Instruction_Text, "PEA     %s", ea(2, opcode));
            else if (mode_of(opcode) == 0)
                format(Instruction_Text, "EXT%-5s%s", Format_68000_Short_Size(size & 1), ea(2, opcode));
            else {
                // The mask lies before the operand's extension words. Left unread, it would be
                // printed as part of the operand and the caller's cursor would end one word short.
                fetch_word();  // the register mask, not shown
                format(Instruction_Text, "MOVEM%-3sReg-List,%s", Format_68000_Short_Size(size & 1), ea(2, opcode));
            }
            return;
        case 0xA:
            if (size == 3)
                format(Instruction_Text, "TAS.B %s", ea(0, opcode));
            else
                format(Instruction_Text, "TST%-5s%s", Format_68000_Size(size), ea(size, opcode));
            return;
        case 0xC:
            // Loading registers exists only with size codes 2 and 3, again word and long.
            if (size < 2) {
                format(Instruction_Text, "Bad Opcode");
            } else {
                fetch_word();  // the register mask
                format(Instruction_Text, "MOVEM%-3s%s,Reg-List", Format_68000_Short_Size(size & 1), ea(2, opcode));
            }
            return;
        case 0xE:
            // Size code 0 matches no branch, which leaves the preset text.
            if (size == 2)
                format(Instruction_Text, "JSR     %s", ea(2, opcode));
            else if (size == 3)
                format(Instruction_Text, "JMP     %s", ea(2, opcode));
            else if (size == 1) {
                switch ((opcode >> 3) & 7) {
                    case 0:
                    // The vector number's four bits reach into the mode field, which is why modes
                    // 0 and 1 share this case: 0x4E4F prints "TRAP    #$F".
                    case 1: format(Instruction_Text, "TRAP    #$%.1X", opcode & 0xF); break;
                    case 2: format(Instruction_Text, "LINK    A%.1d,#$%.4X", reg_y(opcode), fetch_word()); break;
                    case 3: format(Instruction_Text, "ULNK    A%.1d", reg_y(opcode)); break;
                    case 4: format(Instruction_Text, "MOVE    A%.1d,USP", reg_y(opcode)); break;
                    case 5: format(Instruction_Text, "MOVE    USP,A%.1d", reg_y(opcode)); break;
                    case 6: {
                        // The null entry is STOP, which has an operand word. The test below
                        // catches it, so that null is never passed to %s.
                        static const char* const controls[8] = {"RESET",      "NOP", nullptr, "RTE",
                                                                "Bad Opcode", "RTS", "TRAPV", "RTR"};
                        if ((opcode & 7) == 2)
                            format(Instruction_Text, "STOP    #$%.4X", fetch_word());
                        else
                            format(Instruction_Text, "%s", controls[opcode & 7]);
                        break;
                    }
                    default: break;  // 0x4E78-0x4E7F: unknown
                }
            }
            return;
        default: return;
    }
}

void decode_line_5(uint32_t opcode)
{
    const int size = size_of(opcode);
    // Size code 3 holds the condition forms instead of ADDQ and SUBQ.
    if (size != 3) {
        // The count field as it stands: 0 is shown as 0, not 8.
        format(Instruction_Text, opcode & 0x100 ? "SUBQ%-4s#%.1d,%s" : "ADDQ%-4s#%.1d,%s", Format_68000_Size(size),
               reg_x(opcode), ea(size, opcode));
        return;
    }
    const char* condition = Format_68000_Condition((opcode >> 8) & 0xF);
    // Setting a byte in an address register is impossible, so mode 1 encodes the
    // decrement-and-branch form. Its displacement word is printed raw: 0x51C8 followed by 0xFFFC
    // gives "DBFa    D0,#$FFFC".
    if (mode_of(opcode) == 1)
        format(Instruction_Text, "DB%-6sD%.1d,#$%.4X", condition, reg_y(opcode), fetch_word());
    else
        format(Instruction_Text, "ST%-6s%s", condition, ea(0, opcode));
}

void decode_line_6(uint32_t opcode)
{
    const int condition = (opcode >> 8) & 0xF;
    char mnemonic[12];
    // Conditions 0 and 1 would be true and false, but on this line they encode BRA and BSR.
    if (condition == 0)
        format(mnemonic, "BRA");
    else if (condition == 1)
        format(mnemonic, "BSR");
    else
        format(mnemonic, "B%s", Format_68000_Condition(condition));
    // A zero low byte means that the displacement is in the next word. 0x6704 prints "BEQ
    // #$04", while 0x6700 followed by 0x0100 prints "BEQ     #$0100".
    if (opcode & 0xFF)
        format(Instruction_Text, "%-8s#$%.2X", mnemonic, opcode & 0xFF);
    else
        format(Instruction_Text, "%-8s#$%.4X", mnemonic, fetch_word());
}

void decode_line_8(uint32_t opcode)
{
    const int size = size_of(opcode);
    // Size code 3 marks the divisions, with bit 8 choosing signed. Otherwise bit 8 gives the
    // direction: clear means that the data register receives the result.
    if (size == 3) {
        format(Instruction_Text, opcode & 0x100 ? "DIVS.W  %s,D%.1d" : "DIVU.W  %s,D%.1d", ea(1, opcode),
               reg_x(opcode));
    } else if (!(opcode & 0x100)) {
        format(Instruction_Text, "OR%-6s%s,D%.1d", Format_68000_Size(size), ea(size, opcode), reg_x(opcode));
    } else if (size == 0 && mode_of(opcode) == 0) {
        // OR into memory has no register destination, so byte size with modes 0 and 1 encodes
        // SBCD. These tests must precede the general form. The source is reg_y, so 0x8101 prints
        // "SBCD D1,D0".
        format(Instruction_Text, "SBCD D%.1d,D%.1d", reg_y(opcode), reg_x(opcode));
    } else if (size == 0 && mode_of(opcode) == 1) {
        format(Instruction_Text, "SBCD -(A%.1d),-(A%.1d)", reg_y(opcode), reg_x(opcode));
    } else {
        // The listing's own separator for this form is a semicolon.
        format(Instruction_Text, "OR%-6sD%.1d;%s", Format_68000_Size(size), reg_x(opcode), ea(size, opcode));
    }
}

// Lines 9 (SUB) and D (ADD).
void decode_add_sub(uint32_t opcode, const char* name)
{
    const int size = size_of(opcode);
    char mnemonic[8];
    if (size == 3) {
        // The .W form takes its operand as a byte: an immediate shows its low byte only.
        const int long_form = (opcode >> 8) & 1;
        // For the address register form bit 8 is the size, not the direction: 0xD1C0 gives "ADDA.L
        // D0,A0".
        format(mnemonic, "%sA%s", name, Format_68000_Short_Size(long_form));
        format(Instruction_Text, "%-8s%s,A%.1d", mnemonic, ea(long_form ? 2 : 0, opcode), reg_x(opcode));
        return;
    }
    if (!(opcode & 0x100)) {
        format(mnemonic, "%s%s", name, Format_68000_Size(size));
        format(Instruction_Text, "%-8s%s,D%.1d", mnemonic, ea(size, opcode), reg_x(opcode));
    } else if (mode_of(opcode) == 0) {
        // With bit 8 set the destination would be memory, so the two register modes are free for
        // the extended forms. 0xD380 prints "ADDX.L  D0,D1", source first.
        format(mnemonic, "%sX%s", name, Format_68000_Size(size));
        format(Instruction_Text, "%-8sD%.1d,D%.1d", mnemonic, reg_y(opcode), reg_x(opcode));
    } else if (mode_of(opcode) == 1) {
        format(mnemonic, "%sX%s", name, Format_68000_Size(size));
        format(Instruction_Text, "%-8s-(A%.1d),-(A%.1d)", mnemonic, reg_y(opcode), reg_x(opcode));
    } else {
        format(mnemonic, "%s%s", name, Format_68000_Size(size));
        format(Instruction_Text, "%-8sD%.1d,%s", mnemonic, reg_x(opcode), ea(size, opcode));
    }
}

void decode_line_b(uint32_t opcode)
{
    const int size = size_of(opcode);
    if (size == 3) {
        // As in decode_add_sub, bit 8 selects the long form here.
        const int long_form = (opcode >> 8) & 1;
        format(Instruction_Text, "CMPA%-4s%s,A%.1d", Format_68000_Short_Size(long_form), ea(long_form ? 2 : 0, opcode),
               reg_x(opcode));
    } else if (!(opcode & 0x100)) {
        format(Instruction_Text, "CMP%-5s%s,D%.1d", Format_68000_Size(size), ea(size, opcode), reg_x(opcode));
    } else if (mode_of(opcode) == 1) {
        // EOR cannot write to an address register, so mode 1 encodes CMPM, which always uses
        // postincrement: 0xB308 gives "CMPM.B  (A0)+,(A1)+".
        format(Instruction_Text, "CMPM%-4s(A%.1d)+,(A%.1d)+", Format_68000_Size(size), reg_y(opcode), reg_x(opcode));
    } else {
        // Unlike OR and AND, EOR has only this direction, so a data register destination belongs
        // here too.
        format(Instruction_Text, "EOR%-5sD%.1d,%s", Format_68000_Size(size), reg_x(opcode), ea(size, opcode));
    }
}

void decode_line_c(uint32_t opcode)
{
    const int size = size_of(opcode);
    const int mode = mode_of(opcode);
    if (size == 3) {
        format(Instruction_Text, opcode & 0x100 ? "MULS.W  %s,D%.1d" : "MULU.W  %s,D%.1d", ea(1, opcode),
               reg_x(opcode));
    } else if (!(opcode & 0x100)) {
        // Bit 8 clear is AND into the data register. The set half also holds ABCD and EXG, in
        // register modes that AND to memory cannot use, so they are tested before the final
        // branch.
        format(Instruction_Text, "AND%-5s%s,D%.1d", Format_68000_Size(size), ea(size, opcode), reg_x(opcode));
    } else if (size == 0 && mode == 0) {
        format(Instruction_Text, "ABCD    D%.1d,D%.1d", reg_y(opcode), reg_x(opcode));
    } else if (size == 0 && mode == 1) {
        format(Instruction_Text, "ABCD    -(A%.1d),-(A%.1d)", reg_y(opcode), reg_x(opcode));
    } else if (size == 1 && mode == 0) {
        format(Instruction_Text, "EXG.L   D%.1d,D%.1d", reg_y(opcode), reg_x(opcode));
    } else if (size == 1 && mode == 1) {
        format(Instruction_Text, "EXG.L   A%.1d,A%.1d", reg_y(opcode), reg_x(opcode));
    } else if (size == 2 && mode == 1) {
        // In the mixed exchange reg_x is the data register and reg_y the address register: 0xC58B
        // prints "EXG.L   A3,D2".
        format(Instruction_Text, "EXG.L   A%.1d,D%.1d", reg_y(opcode), reg_x(opcode));
    } else {
        format(Instruction_Text, "AND%-5sD%.1d,%s", Format_68000_Size(size), reg_x(opcode), ea(size, opcode));
    }
}

void decode_line_e(uint32_t opcode)
{
    static const char* const right[4] = {"ASR", "LSR", "ROXR", "ROR"};
    static const char* const left[4] = {"ASL", "LSL", "ROXL", "ROL"};
    // Bit 8 is the direction, set for left, in both the memory and the register forms.
    const char* const* names = opcode & 0x100 ? left : right;
    const int size = size_of(opcode);
    char mnemonic[8];
    if (size == 3) {
        // The memory form is word-sized and shifts by one, with the kind of shift in bits 9-10:
        // 0xE2D0 gives "LSR.W   #1,(A0)".
        format(mnemonic, "%s.W", names[(opcode >> 9) & 3]);
        format(Instruction_Text, "%-8s#1,%s", mnemonic, ea(1, opcode));
        return;
    }
    // The register form has the kind in bits 3-4. Bit 5 tells whether bits 9-11 name a count
    // register or are the count itself: 0xE549 gives "LSL.W   #2,D1".
    format(mnemonic, "%s%s", names[(opcode >> 3) & 3], Format_68000_Size(size));
    // An immediate count field of 0 is shown as 0, not 8.
    format(Instruction_Text, opcode & 0x20 ? "%-8sD%.1d,D%.1d" : "%-8s#%.1d,D%.1d", mnemonic, reg_x(opcode),
           reg_y(opcode));
}

}  // namespace

const char* Format_68000_Size(int size)
{
    static const char* const texts[3] = {".B", ".W", ".L"};
    // The bounds test lets callers pass a raw two-bit size field, whose value 3 has no entry.
    return size >= 0 && size < 3 ? texts[size] : ".?";
}

// For instructions with a single size bit, where 0 already means word; it is not interchangeable
// with Format_68000_Size.
const char* Format_68000_Short_Size(int size) { return size == 0 ? ".W" : size == 1 ? ".L" : ".?"; }

const char* Format_68000_Condition(int condition)
{
    // The order is that of the condition field. The first two show up only in the set and
    // decrement forms, as decode_line_6 names its own.
    static const char* const texts[16] = {"Tr", "Fa", "HI", "LS", "CC", "CS", "NE", "EQ",
                                          "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
    return condition >= 0 && condition < 16 ? texts[condition] : "??";
}

// Writes the same buffer as the decoders' operands, so an earlier result changes under its holder.
// Extension words come through whichever callbacks the last Disassemble_68000 call stored.
const char* Format_68000_Ea(int size, int mode, int reg) { return format_ea(Operand_Text, size, mode, reg & 7); }

const char* Disassemble_68000(Disasm68kFetchWord fetch_word_callback, Disasm68kFetchLong fetch_long_callback)
{
    // Both pointers must be in place before the first fetch, and they stay set after the return.
    Fetch_Word = fetch_word_callback;
    Fetch_Long = fetch_long_callback;
    const uint32_t opcode = fetch_word();
    // Set before the dispatch because decoders simply return on patterns they do not recognise;
    // without it the previous instruction's text would show.
    format(Instruction_Text, "Unknow Opcode");
    switch (opcode >> 12) {
        case 0x0: decode_line_0(opcode); break;
        case 0x1: decode_move(opcode, 0, "MOVE.b"); break;
        case 0x2: decode_move(opcode, 2, "MOVE.l"); break;
        case 0x3: decode_move(opcode, 1, "MOVE.w"); break;
        case 0x4: decode_line_4(opcode); break;
        case 0x5: decode_line_5(opcode); break;
        case 0x6: decode_line_6(opcode); break;
        // The byte is shown without sign extension: 0x70FF prints "MOVEQ   #$FF,D0" although the
        // register receives -1. Bit 8 is not tested.
        case 0x7: format(Instruction_Text, "MOVEQ   #$%.2X,D%.1d", opcode & 0xFF, reg_x(opcode)); break;
        case 0x8: decode_line_8(opcode); break;
        case 0x9: decode_add_sub(opcode, "SUB"); break;
        case 0xB: decode_line_b(opcode); break;
        case 0xC: decode_line_c(opcode); break;
        case 0xD: decode_add_sub(opcode, "ADD"); break;
        case 0xE: decode_line_e(opcode); break;
        default: format(Instruction_Text, "Bad Opcode"); break;  // lines A and F
    }
    return Instruction_Text;
}
