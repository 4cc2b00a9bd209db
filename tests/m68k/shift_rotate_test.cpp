// The closed form of the shifts and rotates against their definition as one-bit steps, over
// every type, size, count 0..63 and X value, for edge and random operands.
#include <gtest/gtest.h>

#include <random>

#include "m68k/shift_rotate.h"
#include "tests/m68k/shift_steps.h"

namespace {

using m68k::ShiftKind;
using m68k::ShiftOutcome;
using shift_steps::by_steps;

// Kind and Bits are template arguments because Shift_Closed_Form takes them at compile time. The
// counts run past the widest operand, where a plain C++ shift is undefined, so these are the cases
// a change to the closed form can break most easily.
template <ShiftKind Kind, unsigned Bits> void check_all_counts(const std::vector<uint32_t>& values)
{
    SCOPED_TRACE(testing::Message() << "kind " << int(Kind) << " bits " << Bits);
    unsigned failures = 0;
    for (uint32_t value : values)
        for (unsigned n = 0; n < 64; ++n)
            for (uint32_t x = 0; x < 2; ++x) {
                const ShiftOutcome a = m68k::Shift_Closed_Form<Kind, Bits>(value, n, x);
                const ShiftOutcome b = by_steps(Kind, Bits, value, n, x);
                // N and Z are left out because they follow from the result. Carry and extend are
                // compared apart since a plain rotate changes C and keeps X.
                const bool same =
                    a.result == b.result && a.carry == b.carry && a.extend == b.extend && a.overflow == b.overflow;
                if (!same && failures++ < 5)
                    ADD_FAILURE() << std::hex << "value " << value << " count " << std::dec << n << " x " << x
                                  << std::hex << ": " << a.result << "/" << a.carry << a.extend << a.overflow
                                  << " want " << b.result << "/" << b.carry << b.extend << b.overflow;
            }
}

template <ShiftKind Kind> void check_kind(const std::vector<uint32_t>& values)
{
    check_all_counts<Kind, 8>(values);
    check_all_counts<Kind, 16>(values);
    check_all_counts<Kind, 32>(values);
}

TEST(ShiftClosedForm, EqualsOneBitStepsForEveryCountAndX)
{
    // With the 200 random values added there are 218, so a kind runs 218 * 64 * 2 = 27904 cases at
    // each width.
    std::vector<uint32_t> values = {0,      1,          0x80,       0x7F,       0xFF,       0x8000,
                                    0x7FFF, 0xFFFF,     0x80000000, 0x7FFFFFFF, 0xFFFFFFFF, 0x40,
                                    0x4000, 0x40000000, 0xC0C0C0C0, 0x00010001, 0xAAAAAAAA, 0x55555555};
    // The fixed seed makes a failing value come up again in the next run.
    std::mt19937 random(6);
    for (int i = 0; i < 200; ++i) values.push_back(random());
    check_kind<ShiftKind::Asr>(values);
    check_kind<ShiftKind::Asl>(values);
    check_kind<ShiftKind::Lsr>(values);
    check_kind<ShiftKind::Lsl>(values);
    check_kind<ShiftKind::Roxr>(values);
    check_kind<ShiftKind::Roxl>(values);
    check_kind<ShiftKind::Ror>(values);
    check_kind<ShiftKind::Rol>(values);
}

// The closed form is usable at compile time; a few values of the instruction table.
static_assert(m68k::Shift_Closed_Form<ShiftKind::Lsr, 8>(0x80, 8, 0).result == 0);
static_assert(m68k::Shift_Closed_Form<ShiftKind::Lsr, 8>(0x80, 8, 0).carry == 1);
// 0x40 becomes 0x80 and then 0x00: the sign changed on the way, so overflow is 1 though the first
// and last signs agree.
static_assert(m68k::Shift_Closed_Form<ShiftKind::Asl, 8>(0x40, 2, 0).overflow == 1);
static_assert(m68k::Shift_Closed_Form<ShiftKind::Asr, 32>(0x80000000, 40, 0).result == 0xFFFFFFFF);
// 32 steps bring the value back to itself, and the last bit moved is the old bit 31.
static_assert(m68k::Shift_Closed_Form<ShiftKind::Ror, 32>(0x80000001, 32, 0).carry == 1);

}  // namespace
