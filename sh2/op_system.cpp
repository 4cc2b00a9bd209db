// System control: the control and system register transfers (LDC, LDS, STC, STS and their
// memory forms), CLRT, SETT, CLRMAC, NOP, RTE, SLEEP, TRAPA, and the undefined opcodes.
#include "sh2/interpreter.h"

namespace sh2 {
namespace {

enum class Reg { Sr, Gbr, Vbr, Mach, Macl, Pr };

template <Reg R> inline uint32_t get(const Sh2Context& c)
{
    if constexpr (R == Reg::Sr)
        return pack_sr(c.Sr_Bytes);
    else if constexpr (R == Reg::Gbr)
        return c.Gbr;
    else if constexpr (R == Reg::Vbr)
        return c.Vbr;
    else if constexpr (R == Reg::Mach)
        return c.Mach;
    else if constexpr (R == Reg::Macl)
        return c.Macl;
    else
        return c.Pr;
}

// Writing SR ends the slice after this instruction, so that an interrupt it unmasks is taken
// before the next one.
template <Reg R> inline void set(Sh2Context& c, uint32_t value, int32_t& left)
{
    if constexpr (R == Reg::Sr) {
        unpack_sr(c, value & 0x3F3u);
        cut_slice(c, left);
    } else if constexpr (R == Reg::Gbr) {
        c.Gbr = value;
    } else if constexpr (R == Reg::Vbr) {
        c.Vbr = value;
    } else if constexpr (R == Reg::Mach) {
        c.Mach = value;
    } else if constexpr (R == Reg::Macl) {
        c.Macl = value;
    } else {
        c.Pr = value;
    }
}

// LDC / LDS Rm,reg.
template <Reg R, class Mode> Sh2Step Sh2_Op_Load_Control(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    set<R>(c, c.R[bits_8_11(op)], left);
    return Mode::next(c, pc, left - (R == Reg::Sr ? 2 : 1));
}

// LDC.L / LDS.L @Rm+,reg. LDC.L @Rm+,SR costs 5 cycles and does not pay its read's waits.
template <Reg R, class Mode> Sh2Step Sh2_Op_Load_Control_L(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& m = c.R[bits_8_11(op)];
    uint32_t value = R == Reg::Sr ? read_without_waits<4>(c, m, left) : read<4>(c, m, left);
    m += 4;
    set<R>(c, value, left);
    constexpr int32_t cycles = R == Reg::Sr ? 5 : (R == Reg::Gbr || R == Reg::Vbr) ? 4 : 3;
    return Mode::next(c, pc, left - cycles);
}

// STC / STS reg,Rn.
template <Reg R, class Mode> Sh2Step Sh2_Op_Store_Control(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    c.R[bits_8_11(op)] = get<R>(c);
    return Mode::next(c, pc, left - 1);
}

// STC.L / STS.L reg,@-Rn.
template <Reg R, class Mode> Sh2Step Sh2_Op_Store_Control_L(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t& n = c.R[bits_8_11(op)];
    n -= 4;
    write<4>(c, n, get<R>(c), left);
    return Mode::next(c, pc, left - 3);
}

template <class Mode> Sh2Step Sh2_Op_Clrt(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    c.Sr_Bytes.T = 0;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Sett(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    c.Sr_Bytes.T = 1;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Clrmac(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    c.Mach = 0;
    c.Macl = 0;
    return Mode::next(c, pc, left - 1);
}

template <class Mode> Sh2Step Sh2_Op_Nop(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    return Mode::next(c, pc, left - 1);
}

}  // namespace

// SLEEP: the SH-2 sleeps on the next instruction until an interrupt is accepted. In a delay
// slot the same handler drops the pending branch: it sleeps on the instruction after the slot.
Sh2Step Sh2_Op_Sleep(Sh2Context& c, uintptr_t pc, int32_t, uint32_t) { return stop_slice(c, pc + 2, SH2_SLEEPING); }

// RTE: PC from @R15, then SR from @R15 + 4 (all ten bits), R15 += 8; the delay slot runs with
// the new SR, and the slice ends after it so that a pending interrupt is examined at once.
Sh2Step Sh2_Op_Rte(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t)
{
    uint32_t target = read<4>(c, c.R[15], left);
    uint32_t sr = read<4>(c, c.R[15] + 4, left);
    c.R[15] += 8;
    unpack_sr(c, sr);
    left -= 6;
    cut_slice(c, left);
    return run_delay_slot_to(c, pc, left, target + 4);
}

// TRAPA #imm: SR and the address after the TRAPA saved as for an interrupt, then the vector.
Sh2Step Sh2_Op_Trapa(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    return enter_exception(c, pack_sr(c.Sr_Bytes), bits_0_7(op), sh2_pc(c, pc) - 2, left - 12, true);
}

// An undefined opcode halts the SH-2 with the program pointer still on it; no exception.
Sh2Step Sh2_Op_Illegal(Sh2Context& c, uintptr_t pc, int32_t, uint32_t) { return stop_slice(c, pc, SH2_HALTED); }

// A branch, RTE, RTS, TRAPA or undefined opcode in a delay slot: the SH-2 sleeps at the branch
// target and resumes there after the next accepted interrupt returns.
Sh2Step Sh2_Op_Illegal_Slot(Sh2Context& c, uintptr_t, int32_t, uint32_t)
{
    return stop_slice(c, c.Branch_Target, SH2_SLEEPING);
}

template <class Mode> Sh2OpHandler system_handler(Family f)
{
    switch (f) {
        case Family::Clrt: return &Sh2_Op_Clrt<Mode>;
        case Family::Sett: return &Sh2_Op_Sett<Mode>;
        case Family::Clrmac: return &Sh2_Op_Clrmac<Mode>;
        case Family::Nop: return &Sh2_Op_Nop<Mode>;
        case Family::Ldc_Sr: return &Sh2_Op_Load_Control<Reg::Sr, Mode>;
        case Family::Ldc_Gbr: return &Sh2_Op_Load_Control<Reg::Gbr, Mode>;
        case Family::Ldc_Vbr: return &Sh2_Op_Load_Control<Reg::Vbr, Mode>;
        case Family::Lds_Mach: return &Sh2_Op_Load_Control<Reg::Mach, Mode>;
        case Family::Lds_Macl: return &Sh2_Op_Load_Control<Reg::Macl, Mode>;
        case Family::Lds_Pr: return &Sh2_Op_Load_Control<Reg::Pr, Mode>;
        case Family::Ldc_L_Sr: return &Sh2_Op_Load_Control_L<Reg::Sr, Mode>;
        case Family::Ldc_L_Gbr: return &Sh2_Op_Load_Control_L<Reg::Gbr, Mode>;
        case Family::Ldc_L_Vbr: return &Sh2_Op_Load_Control_L<Reg::Vbr, Mode>;
        case Family::Lds_L_Mach: return &Sh2_Op_Load_Control_L<Reg::Mach, Mode>;
        case Family::Lds_L_Macl: return &Sh2_Op_Load_Control_L<Reg::Macl, Mode>;
        case Family::Lds_L_Pr: return &Sh2_Op_Load_Control_L<Reg::Pr, Mode>;
        case Family::Stc_Sr: return &Sh2_Op_Store_Control<Reg::Sr, Mode>;
        case Family::Stc_Gbr: return &Sh2_Op_Store_Control<Reg::Gbr, Mode>;
        case Family::Stc_Vbr: return &Sh2_Op_Store_Control<Reg::Vbr, Mode>;
        case Family::Sts_Mach: return &Sh2_Op_Store_Control<Reg::Mach, Mode>;
        case Family::Sts_Macl: return &Sh2_Op_Store_Control<Reg::Macl, Mode>;
        case Family::Sts_Pr: return &Sh2_Op_Store_Control<Reg::Pr, Mode>;
        case Family::Stc_L_Sr: return &Sh2_Op_Store_Control_L<Reg::Sr, Mode>;
        case Family::Stc_L_Gbr: return &Sh2_Op_Store_Control_L<Reg::Gbr, Mode>;
        case Family::Stc_L_Vbr: return &Sh2_Op_Store_Control_L<Reg::Vbr, Mode>;
        case Family::Sts_L_Mach: return &Sh2_Op_Store_Control_L<Reg::Mach, Mode>;
        case Family::Sts_L_Macl: return &Sh2_Op_Store_Control_L<Reg::Macl, Mode>;
        case Family::Sts_L_Pr: return &Sh2_Op_Store_Control_L<Reg::Pr, Mode>;
        case Family::Sleep: return &Sh2_Op_Sleep;
        case Family::Rte: return Mode::in_slot ? nullptr : &Sh2_Op_Rte;
        case Family::Trapa: return Mode::in_slot ? nullptr : &Sh2_Op_Trapa;
        default: return nullptr;
    }
}
template Sh2OpHandler system_handler<Normal>(Family);
template Sh2OpHandler system_handler<Slot>(Family);

}  // namespace sh2
