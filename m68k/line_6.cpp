// Line 6: BRA, BSR and Bcc; the byte forms take their displacement from the opcode word.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {

// The branch target's base is the word after the opcode; the word form reads its displacement
// there. A taken branch applies the cached-bounds test.
template <class Cpu, uint16_t Op> struct Line_6 {
    static constexpr unsigned condition_number = (Op >> 8) & 15;
    static constexpr bool word_form = (Op & 0xFF) == 0;

    static void run(uint32_t opcode)
    {
        const uint32_t base = current_pc<Cpu>();
        if constexpr (condition_number == 1) {  // BSR
            const uint32_t displacement = word_form ? sign_extend_word(fetch_word<Cpu>()) : sign_extend_byte(opcode);
            const uint32_t return_address = current_pc<Cpu>();
            jump<Cpu>(base + displacement);
            push_long<Cpu>(return_address);
            charge<Cpu>(18);
        } else if (condition_number == 0 || condition<Cpu, condition_number>()) {
            const uint32_t displacement = word_form ? sign_extend_word(fetch_word<Cpu>()) : sign_extend_byte(opcode);
            jump<Cpu>(base + displacement);
            charge<Cpu>(10);
        } else {
            if constexpr (word_form) cx<Cpu>().Saved_Host_Pc += 2;
            charge<Cpu>(word_form ? 12 : 8);
        }
    }
};

template <class Cpu> void install_line_6(M68kOpcodeHandler* table) { install_line<Cpu, 0x6, Line_6>(table); }
template void install_line_6<Main68k>(M68kOpcodeHandler*);
template void install_line_6<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
