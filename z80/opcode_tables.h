// The opcode tables of one memory kind: CB, DD, ED, FD, DDCB, FDCB (the main table is the label
// table of the threaded dispatch in z80/slice.h). Each handler does its instruction's work, moves
// the PC past it and subtracts its cycles from Cycles_Left.
#pragma once

#include <array>
#include <cstdint>

#include "z80/z80.h"

namespace z80 {

// A handler gets the PC after its opcode byte and returns the PC after its instruction.
using OpHandler = uint32_t (*)(Z80Context& z, uint32_t pc);
// DDCB / FDCB handlers get the (IX+d) / (IY+d) address already formed; the PC is past the
// whole instruction then.
using IndexedBitHandler = void (*)(Z80Context& z, uint32_t address);

template <class Mem> struct OpcodeTables {
    static const std::array<OpHandler, 256> Cb;
    static const std::array<OpHandler, 256> Dd;
    static const std::array<OpHandler, 256> Ed;
    static const std::array<OpHandler, 256> Fd;
    static const std::array<IndexedBitHandler, 256> Ddcb;
    static const std::array<IndexedBitHandler, 256> Fdcb;
};

// Main-table opcodes that have their own IX / IY form after DD / FD (every instruction naming H,
// L, HL or (HL), HALT excepted). The others run their main handler after the prefix's 4 cycles.
constexpr bool has_index_form(int op)
{
    switch (op) {
        case 0x09:
        case 0x19:
        case 0x29:
        case 0x39:
        case 0x21:
        case 0x22:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x26:
        case 0x2A:
        case 0x2B:
        case 0x2C:
        case 0x2D:
        case 0x2E:
        case 0x34:
        case 0x35:
        case 0x36:
        case 0xE1:
        case 0xE3:
        case 0xE5:
        case 0xE9:
        case 0xF9:
        case 0xCB: return true;
        default: break;
    }
    if (op >= 0x40 && op <= 0x7F && op != 0x76) {
        int dst = (op >> 3) & 7, src = op & 7;
        return dst == 4 || dst == 5 || dst == 6 || src == 4 || src == 5 || src == 6;
    }
    if (op >= 0x80 && op <= 0xBF) {
        int src = op & 7;
        return src == 4 || src == 5 || src == 6;
    }
    return false;
}

constexpr int count_index_forms()
{
    int n = 0;
    for (int op = 0; op < 256; ++op) n += has_index_form(op);
    return n;
}
// 24 single opcodes, 38 loads (rows H, L, (HL) without HALT: 23; columns H, L, (HL) of the
// other five rows: 15) and 24 ALU forms.
static_assert(count_index_forms() == 24 + 38 + 24);

}  // namespace z80
