// The SH2 disassembler of the debug views: the first row of a (mask, match) table that an
// opcode fits gives its text, formatted by the row's operand kind.
#include "debugger/disasm.h"

#include <cstdio>

namespace {

// Turns one SH2 opcode into a line of text: address, opcode, then mnemonic and operands.
// Disassemble_Sh2 writes the prefix, walks Sh2_Disasm_Table from the top until a row's Mask and
// Match fit, and lets the row's KIND_ value choose which opcode fields are cut out and in what
// order they reach the row's Format. A KIND_ value is thus a contract between table and switch:
// the conversions in a Format must agree in number, order and type with what its case passes. The
// format is not a literal at those calls, so a mismatch can go unseen at build time. Nothing is
// kept between calls.
enum : uint32_t {
    KIND_NONE = 0,
    KIND_N = 1,
    KIND_M = 2,
    KIND_M_N = 3,
    KIND_DISP4_LOAD = 4,
    KIND_DISP4_STORE = 5,
    KIND_DISP4_LONG = 6,
    KIND_DISP8 = 7,
    KIND_DISP12 = 8,
    KIND_PC_N = 9,
    KIND_IMM8 = 10,
    KIND_IMM8_N = 11,
};

}  // namespace

// The columns are used as Kind, Format, Mask, Match, Scale and Sh2_Only. An opcode fits a row when
// its bits under Mask equal Match: 0x321C & 0xF00F is 0x300C, the add row. The closing row with a
// null Format ends the search. The bound is written out, so surplus rows fail to compile, while
// missing rows become zeroed ones at the end, which also stop the search. Scale has a meaning only
// for KIND_DISP8 and KIND_PC_N; a 1 in the last column hides the row when sh1_only is set.
const Sh2DisasmRow Sh2_Disasm_Table[SH2_DISASM_ROWS + 1] = {
    {KIND_NONE, "clrt", 0xFFFF, 0x0008, 0, 0},
    {KIND_NONE, "clrmac", 0xFFFF, 0x0028, 0, 0},
    {KIND_NONE, "div0u", 0xFFFF, 0x0019, 0, 0},
    {KIND_NONE, "nop", 0xFFFF, 0x0009, 0, 0},
    {KIND_NONE, "rte", 0xFFFF, 0x002B, 0, 0},
    {KIND_NONE, "rts", 0xFFFF, 0x000B, 0, 0},
    {KIND_NONE, "sett", 0xFFFF, 0x0018, 0, 0},
    {KIND_NONE, "sleep", 0xFFFF, 0x001B, 0, 0},

    {KIND_N, "cmp/pl r%d", 0xF0FF, 0x4015, 0, 0},
    {KIND_N, "cmp/pz r%d", 0xF0FF, 0x4011, 0, 0},
    {KIND_N, "dt r%d", 0xF0FF, 0x4010, 0, 1},
    {KIND_N, "movt r%d", 0xF0FF, 0x0029, 0, 0},
    {KIND_N, "rotl r%d", 0xF0FF, 0x4004, 0, 0},
    {KIND_N, "rotr r%d", 0xF0FF, 0x4005, 0, 0},
    {KIND_N, "rotcl r%d", 0xF0FF, 0x4024, 0, 0},
    {KIND_N, "rotcr r%d", 0xF0FF, 0x4025, 0, 0},
    {KIND_N, "shal r%d", 0xF0FF, 0x4020, 0, 0},
    {KIND_N, "shar r%d", 0xF0FF, 0x4021, 0, 0},
    {KIND_N, "shll r%d", 0xF0FF, 0x4000, 0, 0},
    {KIND_N, "shlr r%d", 0xF0FF, 0x4001, 0, 0},
    {KIND_N, "shll2 r%d", 0xF0FF, 0x4008, 0, 0},
    {KIND_N, "shlr2 r%d", 0xF0FF, 0x4009, 0, 0},
    {KIND_N, "shll8 r%d", 0xF0FF, 0x4018, 0, 0},
    {KIND_N, "shlr8 r%d", 0xF0FF, 0x4019, 0, 0},
    {KIND_N, "shll16 r%d", 0xF0FF, 0x4028, 0, 0},
    {KIND_N, "shlr16 r%d", 0xF0FF, 0x4029, 0, 0},
    {KIND_N, "stc sr, r%d", 0xF0FF, 0x0002, 0, 0},
    {KIND_N, "stc gbr, r%d", 0xF0FF, 0x0012, 0, 0},
    {KIND_N, "stc vbr, r%d", 0xF0FF, 0x0022, 0, 0},
    {KIND_N, "sts mach, r%d", 0xF0FF, 0x000A, 0, 0},
    {KIND_N, "sts macl, r%d", 0xF0FF, 0x001A, 0, 0},
    {KIND_N, "sts pr, r%d", 0xF0FF, 0x002A, 0, 0},
    {KIND_N, "tas.b (r%d)", 0xF0FF, 0x401B, 0, 0},
    {KIND_N, "stc.l sr, -(r%d)", 0xF0FF, 0x4003, 0, 0},
    {KIND_N, "stc.l gbr, -(r%d)", 0xF0FF, 0x4013, 0, 0},
    {KIND_N, "stc.l vbr, -(r%d)", 0xF0FF, 0x4023, 0, 0},
    {KIND_N, "sts.l mach, -(r%d)", 0xF0FF, 0x4002, 0, 0},
    {KIND_N, "sts.l macl, -(r%d)", 0xF0FF, 0x4012, 0, 0},
    {KIND_N, "sts.l pr, -(r%d)", 0xF0FF, 0x4022, 0, 0},

    {KIND_M, "ldc r%d, sr", 0xF0FF, 0x400E, 0, 0},
    {KIND_M, "ldc r%d, gbr", 0xF0FF, 0x401E, 0, 0},
    {KIND_M, "ldc r%d, vbr", 0xF0FF, 0x402E, 0, 0},
    {KIND_M, "lds r%d, mach", 0xF0FF, 0x400A, 0, 0},
    {KIND_M, "lds r%d, macl", 0xF0FF, 0x401A, 0, 0},
    {KIND_M, "lds r%d, pr", 0xF0FF, 0x402A, 0, 0},
    {KIND_M, "jmp (r%d)", 0xF0FF, 0x402B, 0, 0},
    {KIND_M, "jsr (r%d)", 0xF0FF, 0x400B, 0, 0},
    {KIND_M, "ldc.l (r%d)+, sr", 0xF0FF, 0x4007, 0, 0},
    {KIND_M, "ldc.l (r%d)+, gbr", 0xF0FF, 0x4017, 0, 0},
    {KIND_M, "ldc.l (r%d)+, vbr", 0xF0FF, 0x4027, 0, 0},
    {KIND_M, "lds.l (r%d)+, mach", 0xF0FF, 0x4006, 0, 0},
    {KIND_M, "lds.l (r%d)+, macl", 0xF0FF, 0x4016, 0, 0},
    {KIND_M, "lds.l (r%d)+, pr", 0xF0FF, 0x4026, 0, 0},
    {KIND_M, "braf r%d", 0xF0FF, 0x0023, 0, 1},
    {KIND_M, "bsrf r%d", 0xF0FF, 0x0003, 0, 1},

    {KIND_M_N, "add r%d, r%d", 0xF00F, 0x300C, 0, 0},
    {KIND_M_N, "addc r%d, r%d", 0xF00F, 0x300E, 0, 0},
    {KIND_M_N, "addv r%d, r%d", 0xF00F, 0x300F, 0, 0},
    {KIND_M_N, "and r%d, r%d", 0xF00F, 0x2009, 0, 0},
    {KIND_M_N, "cmp/eq r%d, r%d", 0xF00F, 0x3000, 0, 0},
    {KIND_M_N, "cmp/hs r%d, r%d", 0xF00F, 0x3002, 0, 0},
    {KIND_M_N, "cmp/ge r%d, r%d", 0xF00F, 0x3003, 0, 0},
    {KIND_M_N, "cmp/hi r%d, r%d", 0xF00F, 0x3006, 0, 0},
    {KIND_M_N, "cmp/gt r%d, r%d", 0xF00F, 0x3007, 0, 0},
    {KIND_M_N, "cmp/str r%d, r%d", 0xF00F, 0x200C, 0, 0},
    {KIND_M_N, "div1 r%d, r%d", 0xF00F, 0x3004, 0, 0},
    {KIND_M_N, "div0s r%d, r%d", 0xF00F, 0x2007, 0, 0},
    {KIND_M_N, "dmuls.l r%d, r%d", 0xF00F, 0x300D, 0, 1},
    {KIND_M_N, "dmulu.l r%d, r%d", 0xF00F, 0x3005, 0, 1},
    {KIND_M_N, "exts.b r%d, r%d", 0xF00F, 0x600E, 0, 0},
    {KIND_M_N, "exts.w r%d, r%d", 0xF00F, 0x600F, 0, 0},
    {KIND_M_N, "extu.b r%d, r%d", 0xF00F, 0x600C, 0, 0},
    {KIND_M_N, "extu.w r%d, r%d", 0xF00F, 0x600D, 0, 0},
    {KIND_M_N, "mov r%d, r%d", 0xF00F, 0x6003, 0, 0},
    {KIND_M_N, "mul.l r%d, r%d", 0xF00F, 0x0007, 0, 1},
    {KIND_M_N, "muls.w r%d, r%d", 0xF00F, 0x200F, 0, 0},
    {KIND_M_N, "mulu.w r%d, r%d", 0xF00F, 0x200E, 0, 0},
    {KIND_M_N, "neg r%d, r%d", 0xF00F, 0x600B, 0, 0},
    {KIND_M_N, "negc r%d, r%d", 0xF00F, 0x600A, 0, 0},
    {KIND_M_N, "not r%d, r%d", 0xF00F, 0x6007, 0, 0},
    {KIND_M_N, "or r%d, r%d", 0xF00F, 0x200B, 0, 0},
    {KIND_M_N, "sub r%d, r%d", 0xF00F, 0x3008, 0, 0},
    {KIND_M_N, "subc r%d, r%d", 0xF00F, 0x300A, 0, 0},
    {KIND_M_N, "subv r%d, r%d", 0xF00F, 0x300B, 0, 0},
    {KIND_M_N, "swap.b r%d, r%d", 0xF00F, 0x6008, 0, 0},
    {KIND_M_N, "swap.w r%d, r%d", 0xF00F, 0x6009, 0, 0},
    {KIND_M_N, "tst r%d, r%d", 0xF00F, 0x2008, 0, 0},
    {KIND_M_N, "xor r%d, r%d", 0xF00F, 0x200A, 0, 0},
    {KIND_M_N, "xtrct r%d, r%d", 0xF00F, 0x200D, 0, 0},
    {KIND_M_N, "mov.b r%d, (r%d)", 0xF00F, 0x2000, 0, 0},
    {KIND_M_N, "mov.w r%d, (r%d)", 0xF00F, 0x2001, 0, 0},
    {KIND_M_N, "mov.l r%d, (r%d)", 0xF00F, 0x2002, 0, 0},
    {KIND_M_N, "mov.b (r%d), r%d", 0xF00F, 0x6000, 0, 0},
    {KIND_M_N, "mov.w (r%d), r%d", 0xF00F, 0x6001, 0, 0},
    {KIND_M_N, "mov.l (r%d), r%d", 0xF00F, 0x6002, 0, 0},
    {KIND_M_N, "mac.l (r%d)+, (r%d)+", 0xF00F, 0x000F, 0, 1},
    {KIND_M_N, "mac.w (r%d)+, (r%d)+", 0xF00F, 0x400F, 0, 0},
    {KIND_M_N, "mov.b (r%d)+, r%d", 0xF00F, 0x6004, 0, 0},
    {KIND_M_N, "mov.w (r%d)+, r%d", 0xF00F, 0x6005, 0, 0},
    {KIND_M_N, "mov.l (r%d)+, r%d", 0xF00F, 0x6006, 0, 0},
    {KIND_M_N, "mov.b r%d, -(r%d)", 0xF00F, 0x2004, 0, 0},
    {KIND_M_N, "mov.w r%d, -(r%d)", 0xF00F, 0x2005, 0, 0},
    {KIND_M_N, "mov.l r%d, -(r%d)", 0xF00F, 0x2006, 0, 0},
    {KIND_M_N, "mov.b r%d, (r0, r%d)", 0xF00F, 0x0004, 0, 0},
    {KIND_M_N, "mov.w r%d, (r0, r%d)", 0xF00F, 0x0005, 0, 0},
    {KIND_M_N, "mov.l r%d, (r0, r%d)", 0xF00F, 0x0006, 0, 0},
    {KIND_M_N, "mov.b (r0, r%d), r%d", 0xF00F, 0x000C, 0, 0},
    {KIND_M_N, "mov.w (r0, r%d), r%d", 0xF00F, 0x000D, 0, 0},
    {KIND_M_N, "mov.l (r0, r%d), r%d", 0xF00F, 0x000E, 0, 0},

    {KIND_DISP4_LOAD, "mov.b (%03X, r%d), r0", 0xFF00, 0x8400, 0, 0},
    {KIND_DISP4_LOAD, "mov.w (%03X, r%d), r0", 0xFF00, 0x8500, 0, 0},
    {KIND_DISP4_STORE, "mov.b r0, (%03X, r%d)", 0xFF00, 0x8000, 0, 0},
    {KIND_DISP4_STORE, "mov.w r0, (%03X, r%d)", 0xFF00, 0x8100, 0, 0},
    {KIND_DISP4_LONG, "mov.l r%d, (%03X, r%d)", 0xF000, 0x1000, 0, 0},
    {KIND_DISP4_LONG, "mov.l (%03X, r%d), r%d", 0xF000, 0x5000, 0, 0},

    {KIND_DISP8, "mov.b r0, (%03X, gbr)", 0xFF00, 0xC000, 1, 0},
    {KIND_DISP8, "mov.w r0, (%03X, gbr)", 0xFF00, 0xC100, 2, 0},
    {KIND_DISP8, "mov.l r0, (%03X, gbr)", 0xFF00, 0xC200, 4, 0},
    {KIND_DISP8, "mov.b (%03X, gbr), r0", 0xFF00, 0xC400, 1, 0},
    {KIND_DISP8, "mov.w (%03X, gbr), r0", 0xFF00, 0xC500, 2, 0},
    {KIND_DISP8, "mov.l (%03X, gbr), r0", 0xFF00, 0xC600, 4, 0},
    {KIND_DISP8, "mova (%03X, pc), r0", 0xFF00, 0xC700, 4, 0},
    {KIND_DISP8, "bf %08X", 0xFF00, 0x8B00, 5, 0},
    {KIND_DISP8, "bf/s %08X", 0xFF00, 0x8F00, 5, 1},
    {KIND_DISP8, "bt %08X", 0xFF00, 0x8900, 5, 0},
    {KIND_DISP8, "bt/s %08X", 0xFF00, 0x8D00, 5, 1},

    {KIND_DISP12, "bra %08X", 0xF000, 0xA000, 0, 0},
    {KIND_DISP12, "bsr %08X", 0xF000, 0xB000, 0, 0},

    {KIND_PC_N, "mov.w (%03X, pc), r%d", 0xF000, 0x9000, 2, 0},
    {KIND_PC_N, "mov.l (%03X, pc), r%d", 0xF000, 0xD000, 4, 0},

    {KIND_IMM8, "and.b #%02X, (r0, gbr)", 0xFF00, 0xCD00, 0, 0},
    {KIND_IMM8, "or.b #%02X, (r0, gbr)", 0xFF00, 0xCF00, 0, 0},
    {KIND_IMM8, "tst.b #%02X, (r0, gbr)", 0xFF00, 0xCC00, 0, 0},
    {KIND_IMM8, "xor.b #%02X, (r0, gbr)", 0xFF00, 0xCE00, 0, 0},
    {KIND_IMM8, "and #%02X, r0", 0xFF00, 0xC900, 0, 0},
    {KIND_IMM8, "cmp/eq #%02X, r0", 0xFF00, 0x8800, 0, 0},
    {KIND_IMM8, "or #%02X, r0", 0xFF00, 0xCB00, 0, 0},
    {KIND_IMM8, "tst #%02X, r0", 0xFF00, 0xC800, 0, 0},
    {KIND_IMM8, "xor #%02X, r0", 0xFF00, 0xCA00, 0, 0},
    {KIND_IMM8, "trapa #%X", 0xFF00, 0xC300, 0, 0},

    {KIND_IMM8_N, "add #%02X, r%d", 0xF000, 0x7000, 0, 0},
    {KIND_IMM8_N, "mov #%02X, r%d", 0xF000, 0xE000, 0, 0},

    {0, nullptr, 0, 0, 0, 0},
};

