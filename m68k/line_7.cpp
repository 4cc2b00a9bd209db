// Line 7: MOVEQ, the data taken from the opcode word at run time.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
namespace {
template <class Cpu, uint16_t Op> struct Line_7 {
    static void run(uint32_t opcode)
    {
        const uint32_t value = sign_extend_byte(opcode);
        cx<Cpu>().Dreg[(Op >> 9) & 7] = value;
        set_logic_flags<Cpu, 4>(value);
        charge<Cpu>(4);
    }
};
}  // namespace

template <class Cpu> void install_line_7(M68kOpcodeHandler* table) { install_line<Cpu, 0x7, Line_7>(table); }
template void install_line_7<Main68k>(M68kOpcodeHandler*);
template void install_line_7<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
