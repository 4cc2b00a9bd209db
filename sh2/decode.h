// The SH-2 opcode partition: one row per instruction of the published set (the encoding with
// its operand fields 0, and which fields vary), plus the four idle-loop rows that name an exact
// opcode and take precedence over their general instruction. Both opcode tables are filled from
// these rows; classify() applies the same rule at compile time, for static_asserts and tests.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sh2 {

// Which opcode bits an operand format leaves free.
enum class Format : uint8_t { None, N, M, Nm, Md, Nd4, Nmd, D8, D12, Nd8, I8, Ni };

// The result marks the operand bits, so its complement holds the bits that identify the
// instruction. matches() depends on this mask alone, so two formats with the same mask decode
// alike and differ only in what their fields mean.
constexpr uint16_t varying_bits(Format f)
{
    switch (f) {
        // With no free bits a row matches exactly one opcode, which is how an idle-loop row can
        // single out one displacement of a general branch.
        case Format::None: return 0;
        case Format::N:
        // One register field in bits 8-11. N and M share the mask; the rows use M where the
        // register is read as a source or a branch target, N for the others.
        case Format::M: return 0x0F00;
        // Two register fields in bits 4-11; the top and bottom nibbles together select the
        // instruction.
        case Format::Nm: return 0x0FF0;
        case Format::Md:
        case Format::Nd4:
        case Format::D8:
        // The high byte selects the instruction. In Md and Nd4 the low byte splits into a register
        // (bits 4-7) and a displacement (bits 0-3); in D8 and I8 it is a single value.
        case Format::I8: return 0x00FF;
        case Format::Nmd:
        case Format::D12:
        case Format::Nd8:
        // Only the top nibble is fixed, so a row of such a format claims 4096 opcodes: 0xE000 with
        // Ni covers 0xE000-0xEFFF.
        case Format::Ni: return 0x0FFF;
    }
    // Reached only by a value with no case above. An enumerator added to Format without a case
    // would end here, and its rows would match nothing but their bare pattern.
    return 0;
}

