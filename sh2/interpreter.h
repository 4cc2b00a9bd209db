// The SH-2 execution frame as the opcode handlers see it: the two execution modes (normal and
// delay slot), opcode fields, host-memory fetch, the page-handler access routines, fetch-region
// look-ups and jumps, delay slots, the status register and ending a slice. Every handler file
// builds on this header; nothing outside sh2/ includes it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "sh2/decode.h"
#include "sh2/sh2.h"

namespace sh2 {

// ---- Opcode fields ----------------------------------------------------------------------
// Handlers get the opcode as read from host memory; the fields are taken from the SH-2 word.
constexpr uint32_t swap16(uint32_t v) { return ((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu); }
constexpr uint32_t swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }
constexpr uint32_t opcode_of(uint32_t raw)
{
    if constexpr (std::endian::native == std::endian::little) return swap16(raw);
    return raw;
}
// The table index of an SH-2 opcode word is the same swap (it is its own inverse).
constexpr uint32_t table_index(uint32_t opcode) { return opcode_of(opcode); }

// Read straight from the host-order word (16 bits, zero-extended): on a little-endian host the
// SH-2 word's high byte is the raw word's low byte.
constexpr bool host_little_endian = std::endian::native == std::endian::little;
constexpr uint32_t bits_8_11(uint32_t raw) { return host_little_endian ? raw & 15 : (raw >> 8) & 15; }
constexpr uint32_t bits_4_7(uint32_t raw) { return host_little_endian ? raw >> 12 : (raw >> 4) & 15; }
constexpr uint32_t bits_0_3(uint32_t raw) { return host_little_endian ? (raw >> 8) & 15 : raw & 15; }
constexpr uint32_t bits_0_7(uint32_t raw) { return host_little_endian ? raw >> 8 : raw & 0xFF; }
constexpr uint32_t bits_0_11(uint32_t raw) { return host_little_endian ? (raw >> 8) | (raw & 15) << 8 : raw & 0xFFF; }
static_assert(bits_8_11(table_index(0x1234)) == 2 && bits_4_7(table_index(0x1234)) == 3 &&
              bits_0_3(table_index(0x1234)) == 4 && bits_0_7(table_index(0x1234)) == 0x34 &&
              bits_0_11(table_index(0x1234)) == 0x234);

// Narrowing conversions and the right shift of a negative value are defined (modular,
// arithmetic) since C++20, and each of these is one host instruction.
constexpr uint32_t sign_extend_8(uint32_t v) { return static_cast<uint32_t>(int32_t{static_cast<int8_t>(v)}); }
constexpr uint32_t sign_extend_12(uint32_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v << 20) >> 20); }
constexpr uint32_t sign_extend_16(uint32_t v) { return static_cast<uint32_t>(int32_t{static_cast<int16_t>(v)}); }
static_assert(sign_extend_8(0x80) == 0xFFFFFF80 && sign_extend_8(0x17F) == 0x7F &&
              sign_extend_12(0x800) == 0xFFFFF800 && sign_extend_12(0x7FF) == 0x7FF &&
              sign_extend_16(0x18000) == 0xFFFF8000);

template <unsigned Bytes> constexpr uint32_t sign_extend(uint32_t v)
{
    if constexpr (Bytes == 1)
        return sign_extend_8(v);
    else if constexpr (Bytes == 2)
        return sign_extend_16(v);
    else
        return v;
}

// ---- Host memory ------------------------------------------------------------------------
// Host addresses are integers: a program pointer may point past its buffer while stopped, and
// forming such a pointer would be undefined.
inline uint32_t host_word(uintptr_t address)
{
    uint16_t v;
    std::memcpy(&v, reinterpret_cast<const void*>(address), 2);
    return v;
}
template <unsigned Bytes> inline uint32_t host_big_endian(uintptr_t address)
{
    if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, reinterpret_cast<const void*>(address), 2);
        return std::endian::native == std::endian::little ? swap16(v) : v;
    } else {
        uint32_t v;
        std::memcpy(&v, reinterpret_cast<const void*>(address), 4);
        return std::endian::native == std::endian::little ? swap32(v) : v;
    }
}

// The SH-2 program-pointer value (instruction address + 4) of a host program pointer.
inline uint32_t sh2_pc(const Sh2Context& c, uintptr_t pc) { return static_cast<uint32_t>(pc - c.Fetch_Offset); }

// ---- Dispatch and the execution modes ------------------------------------------------------

// The handlers end by calling the next one, which the compiler makes a jump. The execution
// loop hands them the slice in stretches of at most this many cycles: every instruction costs
// one at least, so where such a call is not a jump (unoptimised or instrumented builds) this
// bounds how deep the calls go. The rest of the slice waits in Cycles_In_Reserve, which every
// call that asks for or cuts the cycles left counts in.
inline constexpr int32_t Stretch_Cycles = 256;

// Hands pc and the cycles left back to the execution loop.
Sh2Step Sh2_Return_To_Loop(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t raw);

