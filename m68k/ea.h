// The effective-address layer shared by every opcode line: the twelve kinds, address forming,
// operand reads and writes with the (An)+ / -(An) steps, the brief extension word, and the
// EA calculation times that handlers add into their compile-time cycle charge.
#pragma once

#include <cstdint>

#include "m68k/frame.h"

namespace m68k {

enum class Ea : uint8_t { Dn, An, Ind, Pi, Pd, D16, D8x, Aw, Al, Pcd, Pcx, Imm, None };

// Mode in bits 5-3, register in bits 2-0 of the field.
constexpr Ea ea_kind(unsigned mode, unsigned reg)
{
    if (mode < 7) return static_cast<Ea>(mode);
    return reg <= 4 ? static_cast<Ea>(7 + reg) : Ea::None;
}
constexpr Ea ea_of(uint32_t opcode) { return ea_kind((opcode >> 3) & 7, opcode & 7); }
// MOVE's destination: register in bits 11-9, mode in bits 8-6.
constexpr Ea move_destination_of(uint32_t opcode) { return ea_kind((opcode >> 6) & 7, (opcode >> 9) & 7); }

constexpr bool has_register_field(Ea k) { return k <= Ea::D8x; }
constexpr bool is_memory(Ea k) { return k >= Ea::Ind && k <= Ea::Pcx; }

// Sets of kinds, as bit masks over Ea, for the classifier's acceptance tests.
using EaSet = uint16_t;
constexpr EaSet ea_bit(Ea k) { return static_cast<EaSet>(1u << static_cast<unsigned>(k)); }
inline constexpr EaSet ea_all = 0x0FFF;
inline constexpr EaSet ea_data = ea_all & ~ea_bit(Ea::An);
inline constexpr EaSet ea_memory_alterable = ea_bit(Ea::Ind) | ea_bit(Ea::Pi) | ea_bit(Ea::Pd) | ea_bit(Ea::D16) |
                                             ea_bit(Ea::D8x) | ea_bit(Ea::Aw) | ea_bit(Ea::Al);
inline constexpr EaSet ea_data_alterable = ea_memory_alterable | ea_bit(Ea::Dn);
inline constexpr EaSet ea_alterable = ea_data_alterable | ea_bit(Ea::An);
inline constexpr EaSet ea_control = ea_bit(Ea::Ind) | ea_bit(Ea::D16) | ea_bit(Ea::D8x) | ea_bit(Ea::Aw) |
                                    ea_bit(Ea::Al) | ea_bit(Ea::Pcd) | ea_bit(Ea::Pcx);
constexpr bool ea_in(Ea k, EaSet set) { return k != Ea::None && (set & ea_bit(k)); }

// EA calculation times of the published MC68000 tables.
template <Ea Kind, unsigned Bytes> inline constexpr uint32_t ea_time = [] {
    constexpr uint32_t byte_word[] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4, 0};
    constexpr uint32_t long_[] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8, 0};
    return Bytes == 4 ? long_[static_cast<unsigned>(Kind)] : byte_word[static_cast<unsigned>(Kind)];
}();

// (An)+ and -(An) step by the operand size, except that a byte on A7 steps by 2.
template <unsigned Bytes> inline uint32_t address_step(unsigned reg)
{
    if constexpr (Bytes == 1) return reg == 7 ? 2 : 1;
    return Bytes;
}

// The brief extension word: sign-extended displacement plus the index register (D0-D7,
// A0-A7 by bits 15-12; its low word sign-extended unless bit 11 is set). Bits 10-8 play no part.
template <class Cpu> inline uint32_t decode_index_extension()
{
    const M68kContext& c = cx<Cpu>();
    const uint32_t w = fetch_word<Cpu>();
    const unsigned r = (w >> 12) & 15;
    uint32_t index = r < 8 ? c.Dreg[r] : c.Areg[r - 8];
    if (!(w & 0x0800u)) index = sign_extend_word(index);
    return index + sign_extend_byte(w);
}

// Forms the address of a memory operand, consuming its extension words. For (An)+ it is An,
// for -(An) it is An - step; the register itself changes only in ea_update, after the access.
template <class Cpu, Ea Kind, unsigned Bytes> inline uint32_t ea_address(unsigned reg)
{
    const M68kContext& c = cx<Cpu>();
    if constexpr (Kind == Ea::Ind || Kind == Ea::Pi)
        return c.Areg[reg];
    else if constexpr (Kind == Ea::Pd)
        return c.Areg[reg] - address_step<Bytes>(reg);
    else if constexpr (Kind == Ea::D16)
        return c.Areg[reg] + sign_extend_word(fetch_word<Cpu>());
    else if constexpr (Kind == Ea::D8x) {
        const uint32_t base = c.Areg[reg];
        return base + decode_index_extension<Cpu>();
    } else if constexpr (Kind == Ea::Aw)
        return sign_extend_word(fetch_word<Cpu>());
    else if constexpr (Kind == Ea::Al)
        return fetch_long<Cpu>();
    else if constexpr (Kind == Ea::Pcd) {
        const uint32_t base = current_pc<Cpu>();
        return base + sign_extend_word(fetch_word<Cpu>());
    } else if constexpr (Kind == Ea::Pcx) {
        const uint32_t base = current_pc<Cpu>();
        return base + decode_index_extension<Cpu>();
    } else {
        static_assert(is_memory(Kind), "not a memory operand");
        return 0;
    }
}

