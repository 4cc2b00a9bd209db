// Arithmetic: ADD/ADDC/ADDV, SUB/SUBC/SUBV, NEG/NEGC, the compares, DT, the extensions and the
// division steps DIV0S/DIV0U/DIV1. All take one cycle but CMP/STR, which takes two. Carries and overflows are computed in
// unsigned arithmetic of the operand width (or wider), never by signed overflow.
#include "sh2/interpreter.h"

namespace sh2 {
namespace {

// Rn += Rm. The unsigned addition wraps modulo 2^32 and T is left alone, unlike in the carry and
// overflow forms below. Here, as in the other handlers, the cycle cost comes off left as control
// passes to Mode::next.
template <class Mode> Sh2Step Sh2_Op_Add(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    c.R[bits_8_11(op)] += c.R[bits_4_7(op)];
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Add_Imm(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The immediate is signed, so the same instruction also subtracts: 0xFF adds 0xFFFFFFFF, which
    // takes 1 off Rn.
    c.R[bits_8_11(op)] += sign_extend_8(bits_0_7(op));
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Addc(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // The 64-bit sum keeps the carry in bit 32, and it is complete before Rn or T is overwritten,
    // so Rm = Rn works. With Rn = 0xFFFFFFFF, Rm = 0 and T = 1 the sum is 0x100000000, which
    // leaves Rn = 0 and T = 1.
    uint64_t sum = uint64_t{n} + c.R[bits_4_7(op)] + c.Sr_Bytes.T;
    n = static_cast<uint32_t>(sum);
    c.Sr_Bytes.T = static_cast<uint8_t>(sum >> 32);
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Addv(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // Rm is copied because n is a reference into the register file and may be the same register.
    uint32_t m = c.R[bits_4_7(op)];
    uint32_t result = n + m;
    // Signed overflow happened when the result's sign differs from the sign of both operands. For
    // 0x7FFFFFFF + 1 = 0x80000000 the two XORs are 0xFFFFFFFF and 0x80000001, so bit 31 survives
    // the AND and T = 1.
    c.Sr_Bytes.T = static_cast<uint8_t>(((n ^ result) & (m ^ result)) >> 31);
    n = result;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Sub(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    c.R[bits_8_11(op)] -= c.R[bits_4_7(op)];
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Subc(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // Rm plus the incoming borrow can reach 0x100000000, so it is kept in 64 bits; in 32 bits it
    // would wrap to 0 and the borrow would be lost.
    uint64_t subtrahend = uint64_t{c.R[bits_4_7(op)]} + c.Sr_Bytes.T;
    // T must be set before Rn is overwritten, since the comparison needs the old Rn. The old T is
    // already part of subtrahend.
    c.Sr_Bytes.T = uint64_t{n} < subtrahend;
    n = static_cast<uint32_t>(uint64_t{n} - subtrahend);
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Subv(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    uint32_t m = c.R[bits_4_7(op)];
    uint32_t result = n - m;
    // A subtraction overflows only when the operands' signs differ and the result's sign differs
    // from Rn's. For 0x80000000 - 1 = 0x7FFFFFFF the XORs are 0x80000001 and 0xFFFFFFFF, so T = 1.
    c.Sr_Bytes.T = static_cast<uint8_t>(((n ^ m) & (n ^ result)) >> 31);
    n = result;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Neg(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // Negating 0x80000000 gives 0x80000000 again, and T does not report it.
    c.R[bits_8_11(op)] = 0u - c.R[bits_4_7(op)];
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Negc(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // Computes 0 - Rm - T, with a borrow whenever Rm + T is not zero. To negate the 64-bit value
    // 1, clear T and do the low word first: it becomes 0xFFFFFFFF with T = 1, then the high word 0
    // becomes 0xFFFFFFFF too.
    uint64_t subtrahend = uint64_t{c.R[bits_4_7(op)]} + c.Sr_Bytes.T;
    c.R[bits_8_11(op)] = static_cast<uint32_t>(0u - subtrahend);
    c.Sr_Bytes.T = subtrahend != 0;
    return Mode::next(c, pc, left - 1);
}

// The compares set T from a test of Rn against Rm.
constexpr bool equal(uint32_t n, uint32_t m) { return n == m; }
constexpr bool higher_or_same(uint32_t n, uint32_t m) { return n >= m; }
constexpr bool higher(uint32_t n, uint32_t m) { return n > m; }
// Flipping bit 31 maps signed order onto unsigned order: -1 becomes 0x7FFFFFFF and 1 becomes
// 0x80000001, so 1 compares as the greater.
constexpr bool greater_or_equal(uint32_t n, uint32_t m) { return (n ^ 0x80000000u) >= (m ^ 0x80000000u); }
constexpr bool greater(uint32_t n, uint32_t m) { return (n ^ 0x80000000u) > (m ^ 0x80000000u); }
// CMP/STR: some byte position holds equal bytes.
constexpr bool some_byte_equal(uint32_t n, uint32_t m)
{
    // Equal bytes XOR to zero, so each mask below tests one byte position.
    uint32_t x = n ^ m;
    return (x & 0xFF000000u) == 0 || (x & 0xFF0000u) == 0 || (x & 0xFF00u) == 0 || (x & 0xFFu) == 0;
}
// The first pair shares just the byte 0x34 in bits 16-23; the second pair shares none.
static_assert(some_byte_equal(0xFF34FFFF, 0x12345678) && !some_byte_equal(0xFFFFFFFF, 0x12345678));
static_assert(greater(1, 0xFFFFFFFF) && !greater(0x80000000, 0x7FFFFFFF));

// Test is a template argument, so each compare gets its own handler with the predicate fixed at
// compile time. Cycles is there for CMP/STR, the one compare that costs two.
template <bool (*Test)(uint32_t, uint32_t), int32_t Cycles, class Mode>
Sh2Step Sh2_Op_Cmp(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    c.Sr_Bytes.T = Test(c.R[bits_8_11(op)], c.R[bits_4_7(op)]);
    return Mode::next(c, pc, left - Cycles);
}

template <class Mode> Sh2Step Sh2_Op_Cmp_Eq_Imm(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The immediate is sign-extended, so 0xFF matches R0 = 0xFFFFFFFF and not R0 = 0x000000FF.
    c.Sr_Bytes.T = c.R[0] == sign_extend_8(bits_0_7(op));
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Cmp_Pz(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // Zero counts as a match here, because its sign bit is clear.
    c.Sr_Bytes.T = (c.R[bits_8_11(op)] >> 31) == 0;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Cmp_Pl(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t n = c.R[bits_8_11(op)];
    // Unlike CMP/PZ, zero has to be excluded separately.
    c.Sr_Bytes.T = (n >> 31) == 0 && n != 0;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Dt(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // T is set when the count goes from 1 to 0. A register that starts at 0 wraps to 0xFFFFFFFF
    // and leaves T clear.
    n -= 1;
    c.Sr_Bytes.T = n == 0;
    return Mode::next(c, pc, left - 1);
}

template <unsigned Bytes, bool Signed, class Mode>
Sh2Step Sh2_Op_Extend(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t m = c.R[bits_4_7(op)];
    uint32_t low = Bytes == 1 ? (m & 0xFFu) : (m & 0xFFFFu);
    // For the byte 0x80 the signed form gives 0xFFFFFF80 and the unsigned form 0x00000080.
    c.R[bits_8_11(op)] = Signed ? sign_extend<Bytes>(low) : low;
    return Mode::next(c, pc, left - 1);
}

// DIV0S: Q = the dividend's sign, M = the divisor's, T = Q ^ M.
template <class Mode> Sh2Step Sh2_Op_Div0s(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t q = c.R[bits_8_11(op)] >> 31, m = c.R[bits_4_7(op)] >> 31;
    // M sits in bit 1 and Q in bit 0 of M_Q, the layout Sh2_Op_Div1 unpacks.
    c.Sr_Bytes.M_Q = static_cast<uint8_t>(m << 1 | q);
    c.Sr_Bytes.T = static_cast<uint8_t>(q ^ m);
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Div0u(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    // With M and Q both 0 they are equal, so the first DIV1 that follows subtracts.
    c.Sr_Bytes.M_Q = 0;
    c.Sr_Bytes.T = 0;
    return Mode::next(c, pc, left - 1);
}

// DIV1: one step of the non-restoring division. Rn shifts T in; then Rm is subtracted when the
// old Q equals M, else added; the new Q is the bit shifted out, M and that step's carry or
// borrow combined; T = (Q == M). This is the manual's eight-way case table in closed form. Rm is
// read after the shift, as the manual's operation does, so DIV1 Rn,Rn divides by the shifted Rn.
template <class Mode> Sh2Step Sh2_Op_Div1(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // Q and M are taken out before M_Q is rewritten below; M itself passes through the step
    // unchanged.
    uint32_t old_q = c.Sr_Bytes.M_Q & 1u, m = c.Sr_Bytes.M_Q >> 1;
    uint32_t shifted_out = n >> 31;
    uint32_t shifted = (n << 1) | c.Sr_Bytes.T;
    n = shifted;
    const uint32_t divisor = c.R[bits_4_7(op)];
    uint32_t carry;
    if (old_q == m) {
        n = shifted - divisor;
        // The subtraction borrowed if the unsigned result came out larger than what it started
        // from.
        carry = n > shifted;
    } else {
        n = shifted + divisor;
        carry = n < shifted;
    }
    // After DIV0U, with Rn = 0x80000000 and divisor 1, the bit shifted out is 1 and Rn becomes 0 -
    // 1 = 0xFFFFFFFF with a borrow. Q is then 1 ^ 0 ^ 1 = 0, equal to M, so T holds the quotient
    // bit 1.
    uint32_t q = shifted_out ^ m ^ carry;
    c.Sr_Bytes.M_Q = static_cast<uint8_t>(m << 1 | q);
    c.Sr_Bytes.T = q == m;
    return Mode::next(c, pc, left - 1);
}

}  // namespace

// Picks the handler for an arithmetic family, or null when the family is not one of those listed.
template <class Mode> Sh2OpHandler arithmetic_handler(Family f)
{
    switch (f) {
        case Family::Add: return &Sh2_Op_Add<Mode>;
        case Family::Add_Imm: return &Sh2_Op_Add_Imm<Mode>;
        case Family::Addc: return &Sh2_Op_Addc<Mode>;
        case Family::Addv: return &Sh2_Op_Addv<Mode>;
        case Family::Cmp_Eq_Imm: return &Sh2_Op_Cmp_Eq_Imm<Mode>;
        case Family::Cmp_Eq: return &Sh2_Op_Cmp<equal, 1, Mode>;
        case Family::Cmp_Hs: return &Sh2_Op_Cmp<higher_or_same, 1, Mode>;
        case Family::Cmp_Ge: return &Sh2_Op_Cmp<greater_or_equal, 1, Mode>;
        case Family::Cmp_Hi: return &Sh2_Op_Cmp<higher, 1, Mode>;
        case Family::Cmp_Gt: return &Sh2_Op_Cmp<greater, 1, Mode>;
        case Family::Cmp_Pz: return &Sh2_Op_Cmp_Pz<Mode>;
        case Family::Cmp_Pl: return &Sh2_Op_Cmp_Pl<Mode>;
        case Family::Cmp_Str: return &Sh2_Op_Cmp<some_byte_equal, 2, Mode>;
        case Family::Div1: return &Sh2_Op_Div1<Mode>;
        case Family::Div0s: return &Sh2_Op_Div0s<Mode>;
        case Family::Div0u: return &Sh2_Op_Div0u<Mode>;
        case Family::Dt: return &Sh2_Op_Dt<Mode>;
        case Family::Exts_B: return &Sh2_Op_Extend<1, true, Mode>;
        case Family::Exts_W: return &Sh2_Op_Extend<2, true, Mode>;
        case Family::Extu_B: return &Sh2_Op_Extend<1, false, Mode>;
        case Family::Extu_W: return &Sh2_Op_Extend<2, false, Mode>;
        case Family::Neg: return &Sh2_Op_Neg<Mode>;
        case Family::Negc: return &Sh2_Op_Negc<Mode>;
        case Family::Sub: return &Sh2_Op_Sub<Mode>;
        case Family::Subc: return &Sh2_Op_Subc<Mode>;
        case Family::Subv: return &Sh2_Op_Subv<Mode>;
        default: return nullptr;
    }
}
// The template is defined in a source file, so both modes have to be instantiated here for other
// files to link against them.
template Sh2OpHandler arithmetic_handler<Normal>(Family);
template Sh2OpHandler arithmetic_handler<Slot>(Family);

}  // namespace sh2
