// Branches: BT/BF (not delayed), BT/S, BF/S, BRA, BSR (delayed, PC-relative), BRAF, BSRF, JMP,
// JSR, RTS (delayed, register or PR target), and the four idle-loop short cuts. None of them has
// a delay-slot form: in a slot they decode to the illegal-slot handler.
#include <algorithm>

#include "sh2/interpreter.h"

namespace sh2 {
namespace {

constexpr uint32_t Nop_Raw = table_index(0x0009);

constexpr uint32_t disp8_bytes(uint32_t op) { return sign_extend_8(bits_0_7(op)) * 2; }
constexpr uint32_t disp12_bytes(uint32_t op) { return sign_extend_12(bits_0_11(op)) * 2; }

// The word before the instruction at program pointer pc, when the region's buffer holds it.
inline bool word_before(const Sh2Context& c, uintptr_t pc, uint32_t& opcode)
{
    if (pc - 6 < c.Fetch_Host_Low || pc < 6) return false;
    opcode = opcode_of(host_word(pc - 6));
    return true;
}

// The DT Rn a count-down loop branches back to, when T is clear and the word before the branch
// (inside the buffer) is one: its register.
inline uint32_t* count_down_register(Sh2Context& c, uintptr_t pc)
{
    uint32_t before;
    if (c.Sr_Bytes.T || !word_before(c, pc, before) || (before & 0xF0FFu) != 0x4010u) return nullptr;
    return &c.R[(before >> 8) & 15];
}

// The count-down finished at once: per_turn cycles for each turn left (bounded, so that the
// slice arithmetic cannot overflow), the register 0, T set; execution goes on after the branch.
inline Sh2Step finish_count_down(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t& n, uint32_t per_turn)
{
    const auto charge = static_cast<int32_t>(std::min<uint64_t>(uint64_t{n} * per_turn, 0x3FFFFFFF));
    n = 0;
    c.Sr_Bytes.T = 1;
    return Sh2_Dispatch(c, pc + 2, left - charge);
}

}  // namespace

Sh2Step Sh2_Op_Bt(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (c.Sr_Bytes.T) return branch_relative(c, pc, disp8_bytes(op), left - 4);
    return Sh2_Dispatch(c, pc + 2, left - 1);
}

Sh2Step Sh2_Op_Bf(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (!c.Sr_Bytes.T) return branch_relative(c, pc, disp8_bytes(op), left - 4);
    return Sh2_Dispatch(c, pc + 2, left - 1);
}

Sh2Step Sh2_Op_Bt_S(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (c.Sr_Bytes.T) return run_delay_slot_relative(c, pc, left - 3, disp8_bytes(op));
    return Sh2_Dispatch(c, pc + 2, left - 1);
}

Sh2Step Sh2_Op_Bf_S(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (!c.Sr_Bytes.T) return run_delay_slot_relative(c, pc, left - 3, disp8_bytes(op));
    return Sh2_Dispatch(c, pc + 2, left - 1);
}

Sh2Step Sh2_Op_Bra(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    return run_delay_slot_relative(c, pc, left - 3, disp12_bytes(op));
}

Sh2Step Sh2_Op_Bsr(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    c.Pr = sh2_pc(c, pc);
    return run_delay_slot_relative(c, pc, left - 3, disp12_bytes(op));
}

Sh2Step Sh2_Op_Braf(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    return run_delay_slot_to(c, pc, left - 3, sh2_pc(c, pc) + c.R[bits_8_11(op)] + 4);
}

Sh2Step Sh2_Op_Bsrf(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t v = sh2_pc(c, pc) + c.R[bits_8_11(op)] + 4;
    c.Pr = sh2_pc(c, pc);
    return run_delay_slot_to(c, pc, left - 3, v);
}

Sh2Step Sh2_Op_Jmp(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    return run_delay_slot_to(c, pc, left - 3, c.R[bits_8_11(op)] + 4);
}

Sh2Step Sh2_Op_Jsr(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t v = c.R[bits_8_11(op)] + 4;
    c.Pr = sh2_pc(c, pc);
    return run_delay_slot_to(c, pc, left - 3, v);
}

Sh2Step Sh2_Op_Rts(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    return run_delay_slot_to(c, pc, left - 3, c.Pr + 4);
}

// 0xAFFE, BRA to itself with a NOP in the slot: the SH-2 only waits for an interrupt, so it
// sleeps on the BRA for the rest of the slice.
Sh2Step Sh2_Op_Bra_Idle(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (slot_word(c, pc) == Nop_Raw) return stop_slice(c, pc, SH2_SLEEPING);
    return Sh2_Op_Bra(c, pc, left, op);
}

// 0xAFFD, BRA to a NOP just before it with a NOP in the slot: it sleeps on that NOP.
Sh2Step Sh2_Op_Bra_Idle_Nops(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t before;
    if (word_before(c, pc, before) && before == 0x0009 && slot_word(c, pc) == Nop_Raw)
        return stop_slice(c, pc - 2, SH2_SLEEPING);
    return Sh2_Op_Bra(c, pc, left, op);
}

// 0x8BFD, BF back to a DT Rn just before it, with T clear: the count-down runs out at once,
// 4 cycles a turn.
Sh2Step Sh2_Op_Bf_Dt_Loop(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (uint32_t* n = count_down_register(c, pc)) return finish_count_down(c, pc, left, *n, 4);
    return Sh2_Op_Bf(c, pc, left, op);
}

// 0x8FFD, BF/S back to a DT Rn just before it with a NOP in the slot: the same, 5 cycles a
// turn; the NOP then runs as an ordinary instruction.
Sh2Step Sh2_Op_Bf_S_Dt_Loop(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    if (uint32_t* n = count_down_register(c, pc); n && slot_word(c, pc) == Nop_Raw)
        return finish_count_down(c, pc, left, *n, 5);
    return Sh2_Op_Bf_S(c, pc, left, op);
}

template <class Mode> Sh2OpHandler branch_handler(Family f)
{
    if constexpr (Mode::in_slot) {
        return nullptr;
    } else {
        switch (f) {
            case Family::Bt: return &Sh2_Op_Bt;
            case Family::Bf: return &Sh2_Op_Bf;
            case Family::Bf_Dt_Loop: return &Sh2_Op_Bf_Dt_Loop;
            case Family::Bt_S: return &Sh2_Op_Bt_S;
            case Family::Bf_S: return &Sh2_Op_Bf_S;
            case Family::Bf_S_Dt_Loop: return &Sh2_Op_Bf_S_Dt_Loop;
            case Family::Bra: return &Sh2_Op_Bra;
            case Family::Bra_Idle: return &Sh2_Op_Bra_Idle;
            case Family::Bra_Idle_Nops: return &Sh2_Op_Bra_Idle_Nops;
            case Family::Bsr: return &Sh2_Op_Bsr;
            case Family::Braf: return &Sh2_Op_Braf;
            case Family::Bsrf: return &Sh2_Op_Bsrf;
            case Family::Jmp: return &Sh2_Op_Jmp;
            case Family::Jsr: return &Sh2_Op_Jsr;
            case Family::Rts: return &Sh2_Op_Rts;
            default: return nullptr;
        }
    }
}
template Sh2OpHandler branch_handler<Normal>(Family);
template Sh2OpHandler branch_handler<Slot>(Family);

}  // namespace sh2
