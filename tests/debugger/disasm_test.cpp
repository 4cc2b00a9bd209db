// The disassemblers' exact texts at the cases their listing pins down.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "debugger/disasm.h"

namespace {

// A 68000 cursor over a word list; words past its end read 0.
std::vector<uint16_t> Words;
// Runs on past the last word instead of stopping there, so it counts the words asked for and not
// the words supplied.
size_t Cursor;
uint32_t fetch_word() { return Cursor < Words.size() ? Words[Cursor++] : (Cursor++, 0); }
uint32_t fetch_long()
{
    // The high half is fetched in a statement of its own because C++ leaves the order of the two
    // operands of | open. With both calls in one expression, 0x1234 0x5678 could come out as
    // 0x56781234.
    const uint32_t high = fetch_word();
    return high << 16 | fetch_word();
}

// The disassembler takes plain function pointers, which carry no state, so the words and the
// cursor go through the two globals. Both are set anew on each call. The length is optional and is
// given in bytes.
std::string disassemble_68000(std::vector<uint16_t> words, size_t* length = nullptr)
{
    Words = std::move(words);
    Cursor = 0;
    std::string text = Disassemble_68000(fetch_word, fetch_long);
    // Must follow the disassembly, which moves the cursor: two words fetched give a length of 4.
    if (length) *length = Cursor * 2;
    return text;
}

TEST(Disassemble68000, PinnedTexts)
{
    // The length is in bytes and includes the opcode word, so it also pins how many extension
    // words an instruction takes.
    struct Case {
        std::vector<uint16_t> words;
        const char* text;
        size_t length;
    };
    // The texts are compared whole, so padding, letter case and punctuation are part of what is
    // pinned. Branches show the raw displacement and not a target: 0x66FE gives #$FE. A byte or
    // word operand still takes a full extension word, as in ADDA.W #$34,A1, which is 4 bytes long.
    const Case cases[] = {
        {{0x4E75}, "RTS", 2},
        {{0x7005}, "MOVEQ   #$05,D0", 2},
        {{0x6000, 0x0010}, "BRA     #$0010", 4},
        {{0x66FE}, "BNE     #$FE", 2},
        {{0x0C40, 0x1234}, "CMPI.W  #$1234,D0", 4},
        {{0x0880, 0x0003}, "BCLR    #3,D0", 4},
        {{0x4CDF, 0x7FFF}, "MOVEM.L (A7)+,Reg-List", 4},
        {{0xE348}, "LSL.W   #1,D0", 2},
        {{0xE000}, "ASR.B   #0,D0", 2},
        {{0x3368, 0x1111, 0x2222}, "MOVE.w  $1111(A0),$2222(A1)", 6},
        {{0x003C, 0x0011, 0x0000}, "ORI.B   #$11,#$00", 6},
        {{0xD1FC, 0x1234, 0x5678}, "ADDA.L  #$12345678,A0", 6},
        {{0xD2FC, 0x1234}, "ADDA.W  #$34,A1", 4},
        {{0xA000}, "Bad Opcode", 2},
        {{0xF000}, "Bad Opcode", 2},
        {{0x00C0}, "Unknow Opcode", 2},
        {{0x4E7A}, "Unknow Opcode", 2},
        {{0x8310}, "OR.B    D1;(A0)", 2},
        {{0x013C, 0x1234, 0x5678}, "BTST    D0,#$12345678", 6},  // the long immediate, kept as written
        {{0x4E71}, "NOP", 2},
        {{0x4E72, 0x2700}, "STOP    #$2700", 4},
        {{0x4A6F, 0xFFFE}, "TST.W   $FFFE(A7)", 4},
        {{0x4658}, "NOT.W  (A0)+", 2},
        {{0x57C8, 0xFFFC}, "DBEQ    D0,#$FFFC", 4},
        {{0x50C1}, "STTr    D1", 2},
        {{0x5040}, "ADDQ.W  #0,D0", 2},
        {{0xC340}, "EXG.L   D0,D1", 2},
        {{0xC189}, "EXG.L   A1,D0", 2},
        {{0x203B, 0x9812}, "MOVE.l  $12(PC,A1),D0", 4},
        {{0x1039, 0x00FF, 0x8000}, "MOVE.b  ($00FF8000),D0", 6},
        {{0x23FC, 0x1234, 0x5678, 0x00FF, 0x0000}, "MOVE.l  #$12345678,($00FF0000)", 10},
        {{0x0148, 0x0010}, "MOVEP.L #$0010(A0),D0", 4},
        {{0x4E56, 0xFFF0}, "LINK    A6,#$FFF0", 4},
        {{0x4E5E}, "ULNK    A6", 2},
        {{0x48E7, 0xFFFE}, "MOVEM.L Reg-List,-(A7)", 4},
        {{0x4AFC, 0x0012}, "TAS.B #$12", 4},
    };
    for (const Case& c : cases) {
        // Puts the expected text into the failure message, since the checks below don't otherwise
        // tell which row failed.
        SCOPED_TRACE(c.text);
        size_t length = 0;
        EXPECT_EQ(disassemble_68000(c.words, &length), c.text);
        EXPECT_EQ(length, c.length);
    }
}

// These calls depend on their order. disassemble_68000 resets the words and the cursor but not the
// operand texts the disassembler keeps, so a call added, dropped or moved here changes what later
// lines expect.
TEST(Disassemble68000, AnOperandThatWritesNothingShowsWhatThePreviousCallLeft)
{
    // A destination of mode 7 / 5-7 keeps MOVE's own destination text; a source of mode 7 / 5-7
    // keeps the operand text of the last operand formatted.
    EXPECT_EQ(disassemble_68000({0x3368, 0x1111, 0x2222}), "MOVE.w  $1111(A0),$2222(A1)");
    // 0x3FC0 has 7 in both destination fields and D0 as its source. The source is formatted anew,
    // while $2222(A1) is still the destination of the call above.
    EXPECT_EQ(disassemble_68000({0x3FC0}), "MOVE.w  D0,$2222(A1)");  // destination 7/7
    // Formats a single operand, so that D0 becomes the operand text the next call finds.
    EXPECT_EQ(disassemble_68000({0x4A80}), "TST.L   D0");
    EXPECT_EQ(disassemble_68000({0x303D}), "MOVE.w  D0,D0");  // source 7/5: the D0 that TST left
    EXPECT_EQ(disassemble_68000({0x4A7D}), "TST.W   D0");
}

TEST(Disassemble68000, HelperTexts)
{
    EXPECT_STREQ(Format_68000_Size(3), ".?");
    EXPECT_STREQ(Format_68000_Short_Size(2), ".?");
    EXPECT_STREQ(Format_68000_Condition(0), "Tr");
    EXPECT_STREQ(Format_68000_Condition(15), "LE");
    EXPECT_STREQ(Format_68000_Condition(16), "??");
}

TEST(Disassemble68000, NoLineOverrunsItsBuffer)
{
    // Every first word with the widest extension words: each text fits the 32-byte line.
    for (uint32_t op = 0; op < 65536; ++op) {
        // Five words make 10 bytes, the length of the longest instruction pinned above, and 0xFFFF
        // fills the hexadecimal fields with digits.
        const std::string text = disassemble_68000({uint16_t(op), 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        // 31 characters and the terminating zero make 32 bytes. The assertion stops at the first
        // opcode that is too long and prints it in hexadecimal.
        ASSERT_LE(text.size(), 31u) << std::hex << op;
    }
}

// Lays the bytes into a cleared 8 KB memory at the address and disassembles one instruction there.
// The disassembler moves the address on itself, so the local copy holds the next instruction's
// address afterwards.
std::string disassemble_z80(std::vector<uint8_t> bytes, uint32_t address, uint32_t* next = nullptr)
{
    uint8_t memory[0x2000] = {};
    // The mask wraps the bytes as the RAM does: from 0xFFFF on, three bytes land at 0x1FFF, 0x0000
    // and 0x0001.
    for (size_t i = 0; i < bytes.size(); ++i) memory[(address + i) & 0x1FFF] = bytes[i];
    char text[Z80_DISASM_TEXT_SIZE];
    EXPECT_EQ(Disassemble_Z80(memory, address, text, sizeof text), 1);
    if (next) *next = address;
    return text;
}

TEST(DisassembleZ80, PinnedTexts)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t address;
        const char* text;
        uint32_t next;
    };
    // A line is the address, the instruction's bytes padded to 12 columns, the text and a newline.
    // Operands drop leading zeros, so 05 prints as 5h, but the displacement after DD CB or FD CB
    // keeps two digits. There the displacement comes before the opcode: in DD CB 05 06, 05 is the
    // displacement and 06 selects RLC.
    const Case cases[] = {
        {{0x3E, 0x05}, 0x0100, "0100: 3E05        LD A,5h\n", 0x0102},
        {{0xC3, 0x34, 0x12}, 0x0000, "0000: C33412      JP 1234h\n", 0x0003},
        {{0xDD, 0x36, 0x05, 0x20}, 0x0100, "0100: DD360520    LD (IX+5h),20h\n", 0x0104},
        {{0xDD, 0xCB, 0x05, 0x06}, 0x0000, "0000: DDCB0506    RLC xHL, (IX+05)\n", 0x0004},
        {{0xFD, 0x29}, 0x0000, "0000: FD29        ADD IY,IY\n", 0x0002},
        {{0xDD, 0x65}, 0x0000, "0000: DD65        LD IXh,IXl\n", 0x0002},
        {{0xDD, 0x7D}, 0x0000, "0000: DD7D        LD A,IXl\n", 0x0002},
        {{0xED, 0x43, 0x34, 0x12}, 0x0000, "0000: ED43        ??43\n", 0x0002},
        {{0x8F}, 0x0000, "0000: 8F          ADC,A\n", 0x0001},
        {{0xD3, 0x10}, 0x0000, "0000: D310        OUTA (10h)\n", 0x0002},
        {{0xE9}, 0x0000, "0000: E9          LD PC,HL\n", 0x0001},
        {{0xFD, 0xE9}, 0x0000, "0000: FDE9        LD PC,IY\n", 0x0002},
        {{0xDD, 0x26, 0x07}, 0x0000, "0000: DD2607      LD IXXh,7h\n", 0x0003},
        {{0xFD, 0xCB, 0xFE, 0x46}, 0x0000, "0000: FDCBFE46    BIT 0,(HL), (IY+FE)\n", 0x0004},
        {{0xED, 0xB0}, 0x0000, "0000: EDB0        LDIR\n", 0x0002},
        {{0xCB, 0x36}, 0x0000, "0000: CB36        SLL xHL\n", 0x0002},
        {{0x18, 0xFE}, 0x0000, "0000: 18FE        JR FEh\n", 0x0002},
        // The address wraps at 16 bits; the RAM at 13.
        {{0x01, 0x34, 0x12}, 0xFFFF, "FFFF: 013412      LD BC,1234h\n", 0x0002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t next = 0;
        EXPECT_EQ(disassemble_z80(c.bytes, c.address, &next), c.text);
        EXPECT_EQ(next, c.next);
    }
}

// The tables hold templates, not finished texts. In the index table % stands for the register
// letter, so ADD IY,IY and ADD IX,IX can share a row, and *h takes a byte operand.
TEST(DisassembleZ80, TablesHoldTheirWrittenRows)
{
    using std::string;
    EXPECT_EQ(string(Z80_Disasm_Table[Z80_DISASM_TABLE_MAIN][0xDB].data()), "INA (*h)");
    EXPECT_EQ(string(Z80_Disasm_Table[Z80_DISASM_TABLE_MAIN][0xE3].data()), "EX HL,(SP)");
    EXPECT_EQ(string(Z80_Disasm_Table[Z80_DISASM_TABLE_INDEX][0xEB].data()), "EX DE,I%");
    EXPECT_EQ(string(Z80_Disasm_Table[Z80_DISASM_TABLE_INDEX][0x66].data()), "LD H,(I%+*h)");
    EXPECT_EQ(string(Z80_Disasm_Table[Z80_DISASM_TABLE_ED][0x44].data()), "??44");
    int named = 0;
    // Adds 1 for an entry that doesn't begin with a question mark. The total changes when a row
    // gains or loses its name.
    for (const auto& entry : Z80_Disasm_Table[Z80_DISASM_TABLE_ED]) named += entry[0] != '?';
    EXPECT_EQ(named, 50);
    // No text reaches its 16th byte, and no neutral text holds a placeholder.
    for (const auto& table : Z80_Disasm_Table)
        for (const auto& entry : table) EXPECT_EQ(entry[15], 0);
    for (const auto& entry : Z80_Disasm_Table[Z80_DISASM_TABLE_ED]) {
        if (entry[0] == '?') {
            EXPECT_EQ(std::strpbrk(entry.data(), "*#%"), nullptr);
        }
    }
}

// The array is longer than the size passed, so a write beyond the limit lands on a known x. Of the
// 8 bytes allowed, 7 are text and the last is the terminator. The address still advances over all
// 4 bytes of the instruction, although its text was cut.
TEST(DisassembleZ80, AShortTextBufferIsNeverOverrun)
{
    uint8_t memory[0x2000] = {0xDD, 0x36, 0x05, 0x20};
    char text[12];
    std::memset(text, 'x', sizeof text);
    uint32_t address = 0;
    Disassemble_Z80(memory, address, text, 8);
    EXPECT_EQ(std::string(text), "0000: D");
    EXPECT_EQ(text[8], 'x');
    EXPECT_EQ(address, 4u);
}

std::string disassemble_sh2(uint32_t address, uint16_t opcode, int sh1_only = 0)
{
    char text[SH2_DISASM_TEXT_SIZE];
    Disassemble_Sh2(text, sizeof text, address, opcode, sh1_only);
    return text;
}

// Branch targets are resolved: the displacement is sign-extended, doubled and added to the address
// plus 4, so 0x8BFE at 0x06000100 gives -4 + 4 and branches to itself. Other displacements are
// scaled by the operand size: 0x1123 holds 3, shown as 00C for a long. The forms relative to pc
// include the 4 as well: 0x9105 gives 5 * 2 + 4 = 00E.
TEST(DisassembleSh2, PinnedTexts)
{
    EXPECT_EQ(disassemble_sh2(0x06000100, 0x8BFE), "06000100:8BFE   bf 06000100");
    EXPECT_EQ(disassemble_sh2(0x06000000, 0xA000), "06000000:A000   bra 06000004");
    EXPECT_EQ(disassemble_sh2(0x06000000, 0xAFFF), "06000000:AFFF   bra 06000002");
    EXPECT_EQ(disassemble_sh2(0x06000002, 0xC710), "06000002:C710   mova (044, pc), r0");
    EXPECT_EQ(disassemble_sh2(0, 0xFFFF), "00000000:FFFF   unrecognized");
    EXPECT_EQ(disassemble_sh2(0, 0x6123), "00000000:6123   mov r2, r1");
    EXPECT_EQ(disassemble_sh2(0, 0x8512), "00000000:8512   mov.w (004, r1), r0");
    EXPECT_EQ(disassemble_sh2(0, 0x1123), "00000000:1123   mov.l r2, (00C, r1)");
    EXPECT_EQ(disassemble_sh2(0, 0x5123), "00000000:5123   mov.l (00C, r2), r1");
    EXPECT_EQ(disassemble_sh2(0, 0x9105), "00000000:9105   mov.w (00E, pc), r1");
    EXPECT_EQ(disassemble_sh2(0, 0xE1FF), "00000000:E1FF   mov #FF, r1");
    EXPECT_EQ(disassemble_sh2(0, 0xC320), "00000000:C320   trapa #20");
    EXPECT_EQ(disassemble_sh2(0, 0x4110), "00000000:4110   dt r1");
    // The same opcode as the line above, now with the SH1 restriction on, which turns an SH2
    // instruction into an unrecognized one.
    EXPECT_EQ(disassemble_sh2(0, 0x4110, 1), "00000000:4110   unrecognized");
    EXPECT_EQ(disassemble_sh2(0, 0x8F80, 1), "00000000:8F80   unrecognized");
}

// The row count leaves out the closing row, whose null Format marks the end, so indexing at
// SH2_DISASM_ROWS is still within the table.
TEST(DisassembleSh2, TableHasItsRowsThenTheEnd)
{
    int sh2_only = 0;
    for (int i = 0; i < SH2_DISASM_ROWS; ++i) {
        ASSERT_NE(Sh2_Disasm_Table[i].Format, nullptr) << i;
        // A Match bit outside Mask could never equal a masked opcode, and the row would be dead.
        EXPECT_EQ(Sh2_Disasm_Table[i].Match & ~Sh2_Disasm_Table[i].Mask, 0) << i;
        sh2_only += Sh2_Disasm_Table[i].Sh2_Only != 0;
    }
    EXPECT_EQ(Sh2_Disasm_Table[SH2_DISASM_ROWS].Format, nullptr);
    EXPECT_EQ(sh2_only, 9);
}

}  // namespace
