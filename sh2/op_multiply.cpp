// The multiplier: MUL.L, MULS.W, MULU.W (MACL only), DMULS.L, DMULU.L (MACH:MACL) and the two
// multiply-accumulates, MAC.L and MAC.W, with their saturating forms when S is set.
#include <utility>

#include "sh2/interpreter.h"

namespace sh2 {
namespace {

inline int64_t mac_value(const Sh2Context& c) { return static_cast<int64_t>((uint64_t{c.Mach} << 32) | c.Macl); }
inline void set_mac(Sh2Context& c, uint64_t value)
{
    c.Mach = static_cast<uint32_t>(value >> 32);
    c.Macl = static_cast<uint32_t>(value);
}
inline int64_t as_signed(uint32_t v) { return static_cast<int32_t>(v); }

// The accumulator plus a product, kept at its true sign where the 64-bit sum would wrap.
inline int64_t accumulate(int64_t mac, int64_t product)
{
    int64_t sum;
    if (__builtin_add_overflow(mac, product, &sum)) return mac < 0 ? INT64_MIN : INT64_MAX;
    return sum;
}

// The two operands of a multiply-accumulate, @Rm first, each register stepped past its operand
// (so that with Rm = Rn the second is the next one).
template <unsigned Bytes> inline std::pair<int64_t, int64_t> mac_operands(Sh2Context& c, uint32_t op, int32_t& left)
{
    const uint32_t n = bits_8_11(op), m = bits_4_7(op);
    const uint32_t a = read<Bytes>(c, c.R[m], left);
    c.R[m] += Bytes;
    const uint32_t b = read<Bytes>(c, c.R[n], left);
    c.R[n] += Bytes;
    return {as_signed(sign_extend<Bytes>(a)), as_signed(sign_extend<Bytes>(b))};
}

template <class Mode> Sh2Step Sh2_Op_Mul_L(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    c.Macl = c.R[bits_8_11(op)] * c.R[bits_4_7(op)];
    return Mode::next(c, pc, left - 4);
}

template <bool Signed, class Mode> Sh2Step Sh2_Op_Mul_W(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t n = c.R[bits_8_11(op)] & 0xFFFFu, m = c.R[bits_4_7(op)] & 0xFFFFu;
    if constexpr (Signed)
        c.Macl = sign_extend_16(n) * sign_extend_16(m);
    else
        c.Macl = n * m;
    return Mode::next(c, pc, left - 3);
}

template <bool Signed, class Mode> Sh2Step Sh2_Op_Dmul(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    uint32_t n = c.R[bits_8_11(op)], m = c.R[bits_4_7(op)];
    if constexpr (Signed)
        set_mac(c, static_cast<uint64_t>(as_signed(n) * as_signed(m)));
    else
        set_mac(c, uint64_t{n} * m);
    return Mode::next(c, pc, left - 4);
}

// MAC.L @Rm+,@Rn+: @Rm is read first. With S the sum saturates to 48 bits by MACH.
template <class Mode> Sh2Step Sh2_Op_Mac_L(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    const auto [a, b] = mac_operands<4>(c, op, left);
    int64_t sum = accumulate(mac_value(c), a * b);
    if (c.Sr_Bytes.S) {
        if (sum < -(int64_t{0x8000} << 32))
            sum = static_cast<int64_t>(0xFFFF800000000000u);
        else if (sum > (int64_t{0x7FFF} << 32 | 0xFFFFFFFF))
            sum = 0x00007FFFFFFFFFFF;
    }
    set_mac(c, static_cast<uint64_t>(sum));
    return Mode::next(c, pc, left - 5);
}

// MAC.W @Rm+,@Rn+: @Rm is read first, both words sign-extended. With S the sum saturates to
// the 32-bit signed range (0x7FFFFFFF or 0x80000000 in MACL, MACH the sign), wherever its
// 64-bit value leaves that range.
template <class Mode> Sh2Step Sh2_Op_Mac_W(Sh2Context& c, uintptr_t pc, int32_t left, uint32_t op)
{
    const auto [a, b] = mac_operands<2>(c, op, left);
    int64_t sum = accumulate(mac_value(c), a * b);
    if (c.Sr_Bytes.S) {
        if (sum > INT32_MAX)
            sum = INT32_MAX;
        else if (sum < INT32_MIN)
            sum = INT32_MIN;
    }
    set_mac(c, static_cast<uint64_t>(sum));
    return Mode::next(c, pc, left - 4);
}

}  // namespace

template <class Mode> Sh2OpHandler multiply_handler(Family f)
{
    switch (f) {
        case Family::Mul_L: return &Sh2_Op_Mul_L<Mode>;
        case Family::Muls_W: return &Sh2_Op_Mul_W<true, Mode>;
        case Family::Mulu_W: return &Sh2_Op_Mul_W<false, Mode>;
        case Family::Dmuls: return &Sh2_Op_Dmul<true, Mode>;
        case Family::Dmulu: return &Sh2_Op_Dmul<false, Mode>;
        case Family::Mac_L: return &Sh2_Op_Mac_L<Mode>;
        case Family::Mac_W: return &Sh2_Op_Mac_W<Mode>;
        default: return nullptr;
    }
}
template Sh2OpHandler multiply_handler<Normal>(Family);
template Sh2OpHandler multiply_handler<Slot>(Family);

}  // namespace sh2
