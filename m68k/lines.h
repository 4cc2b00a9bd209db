// The opcode lines, each in its own file (m68k/line_X.cpp) with its installer.
#pragma once

#include "m68k/m68k.h"

namespace m68k {

// Declares the templates that fill a CPU instance's opcode table; bodies such as those of lines D
// and E sit in .cpp files that instantiate them explicitly for Main68k and Sub68k, so a further
// Cpu type needs its own instantiations there or fails to link.
template <class Cpu> void install_line_0(M68kOpcodeHandler* table);
template <class Cpu> void install_line_1(M68kOpcodeHandler* table);
template <class Cpu> void install_line_2(M68kOpcodeHandler* table);
template <class Cpu> void install_line_3(M68kOpcodeHandler* table);
template <class Cpu> void install_line_4(M68kOpcodeHandler* table);
template <class Cpu> void install_line_5(M68kOpcodeHandler* table);
template <class Cpu> void install_line_6(M68kOpcodeHandler* table);
template <class Cpu> void install_line_7(M68kOpcodeHandler* table);
template <class Cpu> void install_line_8(M68kOpcodeHandler* table);
template <class Cpu> void install_line_b(M68kOpcodeHandler* table);
template <class Cpu> void install_line_c(M68kOpcodeHandler* table);
template <class Cpu> void install_line_9(M68kOpcodeHandler* table);
// Two lines in one installer: group_base reduces any word here to its top four bits, so 0xA123
// belongs to group 0xA000.
template <class Cpu> void install_line_a_f(M68kOpcodeHandler* table);
template <class Cpu> void install_line_d(M68kOpcodeHandler* table);
template <class Cpu> void install_line_e(M68kOpcodeHandler* table);
// The table is indexed by the whole opcode word, so it needs 65536 entries.
template <class Cpu> void build_jump_table(M68kOpcodeHandler* table);

}  // namespace m68k