// The idle-loop forms are families of their own, so code that switches on a family must handle
// them beside the general branch. The values run without gaps from Illegal to Count, which the
// row-count assertion below relies on.
enum class Family : uint8_t {
    // Being first, it has the value 0, so a zero-initialised Family reads as Illegal. No row
    // carries it.
    Illegal,
    // Data transfer.
    Mov_Imm,
    Mov_W_Pc,
    Mov_L_Pc,
    Mov,
    Mov_B_Store,
    Mov_W_Store,
    Mov_L_Store,
    Mov_B_Load,
    Mov_W_Load,
    Mov_L_Load,
    Mov_B_Store_Dec,
    Mov_W_Store_Dec,
    Mov_L_Store_Dec,
    Mov_B_Load_Inc,
    Mov_W_Load_Inc,
    Mov_L_Load_Inc,
    Mov_B_Store_Disp,
    Mov_W_Store_Disp,
    // The long form names both registers and so takes a whole top nibble. The byte and word forms
    // have room for one register field, their data register being R0.
    Mov_L_Store_Disp,
    Mov_B_Load_Disp,
    Mov_W_Load_Disp,
    Mov_L_Load_Disp,
    Mov_B_Store_R0,
    Mov_W_Store_R0,
    Mov_L_Store_R0,
    Mov_B_Load_R0,
    Mov_W_Load_R0,
    Mov_L_Load_R0,
    // The GBR moves have no register field: the low byte is all displacement and the data register
    // is R0, which the syntax text still shows as r.
    Mov_B_Store_Gbr,
    Mov_W_Store_Gbr,
    Mov_L_Store_Gbr,
    Mov_B_Load_Gbr,
    Mov_W_Load_Gbr,
    Mov_L_Load_Gbr,
    Mova,
    Movt,
    Swap_B,
    Swap_W,
    Xtrct,
    // Arithmetic.
    Add,
    Add_Imm,
    Addc,
    Addv,
    Cmp_Eq_Imm,
    Cmp_Eq,
    Cmp_Hs,
    Cmp_Ge,
    Cmp_Hi,
    Cmp_Gt,
    Cmp_Pz,
    Cmp_Pl,
    Cmp_Str,
    Div1,
    Div0s,
    Div0u,
    Dmuls,
    Dmulu,
    Dt,
    Exts_B,
    Exts_W,
    Extu_B,
    Extu_W,
    Mac_L,
    Mac_W,
    Mul_L,
    Muls_W,
    Mulu_W,
    Neg,
    Negc,
    Sub,
    Subc,
    Subv,
    // Logic.
    And,
    And_Imm,
    And_B,
    Not,
    Or,
    Or_Imm,
    Or_B,
    Tas_B,
    Tst,
    Tst_Imm,
    Tst_B,
    Xor,
    Xor_Imm,
    Xor_B,
    // Shifts and rotates.
    Rotl,
    Rotr,
    Rotcl,
    Rotcr,
    Shal,
    Shar,
    Shll,
    Shlr,
    Shll2,
    Shlr2,
    Shll8,
    Shlr8,
    Shll16,
    Shlr16,
    // Branches, with the idle-loop rows after their general instruction.
    Bf,
    // Displacement 0xFD is -3, so the target is the branch address + 4 - 6, the instruction just
    // before the branch. The opcode fixes that distance only; it cannot tell whether a DT stands
    // there.
    Bf_Dt_Loop,
    Bf_S,
    // The same displacement as Bf_Dt_Loop, again reaching the instruction before the branch, but
    // here the loop also includes the delay slot after it.
    Bf_S_Dt_Loop,
    Bt,
    Bt_S,
    Bra,
    // Displacement 0xFFE is -2: address + 4 - 4 is the branch itself.
    Bra_Idle,
    // Displacement 0xFFD is -3, so the target is the instruction before the branch. What stands
    // there and in the delay slot is not part of the match.
    Bra_Idle_Nops,
    Braf,
    Bsr,
    Bsrf,
    Jmp,
    Jsr,
    Rts,
    // System control.
    Clrt,
    Clrmac,
    Ldc_Sr,
    Ldc_Gbr,
    Ldc_Vbr,
    Ldc_L_Sr,
    Ldc_L_Gbr,
    Ldc_L_Vbr,
    Lds_Mach,
    Lds_Macl,
    Lds_Pr,
    Lds_L_Mach,
    Lds_L_Macl,
    Lds_L_Pr,
    Nop,
    Rte,
    Sett,
    Sleep,
    Stc_Sr,
    Stc_Gbr,
    Stc_Vbr,
    Stc_L_Sr,
    Stc_L_Gbr,
    Stc_L_Vbr,
    Sts_Mach,
    Sts_Macl,
    Sts_Pr,
    Sts_L_Mach,
    Sts_L_Macl,
    Sts_L_Pr,
    Trapa,
    // Not a family. It is one more than the number of rows, since Illegal takes a value but has no
    // row.
    Count
};

// syntax: the instruction as the cross binutils' disassembler prints it, with every register
// written "r" and every number "n" (the decode test holds the rows against that listing).
struct Row {
    // Differs from row to row, which lets row_of() stop at the first hit.
    Family family;
    Format format;
    // The bits that the format leaves free must be 0 here. matches() clears them in the opcode
    // before comparing, so a pattern with one of them set could never match.
    uint16_t pattern;
    // Views a string literal, so it stays valid for the whole program. It does not identify a row:
    // "bra n" stands in three of them.
    std::string_view syntax;
};