// Fetches the opcode at program pointer pc and runs its handler; back to the execution loop
// instead when the stretch is used up or pc has left the current region's buffer (the loop
// then looks it up). Both ways end in a call, which is what lets the compiler make either a
// jump.
inline Sh2Step Sh2_Dispatch(Sh2Context& c, uintptr_t pc, int32_t left)
{
    if (left <= 0 || pc > c.Fetch_Limit) [[unlikely]]
        return Sh2_Return_To_Loop(c, pc, left, 0);
    const uint32_t raw = host_word(pc - 4);
    return Sh2_Opcode_Table[raw](c, pc, left, raw);
}

// The two handlers of an instruction do the same work and charge the same cycles; they differ
// only in where execution continues.
struct Normal {
    static constexpr bool in_slot = false;
    static Sh2Step next(Sh2Context& c, uintptr_t pc, int32_t left) { return Sh2_Dispatch(c, pc + 2, left); }
};
struct Slot {
    static constexpr bool in_slot = true;
    static Sh2Step next(Sh2Context& c, uintptr_t, int32_t left) { return Sh2_Dispatch(c, c.Branch_Target, left); }
};

// ---- Cycles -----------------------------------------------------------------------------

// Ends the slice after the current instruction: the cycles left are set aside, to be given back
// by the end-of-slice step, which then examines interrupts.
inline void cut_slice(Sh2Context& c, int32_t& left)
{
    c.Held_Back_Cycles = static_cast<int32_t>(static_cast<uint32_t>(c.Held_Back_Cycles) + static_cast<uint32_t>(left) +
                                              static_cast<uint32_t>(c.Cycles_In_Reserve));
    c.Cycles_In_Reserve = 0;
    left = 0;
}

// Stops for the rest of the slice (sleep, halt, no fetch region): every cycle used.
inline Sh2Step stop_slice(Sh2Context& c, uintptr_t pc, uint32_t status)
{
    c.Status |= status;
    c.Held_Back_Cycles = 0;
    c.Cycles_In_Reserve = 0;
    return Make_Sh2_Step(pc, 0);
}

// ---- Page handlers ----------------------------------------------------------------------
// The handlers see the cycles left in the context and may charge waits there.
template <unsigned Bytes> inline uint32_t read(Sh2Context& c, uint32_t address, int32_t& left)
{
    c.Cycles_Left = left;
    uint32_t v;
    if constexpr (Bytes == 1)
        v = c.Read_Byte[address >> 24](c, address);
    else if constexpr (Bytes == 2)
        v = c.Read_Word[address >> 24](c, address);
    else
        v = c.Read_Long[address >> 24](c, address);
    left = c.Cycles_Left;
    return v;
}
template <unsigned Bytes> inline void write(Sh2Context& c, uint32_t address, uint32_t value, int32_t& left)
{
    c.Cycles_Left = left;
    if constexpr (Bytes == 1)
        c.Write_Byte[address >> 24](c, address, value & 0xFFu);
    else if constexpr (Bytes == 2)
        c.Write_Word[address >> 24](c, address, value & 0xFFFFu);
    else
        c.Write_Long[address >> 24](c, address, value);
    left = c.Cycles_Left;
}

// A read whose wait cycles are not charged. A slice cut by the handler (an interrupt it raised)
// still ends the slice.
template <unsigned Bytes> inline uint32_t read_without_waits(Sh2Context& c, uint32_t address, int32_t& left)
{
    const int32_t before = left, held = c.Held_Back_Cycles, reserve = c.Cycles_In_Reserve;
    uint32_t value = read<Bytes>(c, address, left);
    const bool cut = c.Held_Back_Cycles != held;
    c.Held_Back_Cycles = held;
    c.Cycles_In_Reserve = reserve;
    left = before;
    if (cut) cut_slice(c, left);
    return value;
}

// A PC-relative load reads the current fetch region's host memory. Outside its buffer (the
// buffer's end, or the slot of a branch that changed region) it takes the handlers; either way
// no wait cycles are charged.
template <unsigned Bytes> inline uint32_t read_pc_relative(Sh2Context& c, uint32_t address, int32_t& left)
{
    uintptr_t host = address + c.Fetch_Offset;
    uintptr_t end = c.Fetch_Limit - 2;  // one past the buffer's last byte
    if (host >= c.Fetch_Host_Low && host < end && end - host >= Bytes) return host_big_endian<Bytes>(host);
    return read_without_waits<Bytes>(c, address, left);
}

// ---- Status register --------------------------------------------------------------------

inline uint32_t pack_sr(const Sh2SrBytes& s)
{
    return uint32_t{s.T} | uint32_t{s.S} << 1 | uint32_t{s.Imask} << 4 | uint32_t{s.M_Q} << 8;
}
inline void unpack_sr(Sh2Context& c, uint32_t value) { c.Sr_Bytes = Sh2_Sr_Table[value & 0x3FFu]; }

// ---- Fetch regions and jumps ------------------------------------------------------------

// The region cache of a context, or what a look-up found.
struct Region {
    uint32_t low, high;
    uintptr_t offset, host_low, limit;
};

