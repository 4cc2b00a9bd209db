// The main opcode table's instructions, one template over the opcode decoded by its fields
// (x = bits 7-6, y = bits 5-3, z = bits 2-0), and over the index register: X = 0 is the plain
// HL form, X = 1 / 2 the DD / FD form with IX / IY, (IX+d) and IXH / IXL.
#pragma once

#include <cstdint>

#include "z80/alu.h"
#include "z80/memory_access.h"
#include "z80/opcode_tables.h"
#include "z80/z80_internal.h"

namespace z80 {

// Executes the main-table instructions against a Z80Context, with the branch for each opcode
// picked at compile time, so that mainly tests of flags, counters and fetched bytes remain at run
// time. main_op hands its PC by reference to main_body, which fetches operand bytes through Mem,
// moving the PC as it goes, and takes the cost off Cycles_Left. CB, ED, DD and FD go on through
// OpcodeTables, whose handlers charge their own cycles. Operand bytes have to be fetched before
// the PC serves as a jump base or a return address, because both count from the end of the
// instruction.
inline void jump(uint32_t& pc, uint32_t address) { pc = address & 0xFFFF; }

// The PC must already be past the displacement byte. The int8_t step extends the sign: with the PC
// at 0x0102, displacement 0xFE is -2 and gives 0x0100, and the mask wraps a jump across either end
// of the address space.
inline void relative_jump(uint32_t& pc, uint8_t displacement)
{
    pc = (pc + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(displacement)))) & 0xFFFF;
}

// DD / FD: the prefix costs 4 and the byte after it goes through the index table. A prefix
// followed by another prefix (DD, FD, ED) is complete by itself, so that a run of prefixes is a
// run of 4-cycle instructions, each with the budget test after it, and still ends the slice.
template <class Mem, int X> inline void index_prefix(Z80Context& z, uint32_t& pc)
{
    charge(z, 4);
    // This only peeks. The PC moves on once the byte is known not to be a prefix, so a following
    // prefix is fetched again as an instruction of its own.
    uint8_t next = Mem::fetch(z, pc);
    if (next == 0xDD || next == 0xFD || next == 0xED) return;
    pc = (pc + 1) & 0xFFFF;
    if constexpr (X == 1)
        pc = OpcodeTables<Mem>::Dd[next](z, pc);
    else
        pc = OpcodeTables<Mem>::Fd[next](z, pc);
}

