// Line D: ADD, ADDA and ADDX.
#include "m68k/add_sub.h"
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
template <class Cpu> void install_line_d(M68kOpcodeHandler* table)
{
    install_line<Cpu, 0xD, Add_Sub_Line<Addition>::Group>(table);
}
template void install_line_d<Main68k>(M68kOpcodeHandler*);
template void install_line_d<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