// v (a program-pointer value) lies in {low, high}. The instruction itself (v - 4) must not lie
// below the region's first byte, so that no fetch reads before its host buffer.
constexpr bool in_region(uint32_t low, uint32_t high, uint32_t v)
{
    return v >= low && v <= high && v - (low & ~1u) >= 4;
}

// Looks v up, the current region first when asked; false when no region holds it.
bool look_up_region(const Sh2Context& c, uint32_t v, bool current_first, Region& found);
void clear_region_cache(Sh2Context& c);
void set_region(Sh2Context& c, const Region& r);
// No region holds v: SH2_NO_FETCH, the region cache cleared, the program pointer = v.
Sh2Step lose_region(Sh2Context& c, uint32_t v);

// Continues at program-pointer value v after a look-up (the current region first).
inline Sh2Step jump(Sh2Context& c, uint32_t v, int32_t left)
{
    Region r;
    if (!look_up_region(c, v, true, r)) return lose_region(c, v);
    set_region(c, r);
    return Sh2_Dispatch(c, v + r.offset, left);
}

// A host program pointer whose instruction lies inside the current region's buffer.
inline bool host_pc_inside(const Sh2Context& c, uintptr_t pc)
{
    return pc - 4 >= c.Fetch_Host_Low && pc <= c.Fetch_Limit && pc >= 4;
}

// A PC-relative branch (not delayed) by disp bytes: taken in the current region, or through a
// look-up where the target leaves its buffer.
inline Sh2Step branch_relative(Sh2Context& c, uintptr_t pc, uint32_t disp, int32_t left)
{
    uintptr_t target = pc + uintptr_t{4} + static_cast<uintptr_t>(static_cast<int32_t>(disp));
    if (host_pc_inside(c, target)) return Sh2_Dispatch(c, target, left);
    return jump(c, sh2_pc(c, pc) + 4 + disp, left);
}

// The word of the delay slot of the branch at program pointer pc; past the buffer's end it reads
// as an undefined opcode.
inline uint32_t slot_word(const Sh2Context& c, uintptr_t pc)
{
    return pc + 2 <= c.Fetch_Limit ? host_word(pc - 2) : 0xFFFFu;
}

// Runs the delay slot of the branch at pc, then continues at Branch_Target: both in the same
// slice, with no end-of-slice test between them.
inline Sh2Step run_delay_slot(Sh2Context& c, uintptr_t pc, int32_t left, uintptr_t target)
{
    c.Branch_Target = target;
    uint32_t raw = slot_word(c, pc);
    return Sh2_Delay_Slot_Table[raw](c, pc + 2, left, raw);
}

// A delayed branch to program-pointer value v that may lie in another region: the region is
// looked up before the slot runs (none: the SH-2 stops and the slot does not run). The slot's
// word is fetched from its own region, and its program pointer is expressed in the target's,
// so that its PC-relative operands still see its own address.
inline Sh2Step run_delay_slot_to(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t v)
{
    Region r;
    if (!look_up_region(c, v, true, r)) return lose_region(c, v);
    uint32_t raw = slot_word(c, pc);
    uint32_t slot_pc = sh2_pc(c, pc) + 2;
    set_region(c, r);
    c.Branch_Target = v + r.offset;
    return Sh2_Delay_Slot_Table[raw](c, slot_pc + r.offset, left, raw);
}

// A delayed PC-relative branch by disp bytes.
inline Sh2Step run_delay_slot_relative(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t disp)
{
    uintptr_t target = pc + uintptr_t{4} + static_cast<uintptr_t>(static_cast<int32_t>(disp));
    if (host_pc_inside(c, target)) return run_delay_slot(c, pc, left, target);
    return run_delay_slot_to(c, pc, left, sh2_pc(c, pc) + 4 + disp);
}

// Saves the packed SR and the return address on the stack (SR at R15 + 4, then the address at
// R15, after R15 -= 8) and continues at the long read from VBR + vector x 4, as interrupts and
// TRAPA do; the SH-2 stops when that address lies in no region. The caller has charged its
// cycles already; with dispatch false the execution loop goes on from the vector's address.
Sh2Step enter_exception(Sh2Context& c, uint32_t packed_sr, uint32_t vector, uint32_t return_address, int32_t left,
                        bool dispatch);

// ---- Handler families -------------------------------------------------------------------
// Each handler file maps the families it implements to their handler in one mode (null for
// families of other files).
template <class Mode> Sh2OpHandler data_transfer_handler(Family f);
template <class Mode> Sh2OpHandler arithmetic_handler(Family f);
template <class Mode> Sh2OpHandler multiply_handler(Family f);
template <class Mode> Sh2OpHandler logic_shift_handler(Family f);
template <class Mode> Sh2OpHandler branch_handler(Family f);
template <class Mode> Sh2OpHandler system_handler(Family f);

// Builds the pattern lists, both opcode tables and the SR table, the first time only.
void build_shared_tables();

Sh2Step Sh2_Op_Illegal(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t raw);
Sh2Step Sh2_Op_Illegal_Slot(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t raw);

}  // namespace sh2
