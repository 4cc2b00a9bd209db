// The execution loop, interrupts, reset and the host-facing routines of both instances.
#include <cstring>

#include "m68k/install.h"
#include "m68k/lines.h"

namespace {
// Idle from the start: a cycle count read before the first Execute is not one low.
constexpr M68kContext Never_Executed_Context()
{
    M68kContext c{};
    c.Saved_Cycles_Left = -1;
    return c;
}
}  // namespace

constinit M68kContext Main68k_Context = Never_Executed_Context();
constinit M68kContext Sub68k_Context = Never_Executed_Context();
M68kContext M68k_Staging_Context;
M68kOpcodeHandler Main68k_Jump_Table[65536];
M68kOpcodeHandler Sub68k_Jump_Table[65536];

namespace m68k {

const uint8_t Fetch_Fault_Block[fault_block_bytes] = {};

namespace {

// ---- Interrupts ------------------------------------------------------------------------------

template <class Cpu> bool interrupt_accepted()
{
    // The main instance keeps one level number in the low three bits of Interrupts[0]; the sub
    // keeps one pending bit for each level 1-7. Level 7 passes whatever the mask is.
    const M68kContext& c = cx<Cpu>();
    const unsigned mask = (c.Sr >> 8) & 7;
    if constexpr (Cpu::is_main) {
        const unsigned level = c.Interrupts[0] & 7;
        return level == 7 || level > mask;
    } else {
        const unsigned pending = c.Interrupts[0] & 0xFEu;
        // With mask 3 the shift by 4 leaves the bits of levels 4-7. With mask 7 it leaves nothing,
        // which is why level 7 has its own test.
        return (pending & 0x80u) || (pending >> (mask + 1));
    }
}

// Enters the accepted interrupt (44 cycles) and looks its PC up; false on a fetch fault.
template <class Cpu> bool enter_interrupt()
{
    M68kContext& c = cx<Cpu>();
    unsigned level;
    uint32_t vector;
    if constexpr (Cpu::is_main) {
        level = c.Interrupts[0] & 7;
        if (!level) return true;
        vector = 24 + level;
    } else {
        const unsigned mask = (c.Sr >> 8) & 7;
        level = 0;
        // Takes the highest acceptable level: with mask 3 and levels 2, 4 and 6 pending it stops
        // at 6. Level 7 is tried even when the mask is 7.
        for (unsigned l = 7; l >= 1 && (l == 7 || l > mask); --l) {
            if (c.Interrupts[0] & (1u << l)) {
                level = l;
                break;
            }
        }
        if (!level) return true;
        c.Saved_Interrupt_Level = static_cast<uint16_t>(level);
        vector = c.Interrupts[level];
        // Only the level being entered is cleared; lower ones stay pending until the mask lets
        // them through.
        c.Interrupts[0] &= static_cast<uint8_t>(~(1u << level));
    }
    // The exception is entered before the mask is raised, so enter_exception still works with the
    // mask of the interrupted code.
    const uint32_t new_pc = enter_exception<Cpu>(vector);
    c.Sr = static_cast<uint16_t>((c.Sr & 0xF8FFu) | (level << 8));
    charge<Cpu>(44);
    // The host's answer replaces the whole pending byte, so returning a nonzero level here leaves
    // a further interrupt pending.
    if constexpr (Cpu::is_main) c.Interrupts[0] = Main68k_Interrupt_Acknowledge();
    if (!find_fetch_region<Cpu>(new_pc)) {
        c.Exec_State |= M68K_EXEC_STATE_INTERRUPT_FAULT;
        return false;
    }
    return true;
}

// Sub: with T set, the rest of the slice is held back so exactly one instruction runs before
// the trace exception.
template <class Cpu> void arm_trace()
{
    if constexpr (Cpu::traces) {
        M68kContext& c = cx<Cpu>();
        if (c.Exec_State & M68K_EXEC_STATE_UNTRACED) return;
        c.Trace_Pending = (c.Sr & 0x8000u) ? 0x80 : 0;
        if (c.Trace_Pending) {
            // The counter holds the cycles left minus one, hence the + 1. With 99 in it, 100
            // cycles are held back; an instruction of 8 cycles then takes it from -1 to -9, and
            // adding the 100 back gives 91, or 92 cycles left.
            c.Held_Back_Cycles = static_cast<int32_t>(static_cast<uint32_t>(c.Held_Back_Cycles) +
                                                      static_cast<uint32_t>(c.Saved_Cycles_Left) + 1u);
            c.Saved_Cycles_Left = -1;
        }
    }
}

// Both instances: the cycles left in a running slice move aside so it ends after the current
// instruction; while idle the counter is -1 and nothing changes.
template <class Cpu> void cut_for_interrupt()
{
    // The sum of the counter and the held-back cycles does not change, so read_cycle_count gives
    // the same value before and after, and a second cut during the same instruction is harmless to
    // the count.
    M68kContext& c = cx<Cpu>();
    c.Held_Back_Cycles = static_cast<int32_t>(static_cast<uint32_t>(c.Held_Back_Cycles) +
                                              static_cast<uint32_t>(c.Saved_Cycles_Left) + 1u);
    c.Saved_Cycles_Left = -1;
}

// ---- The loop ----------------------------------------------------------------------------

template <class Cpu> uint32_t leave_execute(uint32_t code)
{
    // Turns the working state back into the idle form: the Pc is taken from the fetch position and
    // the separately kept flags are packed into the low byte of Sr. Both must be read before the
    // state is reset.
    M68kContext& c = cx<Cpu>();
    c.Pc = current_pc<Cpu>();
    c.Sr = static_cast<uint16_t>((c.Sr & 0xFF00u) | packed_ccr<Cpu>());
    // An overshoot is counted too: a slice of 100 that ends with the counter at -5 adds 100 - (-4)
    // = 104 cycles.
    c.Cycle_Count += c.Slice_Length - (static_cast<uint32_t>(c.Saved_Cycles_Left) + 1u);
    c.Exec_State = 0;
    c.Slice_Length = 0;
    c.Saved_Cycles_Left = -1;
    return code;
}

template <class Cpu> inline void dispatch()
{
    // The opcode is both the table index and the handler's argument, from which it can decode its
    // register fields. When the fetch fails no handler runs.
    uint32_t opcode;
    if (fetch_opcode<Cpu>(opcode)) [[likely]]
        Cpu::jump_table[opcode](opcode);
}

template <class Cpu> uint32_t execute(uint32_t target, bool traced)
{
    // target is an absolute cycle count, not a number of cycles to run. One call runs at most one
    // slice: it sets up the working state, dispatches until the counter goes negative, deals with
    // trace and interrupts, then either resumes with the held-back cycles or leaves.
    M68kContext& c = cx<Cpu>();
    // Re-entered from a callback of the same instance: refused, nothing changes.
    if (c.Exec_State & M68K_EXEC_STATE_EXECUTING) return M68K_EXEC_NOTHING_TO_DO;
    if (!(target > c.Cycle_Count)) return M68K_EXEC_NOTHING_TO_DO;
    if (c.Interrupts[0] & Cpu::stopped_flag) {
        // An odd Pc with the stopped flag set is the state a failed reset leaves behind. A
        // normally stopped processor just lets the time pass, so its count jumps to the target.
        if (c.Pc & 1) return M68K_EXEC_HALTED;
        c.Cycle_Count = target;
        return M68K_EXEC_STOPPED;
    }
    uint32_t remaining = target - c.Cycle_Count;
    // The counter is signed: a longer request runs in slices of 2^30 cycles at most.
    if (remaining > 0x40000000u) remaining = 0x40000000u;
    // When the request was clamped, the call returns with Cycle_Count still short of the target,
    // and the host has to call again for the rest.
    c.Slice_Length = remaining;
    // The loop runs while the counter is at least 0, so a slice of 100 starts at 99 and exactly
    // 100 charged cycles bring it to -1.
    c.Saved_Cycles_Left = static_cast<int32_t>(remaining - 1);
    unpack_ccr<Cpu>(c.Sr);
    // The executing bit is what makes nested calls to execute, reset and fetch_word_at refuse, and
    // what tells read_pc to use the live position.
    c.Exec_State = M68K_EXEC_STATE_EXECUTING | (traced ? 0 : M68K_EXEC_STATE_UNTRACED);
    c.Held_Back_Cycles = 0;
    c.Force_Dispatch = 0;
    if (!find_fetch_region<Cpu>(c.Pc)) return leave_execute<Cpu>(M68K_EXEC_FETCH_FAULT);

    bool run = true;
    if (interrupt_accepted<Cpu>()) {
        if (!enter_interrupt<Cpu>()) return leave_execute<Cpu>(M68K_EXEC_FETCH_FAULT);
        // The main instance only enters it when the slice is spent; the sub runs the handler's
        // first instruction regardless.
        if constexpr (Cpu::is_main) run = c.Saved_Cycles_Left >= 0;
    }
    // Armed after a possible interrupt entry, so that T is taken from the Sr under which the next
    // instruction runs.
    arm_trace<Cpu>();

    for (;;) {
        if (run) {
            if constexpr (Cpu::is_main) {
                // Only the sub instance forces one more instruction; the main loop never looks.
                do dispatch<Cpu>();
                while (c.Saved_Cycles_Left >= 0);
            } else {
                do {
                    // Cleared before each instruction, so only the one just run can ask for
                    // another. recheck_interrupts does so after an SR write, because arm_trace may
                    // have just ended the slice and the trace exception must wait for the
                    // following instruction.
                    c.Force_Dispatch = 0;
                    dispatch<Cpu>();
                } while (c.Saved_Cycles_Left >= 0 || c.Force_Dispatch);
            }
        }
        // Only the first pass can be skipped: a main slice of 40 cycles is already at -5 after the
        // 44 cycles of interrupt entry.
        run = true;

        // End of slice.
        if (c.Exec_State & M68K_EXEC_STATE_UNHANDLED_RESET) {
            c.Saved_Cycles_Left = static_cast<int32_t>(static_cast<uint32_t>(c.Saved_Cycles_Left) +
                                                       static_cast<uint32_t>(c.Held_Back_Cycles));
            c.Held_Back_Cycles = 0;
            return leave_execute<Cpu>(c.Exit_Code);
        }
        if (c.Exec_State & M68K_EXEC_STATE_INTERRUPT_FAULT) return leave_execute<Cpu>(M68K_EXEC_FETCH_FAULT);
        if constexpr (Cpu::traces) {
            // Vector 9 is the trace exception. It is raised before the interrupt test, so an
            // interrupt accepted now is entered on top of it and the trace handler runs after the
            // interrupt handler returns.
            if (c.Trace_Pending) raise_exception<Cpu>(9, 34);
        }
        if (interrupt_accepted<Cpu>()) {
            enter_interrupt<Cpu>();
            if (c.Exec_State & M68K_EXEC_STATE_FETCH_FAULT) return leave_execute<Cpu>(M68K_EXEC_FETCH_FAULT);
        }
        // What the instruction and the exception entries cost comes off the held-back cycles here.
        // If 100 were held, an instruction of 8 and an interrupt entry of 44 leave the counter at
        // -53, and the sum of 47 means 48 cycles still to run.
        c.Saved_Cycles_Left = static_cast<int32_t>(static_cast<uint32_t>(c.Saved_Cycles_Left) +
                                                   static_cast<uint32_t>(c.Held_Back_Cycles));
        c.Held_Back_Cycles = 0;
        // A fetch fault always ends the call, whatever cycles came back.
        if (c.Saved_Cycles_Left < 0 || (c.Exec_State & M68K_EXEC_STATE_FETCH_FAULT))
            return leave_execute<Cpu>(M68K_EXEC_OK);
    }
}

// ---- Host routines -------------------------------------------------------------------------

template <class Cpu> int32_t reset()
{
    // Returns 0 on success, 1 when it is refused or finds no usable region at address 0, and -1
    // when the start Pc is odd. Cycle_Count is left as it was.
    M68kContext& c = cx<Cpu>();
    if ((c.Exec_State & M68K_EXEC_STATE_EXECUTING) || !c.Supervisor_Fetch_Regions) return 1;
    c.Exec_State = 0;
    std::memset(c.Dreg, 0, sizeof c.Dreg);
    std::memset(c.Areg, 0, sizeof c.Areg);
    c.Inactive_Sp = 0;
    c.Sr = 0x2700;
    // Sr now has the supervisor bit set, so all five active maps have to be the supervisor ones.
    c.Fetch_Regions = c.Supervisor_Fetch_Regions;
    c.Read_Byte_Regions = c.Supervisor_Read_Byte_Regions;
    c.Read_Word_Regions = c.Supervisor_Read_Word_Regions;
    c.Write_Byte_Regions = c.Supervisor_Write_Byte_Regions;
    c.Write_Word_Regions = c.Supervisor_Write_Word_Regions;
    // Odd Pc and stopped flag are set first, so that every failure below leaves an instance for
    // which execute reports M68K_EXEC_HALTED. The flag is dropped only once an even Pc has been
    // loaded.
    c.Pc = 1;
    c.Interrupts[0] = Cpu::stopped_flag;
    // The vectors come straight from the host memory of the region at address 0; both longs
    // must lie inside it.
    const M68kFetchRegion* region = nullptr;
    // The region list ends at an entry whose Low is 0xFFFFFFFF.
    for (const M68kFetchRegion* r = c.Fetch_Regions; r->Low != 0xFFFFFFFFu; ++r) {
        if (r->Low == 0) {
            region = r;
            break;
        }
    }
    // High is inclusive: the stack pointer and the Pc take bytes 0-7.
    if (!region || region->High < 7) return 1;
    const uint8_t* host = reinterpret_cast<const uint8_t*>(region->Offset);
    c.Areg[7] = (uint32_t{host_word(host)} << 16) | host_word(host + 2);
    c.Pc = (uint32_t{host_word(host + 4)} << 16) | host_word(host + 6);
    if (c.Pc & 1) return -1;
    c.Interrupts[0] &= static_cast<uint8_t>(~Cpu::stopped_flag);
    return 0;
}

// A context set while idle (a fresh start, a loaded state) reads its count from Cycle_Count
// alone: no slice, nothing held back.
template <class Cpu> void settle_idle()
{
    M68kContext& c = cx<Cpu>();
    if (c.Exec_State & M68K_EXEC_STATE_EXECUTING) return;
    c.Slice_Length = 0;
    c.Held_Back_Cycles = 0;
    c.Saved_Cycles_Left = -1;
}

template <class Cpu> uint32_t read_cycle_count()
{
    // With Cycle_Count 1000, a slice of 100 and the counter at 59, 60 cycles are unspent and the
    // result is 1040. If those 60 are held back and the counter is -1, it is 1040 as well.
    // Unsigned arithmetic makes it wrap modulo 2^32.
    const M68kContext& c = cx<Cpu>();
    return c.Cycle_Count + c.Slice_Length - (static_cast<uint32_t>(c.Saved_Cycles_Left) + 1u) -
           static_cast<uint32_t>(c.Held_Back_Cycles);
}

template <class Cpu> uint32_t take_cycle_count()
{
    M68kContext& c = cx<Cpu>();
    const uint32_t count = read_cycle_count<Cpu>();
    c.Cycle_Count = 0;
    // Held-back cycles stay part of the slice, so the count after a take stays continuous.
    c.Slice_Length = static_cast<uint32_t>(c.Saved_Cycles_Left) + 1u + static_cast<uint32_t>(c.Held_Back_Cycles);
    return count;
}

template <class Cpu> int cut_slice()
{
    M68kContext& c = cx<Cpu>();
    // Taking the same amount from the counter and the slice keeps the count right: 59 and 100
    // become -41 and 0, and 1000 + 0 - (-40) is still 1040. Held-back cycles cannot revive the
    // slice, as they are part of the length subtracted. While idle the length is 0 and nothing
    // changes.
    c.Saved_Cycles_Left = static_cast<int32_t>(static_cast<uint32_t>(c.Saved_Cycles_Left) - c.Slice_Length);
    c.Slice_Length = 0;
    return 0;
}

template <class Cpu> uint32_t read_pc()
{
    const M68kContext& c = cx<Cpu>();
    // c.Pc is stale during a slice; leave_execute is what brings it up to date.
    if (c.Exec_State & M68K_EXEC_STATE_EXECUTING) return current_pc<Cpu>();
    return c.Pc;
}

template <class Cpu> uint32_t fetch_word_at(uint32_t address)
{
    M68kContext& c = cx<Cpu>();
    if (c.Exec_State & M68K_EXEC_STATE_EXECUTING) return 0xFFFFFFFFu;
    // The lookup overwrites the fetch state, so the whole context is saved and put back. A result
    // of 0xFFFFFFFF means failure and cannot be mistaken for data, since a word is at most 0xFFFF.
    M68kContext saved = c;
    c.Fetch_Regions = c.Supervisor_Fetch_Regions;
    c.Slice_Length = 0;
    uint32_t result = 0xFFFFFFFFu;
    // Finding the region is not enough: the limit test also rejects an address too close to its
    // end.
    if (c.Fetch_Regions && find_fetch_region<Cpu>(address) && c.Saved_Host_Pc <= c.Fetch_Host_Limit)
        result = host_word(reinterpret_cast<const uint8_t*>(c.Saved_Host_Pc));
    c = saved;
    return result;
}

template <class Cpu> void take_pending_interrupt()
{
    // Enters an interrupt between slices, without running an instruction of its handler. The new
    // Pc is only stored; its region is looked up by the next execute.
    M68kContext& c = cx<Cpu>();
    if (c.Exec_State & M68K_EXEC_STATE_EXECUTING) return;
    if (!interrupt_accepted<Cpu>()) return;
    const uint32_t slice = c.Slice_Length;
    const int32_t held = c.Held_Back_Cycles;
    // Run the entry with a working state built from the idle context, then fold it back.
    unpack_ccr<Cpu>(c.Sr);
    c.Saved_Cycles_Left = -1;
    c.Slice_Length = 0;
    // Marked as executing so that host callbacks made during the entry cannot start a nested
    // execute.
    c.Exec_State = M68K_EXEC_STATE_EXECUTING;
    // A base of 0 with the guest Pc in the host position lets the entry work without a region
    // lookup, and Low above High makes the fetch window empty.
    c.Saved_Fetch_Base = 0;
    c.Saved_Host_Pc = c.Pc;
    c.Fetch_Low = 0xFFFFFFFFu;
    c.Fetch_High = 0;
    uint32_t level;
    uint32_t vector;
    if constexpr (Cpu::is_main) {
        level = c.Interrupts[0] & 7;
        vector = 24 + level;
    } else {
        const unsigned mask = (c.Sr >> 8) & 7;
        level = 0;
        for (unsigned l = 7; l >= 1 && (l == 7 || l > mask); --l)
            if (c.Interrupts[0] & (1u << l)) {
                level = l;
                break;
            }
        c.Saved_Interrupt_Level = static_cast<uint16_t>(level);
        vector = c.Interrupts[level];
        c.Interrupts[0] &= static_cast<uint8_t>(~(1u << level));
    }
    const uint32_t new_pc = enter_exception<Cpu>(vector);
    c.Sr = static_cast<uint16_t>((c.Sr & 0xF8FFu) | (level << 8));
    if constexpr (Cpu::is_main) c.Interrupts[0] = Main68k_Interrupt_Acknowledge();
    c.Pc = new_pc;
    // There is no slice to charge, so the 44 cycles go straight to the count; whatever the entry
    // did to the counter is discarded below.
    c.Cycle_Count += 44;
    c.Exec_State = 0;
    c.Saved_Cycles_Left = -1;
    c.Slice_Length = slice;
    c.Held_Back_Cycles = held;
}

}  // namespace

// The common tail of the handlers that write SR.
template <class Cpu> void recheck_interrupts()
{
    // A new Sr may have lowered the mask or changed T, so both are acted on before the next
    // instruction.
    M68kContext& c = cx<Cpu>();
    // With the slice already spent, the end-of-slice code in execute makes the interrupt test
    // instead.
    if (c.Saved_Cycles_Left < 0) return;
    if (interrupt_accepted<Cpu>() && !enter_interrupt<Cpu>()) return;
    if constexpr (!Cpu::is_main) {
        arm_trace<Cpu>();
        c.Force_Dispatch = 1;
    }
}
template void recheck_interrupts<Main68k>();
template void recheck_interrupts<Sub68k>();

template <class Cpu> int raise_interrupt(int level, int vector);

template <> int raise_interrupt<Main68k>(int level, int)
{
    // The whole byte is replaced: a later call overrides an earlier level, even a higher one, and
    // level 0 withdraws it. The vector argument is ignored because entry uses 24 + level.
    Main68k_Context.Interrupts[0] = static_cast<uint8_t>(level & 7);
    cut_for_interrupt<Main68k>();
    return 0;
}

template <> int raise_interrupt<Sub68k>(int level, int vector)
{
    M68kContext& c = Sub68k_Context;
    // Returns 2 for bad arguments and 1 when the level is already pending, in which case the first
    // vector stays in force.
    if (level < 1 || level > 7 || vector < -2 || vector > 255) return 2;
    if (c.Interrupts[0] & (1u << level)) return 1;
    // -2 selects vector 24 and -1 the autovector, so level 4 gives 28.
    if (vector == -2)
        vector = 24;
    else if (vector == -1)
        vector = 24 + level;
    // Clearing the stopped flag wakes the instance whether or not the mask lets this level
    // through.
    c.Interrupts[0] = static_cast<uint8_t>((c.Interrupts[0] | (1u << level)) & ~SUB68K_STOPPED_FLAG);
    c.Interrupts[level] = static_cast<uint8_t>(vector);
    cut_for_interrupt<Sub68k>();
    return 0;
}

}  // namespace m68k