// Order matters where rows overlap: an exact row must come after its general one, as 0x8BFD comes
// after 0x8B00, or the general row would win.
inline constexpr Row Rows[] = {
    {Family::Mov_Imm, Format::Ni, 0xE000, "mov #n,r"},
    {Family::Mov_W_Pc, Format::Nd8, 0x9000, "mov.w n,r"},
    {Family::Mov_L_Pc, Format::Nd8, 0xD000, "mov.l n,r"},
    {Family::Mov, Format::Nm, 0x6003, "mov r,r"},
    {Family::Mov_B_Store, Format::Nm, 0x2000, "mov.b r,@r"},
    {Family::Mov_W_Store, Format::Nm, 0x2001, "mov.w r,@r"},
    {Family::Mov_L_Store, Format::Nm, 0x2002, "mov.l r,@r"},
    {Family::Mov_B_Load, Format::Nm, 0x6000, "mov.b @r,r"},
    {Family::Mov_W_Load, Format::Nm, 0x6001, "mov.w @r,r"},
    {Family::Mov_L_Load, Format::Nm, 0x6002, "mov.l @r,r"},
    {Family::Mov_B_Store_Dec, Format::Nm, 0x2004, "mov.b r,@-r"},
    {Family::Mov_W_Store_Dec, Format::Nm, 0x2005, "mov.w r,@-r"},
    {Family::Mov_L_Store_Dec, Format::Nm, 0x2006, "mov.l r,@-r"},
    {Family::Mov_B_Load_Inc, Format::Nm, 0x6004, "mov.b @r+,r"},
    {Family::Mov_W_Load_Inc, Format::Nm, 0x6005, "mov.w @r+,r"},
    {Family::Mov_L_Load_Inc, Format::Nm, 0x6006, "mov.l @r+,r"},
    {Family::Mov_B_Store_Disp, Format::Nd4, 0x8000, "mov.b r,@(n,r)"},
    {Family::Mov_W_Store_Disp, Format::Nd4, 0x8100, "mov.w r,@(n,r)"},
    {Family::Mov_L_Store_Disp, Format::Nmd, 0x1000, "mov.l r,@(n,r)"},
    {Family::Mov_B_Load_Disp, Format::Md, 0x8400, "mov.b @(n,r),r"},
    {Family::Mov_W_Load_Disp, Format::Md, 0x8500, "mov.w @(n,r),r"},
    {Family::Mov_L_Load_Disp, Format::Nmd, 0x5000, "mov.l @(n,r),r"},
    {Family::Mov_B_Store_R0, Format::Nm, 0x0004, "mov.b r,@(r,r)"},
    {Family::Mov_W_Store_R0, Format::Nm, 0x0005, "mov.w r,@(r,r)"},
    {Family::Mov_L_Store_R0, Format::Nm, 0x0006, "mov.l r,@(r,r)"},
    {Family::Mov_B_Load_R0, Format::Nm, 0x000C, "mov.b @(r,r),r"},
    {Family::Mov_W_Load_R0, Format::Nm, 0x000D, "mov.w @(r,r),r"},
    {Family::Mov_L_Load_R0, Format::Nm, 0x000E, "mov.l @(r,r),r"},
    {Family::Mov_B_Store_Gbr, Format::D8, 0xC000, "mov.b r,@(n,gbr)"},
    {Family::Mov_W_Store_Gbr, Format::D8, 0xC100, "mov.w r,@(n,gbr)"},
    {Family::Mov_L_Store_Gbr, Format::D8, 0xC200, "mov.l r,@(n,gbr)"},
    {Family::Mov_B_Load_Gbr, Format::D8, 0xC400, "mov.b @(n,gbr),r"},
    {Family::Mov_W_Load_Gbr, Format::D8, 0xC500, "mov.w @(n,gbr),r"},
    {Family::Mov_L_Load_Gbr, Format::D8, 0xC600, "mov.l @(n,gbr),r"},
    {Family::Mova, Format::D8, 0xC700, "mova n,r"},
    {Family::Movt, Format::N, 0x0029, "movt r"},
    {Family::Swap_B, Format::Nm, 0x6008, "swap.b r,r"},
    {Family::Swap_W, Format::Nm, 0x6009, "swap.w r,r"},
    {Family::Xtrct, Format::Nm, 0x200D, "xtrct r,r"},

    {Family::Add, Format::Nm, 0x300C, "add r,r"},
    {Family::Add_Imm, Format::Ni, 0x7000, "add #n,r"},
    {Family::Addc, Format::Nm, 0x300E, "addc r,r"},
    {Family::Addv, Format::Nm, 0x300F, "addv r,r"},
    {Family::Cmp_Eq_Imm, Format::I8, 0x8800, "cmp/eq #n,r"},
    {Family::Cmp_Eq, Format::Nm, 0x3000, "cmp/eq r,r"},
    {Family::Cmp_Hs, Format::Nm, 0x3002, "cmp/hs r,r"},
    {Family::Cmp_Ge, Format::Nm, 0x3003, "cmp/ge r,r"},
    {Family::Cmp_Hi, Format::Nm, 0x3006, "cmp/hi r,r"},
    {Family::Cmp_Gt, Format::Nm, 0x3007, "cmp/gt r,r"},
    {Family::Cmp_Pz, Format::N, 0x4011, "cmp/pz r"},
    {Family::Cmp_Pl, Format::N, 0x4015, "cmp/pl r"},
    {Family::Cmp_Str, Format::Nm, 0x200C, "cmp/str r,r"},
    {Family::Div1, Format::Nm, 0x3004, "div1 r,r"},
    {Family::Div0s, Format::Nm, 0x2007, "div0s r,r"},
    {Family::Div0u, Format::None, 0x0019, "div0u"},
    {Family::Dmuls, Format::Nm, 0x300D, "dmuls.l r,r"},
    {Family::Dmulu, Format::Nm, 0x3005, "dmulu.l r,r"},
    {Family::Dt, Format::N, 0x4010, "dt r"},
    {Family::Exts_B, Format::Nm, 0x600E, "exts.b r,r"},
    {Family::Exts_W, Format::Nm, 0x600F, "exts.w r,r"},
    {Family::Extu_B, Format::Nm, 0x600C, "extu.b r,r"},
    {Family::Extu_W, Format::Nm, 0x600D, "extu.w r,r"},
    {Family::Mac_L, Format::Nm, 0x000F, "mac.l @r+,@r+"},
    {Family::Mac_W, Format::Nm, 0x400F, "mac.w @r+,@r+"},
    {Family::Mul_L, Format::Nm, 0x0007, "mul.l r,r"},
    {Family::Muls_W, Format::Nm, 0x200F, "muls.w r,r"},
    {Family::Mulu_W, Format::Nm, 0x200E, "mulu.w r,r"},
    {Family::Neg, Format::Nm, 0x600B, "neg r,r"},
    {Family::Negc, Format::Nm, 0x600A, "negc r,r"},
    {Family::Sub, Format::Nm, 0x3008, "sub r,r"},
    {Family::Subc, Format::Nm, 0x300A, "subc r,r"},
    {Family::Subv, Format::Nm, 0x300B, "subv r,r"},

    {Family::And, Format::Nm, 0x2009, "and r,r"},
    {Family::And_Imm, Format::I8, 0xC900, "and #n,r"},
    {Family::And_B, Format::I8, 0xCD00, "and.b #n,@(r,gbr)"},
    {Family::Not, Format::Nm, 0x6007, "not r,r"},
    {Family::Or, Format::Nm, 0x200B, "or r,r"},
    {Family::Or_Imm, Format::I8, 0xCB00, "or #n,r"},
    {Family::Or_B, Format::I8, 0xCF00, "or.b #n,@(r,gbr)"},
    {Family::Tas_B, Format::N, 0x401B, "tas.b @r"},
    {Family::Tst, Format::Nm, 0x2008, "tst r,r"},
    {Family::Tst_Imm, Format::I8, 0xC800, "tst #n,r"},
    {Family::Tst_B, Format::I8, 0xCC00, "tst.b #n,@(r,gbr)"},
    {Family::Xor, Format::Nm, 0x200A, "xor r,r"},
    {Family::Xor_Imm, Format::I8, 0xCA00, "xor #n,r"},
    {Family::Xor_B, Format::I8, 0xCE00, "xor.b #n,@(r,gbr)"},

    {Family::Rotl, Format::N, 0x4004, "rotl r"},
    {Family::Rotr, Format::N, 0x4005, "rotr r"},
    {Family::Rotcl, Format::N, 0x4024, "rotcl r"},
    {Family::Rotcr, Format::N, 0x4025, "rotcr r"},
    {Family::Shal, Format::N, 0x4020, "shal r"},
    {Family::Shar, Format::N, 0x4021, "shar r"},
    {Family::Shll, Format::N, 0x4000, "shll r"},
    {Family::Shlr, Format::N, 0x4001, "shlr r"},
    {Family::Shll2, Format::N, 0x4008, "shll2 r"},
    {Family::Shlr2, Format::N, 0x4009, "shlr2 r"},
    {Family::Shll8, Format::N, 0x4018, "shll8 r"},
    {Family::Shlr8, Format::N, 0x4019, "shlr8 r"},
    {Family::Shll16, Format::N, 0x4028, "shll16 r"},
    {Family::Shlr16, Format::N, 0x4029, "shlr16 r"},

    {Family::Bf, Format::D8, 0x8B00, "bf n"},
    {Family::Bf_Dt_Loop, Format::None, 0x8BFD, "bf n"},
    {Family::Bf_S, Format::D8, 0x8F00, "bf.s n"},
    {Family::Bf_S_Dt_Loop, Format::None, 0x8FFD, "bf.s n"},
    {Family::Bt, Format::D8, 0x8900, "bt n"},
    {Family::Bt_S, Format::D8, 0x8D00, "bt.s n"},
    {Family::Bra, Format::D12, 0xA000, "bra n"},
    {Family::Bra_Idle, Format::None, 0xAFFE, "bra n"},
    {Family::Bra_Idle_Nops, Format::None, 0xAFFD, "bra n"},
    {Family::Braf, Format::M, 0x0023, "braf r"},
    {Family::Bsr, Format::D12, 0xB000, "bsr n"},
    {Family::Bsrf, Format::M, 0x0003, "bsrf r"},
    {Family::Jmp, Format::M, 0x402B, "jmp @r"},
    {Family::Jsr, Format::M, 0x400B, "jsr @r"},
    {Family::Rts, Format::None, 0x000B, "rts"},

    {Family::Clrt, Format::None, 0x0008, "clrt"},
    {Family::Clrmac, Format::None, 0x0028, "clrmac"},
    {Family::Ldc_Sr, Format::M, 0x400E, "ldc r,sr"},
    {Family::Ldc_Gbr, Format::M, 0x401E, "ldc r,gbr"},
    {Family::Ldc_Vbr, Format::M, 0x402E, "ldc r,vbr"},
    {Family::Ldc_L_Sr, Format::M, 0x4007, "ldc.l @r+,sr"},
    {Family::Ldc_L_Gbr, Format::M, 0x4017, "ldc.l @r+,gbr"},
    {Family::Ldc_L_Vbr, Format::M, 0x4027, "ldc.l @r+,vbr"},
    {Family::Lds_Mach, Format::M, 0x400A, "lds r,mach"},
    {Family::Lds_Macl, Format::M, 0x401A, "lds r,macl"},
    {Family::Lds_Pr, Format::M, 0x402A, "lds r,pr"},
    {Family::Lds_L_Mach, Format::M, 0x4006, "lds.l @r+,mach"},
    {Family::Lds_L_Macl, Format::M, 0x4016, "lds.l @r+,macl"},
    {Family::Lds_L_Pr, Format::M, 0x4026, "lds.l @r+,pr"},
    {Family::Nop, Format::None, 0x0009, "nop"},
    {Family::Rte, Format::None, 0x002B, "rte"},
    {Family::Sett, Format::None, 0x0018, "sett"},
    {Family::Sleep, Format::None, 0x001B, "sleep"},
    {Family::Stc_Sr, Format::N, 0x0002, "stc sr,r"},
    {Family::Stc_Gbr, Format::N, 0x0012, "stc gbr,r"},
    {Family::Stc_Vbr, Format::N, 0x0022, "stc vbr,r"},
    {Family::Stc_L_Sr, Format::N, 0x4003, "stc.l sr,@-r"},
    {Family::Stc_L_Gbr, Format::N, 0x4013, "stc.l gbr,@-r"},
    {Family::Stc_L_Vbr, Format::N, 0x4023, "stc.l vbr,@-r"},
    {Family::Sts_Mach, Format::N, 0x000A, "sts mach,r"},
    {Family::Sts_Macl, Format::N, 0x001A, "sts macl,r"},
    {Family::Sts_Pr, Format::N, 0x002A, "sts pr,r"},
    {Family::Sts_L_Mach, Format::N, 0x4002, "sts.l mach,@-r"},
    {Family::Sts_L_Macl, Format::N, 0x4012, "sts.l macl,@-r"},
    {Family::Sts_L_Pr, Format::N, 0x4022, "sts.l pr,@-r"},
    {Family::Trapa, Format::I8, 0xC300, "trapa #n"},
};

