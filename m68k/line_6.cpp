// Line 6.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
template <class Cpu>
void install_line_6(M68kOpcodeHandler* table) {
  install_line<Cpu, 0x6, Unbuilt>(table);
}
template void install_line_6<Main68k>(M68kOpcodeHandler*);
template void install_line_6<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