using m68k::Main68k;
using m68k::Sub68k;

// Must run before the first Execute: the table starts out as null pointers and dispatch calls
// through it untested.
int Main68k_Build_Jump_Table()
{
    m68k::build_jump_table<Main68k>(Main68k_Jump_Table);
    return 0;
}
uint32_t Main68k_Execute(uint32_t target) { return m68k::execute<Main68k>(target, false); }
int32_t Main68k_Reset() { return m68k::reset<Main68k>(); }
uint32_t Main68k_Get_Context_Size() { return M68k_Public_Context_Size; }
int Main68k_Get_Context(M68kContext* out)
{
    std::memcpy(out, &Main68k_Context, M68k_Public_Context_Size);
    return 0;
}
int Main68k_Set_Context(const M68kContext* in)
{
    // Only the first M68k_Public_Context_Size bytes are replaced; settle_idle then makes the slice
    // fields agree with the loaded count.
    std::memcpy(&Main68k_Context, in, M68k_Public_Context_Size);
    m68k::settle_idle<m68k::Main68k>();
    return 0;
}
uint32_t Main68k_Read_Cycle_Count() { return m68k::read_cycle_count<Main68k>(); }
uint32_t Main68k_Take_Cycle_Count() { return m68k::take_cycle_count<Main68k>(); }
uint32_t Main68k_Read_Or_Take_Cycle_Count(int take)
{
    return take ? Main68k_Take_Cycle_Count() : Main68k_Read_Cycle_Count();
}
// Moves the clock but not the counter, so a running slice still executes as many cycles as before.
void Main68k_Add_To_Cycle_Count(uint32_t cycles) { Main68k_Context.Cycle_Count += cycles; }
int Main68k_Cut_Slice() { return m68k::cut_slice<Main68k>(); }
// Only a running slice is charged: while idle the counter stays -1.
void Main68k_Consume_Cycles(uint32_t cycles)
{
    if (Main68k_Context.Exec_State & M68K_EXEC_STATE_EXECUTING) m68k::charge<Main68k>(cycles);
}
uint32_t Main68k_Read_Pc() { return m68k::read_pc<Main68k>(); }
uint32_t Main68k_Fetch_Word(uint32_t address) { return m68k::fetch_word_at<Main68k>(address); }
int Main68k_Raise_Interrupt(int level, int vector) { return m68k::raise_interrupt<Main68k>(level, vector); }
// Withdraws a pending level before it is acknowledged, while the upper four bits stay.
void Main68k_Clear_Interrupt() { Main68k_Context.Interrupts[0] &= 0xF0; }
void Main68k_Take_Pending_Interrupt() { m68k::take_pending_interrupt<Main68k>(); }

