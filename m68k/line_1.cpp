// Line 1: MOVE.B.
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/move.h"

namespace m68k {
namespace {
// Binds the opcodes whose top four bits are 1 to the shared move handler at a one-byte size, with
// separate instances for the two CPUs.
template <class Cpu, uint16_t Op> struct Line_1 {
    static void run(uint32_t opcode) { move<Cpu, Op, 1>(opcode); }
};
}  // namespace

template <class Cpu> void install_line_1(M68kOpcodeHandler* table) { install_line<Cpu, 0x1, Line_1>(table); }
template void install_line_1<Main68k>(M68kOpcodeHandler*);
template void install_line_1<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