inline constexpr size_t Row_Count = std::size(Rows);
// The literal has to be changed by hand when a row is added or removed, so an accidental edit of
// the table stops the build.
static_assert(Row_Count == 146, "142 instructions and four idle-loop rows");
// Count is 147 and Illegal accounts for one of them, leaving 146. A family added without a row, or
// a row without a family, fails here.
static_assert(Row_Count == size_t(Family::Count) - 1, "one row per family");

constexpr bool matches(const Row& row, uint32_t opcode)
{
    // For 0x312C under Nm the mask keeps 0xF00F, giving 0x300C, the ADD row. The inversion also
    // sets the upper 16 bits; the 0xFFFF removes them, so anything above bit 15 of the argument is
    // ignored.
    return (opcode & ~uint32_t{varying_bits(row.format)} & 0xFFFF) == row.pattern;
}

// The family of an opcode: the last row that matches, as later rows overwrite earlier ones
// when the tables are filled.
constexpr Family classify(uint32_t opcode)
{
    Family f = Family::Illegal;
    // The loop must run to the end. 0x8BFD matches Bf first and Bf_Dt_Loop on the next row, so
    // stopping at the first hit would lose the idle-loop rows.
    for (const Row& row : Rows)
        if (matches(row, opcode)) f = row.family;
    return f;
}

