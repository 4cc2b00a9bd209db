// Logic (AND, OR, XOR, NOT, TST, TAS.B, with their immediate and @(R0,GBR) forms) and the
// shifts and rotates.
#include "sh2/interpreter.h"

namespace sh2 {
namespace {

// Chooses the operation of the three handler templates below at compile time.
enum class Logic { And, Or, Xor };

// The last branch takes whatever is neither And nor Or, so a new Logic value would act as XOR
// until it is given a branch of its own.
template <Logic L> constexpr uint32_t combine(uint32_t a, uint32_t b)
{
    if constexpr (L == Logic::And)
        return a & b;
    else if constexpr (L == Logic::Or)
        return a | b;
    else
        return a ^ b;
}

template <Logic L, class Mode> Sh2Step Sh2_Op_Logic(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // The result replaces Rn and T is left alone; XOR of a register with itself clears it.
    n = combine<L>(n, c.R[bits_4_7(op)]);
    return Mode::next(c, pc, left - 1);
}

// #imm,R0: the immediate zero-extended.
template <Logic L, class Mode> Sh2Step Sh2_Op_Logic_Imm(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // Because of the zero-extension, AND also clears bits 8-31 of R0: 0x12345678 AND 0xF0 leaves
    // 0x00000070. OR and XOR keep those upper bits.
    c.R[0] = combine<L>(c.R[0], bits_0_7(op));
    return Mode::next(c, pc, left - 1);
}

// #imm,@(R0,GBR): the byte at GBR + R0 read, combined and written back.
template <Logic L, class Mode> Sh2Step Sh2_Op_Logic_B(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The address is worked out once, so the read and the write go to the same byte.
    uint32_t address = c.Gbr + c.R[0];
    uint32_t value = read<1>(c, address, left);
    write<1>(c, address, combine<L>(value, bits_0_7(op)), left);
    return Mode::next(c, pc, left - 5);
}

template <class Mode> Sh2Step Sh2_Op_Not(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // Inverts all 32 bits of Rm into Rn, with no effect on T.
    c.R[bits_8_11(op)] = ~c.R[bits_4_7(op)];
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Tst(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // T is set when the operands have no set bit in common. With Rm = Rn this is a test for zero.
    // Neither register changes.
    c.Sr_Bytes.T = (c.R[bits_8_11(op)] & c.R[bits_4_7(op)]) == 0;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Tst_Imm(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The immediate covers the low byte only, so bits 8-31 of R0 are ignored: R0 = 0x100 with
    // immediate 0xFF sets T.
    c.Sr_Bytes.T = (c.R[0] & bits_0_7(op)) == 0;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Tst_B(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // Uses the same address as the read-modify-write forms but writes nothing back, and costs four
    // cycles instead of their five.
    uint32_t value = read<1>(c, c.Gbr + c.R[0], left);
    c.Sr_Bytes.T = (value & bits_0_7(op)) == 0;
    return Mode::next(c, pc, left - 4);
}

// TAS.B @Rn: a read and a separate write through the handlers; nothing locks the bus.
template <class Mode> Sh2Step Sh2_Op_Tas_B(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t address = c.R[bits_8_11(op)];
    uint32_t value = read<1>(c, address, left);
    // T reports the byte as it was before bit 7 is set. A byte of 0x00 becomes 0x80 with T = 1; a
    // second TAS.B then finds 0x80 and gives T = 0. The write is made in both cases.
    c.Sr_Bytes.T = value == 0;
    write<1>(c, address, value | 0x80u, left);
    return Mode::next(c, pc, left - 6);
}

// The first four are rotates, of which Rotcl and Rotcr go through T; the others are shifts.
enum class Shift { Rotl, Rotr, Rotcl, Rotcr, Shal, Shar, Shll, Shlr };

template <Shift S, class Mode> Sh2Step Sh2_Op_Shift(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // Both end bits and the old T are saved before Rn changes, because the rotates feed them back
    // in and T is overwritten at the end. For Rn = 0x80000001 with T = 0, ROTL gives 0x00000003
    // and ROTCL 0x00000002, both with T = 1.
    const uint32_t msb = n >> 31, lsb = n & 1u, t = c.Sr_Bytes.T;
    if constexpr (S == Shift::Rotl)
        n = (n << 1) | msb;
    else if constexpr (S == Shift::Rotr)
        n = (n >> 1) | (lsb << 31);
    else if constexpr (S == Shift::Rotcl)
        n = (n << 1) | t;
    else if constexpr (S == Shift::Rotcr)
        n = (n >> 1) | (t << 31);
    else if constexpr (S == Shift::Shal || S == Shift::Shll)
        n <<= 1;
    else if constexpr (S == Shift::Shar)
        n = (n >> 1) | (msb << 31);
    else
        n >>= 1;
    // Shifts and rotates to the left push out bit 31, the others bit 0. A new left-moving Shift
    // value has to be added here as well as to the chain above.
    constexpr bool left_shift = S == Shift::Rotl || S == Shift::Rotcl || S == Shift::Shal || S == Shift::Shll;
    // T receives the bit that left the register. SHAR and SHLR of 0x80000000 give 0xC0000000 and
    // 0x40000000, both with T = 0.
    c.Sr_Bytes.T = static_cast<uint8_t>(left_shift ? msb : lsb);
    return Mode::next(c, pc, left - 1);
}

// SHLL2/8/16 and SHLR2/8/16: T is left alone.
template <unsigned Bits, bool Left, class Mode>
Sh2Step Sh2_Op_Shift_By(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // Vacated bits are filled with zeros in both directions: SHLR8 turns 0x12345678 into
    // 0x00123456. Bits has to stay below 32, as a shift by the full width is undefined in C++.
    n = Left ? n << Bits : n >> Bits;
    return Mode::next(c, pc, left - 1);
}

}  // namespace

// Returns the handler for a logic or shift family, and null for a family that is not listed.
template <class Mode> Sh2OpHandler logic_shift_handler(Family f)
{
    switch (f) {
        case Family::And: return &Sh2_Op_Logic<Logic::And, Mode>;
        case Family::And_Imm: return &Sh2_Op_Logic_Imm<Logic::And, Mode>;
        case Family::And_B: return &Sh2_Op_Logic_B<Logic::And, Mode>;
        case Family::Or: return &Sh2_Op_Logic<Logic::Or, Mode>;
        case Family::Or_Imm: return &Sh2_Op_Logic_Imm<Logic::Or, Mode>;
        case Family::Or_B: return &Sh2_Op_Logic_B<Logic::Or, Mode>;
        case Family::Xor: return &Sh2_Op_Logic<Logic::Xor, Mode>;
        case Family::Xor_Imm: return &Sh2_Op_Logic_Imm<Logic::Xor, Mode>;
        case Family::Xor_B: return &Sh2_Op_Logic_B<Logic::Xor, Mode>;
        case Family::Not: return &Sh2_Op_Not<Mode>;
        case Family::Tst: return &Sh2_Op_Tst<Mode>;
        case Family::Tst_Imm: return &Sh2_Op_Tst_Imm<Mode>;
        case Family::Tst_B: return &Sh2_Op_Tst_B<Mode>;
        case Family::Tas_B: return &Sh2_Op_Tas_B<Mode>;
        case Family::Rotl: return &Sh2_Op_Shift<Shift::Rotl, Mode>;
        case Family::Rotr: return &Sh2_Op_Shift<Shift::Rotr, Mode>;
        case Family::Rotcl: return &Sh2_Op_Shift<Shift::Rotcl, Mode>;
        case Family::Rotcr: return &Sh2_Op_Shift<Shift::Rotcr, Mode>;
        // SHAL and SHLL give the same result; they stay separate entries because they are separate
        // families.
        case Family::Shal: return &Sh2_Op_Shift<Shift::Shal, Mode>;
        case Family::Shar: return &Sh2_Op_Shift<Shift::Shar, Mode>;
        case Family::Shll: return &Sh2_Op_Shift<Shift::Shll, Mode>;
        case Family::Shlr: return &Sh2_Op_Shift<Shift::Shlr, Mode>;
        case Family::Shll2: return &Sh2_Op_Shift_By<2, true, Mode>;
        case Family::Shlr2: return &Sh2_Op_Shift_By<2, false, Mode>;
        case Family::Shll8: return &Sh2_Op_Shift_By<8, true, Mode>;
        case Family::Shlr8: return &Sh2_Op_Shift_By<8, false, Mode>;
        case Family::Shll16: return &Sh2_Op_Shift_By<16, true, Mode>;
        case Family::Shlr16: return &Sh2_Op_Shift_By<16, false, Mode>;
        default: return nullptr;
    }
}
// Instantiates both modes here, where the template body is visible.
template Sh2OpHandler logic_shift_handler<Normal>(Family);
template Sh2OpHandler logic_shift_handler<Slot>(Family);

}  // namespace sh2
