// Filling a jump table from the partition: each opcode line instantiates its handler template
// once per group (the group's lowest word as the template argument) and installs it on every
// word of the group; illegal words get the shared Op_Illegal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "m68k/partition.h"

namespace m68k {

// Illegal instruction: vector 4, the opcode's own address stacked, 34 cycles.
template <class Cpu> void op_illegal(uint32_t) { raise_exception_at_opcode<Cpu>(4); }

// Handlers<Cpu, Op>::run is the handler of the group whose lowest word is Op.
template <class Cpu, unsigned Line, template <class, uint16_t> class Handlers>
void install_line(M68kOpcodeHandler* table)
{
    static constexpr auto bases = line_group_bases<Line>();
    [table]<size_t... I>(std::index_sequence<I...>)
    {
        static constexpr M68kOpcodeHandler handlers[] = {&Handlers<Cpu, bases[I]>::run...};
        for (uint32_t op = Line << 12; op < ((Line + 1) << 12); ++op) {
            if (classify(op) == Family::Illegal) {
                table[op] = &op_illegal<Cpu>;
                continue;
            }
            const auto it = std::lower_bound(bases.begin(), bases.end(), group_base(op));
            table[op] = handlers[it - bases.begin()];
        }
    }
    (std::make_index_sequence<bases.size()>{});
}

}  // namespace m68k
