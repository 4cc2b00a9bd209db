// Line 4.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
template <class Cpu>
void install_line_4(M68kOpcodeHandler* table) {
  install_line<Cpu, 0x4, Unbuilt>(table);
}
template void install_line_4<Main68k>(M68kOpcodeHandler*);
template void install_line_4<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
