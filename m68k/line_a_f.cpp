// Lines A and F: the unimplemented-instruction exceptions, the opcode's own address stacked.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
namespace {
template <class Cpu, uint16_t Op> struct Line_A_F {
    static void run(uint32_t) { raise_exception_at_opcode<Cpu>(Op == 0xA000 ? 10 : 11); }
};
}  // namespace

template <class Cpu> void install_line_a_f(M68kOpcodeHandler* table)
{
    install_line<Cpu, 0xA, Line_A_F>(table);
    install_line<Cpu, 0xF, Line_A_F>(table);
}
template void install_line_a_f<Main68k>(M68kOpcodeHandler*);
template void install_line_a_f<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