// The row formats are the table's literals; each kind passes the fields its formats hold.
void Disassemble_Sh2(char* text, int text_size, uint32_t address, uint16_t opcode, int sh1_only)
{
    // The prefix is 16 characters: eight address digits, a colon, four opcode digits and three
    // spaces.
    const int prefix = std::snprintf(text, text_size, "%08X:%04X   ", address, opcode);
    // snprintf returns the length it wanted, not the length it wrote, so a result of text_size or
    // more means the prefix was cut. Going on would put body past the buffer and make room zero or
    // negative; after this test room is at least 1.
    if (prefix < 0 || prefix >= text_size) return;
    char* body = text + prefix;
    const int room = text_size - prefix;

    // The loop has no count of its own. Format is tested before the masks so that the closing row,
    // whose zero Mask and Match would fit every opcode, ends the walk and is not taken as a match.
    const Sh2DisasmRow* row = Sh2_Disasm_Table;
    while (row->Format && (opcode & row->Mask) != row->Match) ++row;
    // An opcode with no row and an SH2-only row under sh1_only end alike. The prefix stays in the
    // buffer, so the address and raw opcode can still be read.
    if (!row->Format || (row->Sh2_Only && sh1_only)) {
        std::snprintf(body, room, "unrecognized");
        return;
    }
    // The register fields sit at fixed places whatever the row: n in bits 8 to 11, m in bits 4 to
    // 7. For 0x321C that gives n = 2 and m = 1. Kinds without such a field leave them unused.
    const uint32_t n = (opcode >> 8) & 0xF;
    const uint32_t m = (opcode >> 4) & 0xF;
    const uint32_t low_byte = opcode & 0xFF;
    switch (row->Kind) {
        case KIND_NONE: std::snprintf(body, room, "%s", row->Format); break;
        case KIND_N:
        // Both kinds take their register from bits 8 to 11. KIND_M rows name it as the source or
        // jump target, but the field does not move to bits 4 to 7, so m would be wrong here.
        case KIND_M: std::snprintf(body, room, row->Format, n); break;
        // Source first, then destination: 0x321C prints as "add r1, r2".
        case KIND_M_N: std::snprintf(body, room, row->Format, m, n); break;
        case KIND_DISP4_LOAD:
        case KIND_DISP4_STORE: {
            // Bit 8 tells the word form from the byte form in these four rows, so the 4-bit
            // displacement is doubled when it is set. 0x8543 has displacement 3 and m = 4 and
            // gives "mov.w (006, r4), r0".
            const uint32_t displacement = (opcode & 0xF) * (opcode & 0x100 ? 2 : 1);
            // The load and store formats both name the displacement before the register, which is
            // why the two kinds can share this call. The register comes from bits 4 to 7, as bits
            // 8 to 11 belong to the opcode.
            std::snprintf(body, room, row->Format, displacement, m);
            break;
        }
        case KIND_DISP4_LONG:
            // The store names its source register before the displacement and the load names it
            // after, so the argument order depends on the row. 0x1213 gives "mov.l r1, (00C, r2)"
            // and 0x5213 gives "mov.l (00C, r1), r2".
            if (row->Match == 0x1000)
                std::snprintf(body, room, row->Format, m, (opcode & 0xF) * 4, n);
            else
                std::snprintf(body, room, row->Format, (opcode & 0xF) * 4, m, n);
            break;
        case KIND_DISP8:
            // Scales 1, 2 and 4 are operand sizes to multiply by. The 5 in the bf and bt rows is
            // only a marker that leads to the branch case and is never used as a factor.
            if (row->Scale <= 4) {
                // The byte is unsigned here. Only mova, found by its Match, counts from the PC,
                // which runs 4 ahead of the instruction: 0xC710 gives 4 * 0x10 + 4 = 0x44, while
                // the gbr rows add nothing.
                const uint32_t displacement = row->Scale * low_byte + (row->Match == 0xC700 ? 4 : 0);
                std::snprintf(body, room, row->Format, displacement);
            } else {
                // The cast to int8_t gives the byte its sign before doubling, for a reach of -256
                // to 254 bytes. Without it backward branches would point forward.
                const int32_t offset = static_cast<int8_t>(low_byte) * 2;
                // Prints the target, not the distance. 0x8BFE has offset -4, so its target is
                // address + 4 - 4, the branch itself. The sum is unsigned and wraps modulo 2^32.
                std::snprintf(body, room, row->Format, address + 4 + static_cast<uint32_t>(offset));
            }
            break;
        case KIND_DISP12: {
            // Extends the sign of a 12-bit field by hand: with bit 11 set, 0x1000 is taken off.
            // 0xAFFE gives 0xFFE - 0x1000 = -2, which doubled and added to address + 4 is a branch
            // to itself; 0xA010 lands at address + 0x24.
            const int32_t displacement =
                (opcode & 0x800) ? static_cast<int32_t>(opcode & 0xFFF) - 0x1000 : opcode & 0xFFF;
            std::snprintf(body, room, row->Format, address + 4 + static_cast<uint32_t>(displacement * 2));
            break;
        }
        // Shows the distance from the instruction and not the address read: 0xD105 gives 4 * 5 + 4
        // = 0x18, printed as "mov.l (018, pc), r1".
        case KIND_PC_N: std::snprintf(body, room, row->Format, row->Scale * low_byte + 4, n); break;
        case KIND_IMM8: std::snprintf(body, room, row->Format, low_byte); break;
        // The immediate is shown as its raw byte. The processor extends its sign for add and mov,
        // so "add #FF, r1" takes 1 from r1.
        case KIND_IMM8_N: std::snprintf(body, room, row->Format, low_byte, n); break;
        // Reached only if a row carries a Kind with no case above; a new kind needs both its enum
        // value and a case here.
        default: std::snprintf(body, room, "unrecognized"); break;
    }
}

static_assert(sizeof(Sh2_Disasm_Table) / sizeof(Sh2_Disasm_Table[0]) == SH2_DISASM_ROWS + 1);
