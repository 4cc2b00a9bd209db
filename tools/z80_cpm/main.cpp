// z80_cpm FILE.com [--max-cycles N]: runs a CP/M program on the Z80 core over a flat 64 KB
// memory. The program is loaded at 0x0100; BDOS calls at 0x0005 are served for console output
// (C = 2: the character in E; C = 9: the string at DE up to '$'; C = 0 ends it), and the run
// stops when the program returns to 0x0000.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace {

constexpr uint32_t Bdos_Trap = 0xFE00;  // BDOS entry; also the top of the program's memory
constexpr uint32_t Load_Address = 0x0100;
constexpr uint8_t Halt = 0x76;

// Output of one BDOS call; false when the program asked to end.
bool serve_bdos(Z80Context& z)
{
    uint8_t function = static_cast<uint8_t>(z.Bc);
    if (function == 0) return false;
    if (function == 2) {
        std::putchar(static_cast<uint8_t>(z.De));
    } else if (function == 9) {
        // Bounded by the memory size: a string without '$' stops after one pass.
        for (uint32_t n = 0, a = z.De; n < 0x10000; ++n, a = (a + 1) & 0xFFFF) {
            if (Z80_Flat_Memory[a] == '$') break;
            std::putchar(Z80_Flat_Memory[a]);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: z80_cpm FILE.com [--max-cycles N]\n");
        return 2;
    }
    unsigned long long max_cycles = 0;
    for (int a = 2; a + 1 < argc; a += 2)
        if (std::strcmp(argv[a], "--max-cycles") == 0) max_cycles = std::strtoull(argv[a + 1], nullptr, 10);

    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::fprintf(stderr, "z80_cpm: cannot open %s\n", argv[1]);
        return 1;
    }
    constexpr size_t room = Bdos_Trap - Load_Address;
    size_t size = std::fread(Z80_Flat_Memory + Load_Address, 1, room, file);
    bool too_large = std::fgetc(file) != EOF;
    std::fclose(file);
    if (too_large) {
        std::fprintf(stderr, "z80_cpm: %s is larger than the %zu bytes of program memory\n", argv[1], room);
        return 1;
    }
    if (size == 0) {
        std::fprintf(stderr, "z80_cpm: %s is empty\n", argv[1]);
        return 1;
    }

    // 0x0000: a HALT that marks the return to CP/M; 0x0005: JP to the BDOS trap, whose address
    // also tells the program where its memory ends.
    Z80_Flat_Memory[0x0000] = Halt;
    Z80_Flat_Memory[0x0005] = 0xC3;
    Z80_Flat_Memory[0x0006] = Bdos_Trap & 0xFF;
    Z80_Flat_Memory[0x0007] = Bdos_Trap >> 8;
    Z80_Flat_Memory[Bdos_Trap] = Halt;

    Z80Context& z = Z80_Context;
    Z80_Clear_Context(z);
    Z80_Reset_Registers(z);
    Z80_Write_Pc(z, Load_Address);
    z.Sp = Bdos_Trap - 2;  // the return address 0x0000 is on the stack
    Z80_Flat_Memory[z.Sp] = 0;
    Z80_Flat_Memory[z.Sp + 1] = 0;

    unsigned long long cycles = 0;
    for (;;) {
        Z80_Clear_Cycle_Count(z);
        Z80_Run_Flat(z, 1u << 24);
        cycles += z.Cycle_Count;
        if (z.Status & Z80_HALTED) {
            uint32_t pc = Z80_Read_Pc(z);
            if (pc == 0x0001) break;  // returned to 0x0000
            if (pc != Bdos_Trap + 1) {
                std::fflush(stdout);
                std::fprintf(stderr, "z80_cpm: HALT at %04X\n", pc - 1);
                return 1;
            }
            if (!serve_bdos(z)) break;
            z.Status &= ~Z80_HALTED;
            // Return from the BDOS call.
            uint32_t ret = Z80_Flat_Memory[z.Sp] | Z80_Flat_Memory[(z.Sp + 1) & 0xFFFF] << 8;
            z.Sp = (z.Sp + 2) & 0xFFFF;
            Z80_Write_Pc(z, ret);
        }
        if (max_cycles && cycles > max_cycles) {
            std::fflush(stdout);
            std::fprintf(stderr, "z80_cpm: stopped after %llu cycles\n", cycles);
            return 1;
        }
    }
    std::fflush(stdout);
    return 0;
}
