// ADD, ADDA, ADDX (line D) and SUB, SUBA, SUBX (line 9): one decoder and one set of handler
// shapes with the arithmetic as a parameter. Line 9 is line D with bit 14 clear and the
// subtraction in place of the addition; the two lines share every step, access and cycle count.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "m68k/ea.h"
#include "m68k/partition.h"

namespace m68k {

// ---- The arithmetic ------------------------------------------------------------------------

// ADDX / SUBX: X is the carry (borrow) in, and Z is only ever cleared, so that a chain over a
// multi-precision number leaves Z set only when every part of the result is zero. The carry is
// taken from a 64-bit sum, so the long size needs no special case and no shift by 32.
template <class Cpu, unsigned Bytes> inline uint32_t addx_with_flags(uint32_t dst, uint32_t src)
{
    constexpr uint32_t m = size_mask<Bytes>;
    constexpr uint32_t msb = size_msb<Bytes>;
    const uint64_t sum = uint64_t{dst & m} + (src & m) + cx<Cpu>().X_Flag;
    const uint32_t r = static_cast<uint32_t>(sum) & m;
    auto& f = ccr<Cpu>();
    f.N = (r & msb) ? 1 : 0;
    if (r) f.Z = 0;
    // With a carry in of 0 or 1 the overflow is still "both operands of one sign, result not".
    f.V = (((src ^ r) & (dst ^ r)) & msb) ? 1 : 0;
    f.C = sum > m ? 1 : 0;
    cx<Cpu>().X_Flag = f.C;
    return r;
}

template <class Cpu, unsigned Bytes> inline uint32_t subx_with_flags(uint32_t dst, uint32_t src)
{
    constexpr uint32_t m = size_mask<Bytes>;
    constexpr uint32_t msb = size_msb<Bytes>;
    const uint32_t x = cx<Cpu>().X_Flag;
    const uint32_t r = (dst - src - x) & m;
    auto& f = ccr<Cpu>();
    f.N = (r & msb) ? 1 : 0;
    if (r) f.Z = 0;
    f.V = (((src ^ dst) & (r ^ dst)) & msb) ? 1 : 0;
    f.C = uint64_t{src & m} + x > (dst & m) ? 1 : 0;
    cx<Cpu>().X_Flag = f.C;
    return r;
}

struct Addition {
    template <class Cpu, unsigned Bytes> static uint32_t apply(uint32_t dst, uint32_t src)
    {
        return add_with_flags<Cpu, Bytes>(dst, src);
    }
    template <class Cpu, unsigned Bytes> static uint32_t apply_extend(uint32_t dst, uint32_t src)
    {
        return addx_with_flags<Cpu, Bytes>(dst, src);
    }
    static constexpr uint32_t apply_address(uint32_t an, uint32_t src) { return an + src; }
};

struct Subtraction {
    template <class Cpu, unsigned Bytes> static uint32_t apply(uint32_t dst, uint32_t src)
    {
        return sub_with_flags<Cpu, Bytes>(dst, src);
    }
    template <class Cpu, unsigned Bytes> static uint32_t apply_extend(uint32_t dst, uint32_t src)
    {
        return subx_with_flags<Cpu, Bytes>(dst, src);
    }
    static constexpr uint32_t apply_address(uint32_t an, uint32_t src) { return an - src; }
};

// ---- The decoder ---------------------------------------------------------------------------

enum class Add_Sub_Shape : uint8_t {
    None,                 // not an instruction of lines 9 and D
    To_Data_Register,     // ADD / SUB <ea>,Dn
    To_Address_Register,  // ADDA / SUBA <ea>,An
    To_Memory,            // ADD / SUB Dn,<ea>: read-modify-write
    Extend_Registers,     // ADDX / SUBX Dy,Dx
    Extend_Memory,        // ADDX / SUBX -(Ay),-(Ax)
};

// Everything a handler fixes: the shape, the operand size, the EA of bits 5-0 (the source, or
// the destination of To_Memory), the register of bits 11-9, the extension words and the cycles.
struct Add_Sub_Form {
    Add_Sub_Shape shape;
    unsigned bytes;
    Ea ea;
    unsigned fixed_register;
    unsigned extension_words;
    uint32_t cycles;

