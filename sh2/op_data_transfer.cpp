// Data transfer: MOV in all its addressing forms, MOVA, MOVT, SWAP.B/W and XTRCT.
#include "sh2/interpreter.h"

namespace sh2 {
namespace {

// Where a MOV's memory operand is.
enum class At {
    Register,       // @Rn / @Rm
    // Used for stores alone. Sh2_Op_Mov_Load has no branch for it, and its final else treats
    // whatever is left as the GBR form.
    Predecrement,   // @-Rn
    // Used for loads alone, for the matching reason in Sh2_Op_Mov_Store.
    Postincrement,  // @Rm+
    Displacement,   // @(disp,Rn) / @(disp,Rm)
    R0_Indexed,     // @(R0,Rn) / @(R0,Rm)
    Gbr_Displaced,  // @(disp,GBR)
};

template <class Mode> Sh2Step Sh2_Op_Mov_Imm(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The byte is sign-extended to the full register: 0x80 loads 0xFFFFFF80.
    c.R[bits_8_11(op)] = sign_extend_8(bits_0_7(op));
    return Mode::next(c, pc, left - 1);
}

// MOV.W / MOV.L @(disp,PC),Rn: the operand comes from the fetch region's memory; the long form
// takes PC with its low two bits cleared.
template <unsigned Bytes, class Mode> Sh2Step Sh2_Op_Mov_Pc(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t base = sh2_pc(c, pc);
    // The displacement is unsigned and scaled by the operand size, so it reaches forward only, up
    // to 510 bytes for a word and 1020 for a long. With base 0x06001006 and displacement 2, the
    // word form reads 0x0600100A and the long form 0x06001004 + 8 = 0x0600100C.
    uint32_t address = Bytes == 2 ? base + bits_0_7(op) * 2 : (base & ~3u) + bits_0_7(op) * 4;
    c.R[bits_8_11(op)] = sign_extend<Bytes>(read_pc_relative<Bytes>(c, address, left));
    return Mode::next(c, pc, left - 2);
}

template <class Mode> Sh2Step Sh2_Op_Mov(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // A plain register copy; T is not touched.
    c.R[bits_8_11(op)] = c.R[bits_4_7(op)];
    return Mode::next(c, pc, left - 1);
}

// Stores. The byte and word displacement forms store R0 at @(disp,Rn) with n in bits 4-7; the
// long form stores Rm with n in bits 8-11. With Rm = Rn, @-Rn stores the value before the
// decrement.
template <unsigned Bytes, At Where, class Mode>
Sh2Step Sh2_Op_Mov_Store(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // These are the raw register fields. Which of them is the base and which the source depends on
    // the form, as the branches below choose.
    const uint32_t n = bits_8_11(op), m = bits_4_7(op);
    uint32_t value, address;
    if constexpr (Where == At::Register) {
        value = c.R[m];
        address = c.R[n];
    } else if constexpr (Where == At::Predecrement) {
        value = c.R[m];
        // The register already holds the new address when the write is made. A long store with Rn
        // = 0x1000 leaves Rn = 0xFFC and writes at 0xFFC.
        c.R[n] -= Bytes;
        address = c.R[n];
    } else if constexpr (Where == At::Displacement) {
        if constexpr (Bytes == 4) {
            value = c.R[m];
            // The four-bit displacement counts longs, so the reach is 0 to 60 bytes above Rn.
            address = c.R[n] + bits_0_3(op) * 4;
        } else {
            value = c.R[0];
            // The base is in the field called m here. The displacement counts operands, giving a
            // reach of 15 bytes for the byte form and 30 for the word form.
            address = c.R[m] + bits_0_3(op) * Bytes;
        }
    } else if constexpr (Where == At::R0_Indexed) {
        value = c.R[m];
        // R0 is a byte offset and is not scaled by the operand size. The addition wraps, so R0 =
        // 0xFFFFFFFC addresses four bytes below Rn.
        address = c.R[n] + c.R[0];
    } else {
        value = c.R[0];
        // The form left over is the GBR one: eight bits of unsigned displacement, scaled by the
        // operand size, with R0 as the fixed source.
        address = c.Gbr + bits_0_7(op) * Bytes;
    }
    // The whole 32-bit register is passed even for byte and word stores; write<Bytes> is given the
    // width as its template argument.
    write<Bytes>(c, address, value, left);
    return Mode::next(c, pc, left - 2);
}

// Loads, sign-extended. The byte and word displacement forms load R0 from @(disp,Rm) with m in
// bits 4-7. With Rm = Rn, @Rm+ leaves the loaded value in the register, not incremented.
template <unsigned Bytes, At Where, class Mode>
Sh2Step Sh2_Op_Mov_Load(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    const uint32_t n = bits_8_11(op), m = bits_4_7(op);
    // The result goes to Rn unless a branch below redirects it to R0, which happens in the forms
    // whose encoding has no destination field.
    uint32_t destination = n, address;
    if constexpr (Where == At::Register || Where == At::Postincrement) {
        address = c.R[m];
    } else if constexpr (Where == At::Displacement) {
        address = c.R[m] + bits_0_3(op) * Bytes;
        // The long form still names its destination in bits 8-11; the byte and word forms do not.
        if constexpr (Bytes != 4) destination = 0;
    } else if constexpr (Where == At::R0_Indexed) {
        // The address is worked out before any register is written, so the index R0 may also be
        // the destination.
        address = c.R[m] + c.R[0];
    } else {
        // GBR loads scale the displacement as the GBR stores do, so the same displacement and size
        // reach the same address.
        address = c.Gbr + bits_0_7(op) * Bytes;
        destination = 0;
    }
    // The read comes before the post-increment, so it uses the old Rm. A word load from Rm =
    // 0x2000 reads 0x2000 and then leaves Rm = 0x2002.
    uint32_t value = sign_extend<Bytes>(read<Bytes>(c, address, left));
    if constexpr (Where == At::Postincrement)
        if (n != m) c.R[m] += Bytes;
    c.R[destination] = value;
    return Mode::next(c, pc, left - 2);
}

template <class Mode> Sh2Step Sh2_Op_Mova(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The same address as the long form of Sh2_Op_Mov_Pc, but it goes into R0 and no memory is
    // read, hence one cycle rather than two. With a PC value of 0x06001006 and displacement 2, R0
    // = 0x0600100C.
    c.R[0] = (sh2_pc(c, pc) & ~3u) + bits_0_7(op) * 4;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Movt(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    // The T byte is widened to 32 bits, so the whole register is replaced and not just its low
    // bit.
    c.R[bits_8_11(op)] = c.Sr_Bytes.T;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Swap_B(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t m = c.R[bits_4_7(op)];
    // Swaps the two low bytes and keeps the upper half: 0x12345678 becomes 0x12347856.
    c.R[bits_8_11(op)] = (m & 0xFFFF0000u) | ((m & 0xFFu) << 8) | ((m >> 8) & 0xFFu);
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Swap_W(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t m = c.R[bits_4_7(op)];
    // Exchanges the halves: 0x12345678 becomes 0x56781234.
    c.R[bits_8_11(op)] = (m << 16) | (m >> 16);
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Xtrct(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    // Takes the middle 32 bits of the pair Rm:Rn. Rm = 0x11112222 and Rn = 0x33334444 give
    // 0x22223333. The right side is evaluated in full before Rn changes, so with Rm = Rn the
    // halves are simply exchanged.
    n = (n >> 16) | (c.R[bits_4_7(op)] << 16);
    return Mode::next(c, pc, left - 1);
}

}  // namespace

// Turns a transfer family into an instance of the templates above, with operand size and
// addressing form fixed at compile time. A family not listed gives null.
template <class Mode> Sh2OpHandler data_transfer_handler(Family f)
{
    switch (f) {
        case Family::Mov_Imm: return &Sh2_Op_Mov_Imm<Mode>;
        case Family::Mov_W_Pc: return &Sh2_Op_Mov_Pc<2, Mode>;
        case Family::Mov_L_Pc: return &Sh2_Op_Mov_Pc<4, Mode>;
        case Family::Mov: return &Sh2_Op_Mov<Mode>;
        // The first argument is the operand size in bytes. It sets the width of the access, the
        // register step and the displacement scale together, so it must agree with the B, W or L
        // in the family name.
        case Family::Mov_B_Store: return &Sh2_Op_Mov_Store<1, At::Register, Mode>;
        case Family::Mov_W_Store: return &Sh2_Op_Mov_Store<2, At::Register, Mode>;
        case Family::Mov_L_Store: return &Sh2_Op_Mov_Store<4, At::Register, Mode>;
        case Family::Mov_B_Load: return &Sh2_Op_Mov_Load<1, At::Register, Mode>;
        case Family::Mov_W_Load: return &Sh2_Op_Mov_Load<2, At::Register, Mode>;
        case Family::Mov_L_Load: return &Sh2_Op_Mov_Load<4, At::Register, Mode>;
        case Family::Mov_B_Store_Dec: return &Sh2_Op_Mov_Store<1, At::Predecrement, Mode>;
        case Family::Mov_W_Store_Dec: return &Sh2_Op_Mov_Store<2, At::Predecrement, Mode>;
        case Family::Mov_L_Store_Dec: return &Sh2_Op_Mov_Store<4, At::Predecrement, Mode>;
        case Family::Mov_B_Load_Inc: return &Sh2_Op_Mov_Load<1, At::Postincrement, Mode>;
        case Family::Mov_W_Load_Inc: return &Sh2_Op_Mov_Load<2, At::Postincrement, Mode>;
        case Family::Mov_L_Load_Inc: return &Sh2_Op_Mov_Load<4, At::Postincrement, Mode>;
        case Family::Mov_B_Store_Disp: return &Sh2_Op_Mov_Store<1, At::Displacement, Mode>;
        case Family::Mov_W_Store_Disp: return &Sh2_Op_Mov_Store<2, At::Displacement, Mode>;
        case Family::Mov_L_Store_Disp: return &Sh2_Op_Mov_Store<4, At::Displacement, Mode>;
        case Family::Mov_B_Load_Disp: return &Sh2_Op_Mov_Load<1, At::Displacement, Mode>;
        case Family::Mov_W_Load_Disp: return &Sh2_Op_Mov_Load<2, At::Displacement, Mode>;
        case Family::Mov_L_Load_Disp: return &Sh2_Op_Mov_Load<4, At::Displacement, Mode>;
        case Family::Mov_B_Store_R0: return &Sh2_Op_Mov_Store<1, At::R0_Indexed, Mode>;
        case Family::Mov_W_Store_R0: return &Sh2_Op_Mov_Store<2, At::R0_Indexed, Mode>;
        case Family::Mov_L_Store_R0: return &Sh2_Op_Mov_Store<4, At::R0_Indexed, Mode>;
        case Family::Mov_B_Load_R0: return &Sh2_Op_Mov_Load<1, At::R0_Indexed, Mode>;
        case Family::Mov_W_Load_R0: return &Sh2_Op_Mov_Load<2, At::R0_Indexed, Mode>;
        case Family::Mov_L_Load_R0: return &Sh2_Op_Mov_Load<4, At::R0_Indexed, Mode>;
        case Family::Mov_B_Store_Gbr: return &Sh2_Op_Mov_Store<1, At::Gbr_Displaced, Mode>;
        case Family::Mov_W_Store_Gbr: return &Sh2_Op_Mov_Store<2, At::Gbr_Displaced, Mode>;
        case Family::Mov_L_Store_Gbr: return &Sh2_Op_Mov_Store<4, At::Gbr_Displaced, Mode>;
        case Family::Mov_B_Load_Gbr: return &Sh2_Op_Mov_Load<1, At::Gbr_Displaced, Mode>;
        case Family::Mov_W_Load_Gbr: return &Sh2_Op_Mov_Load<2, At::Gbr_Displaced, Mode>;
        case Family::Mov_L_Load_Gbr: return &Sh2_Op_Mov_Load<4, At::Gbr_Displaced, Mode>;
        case Family::Mova: return &Sh2_Op_Mova<Mode>;
        case Family::Movt: return &Sh2_Op_Movt<Mode>;
        case Family::Swap_B: return &Sh2_Op_Swap_B<Mode>;
        case Family::Swap_W: return &Sh2_Op_Swap_W<Mode>;
        case Family::Xtrct: return &Sh2_Op_Xtrct<Mode>;
        default: return nullptr;
    }
}
// Both modes are instantiated here because the template body is visible in this source file alone.
template Sh2OpHandler data_transfer_handler<Normal>(Family);
template Sh2OpHandler data_transfer_handler<Slot>(Family);

}  // namespace sh2