// Here p and q split y for the register-pair rows: p is the pair code and q picks one of two
// directions or operations. For 0x2A, x = 0, y = 5 and zz = 2, so p = 2 and q = 1: load the HL or
// index pair from an absolute address.
template <class Mem, int Op, int X> inline void main_body(Z80Context& z, uint32_t& pc)
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, zz = Op & 7, p = y >> 1, q = y & 1;
    if constexpr (x == 1) {
        if constexpr (Op == 0x76) {
            // HALT: the slice ends here; Z80_Run sets the count one short of its target.
            z.Status |= Z80_HALTED;
            z.Cycles_Left = -1;
        } else if constexpr (y == 6) {
            uint32_t a = memory_operand<Mem, X>(z, pc);
            Mem::write8(z, a, get8<zz, 0>(z));  // LD (IX+d),H stores H, not IXH
            charge(z, X ? 15 : 7);
        } else if constexpr (zz == 6) {
            uint32_t a = memory_operand<Mem, X>(z, pc);
            // As with the store, the register side uses index 0: after DD, the H and L codes still
            // name H and L when the other operand is (IX+d).
            set8<y, 0>(z, Mem::read8(z, a));
            charge(z, X ? 15 : 7);
        } else {
            // Without a memory operand both sides follow X, so the H and L codes mean the halves
            // of IX or IY after a prefix.
            set8<y, X>(z, get8<zz, X>(z));
            charge(z, 4);
        }
    } else if constexpr (x == 2) {
        if constexpr (zz == 6) {
            uint32_t a = memory_operand<Mem, X>(z, pc);
            alu8<y>(z, Mem::read8(z, a));
            charge(z, X ? 15 : 7);
        } else {
            alu8<y>(z, get8<zz, X>(z));
            charge(z, 4);
        }
    } else if constexpr (x == 0) {
        if constexpr (zz == 0) {
            if constexpr (y == 0) {
                charge(z, 4);
            } else if constexpr (y == 1) {
                // F_XY travels with F because read_af takes bits 3 and 5 from it; swapping F alone
                // would mix the flags of the two sets.
                uint8_t a = z.A, f = z.F, xy = z.F_XY;
                z.A = z.A2, z.F = z.F2, z.F_XY = z.F2_XY;
                z.A2 = a, z.F2 = f, z.F2_XY = xy;
                charge(z, 4);
            } else if constexpr (y == 2) {
                uint8_t d = fetch8<Mem>(z, pc);
                // The decrement wraps in 8 bits, so entering with B = 0 gives 255 and the loop
                // runs 256 times. F is left alone.
                uint8_t b = static_cast<uint8_t>((z.Bc >> 8) - 1);
                set_high(z.Bc, b);
                if (b) {
                    relative_jump(pc, d);
                    charge(z, 13);
                } else {
                    charge(z, 10);
                }
            } else if constexpr (y == 3) {
                // relative_jump holds the PC by reference, so it adds to the value that fetch8 has
                // already moved past the displacement.
                relative_jump(pc, fetch8<Mem>(z, pc));
                charge(z, 12);
            } else {
                // The displacement is fetched before the test, so that the PC is past the
                // instruction when the jump is not taken too.
                uint8_t d = fetch8<Mem>(z, pc);
                // Only four conditions exist here: y = 4 to 7 map to codes 0 to 3, which test Z
                // and C.
                if (condition(z, y - 4)) {
                    relative_jump(pc, d);
                    charge(z, 12);
                } else {
                    charge(z, 7);
                }
            }
        } else if constexpr (zz == 1) {
            if constexpr (q == 0) {
                set_rp<p, X>(z, fetch16<Mem>(z, pc));
                charge(z, 10);
            } else {
                index_pair<X>(z) = add16(z, index_pair<X>(z), get_rp<p, X>(z));
                charge(z, 11);
            }
        } else if constexpr (zz == 2) {
            if constexpr (p == 0 || p == 1) {
                uint32_t a = p == 0 ? z.Bc : z.De;
                if constexpr (q == 0)
                    Mem::write8(z, a, z.A);
                else
                    z.A = Mem::read8(z, a);
                charge(z, 7);
            } else if constexpr (p == 2) {
                uint32_t a = fetch16<Mem>(z, pc);
                if constexpr (q == 0)
                    Mem::write16(z, a, static_cast<uint16_t>(index_pair<X>(z)));
                else
                    index_pair<X>(z) = Mem::read16(z, a);
                charge(z, 16);
            } else {
                uint32_t a = fetch16<Mem>(z, pc);
                if constexpr (q == 0)
                    Mem::write8(z, a, z.A);
                else
                    z.A = Mem::read8(z, a);
                charge(z, 13);
            }
        } else if constexpr (zz == 3) {
            // Adding 0xFFFF is a decrement once set_rp masks to 16 bits: 0x1234 + 0xFFFF =
            // 0x11233, stored as 0x1233. The flags do not change.
            set_rp<p, X>(z, get_rp<p, X>(z) + (q == 0 ? 1u : 0xFFFFu));
            charge(z, 6);
        } else if constexpr (zz == 4 || zz == 5) {
            if constexpr (y == 6) {
                uint32_t a = memory_operand<Mem, X>(z, pc);
                uint8_t v = Mem::read8(z, a);
                Mem::write8(z, a, zz == 4 ? inc8(z, v) : dec8(z, v));
                charge(z, X ? 22 : 11);
            } else {
                uint8_t v = get8<y, X>(z);
                set8<y, X>(z, zz == 4 ? inc8(z, v) : dec8(z, v));
                charge(z, 4);
            }
        } else if constexpr (zz == 6) {
            if constexpr (y == 6) {
                // The displacement comes before the immediate in the instruction, so the address
                // has to be formed first; the other order would swap the two bytes.
                uint32_t a = memory_operand<Mem, X>(z, pc);
                Mem::write8(z, a, fetch8<Mem>(z, pc));
                charge(z, X ? 15 : 10);
            } else {
                set8<y, X>(z, fetch8<Mem>(z, pc));
                charge(z, 7);
            }
        } else {
            accumulator_op<y>(z);
            charge(z, 4);
        }
    } else {
        if constexpr (zz == 0) {
            if (condition(z, y)) {
                // The stack is read only when the condition holds; otherwise SP stays as it was.
                jump(pc, pop16<Mem>(z));
                charge(z, 17);
            } else {
                charge(z, 5);
            }
        } else if constexpr (zz == 1) {
            if constexpr (q == 0) {
                uint32_t v = pop16<Mem>(z);
                // Pair code 3 means AF for POP and PUSH, where set_rp and get_rp would take it as
                // SP.
                if constexpr (p == 3)
                    write_af(z, v);
                else
                    set_rp<p, X>(z, v);
                charge(z, 10);
            } else if constexpr (p == 0) {
                jump(pc, pop16<Mem>(z));
                charge(z, 10);
            } else if constexpr (p == 1) {
                // HL is named directly, not through index_pair: IX and IY have no second set, and
                // AF has its own exchange.
                uint32_t bc = z.Bc, de = z.De, hl = z.Hl;
                z.Bc = z.Bc2, z.De = z.De2, z.Hl = z.Hl2;
                z.Bc2 = bc, z.De2 = de, z.Hl2 = hl;
                charge(z, 4);
            } else if constexpr (p == 2) {
                // The pair itself is the target; no memory is read, despite the usual (HL)
                // notation.
                jump(pc, index_pair<X>(z));
                charge(z, 4);
            } else {
                z.Sp = index_pair<X>(z);
                charge(z, 6);
            }
        } else if constexpr (zz == 2) {
            // Both address bytes are consumed whether or not the jump is taken, and the cost is
            // the same either way.
            uint32_t a = fetch16<Mem>(z, pc);
            if (condition(z, y)) jump(pc, a);
            charge(z, 10);
        } else if constexpr (zz == 3) {
            if constexpr (y == 0) {
                jump(pc, fetch16<Mem>(z, pc));
                charge(z, 10);
            } else if constexpr (y == 1) {
                if constexpr (X == 0) {
                    // The table index is evaluated before the call's arguments, as C++17
                    // guarantees, so the handler receives the PC already past the second opcode
                    // byte.
                    pc = OpcodeTables<Mem>::Cb[fetch8<Mem>(z, pc)](z, pc);
                } else {
                    // The displacement precedes the final opcode byte: DD CB 05 46 forms IX + 5
                    // first and then selects entry 0x46. The PC is then past the whole
                    // instruction, so these handlers return nothing.
                    uint32_t a = memory_operand<Mem, X>(z, pc);
                    uint8_t op = fetch8<Mem>(z, pc);
                    if constexpr (X == 1)
                        OpcodeTables<Mem>::Ddcb[op](z, a);
                    else
                        OpcodeTables<Mem>::Fdcb[op](z, a);
                }
            } else if constexpr (y == 2 || y == 3) {
                // OUT (n),A and IN A,(n): the I/O space is not connected; IN leaves A as it was.
                fetch8<Mem>(z, pc);
                charge(z, 11);
            } else if constexpr (y == 4) {
                // The old stack word is held until the register has been written out; SP itself
                // does not move.
                uint32_t v = Mem::read16(z, z.Sp);
                Mem::write16(z, z.Sp, static_cast<uint16_t>(index_pair<X>(z)));
                index_pair<X>(z) = v;
                charge(z, 19);
            } else if constexpr (y == 5) {
                // This exchange uses HL whatever X is, in line with has_index_form, which does not
                // list 0xEB.
                uint32_t de = z.De;
                z.De = z.Hl;
                z.Hl = de;
                charge(z, 4);
            } else if constexpr (y == 6) {
                z.Iff1 = z.Iff2 = 0;
                // Charged before the test below, which has to see the budget with this instruction
                // already paid for.
                charge(z, 4);
                // The instruction after DI runs before any slice end.
                if (z.Cycles_Left < 0) z.Status |= Z80_NO_TEST_NEXT;
            } else {
                z.Iff1 = z.Iff2 = 4;
                // The rest of the budget is set aside so that exactly one more instruction runs before
                // the interrupt check that follows when it is given back.
                z.Held_Back_Cycles += z.Cycles_Left;
                // This is also how EI pays its 4 cycles, so there is no charge call. With 100 left
                // and none held back, 100 are held back and -4 remain: the sum, which
                // refresh_value relies on, is 96.
                z.Cycles_Left = -4;
                z.Status |= Z80_NO_TEST_NEXT;
            }
        } else if constexpr (zz == 4) {
            uint32_t a = fetch16<Mem>(z, pc);
            if (condition(z, y)) {
                // The PC is past the address bytes by now, so a CALL at 0x0100 pushes 0x0103.
                push16<Mem>(z, pc);
                jump(pc, a);
                charge(z, 17);
            } else {
                charge(z, 10);
            }
        } else if constexpr (zz == 5) {
            if constexpr (q == 0) {
                push16<Mem>(z, p == 3 ? read_af(z) : get_rp<p, X>(z));
                charge(z, 11);
            } else if constexpr (p == 0) {
                uint32_t a = fetch16<Mem>(z, pc);
                push16<Mem>(z, pc);
                jump(pc, a);
                charge(z, 17);
            } else if constexpr (p == 1) {
                index_prefix<Mem, 1>(z, pc);
            } else if constexpr (p == 2) {
                // As with CB, the index fetch is complete before the PC is passed. The ED handler
                // gets the PC after the second byte, which is why its block instructions step back
                // by 2 to repeat.
                pc = OpcodeTables<Mem>::Ed[fetch8<Mem>(z, pc)](z, pc);
            } else {
                index_prefix<Mem, 2>(z, pc);
            }
        } else if constexpr (zz == 6) {
            alu8<y>(z, fetch8<Mem>(z, pc));
            charge(z, 7);
        } else {
            push16<Mem>(z, pc);
            // The target is the y field times 8, already in place in the opcode: 0xCF & 0x38 =
            // 0x08.
            jump(pc, Op & 0x38);
            charge(z, 11);
        }
    }
}

// Gives main_body the OpHandler signature: the by-value PC is a local copy that the body advances,
// and the caller must take the returned value.
template <class Mem, int Op, int X> uint32_t main_op(Z80Context& z, uint32_t pc)
{
    main_body<Mem, Op, X>(z, pc);
    return pc;
}

}  // namespace z80