// A linear search that returns a pointer into the static table, or null for Illegal and Count, so
// a caller that may hold either has to check.
constexpr const Row* row_of(Family f)
{
    for (const Row& row : Rows)
        if (row.family == f) return &row;
    return nullptr;
}

// The rows that have no delay-slot form: the branches, RTE, RTS, TRAPA and the idle loops.
constexpr bool has_no_slot_form(Family f)
{
    switch (f) {
        case Family::Bf:
        case Family::Bf_Dt_Loop:
        case Family::Bf_S:
        case Family::Bf_S_Dt_Loop:
        case Family::Bt:
        case Family::Bt_S:
        case Family::Bra:
        // The idle forms need their own cases because classify() returns them in place of Bra;
        // without these, 0xAFFE would stay legal in a slot while 0xAFFC did not.
        case Family::Bra_Idle:
        case Family::Bra_Idle_Nops:
        case Family::Braf:
        case Family::Bsr:
        case Family::Bsrf:
        case Family::Jmp:
        case Family::Jsr:
        case Family::Rts:
        case Family::Rte:
        case Family::Trapa: return true;
        // A new branch family has to be added above, or it falls through to here and is accepted
        // in a slot. Illegal also lands here, harmlessly, as classify_in_slot() then returns it
        // unchanged.
        default: return false;
    }
}

