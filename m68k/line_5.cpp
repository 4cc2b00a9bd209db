// Line 5.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
template <class Cpu>
void install_line_5(M68kOpcodeHandler* table) {
  install_line<Cpu, 0x5, Unbuilt>(table);
}
template void install_line_5<Main68k>(M68kOpcodeHandler*);
template void install_line_5<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
