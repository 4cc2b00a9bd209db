// Line 9: SUB, SUBA and SUBX, line D's handler shapes with the subtraction.
#include "m68k/add_sub.h"
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
template <class Cpu> void install_line_9(M68kOpcodeHandler* table)
{
    install_line<Cpu, 0x9, Add_Sub_Line<Subtraction>::Group>(table);
}
template void install_line_9<Main68k>(M68kOpcodeHandler*);
template void install_line_9<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
