// Running an SH-2: Sh2_Execute and its slice rules, interrupt requests and their acceptance,
// the reset, and the cycle-count calls.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "sh2/interpreter.h"
#include "sh2/onchip.h"

namespace sh2 {

Sh2Step enter_exception(Sh2Context& c, uint32_t packed_sr, uint32_t vector, uint32_t return_address, int32_t left,
                        bool dispatch)
{
    c.R[15] -= 8;
    write<4>(c, c.R[15] + 4, packed_sr, left);
    write<4>(c, c.R[15], return_address, left);
    const uint32_t v = read<4>(c, c.Vbr + vector * 4, left) + 4;
    Region r;
    if (!look_up_region(c, v, true, r)) return lose_region(c, v);
    set_region(c, r);
    if (!dispatch) return Make_Sh2_Step(v + r.offset, left);
    return Sh2_Dispatch(c, v + r.offset, left);
}

Sh2Step Sh2_Return_To_Loop(Sh2Context&, uintptr_t pc, int32_t left, uint32_t) { return Make_Sh2_Step(pc, left); }

namespace {

// Sequential execution ran past the end of its region's host buffer: the address is looked up
// afresh, and with no region holding it the SH-2 stops.
Sh2Step continue_past_buffer(Sh2Context& c, uintptr_t pc, int32_t left)
{
    const uint32_t v = sh2_pc(c, pc);
    Region r;
    if (!look_up_region(c, v, false, r)) return lose_region(c, v);
    set_region(c, r);
    return Make_Sh2_Step(v + r.offset, left);
}

// Runs the instruction at pc whatever the cycles left, and the stretch of those after it.
inline Sh2Step step(Sh2Context& c, uintptr_t pc, int32_t left)
{
    if (pc > c.Fetch_Limit) [[unlikely]]
        return continue_past_buffer(c, pc, left);
    const int32_t stretch = std::min(left, Stretch_Cycles);
    c.Cycles_In_Reserve = left - stretch;
    const uint32_t raw = host_word(pc - 4);
    const Sh2Step s = Sh2_Opcode_Table[raw](c, pc, stretch, raw);
    left = Sh2_Step_Cycles_Left(s) + c.Cycles_In_Reserve;
    c.Cycles_In_Reserve = 0;
    return Make_Sh2_Step(Sh2_Step_Pc(s), left);
}

// Accepts the pending interrupt: the next waiting level becomes pending, SR and the address of
// the next instruction go on the stack, IMASK takes the level (15 for NMI), the SH-2 wakes, and
// it continues at the vector's address; 12 cycles plus the waits.
Sh2Step Sh2_Enter_Interrupt(Sh2Context& c, uintptr_t pc, int32_t left)
{
    const uint32_t level = c.Pending_Level, vector = c.Pending_Vector;
    c.Level_Vectors[level] = 0;
    c.Pending_Level = 0;
    c.Pending_Vector = 0;
    for (uint32_t l = level; l-- > 1;) {
        if (c.Level_Vectors[l]) {
            c.Pending_Level = static_cast<uint8_t>(l);
            c.Pending_Vector = c.Level_Vectors[l];
            break;
        }
    }
    const uint32_t sr = pack_sr(c.Sr_Bytes);
    c.Sr_Bytes.Imask = static_cast<uint8_t>(std::min<uint32_t>(level, 15));
    c.Status &= ~SH2_SLEEPING;
    return enter_exception(c, sr, vector, sh2_pc(c, pc) - 4, left - 12, false);
}

inline bool interrupt_pending(const Sh2Context& c) { return c.Pending_Level > c.Sr_Bytes.Imask; }

// The waits a transfer carried past its slice come first: the SH-2 idles through as many of
// them as the slice holds (nothing runs, no interrupt is taken, the timers go on).
uint32_t idle_through_carried_cycles(Sh2Context& c, uint32_t slice)
{
    uint64_t& carried = c.Onchip.Dma_Carried_Cycles;
    const uint32_t idle = static_cast<uint32_t>(std::min<uint64_t>(carried, slice));
    carried -= idle;
    return idle;
}

// A slice in which nothing runs: the count reaches the target, and the timers go on unless the
// SH-2 is halted.
int pass_slice(Sh2Context& c, uint32_t slice)
{
    c.Cycle_Count += slice;
    c.Held_Back_Cycles = 0;
    if (!(c.Status & SH2_HALTED)) advance_timers(c, slice);
    return 0;
}

// The end of the slice: the held-back cycles come back; with cycles remaining, a pending
// interrupt is accepted and the first instruction of its routine runs whatever the count.
// Returns false when the slice is over.
bool Sh2_End_Slice(Sh2Context& c, uintptr_t& pc, int32_t& left)
{
    left += c.Held_Back_Cycles;
    c.Held_Back_Cycles = 0;
    if (left <= 0 || (c.Status & (SH2_SLEEPING | SH2_HALTED | SH2_NO_FETCH))) return false;
    if (interrupt_pending(c)) {
        Sh2Step s = Sh2_Enter_Interrupt(c, pc, left);
        if (!(c.Status & SH2_NO_FETCH)) s = step(c, Sh2_Step_Pc(s), Sh2_Step_Cycles_Left(s));
        pc = Sh2_Step_Pc(s);
        left = Sh2_Step_Cycles_Left(s);
    }
    return true;
}

// Leaving: the cycles actually used are counted (the count may end beyond the target), the
// timers advance by the slice asked for.
void Sh2_Leave_Execute(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t slice)
{
    c.Pc_Pointer = pc;
    c.Cycle_Count += static_cast<uint32_t>(c.Cycles_Asked) - static_cast<uint32_t>(left);
    c.Cycles_Left = left;
    c.Status &= ~SH2_RUNNING;
    advance_timers(c, slice);
}

void raise_request(Sh2Context& c, uint32_t level, uint32_t vector)
{
    c.Level_Vectors[level] = static_cast<uint8_t>(vector);
    if (level > c.Pending_Level) {
        c.Pending_Level = static_cast<uint8_t>(level);
        c.Pending_Vector = static_cast<uint8_t>(vector);
        // A running SH-2 examines it right after the current instruction.
        if (c.Status & SH2_RUNNING) {
            int32_t left = c.Cycles_Left;
            cut_slice(c, left);
            c.Cycles_Left = left;
        }
    } else if (level == c.Pending_Level) {
        c.Pending_Vector = static_cast<uint8_t>(vector);
    }
}

}  // namespace
}  // namespace sh2

