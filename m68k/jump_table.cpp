// Filling both jump tables, line by line: every line's installer writes its 4096 words.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {

template <class Cpu> void build_jump_table(M68kOpcodeHandler* t)
{
    install_line_0<Cpu>(t);
    install_line_1<Cpu>(t);
    install_line_2<Cpu>(t);
    install_line_3<Cpu>(t);
    install_line_4<Cpu>(t);
    install_line_5<Cpu>(t);
    install_line_6<Cpu>(t);
    install_line_7<Cpu>(t);
    install_line_8<Cpu>(t);
    install_line_9<Cpu>(t);
    install_line_a_f<Cpu>(t);
    install_line_b<Cpu>(t);
    install_line_c<Cpu>(t);
    install_line_d<Cpu>(t);
    install_line_e<Cpu>(t);
}
template void build_jump_table<Main68k>(M68kOpcodeHandler*);
template void build_jump_table<Sub68k>(M68kOpcodeHandler*);

}  // namespace m68k