template <class Cpu, Ea Kind, unsigned Bytes> inline void ea_update(unsigned reg, uint32_t address)
{
    if constexpr (Kind == Ea::Pi)
        cx<Cpu>().Areg[reg] = address + address_step<Bytes>(reg);
    else if constexpr (Kind == Ea::Pd)
        cx<Cpu>().Areg[reg] = address;
}

// Immediate data: a byte is bits 7-0 of its word, a long is two words high first.
template <class Cpu, unsigned Bytes> inline uint32_t read_immediate()
{
    if constexpr (Bytes == 4)
        return fetch_long<Cpu>();
    else
        return fetch_word<Cpu>() & size_mask<Bytes>;
}

// A source operand, read completely: the register update of (An)+ / -(An) follows the access.
template <class Cpu, Ea Kind, unsigned Bytes> inline uint32_t read_ea(unsigned reg)
{
    M68kContext& c = cx<Cpu>();
    if constexpr (Kind == Ea::Dn)
        return c.Dreg[reg] & size_mask<Bytes>;
    else if constexpr (Kind == Ea::An)
        return c.Areg[reg] & size_mask<Bytes>;
    else if constexpr (Kind == Ea::Imm)
        return read_immediate<Cpu, Bytes>();
    else {
        const uint32_t address = ea_address<Cpu, Kind, Bytes>(reg);
        const uint32_t value = read<Cpu, Bytes, Kind == Ea::Pd>(address);
        ea_update<Cpu, Kind, Bytes>(reg, address);
        return value;
    }
}

// A destination that is only written (MOVE, CLR, Scc): one write, then the register update.
// A data register keeps the bits above the size; an address register takes all 32 bits.
template <class Cpu, Ea Kind, unsigned Bytes> inline void write_ea(unsigned reg, uint32_t value)
{
    M68kContext& c = cx<Cpu>();
    if constexpr (Kind == Ea::Dn)
        set_low<Bytes>(c.Dreg[reg], value);
    else if constexpr (Kind == Ea::An)
        c.Areg[reg] = value;
    else {
        const uint32_t address = ea_address<Cpu, Kind, Bytes>(reg);
        write<Cpu, Bytes, Kind == Ea::Pd>(address, value);
        ea_update<Cpu, Kind, Bytes>(reg, address);
    }
}

// A read-modify-write operand: its address is formed once; read, then write to the same
// address, and the register update follows the write.
template <class Cpu, Ea Kind, unsigned Bytes> struct Ea_Operand {
    unsigned reg;
    uint32_t address;

    explicit Ea_Operand(unsigned r) : reg(r), address(0)
    {
        if constexpr (is_memory(Kind)) address = ea_address<Cpu, Kind, Bytes>(r);
    }
    uint32_t read() const
    {
        M68kContext& c = cx<Cpu>();
        if constexpr (Kind == Ea::Dn)
            return c.Dreg[reg] & size_mask<Bytes>;
        else if constexpr (Kind == Ea::An)
            return c.Areg[reg];
        else
            return m68k::read<Cpu, Bytes, Kind == Ea::Pd>(address);
    }
    void write(uint32_t value) const
    {
        M68kContext& c = cx<Cpu>();
        if constexpr (Kind == Ea::Dn)
            set_low<Bytes>(c.Dreg[reg], value);
        else if constexpr (Kind == Ea::An)
            c.Areg[reg] = value;
        else {
            m68k::write<Cpu, Bytes, Kind == Ea::Pd>(address, value);
            ea_update<Cpu, Kind, Bytes>(reg, address);
        }
    }
    // For operands that are only read in place (TST, main TAS): the register update alone.
    void finish() const
    {
        if constexpr (is_memory(Kind)) ea_update<Cpu, Kind, Bytes>(reg, address);
    }
};

// The register an EA names: fixed by the handler for mode 7 kinds (no register field) and
// read from bits 2-0 otherwise.
constexpr unsigned low_register(uint32_t opcode) { return opcode & 7; }

}  // namespace m68k
