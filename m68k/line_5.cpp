// Line 5: ADDQ, SUBQ, Scc and DBcc.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
namespace {

// Executes quick add and subtract, set on condition, and decrement and branch. Line_5::run picks
// the handler at compile time from Op, which also fixes the condition, the quick value and the
// addressing mode; the low register comes from the run-time opcode. A DBcc that does not branch
// must still step Saved_Host_Pc over its displacement word, or that word would run as an
// instruction.
template <class Cpu, uint16_t Op, bool Subtract> void addq_subq(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    constexpr unsigned size = (Op >> 6) & 3;
    constexpr unsigned bytes = size == 0 ? 1 : size == 1 ? 2 : 4;
    // The three-bit field gives 1 to 7 directly, and 0 stands for 8.
    constexpr uint32_t quick = ((Op >> 9) & 7) ? ((Op >> 9) & 7) : 8;
    const unsigned reg = low_register(opcode);
    if constexpr (kind == Ea::An) {
        // All 32 bits of An whatever the size, and no flags.
        uint32_t& a = cx<Cpu>().Areg[reg];
        a = Subtract ? a - quick : a + quick;
        charge<Cpu>(8);
    } else {
        Ea_Operand<Cpu, kind, bytes> operand(reg);
        const uint32_t value = operand.read();
        operand.write(Subtract ? sub_with_flags<Cpu, bytes>(value, quick) : add_with_flags<Cpu, bytes>(value, quick));
        if constexpr (kind == Ea::Dn)
            charge<Cpu>(bytes == 4 ? 8 : 4);
        else
            charge<Cpu>((bytes == 4 ? 12 : 8) + ea_time<kind, bytes>);
    }
}

template <class Cpu, uint16_t Op> void scc(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    const bool value = condition<Cpu, (Op >> 8) & 15>();
    write_ea<Cpu, kind, 1>(low_register(opcode), value ? 0xFF : 0x00);
    if constexpr (kind == Ea::Dn)
        charge<Cpu>(value ? 6 : 4);
    else
        charge<Cpu>(8 + ea_time<kind, 1>);
}

template <class Cpu, uint16_t Op> void dbcc(uint32_t opcode)
{
    if (condition<Cpu, (Op >> 8) & 15>()) {
        cx<Cpu>().Saved_Host_Pc += 2;
        charge<Cpu>(12);
        return;
    }
    uint32_t& d = cx<Cpu>().Dreg[low_register(opcode)];
    // Only the low word counts, and passing below zero ends the loop: 0x00010000 becomes
    // 0x0001FFFF and falls through. A starting count of n therefore runs the loop body n + 1
    // times.
    const uint32_t counter = (d - 1) & 0xFFFFu;
    d = (d & 0xFFFF0000u) | counter;
    if (counter == 0xFFFFu) {
        cx<Cpu>().Saved_Host_Pc += 2;
        charge<Cpu>(14);
        return;
    }
    // Read before fetch_word moves the PC, because the displacement counts from its own word:
    // 0xFFFE branches back to the DBcc itself.
    const uint32_t base = current_pc<Cpu>();
    jump<Cpu>(base + sign_extend_word(fetch_word<Cpu>()));
    charge<Cpu>(10);
}

template <class Cpu, uint16_t Op> struct Line_5 {
    static void run(uint32_t opcode)
    {
        constexpr Family f = classify(Op);
        if constexpr (f == Family::Addq)
            addq_subq<Cpu, Op, false>(opcode);
        else if constexpr (f == Family::Subq)
            addq_subq<Cpu, Op, true>(opcode);
        else if constexpr (f == Family::Scc)
            scc<Cpu, Op>(opcode);
        else
            dbcc<Cpu, Op>(opcode);
    }
};

}  // namespace

template <class Cpu> void install_line_5(M68kOpcodeHandler* table) { install_line<Cpu, 0x5, Line_5>(table); }
template void install_line_5<Main68k>(M68kOpcodeHandler*);
template void install_line_5<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