using namespace sh2;

int Sh2_Execute(Sh2Context& c, uint32_t target)
{
    if (c.Status & (SH2_RUNNING | SH2_NO_FETCH)) return -1;
    if (target <= c.Cycle_Count) return -1;
    const uint32_t slice = std::min<uint32_t>(target - c.Cycle_Count, INT32_MAX);
    const uint32_t idle = idle_through_carried_cycles(c, slice);
    if (idle == slice) return pass_slice(c, slice);
    c.Cycles_Asked = static_cast<int32_t>(slice);
    c.Cycles_Left = static_cast<int32_t>(slice - idle);
    c.Held_Back_Cycles = 0;
    c.Cycles_In_Reserve = 0;
    uintptr_t pc = c.Pc_Pointer;
    int32_t left = static_cast<int32_t>(slice - idle);

    // An interrupt is examined before the run state, so that it wakes a sleeping SH-2; a halted
    // one takes it too (its stack and PC change) but does not run.
    const bool accepted = interrupt_pending(c);
    if (accepted) {
        const Sh2Step s = Sh2_Enter_Interrupt(c, pc, left);
        pc = Sh2_Step_Pc(s);
        left = Sh2_Step_Cycles_Left(s);
        c.Pc_Pointer = pc;
    }
    if (c.Status & (SH2_SLEEPING | SH2_HALTED | SH2_NO_FETCH)) return pass_slice(c, slice);

    c.Status |= SH2_RUNNING;
    if (accepted) {
        const Sh2Step s = step(c, pc, left);
        pc = Sh2_Step_Pc(s);
        left = Sh2_Step_Cycles_Left(s);
    }
    do {
        while (left > 0) {
            const Sh2Step s = step(c, pc, left);
            pc = Sh2_Step_Pc(s);
            left = Sh2_Step_Cycles_Left(s);
        }
    } while (Sh2_End_Slice(c, pc, left));
    Sh2_Leave_Execute(c, pc, left, slice);
    return 0;
}

void Sh2_Reset(Sh2Context& c, int kind)
{
    const uint32_t halted = c.Status & SH2_HALTED;
    const uint32_t cycle_count = c.Cycle_Count;
    // Cache, registers, SR, interrupt bookkeeping, control registers, program pointer, region
    // cache, status and the slice counters; Cycle_Count is kept, so that the next slice runs
    // only to the next target and not over the whole time already past in the frame.
    std::memset(static_cast<void*>(&c), 0, offsetof(Sh2Context, Held_Back_Cycles) + sizeof c.Held_Back_Cycles);
    c.Cycle_Count = cycle_count;
    c.Cycles_In_Reserve = 0;
    c.Status = halted;
    clear_region_cache(c);
    c.Sr_Bytes.Imask = 15;
    const uint32_t vectors = (kind & 1) ? 8 : 0;
    const uint32_t pc = c.Read_Long[0](c, vectors);
    c.R[15] = c.Read_Long[0](c, vectors + 4);
    Sh2_Set_Pc(c, pc + 4);
    reset_onchip(c);
}

void Sh2_Set_Halt(Sh2Context& c) { c.Status |= SH2_HALTED; }
void Sh2_Clear_Halt(Sh2Context& c) { c.Status &= ~SH2_HALTED; }

uint32_t Sh2_Read_Cycle_Count(const Sh2Context& c)
{
    if (!(c.Status & SH2_RUNNING)) return c.Cycle_Count;
    const uint32_t used = static_cast<uint32_t>(c.Cycles_Asked) - static_cast<uint32_t>(c.Cycles_Left) -
                          static_cast<uint32_t>(c.Cycles_In_Reserve) - static_cast<uint32_t>(c.Held_Back_Cycles);
    return c.Cycle_Count + used;
}
void Sh2_Set_Cycle_Count(Sh2Context& c, uint32_t value) { c.Cycle_Count = value; }
void Sh2_Clear_Cycle_Count(Sh2Context& c) { c.Cycle_Count = 0; }
void Sh2_Add_To_Cycle_Count(Sh2Context& c, uint32_t cycles)
{
    if (c.Status & SH2_RUNNING)
        c.Cycles_Left = static_cast<int32_t>(static_cast<uint32_t>(c.Cycles_Left) - cycles);
    else
        c.Cycle_Count += cycles;
}

void Sh2_Raise_Interrupt(Sh2Context& c, uint32_t level)
{
    level &= 15;
    if (level) raise_request(c, level, 0x40 + level / 2);
}

void Sh2_Raise_Onchip_Interrupt(Sh2Context& c, uint32_t vector_and_level)
{
    const uint32_t level = vector_and_level & 0x1F;
    if (level) raise_request(c, level, (vector_and_level >> 8) & 0xFF);
}

void Sh2_Raise_Nmi(Sh2Context& c)
{
    c.Onchip.Dmaor |= 0x2;  // NMIF stops both DMA channels until software clears it
    raise_request(c, 16, 11);
}