int Sub68k_Build_Jump_Table()
{
    m68k::build_jump_table<Sub68k>(Sub68k_Jump_Table);
    return 0;
}
uint32_t Sub68k_Execute(uint32_t target) { return m68k::execute<Sub68k>(target, true); }
// Ignores T for the whole call: arm_trace returns at once when the untraced bit is set.
uint32_t Sub68k_Execute_Untraced(uint32_t target) { return m68k::execute<Sub68k>(target, false); }
int32_t Sub68k_Reset() { return m68k::reset<Sub68k>(); }
uint32_t Sub68k_Get_Context_Size() { return M68k_Public_Context_Size; }
int Sub68k_Get_Context(M68kContext* out)
{
    std::memcpy(out, &Sub68k_Context, M68k_Public_Context_Size);
    return 0;
}
int Sub68k_Set_Context(const M68kContext* in)
{
    std::memcpy(&Sub68k_Context, in, M68k_Public_Context_Size);
    m68k::settle_idle<m68k::Sub68k>();
    return 0;
}
uint32_t Sub68k_Read_Cycle_Count() { return m68k::read_cycle_count<Sub68k>(); }
uint32_t Sub68k_Take_Cycle_Count() { return m68k::take_cycle_count<Sub68k>(); }
uint32_t Sub68k_Read_Or_Take_Cycle_Count(int take)
{
    return take ? Sub68k_Take_Cycle_Count() : Sub68k_Read_Cycle_Count();
}
void Sub68k_Add_To_Cycle_Count(uint32_t cycles) { Sub68k_Context.Cycle_Count += cycles; }
int Sub68k_Cut_Slice() { return m68k::cut_slice<Sub68k>(); }
uint32_t Sub68k_Read_Pc() { return m68k::read_pc<Sub68k>(); }
uint32_t Sub68k_Fetch_Word(uint32_t address) { return m68k::fetch_word_at<Sub68k>(address); }
int Sub68k_Raise_Interrupt(int level, int vector) { return m68k::raise_interrupt<Sub68k>(level, vector); }
void Sub68k_Take_Pending_Interrupt() { m68k::take_pending_interrupt<Sub68k>(); }

