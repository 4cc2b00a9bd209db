// The opcode partition of the 68000: every one of the 65536 words is classified once, by
// (mask, match, acceptance) rows per opcode line, into a family; a family's shape says which
// field its handler reads at run time, which fixes the handler group of each word. The jump
// table of both instances is filled from this one classifier (m68k/install.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "m68k/ea.h"

namespace m68k {

enum class Family : uint8_t {
    Illegal,
    Illegal_4AFB,
    Illegal_4AFC,
    Line_A,
    Line_F,
    // line 0
    Ori,
    Andi,
    Subi,
    Addi,
    Eori,
    Cmpi,
    Ori_Ccr,
    Ori_Sr,
    Andi_Ccr,
    Andi_Sr,
    Eori_Ccr,
    Eori_Sr,
    Btst_Static,
    Bchg_Static,
    Bclr_Static,
    Bset_Static,
    Btst_Dynamic,
    Bchg_Dynamic,
    Bclr_Dynamic,
    Bset_Dynamic,
    Movep,
    // lines 1, 2, 3
    Move_B,
    Move_W,
    Move_L,
    Movea_W,
    Movea_L,
    // line 4
    Negx,
    Clr,
    Neg,
    Not,
    Tst,
    Nbcd,
    Tas,
    Swap,
    Pea,
    Ext_W,
    Ext_L,
    Lea,
    Movem_Store,
    Movem_Load,
    Move_From_Sr,
    Move_To_Ccr,
    Move_To_Sr,
    Chk,
    Trap,
    Link,
    Unlk,
    Move_To_Usp,
    Move_From_Usp,
    Reset,
    Nop,
    Stop,
    Rte,
    Rts,
    Trapv,
    Rtr,
    Jsr,
    Jmp,
    // line 5
    Addq,
    Subq,
    Scc,
    Dbcc,
    // line 6
    Bra,
    Bsr,
    Bcc,
    // line 7
    Moveq,
    // line 8
    Or_To_Dn,
    Or_To_Ea,
    Divu,
    Divs,
    Sbcd,
    // line 9
    Sub_To_Dn,
    Sub_To_Ea,
    Suba,
    Subx,
    // line B
    Cmp,
    Cmpa,
    Cmpm,
    Eor,
    // line C
    And_To_Dn,
    And_To_Ea,
    Mulu,
    Muls,
    Abcd,
    Exg,
    // line D
    Add_To_Dn,
    Add_To_Ea,
    Adda,
    Addx,
    // line E
    Shift_Register,
    Shift_Memory,
};

// Which field of the opcode word a family's handler reads at run time.
enum class Shape : uint8_t {
    Ea_Register,   // bits 2-0 when the EA in bits 5-0 has a register field, else nothing
    Register,      // bits 2-0 always (register-to-register forms, SWAP, LINK, shifts ...)
    Fixed,         // nothing: one handler per opcode word
    Displacement,  // bits 7-0 (1-255) of a branch; displacement 0 is the word form, its own handler
    Data,          // bits 7-0 of MOVEQ
    Vector,        // bits 3-0 of TRAP
    Whole_Line,    // lines A and F
    Shared,        // every illegal word: one handler
};

constexpr Shape shape_of(Family f)
{
    switch (f) {
        case Family::Illegal: return Shape::Shared;
        case Family::Line_A:
        case Family::Line_F: return Shape::Whole_Line;
        case Family::Trap: return Shape::Vector;
        case Family::Moveq: return Shape::Data;
        case Family::Bra:
        case Family::Bsr:
        case Family::Bcc: return Shape::Displacement;
        case Family::Illegal_4AFB:
        case Family::Illegal_4AFC:
        case Family::Reset:
        case Family::Nop:
        case Family::Stop:
        case Family::Rte:
        case Family::Rts:
        case Family::Trapv:
        case Family::Rtr:
        case Family::Ori_Ccr:
        case Family::Ori_Sr:
        case Family::Andi_Ccr:
        case Family::Andi_Sr:
        case Family::Eori_Ccr:
        case Family::Eori_Sr: return Shape::Fixed;
        case Family::Movep:
        case Family::Swap:
        case Family::Ext_W:
        case Family::Ext_L:
        case Family::Link:
        case Family::Unlk:
        case Family::Move_To_Usp:
        case Family::Move_From_Usp:
        case Family::Dbcc:
        case Family::Sbcd:
        case Family::Subx:
        case Family::Cmpm:
        case Family::Abcd:
        case Family::Exg:
        case Family::Addx:
        case Family::Shift_Register: return Shape::Register;
        default: return Shape::Ea_Register;
    }
}

// ---- The rows ------------------------------------------------------------------------------

constexpr bool every_word(uint32_t) { return true; }

struct Row {
    uint16_t mask;
    uint16_t match;
    Family family;
    bool (*accepts)(uint32_t opcode);
    constexpr Row(uint32_t mask_, uint32_t match_, Family family_, bool (*accepts_)(uint32_t))
        : mask(uint16_t(mask_)), match(uint16_t(match_)), family(family_), accepts(accepts_)
    {
    }
    // No filter: every matching word. Stored as a real routine because GCC's sanitizer build
    // cannot compare a function's address with null in a constant expression.
    constexpr Row(uint32_t mask_, uint32_t match_, Family family_, std::nullptr_t)
        : Row(mask_, match_, family_, every_word)
    {
    }
};

constexpr unsigned size_field(uint32_t op) { return (op >> 6) & 3; }
constexpr bool ea_accepts(uint32_t op, EaSet set) { return ea_in(ea_of(op), set); }

// Sized operations (size field 0-2) on an EA of the given set; the byte size never takes An.
template <EaSet Set> constexpr bool sized(uint32_t op)
{
    if (size_field(op) == 3) return false;
    if (size_field(op) == 0 && ea_of(op) == Ea::An) return false;
    return ea_accepts(op, Set);
}
template <EaSet Set> constexpr bool on(uint32_t op) { return ea_accepts(op, Set); }
constexpr bool not_size_3(uint32_t op) { return size_field(op) != 3; }

// MOVE: any source (MOVE.B An,<ea> executes, deliberately), a data-alterable destination.
constexpr bool move_form(uint32_t op)
{
    return ea_of(op) != Ea::None && ea_in(move_destination_of(op), ea_data_alterable);
}
constexpr bool movea_form(uint32_t op) { return ea_of(op) != Ea::None; }

inline constexpr EaSet ea_movem_store =
    ea_bit(Ea::Ind) | ea_bit(Ea::Pd) | ea_bit(Ea::D16) | ea_bit(Ea::D8x) | ea_bit(Ea::Aw) | ea_bit(Ea::Al);
inline constexpr EaSet ea_movem_load = (ea_control | ea_bit(Ea::Pi));

// Rows of each line in priority order: the first row that matches and accepts wins; a word no
// row takes is illegal.
inline constexpr Row line_0_rows[] = {
    {0xFFFF, 0x003C, Family::Ori_Ccr, nullptr},
    {0xFFFF, 0x007C, Family::Ori_Sr, nullptr},
    {0xFFFF, 0x023C, Family::Andi_Ccr, nullptr},
    {0xFFFF, 0x027C, Family::Andi_Sr, nullptr},
    {0xFFFF, 0x0A3C, Family::Eori_Ccr, nullptr},
    {0xFFFF, 0x0A7C, Family::Eori_Sr, nullptr},
    {0xF138, 0x0108, Family::Movep, nullptr},
    {0xF1C0, 0x0100, Family::Btst_Dynamic, on<ea_data>},
    {0xF1C0, 0x0140, Family::Bchg_Dynamic, on<ea_data_alterable>},
    {0xF1C0, 0x0180, Family::Bclr_Dynamic, on<ea_data_alterable>},
    {0xF1C0, 0x01C0, Family::Bset_Dynamic, on<ea_data_alterable>},
    {0xFFC0, 0x0800, Family::Btst_Static, on<ea_data>},
    {0xFFC0, 0x0840, Family::Bchg_Static, on<ea_data_alterable>},
    {0xFFC0, 0x0880, Family::Bclr_Static, on<ea_data_alterable>},
    {0xFFC0, 0x08C0, Family::Bset_Static, on<ea_data_alterable>},
    {0xFF00, 0x0000, Family::Ori, sized<ea_data_alterable>},
    {0xFF00, 0x0200, Family::Andi, sized<ea_data_alterable>},
    {0xFF00, 0x0400, Family::Subi, sized<ea_data_alterable>},
    {0xFF00, 0x0600, Family::Addi, sized<ea_data_alterable>},
    {0xFF00, 0x0A00, Family::Eori, sized<ea_data_alterable>},
    {0xFF00, 0x0C00, Family::Cmpi, sized<ea_data_alterable>},
};
inline constexpr Row line_1_rows[] = {{0xF000, 0x1000, Family::Move_B, move_form}};
inline constexpr Row line_2_rows[] = {
    {0xF1C0, 0x2040, Family::Movea_L, movea_form},
    {0xF000, 0x2000, Family::Move_L, move_form},
};
inline constexpr Row line_3_rows[] = {
    {0xF1C0, 0x3040, Family::Movea_W, movea_form},
    {0xF000, 0x3000, Family::Move_W, move_form},
};
inline constexpr Row line_4_rows[] = {
    {0xFFFF, 0x4AFB, Family::Illegal_4AFB, nullptr},
    {0xFFFF, 0x4AFC, Family::Illegal_4AFC, nullptr},
    {0xFFFF, 0x4E70, Family::Reset, nullptr},
    {0xFFFF, 0x4E71, Family::Nop, nullptr},
    {0xFFFF, 0x4E72, Family::Stop, nullptr},
    {0xFFFF, 0x4E73, Family::Rte, nullptr},
    {0xFFFF, 0x4E75, Family::Rts, nullptr},
    {0xFFFF, 0x4E76, Family::Trapv, nullptr},
    {0xFFFF, 0x4E77, Family::Rtr, nullptr},
    {0xFFF0, 0x4E40, Family::Trap, nullptr},
    {0xFFF8, 0x4E50, Family::Link, nullptr},
    {0xFFF8, 0x4E58, Family::Unlk, nullptr},
    {0xFFF8, 0x4E60, Family::Move_To_Usp, nullptr},
    {0xFFF8, 0x4E68, Family::Move_From_Usp, nullptr},
    {0xFFC0, 0x4E80, Family::Jsr, on<ea_control>},
    {0xFFC0, 0x4EC0, Family::Jmp, on<ea_control>},
    {0xFFF8, 0x4840, Family::Swap, nullptr},
    {0xFFF8, 0x4880, Family::Ext_W, nullptr},
    {0xFFF8, 0x48C0, Family::Ext_L, nullptr},
    {0xFFC0, 0x4840, Family::Pea, on<ea_control>},
    {0xFF80, 0x4880, Family::Movem_Store, on<ea_movem_store>},
    {0xFF80, 0x4C80, Family::Movem_Load, on<ea_movem_load>},
    {0xFFC0, 0x40C0, Family::Move_From_Sr, on<ea_data_alterable>},
    {0xFFC0, 0x44C0, Family::Move_To_Ccr, on<ea_data>},
    {0xFFC0, 0x46C0, Family::Move_To_Sr, on<ea_data>},
    {0xF1C0, 0x4180, Family::Chk, on<ea_data>},
    {0xF1C0, 0x41C0, Family::Lea, on<ea_control>},
    {0xFFC0, 0x4AC0, Family::Tas, on<ea_data_alterable>},
    {0xFFC0, 0x4800, Family::Nbcd, on<ea_data_alterable>},
    {0xFF00, 0x4000, Family::Negx, sized<ea_data_alterable>},
    {0xFF00, 0x4200, Family::Clr, sized<ea_data_alterable>},
    {0xFF00, 0x4400, Family::Neg, sized<ea_data_alterable>},
    {0xFF00, 0x4600, Family::Not, sized<ea_data_alterable>},
    {0xFF00, 0x4A00, Family::Tst, sized<ea_data_alterable>},
};
inline constexpr Row line_5_rows[] = {
    {0xF0F8, 0x50C8, Family::Dbcc, nullptr},
    {0xF0C0, 0x50C0, Family::Scc, on<ea_data_alterable>},
    {0xF100, 0x5000, Family::Addq, sized<ea_alterable>},
    {0xF100, 0x5100, Family::Subq, sized<ea_alterable>},
};
inline constexpr Row line_6_rows[] = {
    {0xFF00, 0x6000, Family::Bra, nullptr},
    {0xFF00, 0x6100, Family::Bsr, nullptr},
    {0xF000, 0x6000, Family::Bcc, nullptr},
};
inline constexpr Row line_7_rows[] = {{0xF100, 0x7000, Family::Moveq, nullptr}};
inline constexpr Row line_8_rows[] = {
    {0xF1F0, 0x8100, Family::Sbcd, nullptr},
    {0xF1C0, 0x80C0, Family::Divu, on<ea_data>},
    {0xF1C0, 0x81C0, Family::Divs, on<ea_data>},
    {0xF100, 0x8000, Family::Or_To_Dn, sized<ea_data>},
    {0xF100, 0x8100, Family::Or_To_Ea, sized<ea_memory_alterable>},
};
inline constexpr Row line_9_rows[] = {
    {0xF0C0, 0x90C0, Family::Suba, on<ea_all>},
    {0xF130, 0x9100, Family::Subx, not_size_3},
    {0xF100, 0x9000, Family::Sub_To_Dn, sized<ea_all>},
    {0xF100, 0x9100, Family::Sub_To_Ea, sized<ea_memory_alterable>},
};
inline constexpr Row line_b_rows[] = {
    {0xF0C0, 0xB0C0, Family::Cmpa, on<ea_all>},
    {0xF138, 0xB108, Family::Cmpm, not_size_3},
    {0xF100, 0xB000, Family::Cmp, sized<ea_all>},
    {0xF100, 0xB100, Family::Eor, sized<ea_data_alterable>},
};
inline constexpr Row line_c_rows[] = {
    {0xF1C0, 0xC0C0, Family::Mulu, on<ea_data>},
    {0xF1C0, 0xC1C0, Family::Muls, on<ea_data>},
    {0xF1F0, 0xC100, Family::Abcd, nullptr},
    {0xF1F8, 0xC140, Family::Exg, nullptr},
    {0xF1F8, 0xC148, Family::Exg, nullptr},
    {0xF1F8, 0xC188, Family::Exg, nullptr},
    {0xF100, 0xC000, Family::And_To_Dn, sized<ea_data>},
    {0xF100, 0xC100, Family::And_To_Ea, sized<ea_memory_alterable>},
};
inline constexpr Row line_d_rows[] = {
    {0xF0C0, 0xD0C0, Family::Adda, on<ea_all>},
    {0xF130, 0xD100, Family::Addx, not_size_3},
    {0xF100, 0xD000, Family::Add_To_Dn, sized<ea_all>},
    {0xF100, 0xD100, Family::Add_To_Ea, sized<ea_memory_alterable>},
};
inline constexpr Row line_e_rows[] = {
    {0xF8C0, 0xE0C0, Family::Shift_Memory, on<ea_memory_alterable>},
    {0xF000, 0xE000, Family::Shift_Register, not_size_3},
};
inline constexpr Row line_a_rows[] = {{0xF000, 0xA000, Family::Line_A, nullptr}};
inline constexpr Row line_f_rows[] = {{0xF000, 0xF000, Family::Line_F, nullptr}};

template <size_t N> constexpr Family classify_rows(const Row (&rows)[N], uint32_t op)
{
    for (const Row& r : rows)
        if ((op & r.mask) == r.match && r.accepts(op)) return r.family;
    return Family::Illegal;
}

constexpr Family classify(uint32_t op)
{
    op &= 0xFFFF;
    switch (op >> 12) {
        case 0x0: return classify_rows(line_0_rows, op);
        case 0x1: return classify_rows(line_1_rows, op);
        case 0x2: return classify_rows(line_2_rows, op);
        case 0x3: return classify_rows(line_3_rows, op);
        case 0x4: return classify_rows(line_4_rows, op);
        case 0x5: return classify_rows(line_5_rows, op);
        case 0x6: return classify_rows(line_6_rows, op);
        case 0x7: return classify_rows(line_7_rows, op);
        case 0x8: return classify_rows(line_8_rows, op);
        case 0x9: return classify_rows(line_9_rows, op);
        case 0xA: return classify_rows(line_a_rows, op);
        case 0xB: return classify_rows(line_b_rows, op);
        case 0xC: return classify_rows(line_c_rows, op);
        case 0xD: return classify_rows(line_d_rows, op);
        case 0xE: return classify_rows(line_e_rows, op);
        default: return classify_rows(line_f_rows, op);
    }
}

// The lowest opcode word of the group that serves op: the handler's name and its template
// argument; every field outside the run-time one is fixed by it.
constexpr uint32_t group_base(uint32_t op)
{
    op &= 0xFFFF;
    const Family f = classify(op);
    switch (shape_of(f)) {
        case Shape::Shared: return 0;  // not a group of its own: Op_Illegal
        case Shape::Whole_Line: return op & 0xF000;
        case Shape::Vector: return op & 0xFFF0;
        case Shape::Data: return op & 0xFF00;
        case Shape::Displacement: return (op & 0xFF) ? ((op & 0xFF00) | 1) : op;
        case Shape::Fixed: return op;
        case Shape::Register: return op & ~7u;
        default: return has_register_field(ea_of(op)) ? (op & ~7u) : op;
    }
}

// Group bases of one line, ascending; the instantiation list of its handlers.
constexpr size_t line_group_count(unsigned line)
{
    size_t n = 0;
    for (uint32_t op = line << 12; op < ((line + 1) << 12); ++op)
        if (classify(op) != Family::Illegal && group_base(op) == op) ++n;
    return n;
}

template <unsigned Line> constexpr auto line_group_bases()
{
    std::array<uint16_t, line_group_count(Line)> bases{};
    size_t n = 0;
    for (uint32_t op = Line << 12; op < ((Line + 1) << 12); ++op)
        if (classify(op) != Family::Illegal && group_base(op) == op) bases[n++] = static_cast<uint16_t>(op);
    return bases;
}

static_assert(classify(0x7201) == Family::Moveq);
static_assert(classify(0x1008) == Family::Move_B);  // MOVE.B A0,D0 executes
static_assert(classify(0x083C) == Family::Btst_Static);
static_assert(classify(0x1040) == Family::Illegal && classify(0x4AFC) == Family::Illegal_4AFC);
static_assert(group_base(0x3718) == 0x3718 && group_base(0x371F) == 0x3718);
static_assert(group_base(0x6642) == 0x6601 && group_base(0x6600) == 0x6600);

}  // namespace m68k
