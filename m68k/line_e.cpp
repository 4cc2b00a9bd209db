// Opcode line E: ASL/ASR, LSL/LSR, ROXL/ROXR, ROL/ROR on a data register (count 1-8 in the
// opcode, or 0-63 from a register) and on a memory word by one bit.
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/shift_rotate.h"

namespace m68k {
namespace {

// Type and direction as the opcode holds them: register form bits 4-3 and 8, memory form
// bits 10-9 and 8.
constexpr ShiftKind register_shift_kind(uint32_t op)
{
    return static_cast<ShiftKind>(((op >> 2) & 6) | ((op >> 8) & 1));
}
constexpr ShiftKind memory_shift_kind(uint32_t op) { return static_cast<ShiftKind>(((op >> 8) & 6) | ((op >> 8) & 1)); }

template <class Cpu, unsigned Bytes> inline void set_shift_flags(const ShiftOutcome& o)
{
    set_nz<Cpu, Bytes>(o.result);
    auto& f = ccr<Cpu>();
    f.V = static_cast<uint8_t>(o.overflow);
    f.C = static_cast<uint8_t>(o.carry);
    cx<Cpu>().X_Flag = static_cast<uint8_t>(o.extend);
}

// Register form: the count in the opcode is part of the handler, so its shift folds to
// constants; a register count is charged two cycles per step at run time.
template <class Cpu, uint16_t Op> void shift_register(uint32_t opcode)
{
    constexpr ShiftKind kind = register_shift_kind(Op);
    constexpr unsigned bytes = 1u << ((Op >> 6) & 3);
    constexpr unsigned bits = bytes * 8;
    constexpr bool count_in_register = Op & 0x20;
    constexpr unsigned count_field = (Op >> 9) & 7;
    M68kContext& c = cx<Cpu>();
    uint32_t& dy = c.Dreg[opcode & 7];
    unsigned count;
    if constexpr (count_in_register)
        count = c.Dreg[count_field] & 63;
    else
        count = count_field ? count_field : 8;
    const ShiftOutcome o = Shift_Closed_Form<kind, bits>(dy, count, c.X_Flag);
    set_low<bytes>(dy, o.result);
    set_shift_flags<Cpu, bytes>(o);
    charge<Cpu>((bytes == 4 ? 8 : 6) + 2 * count);
}

template <class Cpu, uint16_t Op> void shift_memory(uint32_t opcode)
{
    constexpr ShiftKind kind = memory_shift_kind(Op);
    constexpr Ea ea = ea_of(Op);
    const Ea_Operand<Cpu, ea, 2> operand(low_register(opcode));
    const ShiftOutcome o = Shift_Closed_Form<kind, 16>(operand.read(), 1, cx<Cpu>().X_Flag);
    operand.write(o.result);
    set_shift_flags<Cpu, 2>(o);
    charge<Cpu>(8 + ea_time<ea, 2>);
}

template <class Cpu, uint16_t Op> struct Line_E {
    static void run(uint32_t opcode)
    {
        if constexpr (classify(Op) == Family::Shift_Register)
            shift_register<Cpu, Op>(opcode);
        else
            shift_memory<Cpu, Op>(opcode);
    }
};

}  // namespace

template <class Cpu> void install_line_e(M68kOpcodeHandler* table) { install_line<Cpu, 0xE, Line_E>(table); }

template void install_line_e<Main68k>(M68kOpcodeHandler*);
template void install_line_e<Sub68k>(M68kOpcodeHandler*);

}  // namespace m68k