// Wrappers for handlers written outside the interpreter.
void Main68k_Charge_Cycles(uint32_t cycles) { m68k::charge<Main68k>(cycles); }
uint32_t Main68k_Fetch_Extension_Word() { return m68k::fetch_word<Main68k>(); }
uint32_t Main68k_Read_Byte(uint32_t a) { return m68k::read_byte<Main68k>(a); }
uint32_t Main68k_Read_Word(uint32_t a) { return m68k::read_word<Main68k>(a); }
uint32_t Main68k_Read_Long(uint32_t a) { return m68k::read_long<Main68k>(a); }
// The flag is the one read_ea passes for -(An). The address must already be decremented, and the
// caller updates the register itself.
uint32_t Main68k_Read_Long_Predecrement(uint32_t a) { return m68k::read_long<Main68k, true>(a); }
void Main68k_Write_Byte(uint32_t a, uint32_t v) { m68k::write_byte<Main68k>(a, v); }
void Main68k_Write_Word(uint32_t a, uint32_t v) { m68k::write_word<Main68k>(a, v); }
void Main68k_Write_Long(uint32_t a, uint32_t v) { m68k::write_long<Main68k>(a, v); }
void Main68k_Write_Long_Predecrement(uint32_t a, uint32_t v) { m68k::write_long<Main68k, true>(a, v); }
// Charges without testing for a running slice, unlike Main68k_Consume_Cycles, so a call while idle
// would move the counter off -1.
void Sub68k_Charge_Cycles(uint32_t cycles) { m68k::charge<Sub68k>(cycles); }
uint32_t Sub68k_Fetch_Extension_Word() { return m68k::fetch_word<Sub68k>(); }
uint32_t Sub68k_Read_Byte(uint32_t a) { return m68k::read_byte<Sub68k>(a); }
uint32_t Sub68k_Read_Word(uint32_t a) { return m68k::read_word<Sub68k>(a); }
uint32_t Sub68k_Read_Long(uint32_t a) { return m68k::read_long<Sub68k>(a); }
void Sub68k_Write_Byte(uint32_t a, uint32_t v) { m68k::write_byte<Sub68k>(a, v); }
void Sub68k_Write_Word(uint32_t a, uint32_t v) { m68k::write_word<Sub68k>(a, v); }
void Sub68k_Write_Long(uint32_t a, uint32_t v) { m68k::write_long<Sub68k>(a, v); }
