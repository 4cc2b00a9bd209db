// Opcode line 0: ORI, ANDI, SUBI, ADDI, EORI, CMPI on a data-alterable destination and ORI,
// ANDI, EORI to CCR and SR; BTST, BCHG, BCLR, BSET with the bit number in a register or in an
// extension word; MOVEP.
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
namespace {

// ---- Immediate to a destination ----------------------------------------------------------

// Base times of the published table: {byte/word Dn, byte/word memory, long Dn, long memory}.
template <Family F> inline constexpr uint32_t immediate_base_times[4] = {8, 12, 16, 20};
// ANDI.L to Dn takes 14 where the default row has 16; the memory entries equal the defaults.
template <> inline constexpr uint32_t immediate_base_times<Family::Andi>[4] = {8, 12, 14, 20};
// CMPI stores no result, so its memory entries are lower than the default row: 8 against 12, and
// 12 against 20 for longs.
template <> inline constexpr uint32_t immediate_base_times<Family::Cmpi>[4] = {8, 8, 14, 12};

template <Family F, Ea Kind, unsigned Bytes> inline constexpr uint32_t immediate_cycles =
    immediate_base_times<F>[(Bytes == 4 ? 2 : 0) + (Kind == Ea::Dn ? 0 : 1)] + ea_time<Kind, Bytes>;

static_assert(immediate_cycles<Family::Addi, Ea::Pd, 4> == 30);
static_assert(immediate_cycles<Family::Cmpi, Ea::Al, 4> == 28);
static_assert(immediate_cycles<Family::Ori, Ea::D8x, 1> == 22);
static_assert(immediate_cycles<Family::Andi, Ea::Dn, 4> == 14);

// Op is only the lowest word of the group, so size and addressing mode come from it at compile
// time while the register number must come from the opcode actually run.
template <class Cpu, uint16_t Op, Family F> void immediate_to_destination(uint32_t opcode)
{
    constexpr unsigned bytes = 1u << size_field(Op);
    constexpr Ea kind = ea_of(Op);
    // The immediate must be fetched before the operand is built, because its words come ahead of
    // the destination's own extension words in the instruction stream.
    const uint32_t source = read_immediate<Cpu, bytes>();
    const Ea_Operand<Cpu, kind, bytes> destination(low_register(opcode));
    const uint32_t d = destination.read() & size_mask<bytes>;
    if constexpr (F == Family::Cmpi) {
        compare_with_flags<Cpu, bytes>(d, source);
        // Nothing is stored for CMPI, so finish() stands where the other families call write().
        destination.finish();
    } else {
        uint32_t result;
        if constexpr (F == Family::Addi)
            result = add_with_flags<Cpu, bytes>(d, source);
        else if constexpr (F == Family::Subi)
            result = sub_with_flags<Cpu, bytes>(d, source);
        else {
            if constexpr (F == Family::Ori)
                result = d | source;
            else if constexpr (F == Family::Andi)
                result = d & source;
            else
                result = d ^ source;
            // X keeps its value here, whereas the add and subtract helpers above copy C into it.
            set_logic_flags<Cpu, bytes>(result);
        }
        destination.write(result);
    }
    charge<Cpu>(immediate_cycles<F, kind, bytes>);
}

// ---- Immediate to CCR and SR -------------------------------------------------------------

template <Family F> constexpr uint32_t combine(uint32_t value, uint32_t immediate)
{
    if constexpr (F == Family::Ori_Ccr || F == Family::Ori_Sr)
        return value | immediate;
    else if constexpr (F == Family::Andi_Ccr || F == Family::Andi_Sr)
        return value & immediate;
    else
        return value ^ immediate;
}

template <class Cpu, Family F> void immediate_to_ccr(uint32_t)
{
    // The immediate takes up a whole extension word, of which the low byte counts.
    const uint32_t immediate = fetch_word<Cpu>() & 0xFFu;
    // With X and C set the packed value is 0x11; ANDI with 0xFE gives 0x10, which clears C and
    // keeps X.
    unpack_ccr<Cpu>(combine<F>(packed_ccr<Cpu>(), immediate) & 0x1Fu);
    charge<Cpu>(20);
}

template <class Cpu, Family F> void immediate_to_sr(uint32_t)
{
    // The test has to precede the immediate fetch: the violation steps the host PC back by one
    // word to stack the opcode's address, and would stack opcode + 2 if the extension word had
    // already been consumed.
    if (!supervisor<Cpu>()) {
        raise_privilege_violation<Cpu>();
        return;
    }
    const uint32_t immediate = fetch_word<Cpu>();
    // ANDI with 0xF8FF turns a high byte of 0x27 into 0x20, dropping the mask from 7 to 0 while
    // staying in supervisor mode. A result with S clear also swaps the stack pointers and region
    // lists, so the immediate has to be in hand by then.
    apply_sr<Cpu>(combine<F>(build_sr<Cpu>(), immediate));
    charge<Cpu>(20);
    recheck_interrupts<Cpu>();
}

// ---- Bit instructions --------------------------------------------------------------------

enum class BitOp { Test, Change, Clear, Set };

// The default covers both BSET forms, but would also accept an unrelated family, so callers must
// pass bit instructions only.
constexpr BitOp bit_op_of(Family f)
{
    switch (f) {
        case Family::Btst_Static:
        case Family::Btst_Dynamic: return BitOp::Test;
        case Family::Bchg_Static:
        case Family::Bchg_Dynamic: return BitOp::Change;
        case Family::Bclr_Static:
        case Family::Bclr_Dynamic: return BitOp::Clear;
        default: return BitOp::Set;
    }
}

// Test would fall into the last branch and set the bit; both callers exclude it before coming
// here.
template <BitOp B> constexpr uint32_t apply_bit(uint32_t value, uint32_t mask)
{
    if constexpr (B == BitOp::Change)
        return value ^ mask;
    else if constexpr (B == BitOp::Clear)
        return value & ~mask;
    else
        return value | mask;
}

// The register forms charge the published maxima whatever the bit number.
template <BitOp B, bool Static, Ea Kind> inline constexpr uint32_t bit_cycles = [] {
    // Rows are dynamic then static, and columns follow the order of the BitOp enumerators, so
    // reordering the enum would break the table. BCLR with an extension word on Dn reads [1][2],
    // 14.
    constexpr uint32_t register_times[2][4] = {{6, 8, 10, 8}, {10, 12, 14, 12}};
    if (Kind == Ea::Dn) return register_times[Static][static_cast<unsigned>(B)];
    // BSET with an extension word on an absolute long address: 8 + 4 + 12 for the address = 24.
    const uint32_t base = (B == BitOp::Test ? 4 : 8) + (Static ? 4 : 0);
    return base + ea_time<Kind, 1>;
}();

static_assert(bit_cycles<BitOp::Test, false, Ea::Imm> == 8);
static_assert(bit_cycles<BitOp::Test, true, Ea::Imm> == 12);
static_assert(bit_cycles<BitOp::Set, true, Ea::Al> == 24);
static_assert(bit_cycles<BitOp::Change, false, Ea::Pd> == 14);

// Z reports the bit as it was before the change, and the other flags stay untouched.
template <class Cpu, uint16_t Op, BitOp B, bool Static> void bit_instruction(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    M68kContext& c = cx<Cpu>();
    // Taken before anything changes: BSET D0,D0 uses the old D0.
    uint32_t bit_number;
    if constexpr (Static)
        bit_number = fetch_word<Cpu>();
    else
        bit_number = c.Dreg[(Op >> 9) & 7];
    if constexpr (kind == Ea::Dn) {
        uint32_t& reg = c.Dreg[opcode & 7];
        // A register operand takes the bit number modulo 32 and a memory operand modulo 8: number
        // 13 selects bit 13 of Dn but bit 5 of a memory byte.
        const uint32_t mask = 1u << (bit_number & 31);
        ccr<Cpu>().Z = (reg & mask) ? 0 : 1;
        if constexpr (B != BitOp::Test) reg = apply_bit<B>(reg, mask);
    } else if constexpr (kind == Ea::Imm) {
        // In the static form this is the second extension word, after the bit number. The operand
        // is only tested, never written back.
        const uint32_t value = read_immediate<Cpu, 1>();
        ccr<Cpu>().Z = (value & (1u << (bit_number & 7))) ? 0 : 1;
    } else {
        const Ea_Operand<Cpu, kind, 1> operand(low_register(opcode));
        const uint32_t value = operand.read();
        const uint32_t mask = 1u << (bit_number & 7);
        ccr<Cpu>().Z = (value & mask) ? 0 : 1;
        if constexpr (B == BitOp::Test)
            operand.finish();
        else
            operand.write(apply_bit<B>(value, mask));
    }
    charge<Cpu>(bit_cycles<B, Static, kind>);
}

// ---- MOVEP -------------------------------------------------------------------------------

// Every other byte from (d16,Ay) upwards, most significant byte first.
template <class Cpu, uint16_t Op> void movep(uint32_t opcode)
{
    constexpr unsigned form = (Op >> 6) & 3;  // 0 .W to Dd, 1 .L to Dd, 2 .W to memory, 3 .L
    // Bit 6 of the opcode selects the long form, bit 7 the direction. No form changes the
    // condition codes.
    constexpr unsigned bytes = (form & 1) ? 4 : 2;
    M68kContext& c = cx<Cpu>();
    const uint32_t address = c.Areg[opcode & 7] + sign_extend_word(fetch_word<Cpu>());
    uint32_t& dd = c.Dreg[(Op >> 9) & 7];
    if constexpr (form < 2) {
        uint32_t value = 0;
        // Bytes 0x12 at the address and 0x34 at address + 2 build 0x1234; the bytes between them
        // are not accessed.
        for (unsigned i = 0; i < bytes; ++i) value = (value << 8) | read_byte<Cpu>(address + 2 * i);
        // The word form leaves the upper half of Dd as it was.
        set_low<bytes>(dd, value);
    } else {
        const uint32_t value = dd;
        // The shift runs 24, 16, 8, 0 for a long and 8, 0 for a word, so the word form stores just
        // the low half of Dd.
        for (unsigned i = 0; i < bytes; ++i) write_byte<Cpu>(address + 2 * i, (value >> (8 * (bytes - 1 - i))) & 0xFFu);
    }
    charge<Cpu>(bytes == 4 ? 24 : 16);
}

// Chooses the handler body at compile time from the family of Op, so each instance holds a single
// call. Whatever the earlier tests do not name is taken for a bit instruction, so a new family on
// this line needs its own branch ahead of the last one.
template <class Cpu, uint16_t Op> struct Line_0 {
    static void run(uint32_t opcode)
    {
        constexpr Family f = classify(Op);
        if constexpr (f == Family::Ori || f == Family::Andi || f == Family::Subi || f == Family::Addi ||
                      f == Family::Eori || f == Family::Cmpi)
            immediate_to_destination<Cpu, Op, f>(opcode);
        else if constexpr (f == Family::Ori_Ccr || f == Family::Andi_Ccr || f == Family::Eori_Ccr)
            immediate_to_ccr<Cpu, f>(opcode);
        else if constexpr (f == Family::Ori_Sr || f == Family::Andi_Sr || f == Family::Eori_Sr)
            immediate_to_sr<Cpu, f>(opcode);
        else if constexpr (f == Family::Movep)
            movep<Cpu, Op>(opcode);
        else
            bit_instruction<Cpu, Op, bit_op_of(f),
                            f == Family::Btst_Static || f == Family::Bchg_Static || f == Family::Bclr_Static ||
                                f == Family::Bset_Static>(opcode);
    }
};

}  // namespace

// The table pointer is the start of the full table, not of this line; words 0x0000 to 0x0FFF are
// filled.
template <class Cpu> void install_line_0(M68kOpcodeHandler* table) { install_line<Cpu, 0x0, Line_0>(table); }

// The template body is defined in this source file alone, so both instances are generated here for
// the table builder to link against.
template void install_line_0<Main68k>(M68kOpcodeHandler*);
template void install_line_0<Sub68k>(M68kOpcodeHandler*);

}  // namespace m68k
