// The slice of one memory kind: budget, held-back cycles, EI/DI/HALT, interrupt acceptance, the
// threaded dispatch of the main opcodes, and the other opcode tables filled from the instruction
// templates.
#pragma once

#include <cstdint>
#include <utility>

#include "z80/memory_access.h"
#include "z80/opcode_tables.h"
#include "z80/ops_cb.h"
#include "z80/ops_ed.h"
#include "z80/ops_main.h"
#include "z80/z80_internal.h"

namespace z80 {

template <class Mem, int Op, int X> constexpr OpHandler index_table_entry()
{
    if constexpr (has_index_form(Op))
        return &main_op<Mem, Op, X>;
    else
        return &main_op<Mem, Op, 0>;
}

template <class Mem, int X, std::size_t... Op>
constexpr std::array<OpHandler, 256> make_index_table(std::index_sequence<Op...>)
{
    return {index_table_entry<Mem, static_cast<int>(Op), X>()...};
}

template <class Mem, std::size_t... Op> constexpr std::array<OpHandler, 256> make_cb_table(std::index_sequence<Op...>)
{
    return {&cb_op<Mem, static_cast<int>(Op)>...};
}

template <class Mem, std::size_t... Op> constexpr std::array<OpHandler, 256> make_ed_table(std::index_sequence<Op...>)
{
    return {&ed_op<Mem, static_cast<int>(Op)>...};
}

template <class Mem, std::size_t... Op>
constexpr std::array<IndexedBitHandler, 256> make_indexed_cb_table(std::index_sequence<Op...>)
{
    return {&indexed_cb_op<Mem, static_cast<int>(Op)>...};
}

template <class Mem>
const std::array<OpHandler, 256> OpcodeTables<Mem>::Cb = make_cb_table<Mem>(std::make_index_sequence<256>());
template <class Mem>
const std::array<OpHandler, 256> OpcodeTables<Mem>::Dd = make_index_table<Mem, 1>(std::make_index_sequence<256>());
template <class Mem>
const std::array<OpHandler, 256> OpcodeTables<Mem>::Ed = make_ed_table<Mem>(std::make_index_sequence<256>());
template <class Mem>
const std::array<OpHandler, 256> OpcodeTables<Mem>::Fd = make_index_table<Mem, 2>(std::make_index_sequence<256>());
template <class Mem> const std::array<IndexedBitHandler, 256> OpcodeTables<Mem>::Ddcb =
    make_indexed_cb_table<Mem>(std::make_index_sequence<256>());
template <class Mem> const std::array<IndexedBitHandler, 256> OpcodeTables<Mem>::Fdcb =
    make_indexed_cb_table<Mem>(std::make_index_sequence<256>());

template <class Mem> inline void accept_nmi(Z80Context& z)
{
    push16<Mem>(z, z.Pc);
    z.ILine &= static_cast<uint8_t>(~Z80_ILINE_NMI);
    z.Status &= ~Z80_HALTED;
    z.Iff2 = 0;
    z.Pc = 0x0066;  // no cycles charged
}

template <class Mem> inline void accept_irq(Z80Context& z)
{
    push16<Mem>(z, z.Pc);
    z.Status &= ~Z80_HALTED;
    z.ILine &= static_cast<uint8_t>(~Z80_ILINE_IRQ);
    z.Iff1 = z.Iff2 = 0;
    if (z.Im == 0) {
        z.Pc = static_cast<uint8_t>(z.IVect - 0xC7);  // the data byte taken as an RST opcode
        charge(z, 13);
    } else if (z.Im == 1) {
        z.Pc = 0x0038;
        charge(z, 13);
    } else {
        z.Pc = Mem::read16(z, (static_cast<uint32_t>(z.I) << 8) | z.IVect);
        charge(z, 19);
    }
}

template <class Mem> inline void check_interrupts(Z80Context& z)
{
    if (z.ILine & Z80_ILINE_NMI)
        accept_nmi<Mem>(z);
    else if (z.ILine & z.Iff2 & Z80_ILINE_IRQ)
        accept_irq<Mem>(z);
}

template <class Mem> int run_slice(Z80Context& z, uint32_t target)
{
    if (target <= z.Cycle_Count) return -1;
    if (z.Status & Z80_RUNNING) return 0;  // called again from one of the Z80's own handlers
    // A budget beyond 2^30 cycles (minutes of Z80 time) is run in more than one call.
    uint32_t asked = target - z.Cycle_Count;
    if (asked > 0x40000000u) asked = 0x40000000u;
    int32_t budget = static_cast<int32_t>(asked) - 1;
    z.Cycles_Asked = budget;
    z.Cycles_Left = budget;
    z.Held_Back_Cycles = 0;
    // Running from here on: interrupt acceptance already calls handlers that may re-enter.
    z.Status = (z.Status & ~Z80_NO_TEST_NEXT) | Z80_RUNNING;
    check_interrupts<Mem>(z);
    if (!(z.Status & (Z80_HALTED | Z80_RESET_PENDING))) {
        // Threaded dispatch: each main opcode's label does its instruction, tests the budget and
        // jumps straight to the label of the next opcode; only a spent budget leaves the chain,
        // for the checks of a slice's end below. The first instruction of a slice, and the one
        // after a continuation, run untested.
        static const void* const main_labels[256] = {
#include "z80_main_labels.inc"
        };
        uint32_t pc = z.Pc;
    dispatch_untested:
        goto* main_labels[fetch8<Mem>(z, pc)];
#include "z80_main_bodies.inc"
    budget_spent:
        if (!(z.Status & (Z80_HALTED | Z80_RESET_PENDING))) {
            if (z.Status & Z80_NO_TEST_NEXT) {
                z.Status &= ~Z80_NO_TEST_NEXT;
                goto dispatch_untested;
            }
            z.Cycles_Left += z.Held_Back_Cycles;
            z.Held_Back_Cycles = 0;
            if (z.Cycles_Left >= 0) {
                z.Pc = pc;
                check_interrupts<Mem>(z);
                pc = z.Pc;
                goto dispatch_untested;
            }
        }
        z.Pc = pc;
    }
    if (z.Status & Z80_RESET_PENDING) {
        z.Cycle_Count += static_cast<uint32_t>(z.Cycles_Asked - (z.Cycles_Left + z.Held_Back_Cycles));
        Z80_Apply_Register_Reset(z);
        return 0;
    }
    if (z.Status & Z80_HALTED)
        z.Cycle_Count = target - 1;  // HALT: one short of the target, whatever was used
    else
        z.Cycle_Count += static_cast<uint32_t>(z.Cycles_Asked - z.Cycles_Left);
    z.Held_Back_Cycles = 0;
    z.Status &= ~(Z80_RUNNING | Z80_NO_TEST_NEXT);
    return 0;
}

}  // namespace z80