    constexpr bool operator==(const Add_Sub_Form&) const = default;
};

namespace add_sub_detail {
template <unsigned Bytes, size_t... I> constexpr std::array<uint32_t, sizeof...(I)> ea_times(std::index_sequence<I...>)
{
    return {ea_time<static_cast<Ea>(I), Bytes>...};
}
inline constexpr auto word_times = ea_times<2>(std::make_index_sequence<13>{});
inline constexpr auto long_times = ea_times<4>(std::make_index_sequence<13>{});
}  // namespace add_sub_detail

constexpr uint32_t ea_time_of(Ea kind, unsigned bytes)
{
    const unsigned k = static_cast<unsigned>(kind);
    return bytes == 4 ? add_sub_detail::long_times[k] : add_sub_detail::word_times[k];
}

constexpr unsigned extension_words_of(Ea kind, unsigned bytes)
{
    switch (kind) {
        case Ea::D16:
        case Ea::D8x:
        case Ea::Aw:
        case Ea::Pcd:
        case Ea::Pcx: return 1;
        case Ea::Al: return 2;
        case Ea::Imm: return bytes == 4 ? 2 : 1;
        default: return 0;
    }
}

// The published MC68000 execution times of the family.
constexpr uint32_t add_sub_cycles(Add_Sub_Shape shape, unsigned bytes, Ea ea)
{
    const bool register_or_immediate = ea == Ea::Dn || ea == Ea::An || ea == Ea::Imm;
    const uint32_t long_base = register_or_immediate ? 8 : 6;
    switch (shape) {
        case Add_Sub_Shape::To_Data_Register: return (bytes == 4 ? long_base : 4) + ea_time_of(ea, bytes);
        case Add_Sub_Shape::To_Address_Register: return (bytes == 4 ? long_base : 8) + ea_time_of(ea, bytes);
        case Add_Sub_Shape::To_Memory: return (bytes == 4 ? 12 : 8) + ea_time_of(ea, bytes);
        case Add_Sub_Shape::Extend_Registers: return bytes == 4 ? 8 : 4;
        case Add_Sub_Shape::Extend_Memory: return bytes == 4 ? 30 : 18;
        default: return 0;
    }
}

// Decodes any opcode word of lines 9 and D from its line's own classifier rows.
constexpr Add_Sub_Form add_sub_form(uint32_t op)
{
    const Family f = classify(op);
    const unsigned opmode = (op >> 6) & 7;
    const unsigned bytes = opmode == 3 ? 2 : opmode == 7 ? 4 : 1u << (opmode & 3);
    const unsigned fixed = (op >> 9) & 7;
    Add_Sub_Shape shape = Add_Sub_Shape::None;
    Ea ea = ea_of(op);
    switch (f) {
        case Family::Add_To_Dn:
        case Family::Sub_To_Dn: shape = Add_Sub_Shape::To_Data_Register; break;
        case Family::Adda:
        case Family::Suba: shape = Add_Sub_Shape::To_Address_Register; break;
        case Family::Add_To_Ea:
        case Family::Sub_To_Ea: shape = Add_Sub_Shape::To_Memory; break;
        case Family::Addx:
        case Family::Subx:
            shape = (op & 8) ? Add_Sub_Shape::Extend_Memory : Add_Sub_Shape::Extend_Registers;
            ea = (op & 8) ? Ea::Pd : Ea::Dn;
            break;
        default: return {Add_Sub_Shape::None, 0, Ea::None, 0, 0, 0};
    }
    return {shape, bytes, ea, fixed, extension_words_of(ea, bytes), add_sub_cycles(shape, bytes, ea)};
}

static_assert(add_sub_form(0xD03C).cycles == 8 && add_sub_form(0xDEBC).cycles == 16);
static_assert(add_sub_form(0x90B0).cycles == 20 && add_sub_form(0x9039).cycles == 16);
static_assert(add_sub_form(0x91E0).cycles == 16 && add_sub_form(0xD0FC).cycles == 12);
static_assert(add_sub_form(0xD1A0).cycles == 22 && add_sub_form(0xD139).cycles == 20);
static_assert(add_sub_form(0x9188).cycles == 30 && add_sub_form(0xD140).cycles == 4);
static_assert(add_sub_form(0xD1FC).extension_words == 2 && add_sub_form(0x90FC).extension_words == 1);
static_assert(add_sub_form(0xD008).shape == Add_Sub_Shape::None);  // ADD.B An,Dn

// ---- The handler shapes --------------------------------------------------------------------

template <class Cpu, class Operation, uint16_t Op> inline void add_sub(uint32_t opcode)
{
    constexpr Add_Sub_Form form = add_sub_form(Op);
    constexpr unsigned bytes = form.bytes;
    constexpr Ea ea = form.ea;
    constexpr unsigned r = form.fixed_register;
    M68kContext& c = cx<Cpu>();
    const unsigned y = low_register(opcode);

    if constexpr (form.shape == Add_Sub_Shape::To_Data_Register) {
        // The source is complete, (An)+ / -(An) update included, before Dn is read.
        const uint32_t source = read_ea<Cpu, ea, bytes>(y);
        set_low<bytes>(c.Dreg[r], Operation::template apply<Cpu, bytes>(c.Dreg[r], source));
    } else if constexpr (form.shape == Add_Sub_Shape::To_Address_Register) {
        uint32_t source = read_ea<Cpu, ea, bytes>(y);
        if constexpr (bytes == 2) source = sign_extend_word(source);
        c.Areg[r] = Operation::apply_address(c.Areg[r], source);
    } else if constexpr (form.shape == Add_Sub_Shape::To_Memory) {
        const Ea_Operand<Cpu, ea, bytes> destination(y);
        const uint32_t result = Operation::template apply<Cpu, bytes>(destination.read(), c.Dreg[r]);
        destination.write(result);
    } else if constexpr (form.shape == Add_Sub_Shape::Extend_Registers) {
        set_low<bytes>(c.Dreg[r], Operation::template apply_extend<Cpu, bytes>(c.Dreg[r], c.Dreg[y]));
    } else if constexpr (form.shape == Add_Sub_Shape::Extend_Memory) {
        // Ay takes its decremented value before Ax is read: with x = y the destination lies one
        // step below the source.
        const uint32_t source = read_ea<Cpu, Ea::Pd, bytes>(y);
        const Ea_Operand<Cpu, Ea::Pd, bytes> destination(r);
        destination.write(Operation::template apply_extend<Cpu, bytes>(destination.read(), source));
    } else {
        static_assert(form.shape != Add_Sub_Shape::None, "not a group of lines 9 and D");
    }
    charge<Cpu>(form.cycles);
}

template <class Operation> struct Add_Sub_Line {
    template <class Cpu, uint16_t Op> struct Group {
        static void run(uint32_t opcode) { add_sub<Cpu, Operation, Op>(opcode); }
    };
};

}  // namespace m68k
