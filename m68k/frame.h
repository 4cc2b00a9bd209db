// The 68000 execution frame as the opcode handlers see it: instance traits, the working state,
// instruction fetch, the access routines, condition codes, the status register, exception entry
// and PC changes. Every opcode line builds on this header and m68k/ea.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "m68k/m68k.h"

namespace m68k {

// The instance differences, all decided at compile time.
struct Main68k {
    static constexpr bool is_main = true;
    static constexpr bool traces = false;
    static constexpr uint8_t stopped_flag = MAIN68K_STOPPED_FLAG;
    static constexpr bool long_predecrement_low_word_first = true;
    static constexpr bool work_ram_fast_path = true;
    static constexpr bool tas_writes_back = false;
    static constexpr M68kContext* context = &Main68k_Context;
    static constexpr M68kOpcodeHandler* jump_table = Main68k_Jump_Table;
    static uint8_t bus_read_byte(uint32_t a) { return Main_Bus_Read_Byte(a); }
    static uint16_t bus_read_word(uint32_t a) { return Main_Bus_Read_Word(a); }
    static void bus_write_byte(uint32_t a, uint32_t d) { Main_Bus_Write_Byte(a, d); }
    static void bus_write_word(uint32_t a, uint32_t d) { Main_Bus_Write_Word(a, d); }
};

struct Sub68k {
    static constexpr bool is_main = false;
    static constexpr bool traces = true;
    static constexpr uint8_t stopped_flag = SUB68K_STOPPED_FLAG;
    static constexpr bool long_predecrement_low_word_first = false;
    static constexpr bool work_ram_fast_path = false;
    static constexpr bool tas_writes_back = true;
    static constexpr M68kContext* context = &Sub68k_Context;
    static constexpr M68kOpcodeHandler* jump_table = Sub68k_Jump_Table;
    static uint8_t bus_read_byte(uint32_t a) { return Sub68k_Bus.Read_Byte(a); }
    static uint16_t bus_read_word(uint32_t a) { return Sub68k_Bus.Read_Word(a); }
    static void bus_write_byte(uint32_t a, uint32_t d) { Sub68k_Bus.Write_Byte(a, d); }
    static void bus_write_word(uint32_t a, uint32_t d) { Sub68k_Bus.Write_Word(a, d); }
};

template <class Cpu> inline M68kContext& cx() { return *Cpu::context; }

// ---- Sizes -------------------------------------------------------------------------------

template <unsigned Bytes> inline constexpr uint32_t size_mask = Bytes == 1 ? 0xFFu : Bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
template <unsigned Bytes> inline constexpr uint32_t size_msb = Bytes == 1 ? 0x80u : Bytes == 2 ? 0x8000u : 0x80000000u;

inline constexpr uint32_t sign_extend_byte(uint32_t v) { return (v & 0x80u) ? (v | 0xFFFFFF00u) : (v & 0xFFu); }
inline constexpr uint32_t sign_extend_word(uint32_t v) { return (v & 0x8000u) ? (v | 0xFFFF0000u) : (v & 0xFFFFu); }

// Replaces the low byte, word or all of a data register.
template <unsigned Bytes> inline void set_low(uint32_t& reg, uint32_t value)
{
    reg = (reg & ~size_mask<Bytes>) | (value & size_mask<Bytes>);
}

// Memories a 68000 sees directly keep each 68000 word as one host 16-bit value.
inline uint16_t host_word(const uint8_t* p)
{
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}
inline void set_host_word(uint8_t* p, uint16_t w) { std::memcpy(p, &w, 2); }

// ---- Cycles ------------------------------------------------------------------------------

// The remaining-cycle counter lives in Saved_Cycles_Left while executing, so a bus callback
// sees and changes the very counter the handler charges against.
// Counter arithmetic is modular (a callback may charge any amount), so it runs unsigned.
template <class Cpu> inline void charge(uint32_t cycles)
{
    M68kContext& c = cx<Cpu>();
    c.Saved_Cycles_Left = static_cast<int32_t>(static_cast<uint32_t>(c.Saved_Cycles_Left) - cycles);
}

// ---- Fetch regions and instruction fetch -------------------------------------------------

// Where a failed lookup points the host PC: a block of zero words, so that nothing can read
// outside host memory, with the base chosen so that the 68000 PC keeps the unmapped target.
inline constexpr unsigned fault_block_bytes = 16;
extern const uint8_t Fetch_Fault_Block[fault_block_bytes];

template <class Cpu> inline void fetch_fault(uint32_t address)
{
    M68kContext& c = cx<Cpu>();
    c.Fetch_Low = 0xFFFFFFFFu;
    c.Fetch_High = 0;
    c.Saved_Cycles_Left = static_cast<int32_t>(static_cast<uint32_t>(c.Saved_Cycles_Left) - c.Slice_Length);
    c.Slice_Length = 0;
    c.Exec_State |= M68K_EXEC_STATE_FETCH_FAULT;
    c.Saved_Host_Pc = reinterpret_cast<uintptr_t>(Fetch_Fault_Block);
    c.Saved_Fetch_Base = c.Saved_Host_Pc - address;
    c.Fetch_Host_Limit = c.Saved_Host_Pc + fault_block_bytes - 2;
}

// Looks the region of a 68000 address up and points the host PC at it; false on a fetch fault.
template <class Cpu> bool find_fetch_region(uint32_t address)
{
    M68kContext& c = cx<Cpu>();
    const uint32_t a24 = address & 0xFFFFFFu;
    const uint32_t high = address & 0xFF000000u;
    for (const M68kFetchRegion* r = c.Fetch_Regions; r && r->Low != 0xFFFFFFFFu; ++r) {
        if (r->Low <= a24 && a24 <= r->High) {
            c.Fetch_Low = r->Low | high;
            c.Fetch_High = r->High | high;
            c.Saved_Fetch_Base = r->Offset - high;
            c.Saved_Host_Pc = address + c.Saved_Fetch_Base;
            // A region of one byte holds no whole word: the limit then lies below every host PC.
            c.Fetch_Host_Limit = r->High + r->Offset - 1;
            return true;
        }
    }
    fetch_fault<Cpu>(address);
    return false;
}

template <class Cpu> inline uint32_t current_pc()
{
    const M68kContext& c = cx<Cpu>();
    return static_cast<uint32_t>(c.Saved_Host_Pc - c.Saved_Fetch_Base);
}

// Sequential fetch ran past the cached region: look the address up afresh (the next region may
// hold it), else take the fetch fault and read zeros.
template <class Cpu> [[gnu::noinline]] uint16_t fetch_word_slow()
{
    M68kContext& c = cx<Cpu>();
    const uint32_t pc = current_pc<Cpu>();
    if (c.Exec_State & M68K_EXEC_STATE_FETCH_FAULT) {
        c.Saved_Host_Pc = reinterpret_cast<uintptr_t>(Fetch_Fault_Block);
        c.Saved_Fetch_Base = c.Saved_Host_Pc - pc;
    } else if (!find_fetch_region<Cpu>(pc) || c.Saved_Host_Pc > c.Fetch_Host_Limit) {
        if (!(c.Exec_State & M68K_EXEC_STATE_FETCH_FAULT)) fetch_fault<Cpu>(pc);
    }
    const uint16_t w = host_word(reinterpret_cast<const uint8_t*>(c.Saved_Host_Pc));
    c.Saved_Host_Pc += 2;
    return w;
}

// The next instruction-stream word (opcode or extension word).
template <class Cpu> inline uint32_t fetch_word()
{
    M68kContext& c = cx<Cpu>();
    if (c.Saved_Host_Pc > c.Fetch_Host_Limit) [[unlikely]]
        return fetch_word_slow<Cpu>();
    const uint16_t w = host_word(reinterpret_cast<const uint8_t*>(c.Saved_Host_Pc));
    c.Saved_Host_Pc += 2;
    return w;
}

// The opcode fetch: false when it ran out of mapped memory, and no handler may then run.
template <class Cpu> inline bool fetch_opcode(uint32_t& opcode)
{
    M68kContext& c = cx<Cpu>();
    if (c.Saved_Host_Pc > c.Fetch_Host_Limit) [[unlikely]] {
        opcode = fetch_word_slow<Cpu>();
        if (!(c.Exec_State & M68K_EXEC_STATE_FETCH_FAULT)) return true;
        c.Saved_Host_Pc -= 2;  // Pc stays on the unmapped word
        return false;
    }
    opcode = host_word(reinterpret_cast<const uint8_t*>(c.Saved_Host_Pc));
    c.Saved_Host_Pc += 2;
    return true;
}

template <class Cpu> inline uint32_t fetch_long()
{
    const uint32_t high = fetch_word<Cpu>();
    return (high << 16) | fetch_word<Cpu>();
}

// PC change to a computed target: the cached-bounds test, then a lookup when it fails.
template <class Cpu> inline void jump(uint32_t target)
{
    M68kContext& c = cx<Cpu>();
    if (c.Fetch_Low <= target && target <= c.Fetch_High) [[likely]] {
        c.Saved_Host_Pc = target + c.Saved_Fetch_Base;
        return;
    }
    find_fetch_region<Cpu>(target);
}

// ---- Access routines ---------------------------------------------------------------------

template <class Cpu> inline bool in_work_ram(uint32_t a24)
{
    if constexpr (Cpu::work_ram_fast_path) return a24 >= 0xE00000u;
    return false;
}

// Work RAM words at an odd offset are formed from the two bytes, wrapping inside the 64 KB.
inline uint32_t ram_read_word(uint32_t offset)
{
    if (!(offset & 1)) [[likely]]
        return host_word(&Main_Ram[offset]);
    return (uint32_t{Main_Ram[offset ^ 1]} << 8) | Main_Ram[((offset + 1) & 0xFFFFu) ^ 1];
}
inline void ram_write_word(uint32_t offset, uint32_t value)
{
    if (!(offset & 1)) [[likely]] {
        set_host_word(&Main_Ram[offset], static_cast<uint16_t>(value));
        return;
    }
    Main_Ram[offset ^ 1] = static_cast<uint8_t>(value >> 8);
    Main_Ram[((offset + 1) & 0xFFFFu) ^ 1] = static_cast<uint8_t>(value);
}

template <class Cpu> inline uint32_t read_byte(uint32_t address)
{
    const uint32_t a24 = address & 0xFFFFFFu;
    if (in_work_ram<Cpu>(a24)) return Main_Ram[(a24 & 0xFFFFu) ^ 1];
    cx<Cpu>().Saved_Access_Address = address;
    return Cpu::bus_read_byte(a24);
}

template <class Cpu> inline uint32_t read_word(uint32_t address)
{
    const uint32_t a24 = address & 0xFFFFFFu;
    if (in_work_ram<Cpu>(a24)) return ram_read_word(a24 & 0xFFFFu);
    cx<Cpu>().Saved_Access_Address = address;
    return Cpu::bus_read_word(a24);
}

// Long reads: the high word always belongs to the address; LowFirst reads address + 2 first.
template <class Cpu, bool LowFirst = false> inline uint32_t read_long(uint32_t address)
{
    const uint32_t a24 = address & 0xFFFFFFu;
    if (in_work_ram<Cpu>(a24)) {
        const uint32_t offset = a24 & 0xFFFFu;
        return (ram_read_word(offset) << 16) | ram_read_word((offset + 2) & 0xFFFFu);
    }
    cx<Cpu>().Saved_Access_Address = address;
    if constexpr (LowFirst) {
        const uint32_t low = Cpu::bus_read_word((a24 + 2) & 0xFFFFFFu);
        return (uint32_t{Cpu::bus_read_word(a24)} << 16) | low;
    } else {
        const uint32_t high = Cpu::bus_read_word(a24);
        return (high << 16) | Cpu::bus_read_word((a24 + 2) & 0xFFFFFFu);
    }
}

template <class Cpu> inline void write_byte(uint32_t address, uint32_t value)
{
    const uint32_t a24 = address & 0xFFFFFFu;
    if (in_work_ram<Cpu>(a24)) {
        Main_Ram[(a24 & 0xFFFFu) ^ 1] = static_cast<uint8_t>(value);
        return;
    }
    cx<Cpu>().Saved_Access_Address = address;
    Cpu::bus_write_byte(a24, value & 0xFFu);
}

template <class Cpu> inline void write_word(uint32_t address, uint32_t value)
{
    const uint32_t a24 = address & 0xFFFFFFu;
    if (in_work_ram<Cpu>(a24)) {
        ram_write_word(a24 & 0xFFFFu, value);
        return;
    }
    cx<Cpu>().Saved_Access_Address = address;
    Cpu::bus_write_word(a24, value & 0xFFFFu);
}

template <class Cpu, bool LowFirst = false> inline void write_long(uint32_t address, uint32_t value)
{
    const uint32_t a24 = address & 0xFFFFFFu;
    if (in_work_ram<Cpu>(a24)) {
        const uint32_t offset = a24 & 0xFFFFu;
        ram_write_word(offset, value >> 16);
        ram_write_word((offset + 2) & 0xFFFFu, value & 0xFFFFu);
        return;
    }
    cx<Cpu>().Saved_Access_Address = address;
    if constexpr (LowFirst) {
        Cpu::bus_write_word((a24 + 2) & 0xFFFFFFu, value & 0xFFFFu);
        Cpu::bus_write_word(a24, value >> 16);
    } else {
        Cpu::bus_write_word(a24, value >> 16);
        Cpu::bus_write_word((a24 + 2) & 0xFFFFFFu, value & 0xFFFFu);
    }
}

// Operand access by size. Predecrement = the operand was reached through -(An): the main
// instance then moves longs low word first.
template <class Cpu, unsigned Bytes, bool Predecrement = false> inline uint32_t read(uint32_t address)
{
    if constexpr (Bytes == 1)
        return read_byte<Cpu>(address);
    else if constexpr (Bytes == 2)
        return read_word<Cpu>(address);
    else
        return read_long < Cpu, Predecrement && Cpu::long_predecrement_low_word_first > (address);
}

template <class Cpu, unsigned Bytes, bool Predecrement = false> inline void write(uint32_t address, uint32_t value)
{
    if constexpr (Bytes == 1)
        write_byte<Cpu>(address, value);
    else if constexpr (Bytes == 2)
        write_word<Cpu>(address, value);
    else
        write_long<Cpu, Predecrement && Cpu::long_predecrement_low_word_first>(address, value);
}

// The long pushes of BSR, JSR, PEA and LINK go low word first in the main instance.
template <class Cpu> inline void push_long(uint32_t value)
{
    M68kContext& c = cx<Cpu>();
    const uint32_t sp = c.Areg[7] - 4;
    write_long<Cpu, Cpu::long_predecrement_low_word_first>(sp, value);
    c.Areg[7] = sp;
}

// ---- Condition codes and the status register ----------------------------------------------

template <class Cpu> inline auto& ccr() { return cx<Cpu>().Working_Ccr; }

template <class Cpu, unsigned Bytes> inline void set_nz(uint32_t result)
{
    auto& f = ccr<Cpu>();
    f.N = (result & size_msb<Bytes>) ? 1 : 0;
    f.Z = (result & size_mask<Bytes>) ? 0 : 1;
}

// N and Z from the result, V and C cleared: moves, logic, TST and the like.
template <class Cpu, unsigned Bytes> inline void set_logic_flags(uint32_t result)
{
    set_nz<Cpu, Bytes>(result);
    auto& f = ccr<Cpu>();
    f.V = 0;
    f.C = 0;
}

// Addition and subtraction flags at a size; X follows C.
template <class Cpu, unsigned Bytes> inline uint32_t add_with_flags(uint32_t dst, uint32_t src)
{
    const uint32_t m = size_mask<Bytes>;
    const uint32_t r = (dst + src) & m;
    auto& f = ccr<Cpu>();
    set_nz<Cpu, Bytes>(r);
    f.V = (((src ^ r) & (dst ^ r)) & size_msb<Bytes>) ? 1 : 0;
    f.C = ((src & m) > (m - (dst & m))) ? 1 : 0;
    cx<Cpu>().X_Flag = f.C;
    return r;
}

template <class Cpu, unsigned Bytes> inline uint32_t sub_with_flags(uint32_t dst, uint32_t src)
{
    const uint32_t m = size_mask<Bytes>;
    const uint32_t r = (dst - src) & m;
    auto& f = ccr<Cpu>();
    set_nz<Cpu, Bytes>(r);
    f.V = (((src ^ dst) & (r ^ dst)) & size_msb<Bytes>) ? 1 : 0;
    f.C = ((src & m) > (dst & m)) ? 1 : 0;
    cx<Cpu>().X_Flag = f.C;
    return r;
}

// Compares (CMP, CMPA, CMPM): the flags of dst - src, X kept, nothing written.
template <class Cpu, unsigned Bytes> inline void compare_with_flags(uint32_t dst, uint32_t src)
{
    const uint8_t x = cx<Cpu>().X_Flag;
    sub_with_flags<Cpu, Bytes>(dst, src);
    cx<Cpu>().X_Flag = x;
}

// The sixteen conditions on the unpacked flags.
template <class Cpu, unsigned Condition> inline bool condition()
{
    const auto& f = ccr<Cpu>();
    if constexpr (Condition == 0)
        return true;
    else if constexpr (Condition == 1)
        return false;
    else if constexpr (Condition == 2)
        return !f.C && !f.Z;
    else if constexpr (Condition == 3)
        return f.C || f.Z;
    else if constexpr (Condition == 4)
        return !f.C;
    else if constexpr (Condition == 5)
        return f.C;
    else if constexpr (Condition == 6)
        return !f.Z;
    else if constexpr (Condition == 7)
        return f.Z;
    else if constexpr (Condition == 8)
        return !f.V;
    else if constexpr (Condition == 9)
        return f.V;
    else if constexpr (Condition == 10)
        return !f.N;
    else if constexpr (Condition == 11)
        return f.N;
    else if constexpr (Condition == 12)
        return f.N == f.V;
    else if constexpr (Condition == 13)
        return f.N != f.V;
    else if constexpr (Condition == 14)
        return !f.Z && f.N == f.V;
    else
        return f.Z || f.N != f.V;
}

template <class Cpu> inline uint32_t packed_ccr()
{
    const auto& f = ccr<Cpu>();
    return (uint32_t{cx<Cpu>().X_Flag} << 4) | (uint32_t{f.N} << 3) | (uint32_t{f.Z} << 2) | (uint32_t{f.V} << 1) | f.C;
}

template <class Cpu> inline void unpack_ccr(uint32_t value)
{
    auto& f = ccr<Cpu>();
    cx<Cpu>().X_Flag = (value >> 4) & 1;
    f.N = (value >> 3) & 1;
    f.Z = (value >> 2) & 1;
    f.V = (value >> 1) & 1;
    f.C = value & 1;
}

// The whole SR while executing: the live high byte and the unpacked codes.
template <class Cpu> inline uint32_t build_sr() { return (cx<Cpu>().Sr & 0xFF00u) | packed_ccr<Cpu>(); }

template <class Cpu> inline bool supervisor() { return cx<Cpu>().Sr & 0x2000u; }

// Exchanges the stack pointers and installs the region lists of the mode S selects.
template <class Cpu> inline void switch_mode_lists(bool to_supervisor)
{
    M68kContext& c = cx<Cpu>();
    const uint32_t sp = c.Areg[7];
    c.Areg[7] = c.Inactive_Sp;
    c.Inactive_Sp = sp;
    if (to_supervisor) {
        c.Fetch_Regions = c.Supervisor_Fetch_Regions;
        c.Read_Byte_Regions = c.Supervisor_Read_Byte_Regions;
        c.Read_Word_Regions = c.Supervisor_Read_Word_Regions;
        c.Write_Byte_Regions = c.Supervisor_Write_Byte_Regions;
        c.Write_Word_Regions = c.Supervisor_Write_Word_Regions;
    } else {
        c.Fetch_Regions = c.User_Fetch_Regions;
        c.Read_Byte_Regions = c.User_Read_Byte_Regions;
        c.Read_Word_Regions = c.User_Read_Word_Regions;
        c.Write_Byte_Regions = c.User_Write_Byte_Regions;
        c.Write_Word_Regions = c.User_Write_Word_Regions;
    }
}

// MOVE to SR, STOP, RTE: only T, S and the mask are kept in the high byte.
template <class Cpu> inline void apply_sr(uint32_t value)
{
    M68kContext& c = cx<Cpu>();
    const bool new_s = value & 0x2000u;
    if (new_s != supervisor<Cpu>()) switch_mode_lists<Cpu>(new_s);
    c.Sr = static_cast<uint16_t>((value & 0xA700u) | (c.Sr & 0x00FFu));
    unpack_ccr<Cpu>(value);
}

// ---- Exceptions --------------------------------------------------------------------------

// Stacks the PC in hand (host PC - fetch base) and the SR, enters supervisor mode and returns
// the new PC read from the vector. Charges nothing and does not look the new PC up.
template <class Cpu> uint32_t enter_exception(uint32_t vector)
{
    M68kContext& c = cx<Cpu>();
    c.Interrupts[0] &= static_cast<uint8_t>(~Cpu::stopped_flag);
    const uint32_t new_pc = read_long<Cpu>(vector * 4);
    const uint32_t old_sr = build_sr<Cpu>();
    if (!supervisor<Cpu>()) {
        switch_mode_lists<Cpu>(true);
        c.Sr |= 0x2000u;
    }
    c.Sr &= 0x27FFu;
    c.Trace_Pending = 0;
    const uint32_t pc = current_pc<Cpu>();
    write_long<Cpu>(c.Areg[7] - 4, pc);
    write_word<Cpu>(c.Areg[7] - 6, old_sr);
    c.Areg[7] -= 6;
    return new_pc;
}

// An exception raised by an instruction: entry, cached-bounds test and lookup, its cycles.
template <class Cpu> inline void raise_exception(uint32_t vector, uint32_t cycles)
{
    jump<Cpu>(enter_exception<Cpu>(vector));
    charge<Cpu>(cycles);
}

// Illegal, line A, line F and privilege violation stack the opcode's own address.
template <class Cpu> inline void raise_exception_at_opcode(uint32_t vector)
{
    cx<Cpu>().Saved_Host_Pc -= 2;
    raise_exception<Cpu>(vector, 34);
}

template <class Cpu> inline void raise_privilege_violation() { raise_exception_at_opcode<Cpu>(8); }

// Where a handler that wrote SR continues after charging: a lowered mask or (sub) a set T bit
// takes effect before the next instruction.
template <class Cpu> void recheck_interrupts();

}  // namespace m68k
