// Line 2: MOVE.L and MOVEA.L, the long form of the move handler. A -(An) operand moves its
// long low word first in the main instance (the access layer's predecrement order), and the
// flags of MOVE.L to -(An) come from the value in hand after the write.
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/move.h"

namespace m68k {
namespace {
template <class Cpu, uint16_t Op> struct Line_2 {
    static void run(uint32_t opcode) { move<Cpu, Op, 4>(opcode); }
};
}  // namespace

template <class Cpu> void install_line_2(M68kOpcodeHandler* table) { install_line<Cpu, 0x2, Line_2>(table); }
template void install_line_2<Main68k>(M68kOpcodeHandler*);
template void install_line_2<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