// The family an opcode has in a delay slot.
constexpr Family classify_in_slot(uint32_t opcode)
{
    // Classifying first keeps the precedence of the exact rows; the slot rule then works on the
    // family, not on opcode bits.
    Family f = classify(opcode);
    return has_no_slot_form(f) ? Family::Illegal : f;
}

static_assert(classify(0x0009) == Family::Nop);
// No row with top nibble 0 ends in 0, so cleared memory decodes as illegal.
static_assert(classify(0x0000) == Family::Illegal);
// No pattern starts with 0xF.
static_assert(classify(0xFFFF) == Family::Illegal);
static_assert(classify(0x312C) == Family::Add);
static_assert(classify(0x7201) == Family::Add_Imm);
static_assert(classify(0xE5FF) == Family::Mov_Imm);
static_assert(classify(0x8B00) == Family::Bf);
static_assert(classify(0x8BFD) == Family::Bf_Dt_Loop);
static_assert(classify(0x8FFD) == Family::Bf_S_Dt_Loop);
static_assert(classify(0xAFFE) == Family::Bra_Idle);
static_assert(classify(0xAFFD) == Family::Bra_Idle_Nops);
// One displacement below the two idle forms, this falls back to the general row and shows that the
// exact rows take nothing beyond their own opcode.
static_assert(classify(0xAFFC) == Family::Bra);
static_assert(classify(0x4A2B) == Family::Jmp);
static_assert(classify(0x4F0E) == Family::Ldc_Sr);
// Differs from the line above only in the last nibble, but under another mask: MAC.W leaves bits
// 4-11 free, LDC only bits 8-11.
static_assert(classify(0x4F0F) == Family::Mac_W);
static_assert(classify(0x4F0C) == Family::Illegal);  // an SH-3 shift
static_assert(classify(0x0048) == Family::Illegal);  // an SH-3 CLRS
// 0x82 is a gap among the high bytes that the rows assign under top nibble 8.
static_assert(classify(0x8200) == Family::Illegal);
static_assert(classify(0xC3FF) == Family::Trapa);
static_assert(classify_in_slot(0xC3FF) == Family::Illegal);
static_assert(classify_in_slot(0xAFFE) == Family::Illegal);
// SLEEP is not a branch, so the slot rule leaves it as it is.
static_assert(classify_in_slot(0x001B) == Family::Sleep);

}  // namespace sh2
