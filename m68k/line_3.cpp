// Line 3: MOVE.W and MOVEA.W.
#include "m68k/install.h"
#include "m68k/lines.h"
#include "m68k/move.h"

namespace m68k {
namespace {
// Binds the opcodes whose top four bits are 3 to the shared move handler. The line number is not
// the size: 3 means two bytes here.
template <class Cpu, uint16_t Op> struct Line_3 {
    static void run(uint32_t opcode) { move<Cpu, Op, 2>(opcode); }
};
}  // namespace

template <class Cpu> void install_line_3(M68kOpcodeHandler* table) { install_line<Cpu, 0x3, Line_3>(table); }
template void install_line_3<Main68k>(M68kOpcodeHandler*);
template void install_line_3<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
