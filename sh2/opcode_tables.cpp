// The tables both SH-2s share, built once: the two pattern lists from the decoder rows, the
// normal and delay-slot opcode tables filled from them, and the SR unpacking table.
#include <cstdio>
#include <cstdlib>

#include "sh2/interpreter.h"

Sh2OpHandler Sh2_Opcode_Table[65536];
Sh2OpHandler Sh2_Delay_Slot_Table[65536];
Sh2OpcodePattern Sh2_Opcode_Patterns[147];
Sh2OpcodePattern Sh2_Delay_Slot_Patterns[130];
Sh2SrBytes Sh2_Sr_Table[1024];

namespace sh2 {
namespace {

template <class Mode> Sh2OpHandler handler_of(Family f)
{
    for (Sh2OpHandler (*resolve)(Family) :
         {&data_transfer_handler<Mode>, &arithmetic_handler<Mode>, &multiply_handler<Mode>, &logic_shift_handler<Mode>,
          &branch_handler<Mode>, &system_handler<Mode>})
        if (Sh2OpHandler h = resolve(f)) return h;
    return nullptr;
}

// Every family has its handler in each mode it is used in; a gap is a build fault, not data.
Sh2OpHandler required(Sh2OpHandler h, const Row& row)
{
    if (!h) {
        std::fprintf(stderr, "SH-2 opcode row %.*s has no handler\n", int(row.syntax.size()), row.syntax.data());
        std::abort();
    }
    return h;
}

void build_patterns()
{
    size_t normal = 0, slot = 0;
    for (const Row& row : Rows) {
        Sh2_Opcode_Patterns[normal++] = {uint32_t(row.format), row.pattern,
                                         required(handler_of<Normal>(row.family), row)};
        if (!has_no_slot_form(row.family))
            Sh2_Delay_Slot_Patterns[slot++] = {uint32_t(row.format), row.pattern,
                                               required(handler_of<Slot>(row.family), row)};
    }
    Sh2_Opcode_Patterns[normal] = {0, 0, nullptr};
    Sh2_Delay_Slot_Patterns[slot] = {0, 0, nullptr};
}

// Each row stores its handler at every value of its free bits, in list order, so that a later
// row overwrites an earlier one; the opcode's table entry is then its host-order index.
void fill_table(Sh2OpHandler* table, const Sh2OpcodePattern* patterns, Sh2OpHandler default_handler)
{
    static Sh2OpHandler scratch[65536];
    for (Sh2OpHandler& h : scratch) h = default_handler;
    for (const Sh2OpcodePattern* p = patterns; p->Handler; ++p) {
        const uint32_t free_bits = varying_bits(Format(p->Format));
        for (uint32_t v = 0;; v = (v - free_bits) & free_bits) {  // every subset of the free bits
            scratch[p->Pattern | v] = p->Handler;
            if (((v - free_bits) & free_bits) == 0) break;
        }
    }
    for (uint32_t i = 0; i < 65536; ++i) table[table_index(i)] = scratch[i];
}

void build_sr_table()
{
    for (uint32_t i = 0; i < 1024; ++i)
        Sh2_Sr_Table[i] = {uint8_t(i & 1), uint8_t((i >> 1) & 1), uint8_t((i >> 4) & 15),
                           uint8_t(((i >> 9) & 1) << 1 | ((i >> 8) & 1))};
}

}  // namespace

void build_shared_tables()
{
    static bool built = false;
    if (built) return;
    build_patterns();
    fill_table(Sh2_Opcode_Table, Sh2_Opcode_Patterns, &Sh2_Op_Illegal);
    fill_table(Sh2_Delay_Slot_Table, Sh2_Delay_Slot_Patterns, &Sh2_Op_Illegal_Slot);
    build_sr_table();
    built = true;
}

}  // namespace sh2
