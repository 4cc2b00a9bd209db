// Line 4: single-operand and address instructions, MOVEM, and the status, stack and
// program-control instructions.
#include "m68k/add_sub.h"
#include "m68k/install.h"
#include "m68k/lines.h"

namespace m68k {
namespace {

constexpr unsigned bytes_of_size(unsigned size) { return size == 0 ? 1 : size == 1 ? 2 : 4; }

// NEGX, NEG, NOT and CLR: 4 (.L 6) on a register, 8 + EA (.L 12 + EA) in memory.
template <Ea Kind, unsigned Bytes>
inline constexpr uint32_t unary_cycles = Kind == Ea::Dn ? (Bytes == 4 ? 6 : 4)
                                                        : (Bytes == 4 ? 12 : 8) + ea_time<Kind, Bytes>;

// Tst only reads its operand and Clr only writes it; the other three read, compute and write back.
enum class Unary { Negx, Neg, Not, Clr, Tst };

template <class Cpu, uint16_t Op, Unary Operation> void unary(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    constexpr unsigned bytes = bytes_of_size(size_field(Op));
    const unsigned reg = low_register(opcode);
    if constexpr (Operation == Unary::Clr) {
        write_ea<Cpu, kind, bytes>(reg, 0);
        set_logic_flags<Cpu, bytes>(0);
        charge<Cpu>(unary_cycles<kind, bytes>);
    } else if constexpr (Operation == Unary::Tst) {
        const uint32_t value = read_ea<Cpu, kind, bytes>(reg);
        set_logic_flags<Cpu, bytes>(value);
        charge<Cpu>(4 + ea_time<kind, bytes>);
    } else {
        // One Ea_Operand serves both the read and the write; read_ea followed by write_ea would
        // step (An)+ or -(An) twice.
        Ea_Operand<Cpu, kind, bytes> operand(reg);
        const uint32_t value = operand.read() & size_mask<bytes>;
        uint32_t result;
        if constexpr (Operation == Unary::Neg) {
            result = sub_with_flags<Cpu, bytes>(0, value);
        } else if constexpr (Operation == Unary::Not) {
            // For a byte of 0x0F the complement is 0xFFFFFFF0, and the mask trims it to 0xF0
            // before the flags and the write use it.
            result = ~value & size_mask<bytes>;
            set_logic_flags<Cpu, bytes>(result);
        } else {
            // NEGX is SUBX from zero: Z only ever cleared, so a multi-precision negation tests the
            // whole value.
            result = subx_with_flags<Cpu, bytes>(0, value);
        }
        operand.write(result);
        charge<Cpu>(unary_cycles<kind, bytes>);
    }
}

// Computes 0 - d - X in packed decimal: a binary subtraction, then 6 off if the low digit
// borrowed, then 0x60 off for the high digit. With d = 0x01 and X = 0, r goes 0xFF, 0xF9, 0x99.
// With d = 0x10 the low digit does not borrow, so r goes 0xF0, 0x90.
template <class Cpu, uint16_t Op> void nbcd(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    Ea_Operand<Cpu, kind, 1> operand(low_register(opcode));
    const uint32_t d = operand.read() & 0xFF;
    M68kContext& c = cx<Cpu>();
    auto& f = ccr<Cpu>();
    const uint32_t x = c.X_Flag;
    uint32_t r = 0;
    f.C = 0;
    // Zero with X clear is the one input that borrows nothing: r stays 0, and C and X end clear.
    if (d != 0 || x != 0) {
        r = (0u - d - x) & 0xFF;
        if (((d & 0x0F) + x) != 0) r = (r - 6) & 0xFF;
        r = (r - 0x60) & 0xFF;
        f.C = 1;
    }
    c.X_Flag = f.C;
    f.N = (r & 0x80) ? 1 : 0;
    f.V = 0;
    // Z is cleared but never set, so after a multi-byte negation it tells whether the whole number
    // was zero, provided it was set beforehand.
    if (r) f.Z = 0;
    operand.write(r);
    charge<Cpu>(kind == Ea::Dn ? 6 : 8 + ea_time<kind, 1>);
}

template <class Cpu, uint16_t Op> void tas(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    Ea_Operand<Cpu, kind, 1> operand(low_register(opcode));
    const uint32_t value = operand.read() & 0xFF;
    // The flags describe the byte as it was read, before bit 7 is set: an operand of 0x00 sets Z
    // even where 0x80 is then stored.
    set_logic_flags<Cpu, 1>(value);
    if constexpr (kind == Ea::Dn || Cpu::tas_writes_back)
        operand.write(value | 0x80);
    else
        operand.finish();  // the main instance's TAS never writes memory
    charge<Cpu>(kind == Ea::Dn ? 4 : 14 + ea_time<kind, 1>);
}

// LEA, PEA, JMP and JSR: the times of their three operand groups.
template <Ea Kind> constexpr uint32_t control_time(uint32_t plain, uint32_t displaced, uint32_t indexed)
{
    // Absolute long has no case of its own and takes the indexed time. That suits LEA and PEA; jmp
    // and jsr give it a time of their own instead.
    if constexpr (Kind == Ea::Ind)
        return plain;
    else if constexpr (Kind == Ea::D16 || Kind == Ea::Aw || Kind == Ea::Pcd)
        return displaced;
    else
        return indexed;
}

template <class Cpu, uint16_t Op> void lea(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    cx<Cpu>().Areg[(Op >> 9) & 7] = ea_address<Cpu, kind, 4>(low_register(opcode));
    charge<Cpu>(control_time<kind>(4, 8, 12));
}

template <class Cpu, uint16_t Op> void pea(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    // The address is worked out before the push moves A7, so PEA (A7) stacks the old A7.
    push_long<Cpu>(ea_address<Cpu, kind, 4>(low_register(opcode)));
    charge<Cpu>(control_time<kind>(12, 16, 20));
}

template <class Cpu, uint16_t Op> void jmp(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    jump<Cpu>(ea_address<Cpu, kind, 4>(low_register(opcode)));
    constexpr uint32_t cycles = kind == Ea::Al ? 12 : control_time<kind>(8, 10, 14);
    charge<Cpu>(cycles);
}

template <class Cpu, uint16_t Op> void jsr(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    const uint32_t target = ea_address<Cpu, kind, 4>(low_register(opcode));
    // Read after ea_address has consumed the extension words and before jump replaces the PC, so
    // it is the address of the instruction after the JSR.
    const uint32_t return_address = current_pc<Cpu>();
    jump<Cpu>(target);
    push_long<Cpu>(return_address);
    constexpr uint32_t cycles = kind == Ea::Al ? 20 : control_time<kind>(16, 18, 22);
    charge<Cpu>(cycles);
}

// Numbers the registers as a MOVEM mask does: 0 to 7 are D0 to D7, 8 to 15 are A0 to A7. It
// returns a reference so that movem_load can assign through it.
inline uint32_t& register_of(M68kContext& c, unsigned i) { return i < 8 ? c.Dreg[i] : c.Areg[i - 8]; }

template <class Cpu, uint16_t Op> void movem_store(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    constexpr unsigned bytes = (Op & 0x40) ? 4 : 2;
    constexpr uint32_t per_register = bytes == 4 ? 8 : 4;
    M68kContext& c = cx<Cpu>();
    const unsigned reg = low_register(opcode);
    // The mask word comes straight after the opcode, ahead of any address extension words, so it
    // has to be fetched before ea_address runs.
    const uint32_t mask = fetch_word<Cpu>();
    // For -(An) the mask is reversed: bit 0 is A7 and bit 15 is D0. A long store with mask 0x8001
    // and A0 = 0x1000 writes A7 at 0x0FFC, then D0 at 0x0FF8, so memory holds the registers in the
    // same ascending order as the other modes give.
    if constexpr (kind == Ea::Pd) {
        uint32_t address = c.Areg[reg];
        for (unsigned i = 0; i < 16; ++i) {
            if (!(mask & (1u << i))) continue;
            address -= bytes;
            charge<Cpu>(per_register);
            write<Cpu, bytes>(address, register_of(c, 15 - i));
        }
        // An is updated only after the loop, so if An is itself in the list, its starting value is
        // what gets stored.
        c.Areg[reg] = address;
        charge<Cpu>(8);
    } else {
        uint32_t address = ea_address<Cpu, kind, bytes>(reg);
        for (unsigned i = 0; i < 16; ++i) {
            if (!(mask & (1u << i))) continue;
            write<Cpu, bytes>(address, register_of(c, i));
            address += bytes;
            charge<Cpu>(per_register);
        }
        constexpr uint32_t base = kind == Ea::Ind ? 8 : kind == Ea::D8x ? 14 : kind == Ea::Al ? 16 : 12;
        charge<Cpu>(base);
    }
}

template <class Cpu, uint16_t Op> void movem_load(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    constexpr unsigned bytes = (Op & 0x40) ? 4 : 2;
    constexpr uint32_t per_register = bytes == 4 ? 8 : 4;
    M68kContext& c = cx<Cpu>();
    const unsigned reg = low_register(opcode);
    const uint32_t mask = fetch_word<Cpu>();
    // Both arms of the ternary are compiled, so the second one names Ind in place of Pi. For (An)+
    // the loop below does the stepping, not the access layer.
    uint32_t address = kind == Ea::Pi ? c.Areg[reg] : ea_address < Cpu, kind == Ea::Pi ? Ea::Ind : kind, bytes > (reg);
    for (unsigned i = 0; i < 16; ++i) {
        if (!(mask & (1u << i))) continue;
        const uint32_t value = read<Cpu, bytes>(address);
        // A word load fills the whole register, data registers included: 0x8000 becomes
        // 0xFFFF8000.
        register_of(c, i) = bytes == 2 ? sign_extend_word(value) : value;
        address += bytes;
        charge<Cpu>(per_register);
    }
    // Stored after the loop, so the final address replaces any value the list has just loaded into
    // An.
    if constexpr (kind == Ea::Pi) c.Areg[reg] = address;
    constexpr uint32_t base = kind == Ea::Al ? 20 : kind == Ea::Pi ? 12 : control_time<kind>(12, 16, 18);
    charge<Cpu>(base);
}

// There is no supervisor test here, because the 68000 lets user mode read SR.
template <class Cpu, uint16_t Op> void move_from_sr(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    write_ea<Cpu, kind, 2>(low_register(opcode), build_sr<Cpu>());
    charge<Cpu>(kind == Ea::Dn ? 6 : 8 + ea_time<kind, 2>);
}

template <class Cpu, uint16_t Op> void move_to_ccr(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    // The source is a word although only the condition codes are loaded from it, so (An)+ and
    // -(An) step by 2.
    unpack_ccr<Cpu>(read_ea<Cpu, kind, 2>(low_register(opcode)));
    charge<Cpu>(12 + ea_time<kind, 2>);
}

template <class Cpu, uint16_t Op> void move_to_sr(uint32_t opcode)
{
    // Tested before read_ea, so a refused instruction neither reads its operand nor steps An.
    if (!supervisor<Cpu>()) return raise_privilege_violation<Cpu>();
    constexpr Ea kind = ea_of(Op);
    apply_sr<Cpu>(read_ea<Cpu, kind, 2>(low_register(opcode)));
    charge<Cpu>(12 + ea_time<kind, 2>);
    // The new SR may lower the interrupt mask, so an interrupt that was held off may now be due.
    recheck_interrupts<Cpu>();
}

// Raises vector 6 when the low word of Dn is negative or above the bound, both taken as signed
// words. With a bound of 10, a value of 10 passes, 11 traps with N clear and -1 traps with N set.
template <class Cpu, uint16_t Op> void chk(uint32_t opcode)
{
    constexpr Ea kind = ea_of(Op);
    const uint32_t bound = sign_extend_word(read_ea<Cpu, kind, 2>(low_register(opcode)));
    const uint32_t value = sign_extend_word(cx<Cpu>().Dreg[(Op >> 9) & 7]);
    auto& f = ccr<Cpu>();
    f.Z = f.V = f.C = 0;
    f.N = 0;
    const bool below = static_cast<int32_t>(value) < 0;
    if (below || static_cast<int32_t>(value) > static_cast<int32_t>(bound)) {
        f.N = below ? 1 : 0;
        raise_exception<Cpu>(6, 40 + ea_time<kind, 2>);
        return;
    }
    charge<Cpu>(10 + ea_time<kind, 2>);
}

template <class Cpu, uint16_t Op> void link(uint32_t opcode)
{
    M68kContext& c = cx<Cpu>();
    const unsigned reg = low_register(opcode);
    // The order matters: the old An is pushed, An then takes the address of that saved value, and
    // only then does A7 move by the signed displacement. A displacement of 0xFFF8 reserves 8
    // bytes.
    push_long<Cpu>(c.Areg[reg]);
    c.Areg[reg] = c.Areg[7];
    c.Areg[7] += sign_extend_word(fetch_word<Cpu>());
    charge<Cpu>(16);
}

template <class Cpu, uint16_t Op> void unlk(uint32_t opcode)
{
    M68kContext& c = cx<Cpu>();
    const unsigned reg = low_register(opcode);
    c.Areg[7] = c.Areg[reg];
    const uint32_t value = read_long<Cpu>(c.Areg[7]);
    c.Areg[7] += 4;
    // Written last, so UNLK A7 ends with the loaded value and not the stepped pointer.
    c.Areg[reg] = value;
    charge<Cpu>(12);
}

template <class Cpu, uint16_t Op, bool ToUsp> void move_usp(uint32_t opcode)
{
    if (!supervisor<Cpu>()) return raise_privilege_violation<Cpu>();
    // Past the supervisor test A7 is the supervisor stack pointer, so Inactive_Sp is the user one.
    M68kContext& c = cx<Cpu>();
    if constexpr (ToUsp)
        c.Inactive_Sp = c.Areg[low_register(opcode)];
    else
        c.Areg[low_register(opcode)] = c.Inactive_Sp;
    charge<Cpu>(4);
}

template <class Cpu> void reset_instruction()
{
    if (!supervisor<Cpu>()) return raise_privilege_violation<Cpu>();
    M68kContext& c = cx<Cpu>();
    if (!c.Reset_Callback) {
        // Leave before the RESET, charging nothing: its address is the result.
        c.Saved_Host_Pc -= 2;
        c.Exit_Code = current_pc<Cpu>() & 0xFFFFFFu;
        c.Exec_State |= M68K_EXEC_STATE_UNHANDLED_RESET;
        // Moves the unused cycles into Held_Back_Cycles and keeps the sum of the two fields: 100
        // left and 0 held become -1 left and 101 held. The unsigned arithmetic wraps where a
        // signed overflow would be undefined.
        c.Held_Back_Cycles = static_cast<int32_t>(static_cast<uint32_t>(c.Held_Back_Cycles) +
                                                  static_cast<uint32_t>(c.Saved_Cycles_Left) + 1u);
        c.Saved_Cycles_Left = -1;
        return;
    }
    c.Reset_Callback();
    charge<Cpu>(132);
}

template <class Cpu> void stop()
{
    if (!supervisor<Cpu>()) return raise_privilege_violation<Cpu>();
    M68kContext& c = cx<Cpu>();
    apply_sr<Cpu>(fetch_word<Cpu>());
    c.Interrupts[0] |= Cpu::stopped_flag;
    charge<Cpu>(4);
    // The rest of the slice, held-back cycles included, counts as used, so that nothing runs
    // after the STOP unless an interrupt is taken at the end of this slice.
    const int64_t left = int64_t{c.Saved_Cycles_Left} + c.Held_Back_Cycles;
    // With 50 left and 10 held the slice ends at -1. A slice already overrun, say at -6 with
    // nothing held, keeps its -6 so that the overrun is not lost.
    c.Saved_Cycles_Left = left >= 0 ? -1 : static_cast<int32_t>(left);
    c.Held_Back_Cycles = 0;
}

template <class Cpu> void rte()
{
    if (!supervisor<Cpu>()) return raise_privilege_violation<Cpu>();
    M68kContext& c = cx<Cpu>();
    // The whole frame is read through the saved pointer before apply_sr, which may leave
    // supervisor mode and so change which stack A7 refers to.
    const uint32_t frame = c.Areg[7];
    const uint32_t sr = read_word<Cpu>(frame);
    const uint32_t pc = read_long<Cpu>(frame + 2);
    apply_sr<Cpu>(sr);
    // The 6 bytes popped, an SR word and a PC long, came off the supervisor stack. If the restored
    // SR selects user mode, that stack pointer is now the inactive one and must be stepped there.
    if (supervisor<Cpu>())
        c.Areg[7] = frame + 6;
    else
        c.Inactive_Sp = frame + 6;
    jump<Cpu>(pc);
    charge<Cpu>(20);
    // Done after the jump, so the restored PC is already in place if an interrupt is taken.
    recheck_interrupts<Cpu>();
}

template <class Cpu> void rts()
{
    M68kContext& c = cx<Cpu>();
    const uint32_t pc = read_long<Cpu>(c.Areg[7]);
    c.Areg[7] += 4;
    jump<Cpu>(pc);
    charge<Cpu>(16);
}

// Pops a word and a long like RTE, but needs no supervisor mode, since only the condition codes
// are taken from the word.
template <class Cpu> void rtr()
{
    M68kContext& c = cx<Cpu>();
    unpack_ccr<Cpu>(read_word<Cpu>(c.Areg[7]));
    c.Areg[7] += 2;
    const uint32_t pc = read_long<Cpu>(c.Areg[7]);
    c.Areg[7] += 4;
    jump<Cpu>(pc);
    charge<Cpu>(20);
}

template <class Cpu, uint16_t Op> struct Line_4 {
    static void run(uint32_t opcode)
    {
        constexpr Family f = classify(Op);
        M68kContext& c = cx<Cpu>();
        if constexpr (f == Family::Negx)
            unary<Cpu, Op, Unary::Negx>(opcode);
        else if constexpr (f == Family::Clr)
            unary<Cpu, Op, Unary::Clr>(opcode);
        else if constexpr (f == Family::Neg)
            unary<Cpu, Op, Unary::Neg>(opcode);
        else if constexpr (f == Family::Not)
            unary<Cpu, Op, Unary::Not>(opcode);
        else if constexpr (f == Family::Tst)
            unary<Cpu, Op, Unary::Tst>(opcode);
        else if constexpr (f == Family::Nbcd)
            nbcd<Cpu, Op>(opcode);
        else if constexpr (f == Family::Tas)
            tas<Cpu, Op>(opcode);
        else if constexpr (f == Family::Swap) {
            uint32_t& d = c.Dreg[low_register(opcode)];
            // Exchanges the two halves: 0x12345678 becomes 0x56781234. The flags then cover all 32
            // bits.
            d = (d >> 16) | (d << 16);
            set_logic_flags<Cpu, 4>(d);
            charge<Cpu>(4);
        } else if constexpr (f == Family::Ext_W) {
            uint32_t& d = c.Dreg[low_register(opcode)];
            // Only the low word changes: 0x12345680 becomes 0x1234FF80, and the flags look at that
            // word alone.
            set_low<2>(d, sign_extend_byte(d));
            set_logic_flags<Cpu, 2>(d);
            charge<Cpu>(4);
        } else if constexpr (f == Family::Ext_L) {
            uint32_t& d = c.Dreg[low_register(opcode)];
            d = sign_extend_word(d);
            set_logic_flags<Cpu, 4>(d);
            charge<Cpu>(4);
        } else if constexpr (f == Family::Lea)
            lea<Cpu, Op>(opcode);
        else if constexpr (f == Family::Pea)
            pea<Cpu, Op>(opcode);
        else if constexpr (f == Family::Movem_Store)
            movem_store<Cpu, Op>(opcode);
        else if constexpr (f == Family::Movem_Load)
            movem_load<Cpu, Op>(opcode);
        else if constexpr (f == Family::Move_From_Sr)
            move_from_sr<Cpu, Op>(opcode);
        else if constexpr (f == Family::Move_To_Ccr)
            move_to_ccr<Cpu, Op>(opcode);
        else if constexpr (f == Family::Move_To_Sr)
            move_to_sr<Cpu, Op>(opcode);
        else if constexpr (f == Family::Chk)
            chk<Cpu, Op>(opcode);
        else if constexpr (f == Family::Trap)
            raise_exception<Cpu>(32 + (opcode & 15), 34);
        else if constexpr (f == Family::Link)
            link<Cpu, Op>(opcode);
        else if constexpr (f == Family::Unlk)
            unlk<Cpu, Op>(opcode);
        else if constexpr (f == Family::Move_To_Usp)
            move_usp<Cpu, Op, true>(opcode);
        else if constexpr (f == Family::Move_From_Usp)
            move_usp<Cpu, Op, false>(opcode);
        else if constexpr (f == Family::Reset)
            reset_instruction<Cpu>();
        else if constexpr (f == Family::Nop)
            charge<Cpu>(4);
        else if constexpr (f == Family::Stop)
            stop<Cpu>();
        else if constexpr (f == Family::Rte)
            rte<Cpu>();
        else if constexpr (f == Family::Rts)
            rts<Cpu>();
        else if constexpr (f == Family::Trapv) {
            if (ccr<Cpu>().V)
                raise_exception<Cpu>(7, 38);
            else
                charge<Cpu>(4);
        } else if constexpr (f == Family::Rtr)
            rtr<Cpu>();
        else if constexpr (f == Family::Jsr)
            jsr<Cpu, Op>(opcode);
        else if constexpr (f == Family::Jmp)
            jmp<Cpu, Op>(opcode);
        else {
            // A family that reaches this point without a branch of its own stops the build instead
            // of running as an illegal instruction.
            static_assert(f == Family::Illegal_4AFB || f == Family::Illegal_4AFC);
            raise_exception_at_opcode<Cpu>(4);
        }
    }
};

}  // namespace

template <class Cpu> void install_line_4(M68kOpcodeHandler* table) { install_line<Cpu, 0x4, Line_4>(table); }
// The template body is in this file, so both CPU instances are created here for callers elsewhere
// to link against.
template void install_line_4<Main68k>(M68kOpcodeHandler*);
template void install_line_4<Sub68k>(M68kOpcodeHandler*);
}  // namespace m68k
