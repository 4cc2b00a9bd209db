// Assembled programs of the multiplier and the division steps, against values worked out from
// the manual's operation descriptions (sums of products, truncating quotients) and the written
// cycle table.
#include <gtest/gtest.h>

#include "sh2_fixture.h"

namespace {

using namespace sh2_test;

class Sh2Programs : public ProgramTest {
protected:
    // Every counted program here ends on its SLEEP.
    uint32_t run_counting()
    {
        const uint32_t cycles = ProgramTest::run_counting();
        EXPECT_EQ(c.Status, SH2_SLEEPING);
        return cycles;
    }
    uint64_t mac() const { return uint64_t{c.Mach} << 32 | c.Macl; }
};

TEST_F(Sh2Programs, MacWordAndLongWithAndWithoutSaturation)
{
    // 0x7FFF^2 + 0x8000^2 + 0x1234 x -0x124 + -1 x 2, the dot product of mac_w_four's tables.
    constexpr int64_t dot = 32767LL * 32767 + 32768LL * 32768 - 4660LL * 292 - 2;
    static_assert(dot == 0x7FEA3CAF);
    struct Case {
        const char* why;
        const char* entry;
        bool s;
        uint64_t before, after;
    } cases[] = {
        {"MAC.W dot product", "mac_w_four", false, 0, dot},
        {"MAC.W dot product, S, in range", "mac_w_four", true, 0, dot},
        {"MAC.W beyond 2^31 without S", "mac_w_four", false, 0x200000, dot + 0x200000},
        // Saturation is per instruction: the second step stops at 0x7FFFFFFF, the last two
        // count down from there.
        {"MAC.W beyond 2^31 with S saturates", "mac_w_four", true, 0x200000, 0x7FFFFFFF - 4660LL * 292 - 2},
        {"MAC.W 3 x 0x3FFF0001 lies in [2^31, 2^32)", "mac_w_up", false, 0, 0xBFFD0003},
        {"... which S saturates although MACH stays 0", "mac_w_up", true, 0, 0x7FFFFFFF},
        {"MAC.W 3 x -0x3FFF8000 lies in [-2^32, -2^31)", "mac_w_down", false, 0, 0xFFFFFFFF40018000},
        {"... which S saturates although MACH is -1", "mac_w_down", true, 0, 0xFFFFFFFF80000000},
        // -2^32 + 0x3FFF0001 saturates to -2^31 at once; two more products follow.
        {"MAC.W with S from -2^32", "mac_w_up", true, 0xFFFFFFFF00000000, uint64_t(-0x80000000LL + 2 * 0x3FFF0001LL)},
        {"MAC.L 0x7FFFFFFF^2 - 2^31 x 0x7FFFFFFF", "mac_l_two", false, 0, 0xFFFFFFFF80000001},
        {"MAC.L with S saturates after each step", "mac_l_two", true, 0, 0xFFFF800000000000},
        {"MAC.L up to 0x8000:0", "mac_l_up", false, 0x00007FFF00000000, 0x0000800000000000},
        {"MAC.L up with S: 48-bit maximum", "mac_l_up", true, 0x00007FFF00000000, 0x00007FFFFFFFFFFF},
        {"MAC.L down below 0xFFFF8000:0", "mac_l_down", false, 0xFFFF800000000000, 0xFFFF7FFF00000000},
        {"MAC.L down with S: 48-bit minimum", "mac_l_down", true, 0xFFFF800000000000, 0xFFFF800000000000},
    };
    load("multiply");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        start(k.entry);
        Sh2_Set_Sr(c, k.s ? 0x0F2 : 0x0F0);
        Sh2_Set_Mach(c, static_cast<uint32_t>(k.before >> 32));
        Sh2_Set_Macl(c, static_cast<uint32_t>(k.before));
        ASSERT_TRUE(Run_Until_Stopped(c, 1000));
        EXPECT_EQ(mac(), k.after) << std::hex << mac();
        EXPECT_EQ(c.R[4], c.Mach);
        EXPECT_EQ(c.R[5], c.Macl);
    }
}

TEST_F(Sh2Programs, MultipliesAndTheirCycles)
{
    load("multiply");
    start("multiplies");
    // MOV.L @(disp,PC) 2, 2, DMULS.L 4, STS 1, 1, DMULU.L 4, STS 1, 1, MOV.L 2, 2, MUL.L 4, STS 1,
    // MULS.W 3, STS 1, MULU.W 3, STS 1, and the SLEEP of a one-cycle slice.
    EXPECT_EQ(run_counting(), 2u + 2 + 4 + 1 + 1 + 4 + 1 + 1 + 2 + 2 + 4 + 1 + 3 + 1 + 3 + 1 + 1);
    EXPECT_EQ(c.R[4], 0x00000000u);  // -2 x -0x7FFFFFFF = 0xFFFFFFFE
    EXPECT_EQ(c.R[5], 0xFFFFFFFEu);
    EXPECT_EQ(c.R[6], 0x7FFFFFFFu);  // (2^32 - 2)(2^31 + 1) = 2^63 - 2
    EXPECT_EQ(c.R[7], 0xFFFFFFFEu);
    EXPECT_EQ(c.R[8], 0xB69D8000u);   // 0x12348000 x 0xFFFF0003 = -0x12348000 x 0xFFFD, low 32 bits
    EXPECT_EQ(c.R[9], 0xFFFE8000u);   // -0x8000 x 3
    EXPECT_EQ(c.R[10], 0x00018000u);  // 0x8000 x 3
}

TEST_F(Sh2Programs, DivisionStepSequences)
{
    struct Case {
        const char* entry;
        uint32_t high, low, divisor;  // 32/16 and 16/16: the dividend in low
        uint32_t quotient;
    } cases[] = {
        {"div_u32_16", 0, 1000000, 1000, 1000},
        {"div_u32_16", 0, 12345, 7, 1763},
        {"div_u32_16", 0, 0x7FFFFFFF, 0xFFFF, 32768},
        {"div_u32_16", 0, 0x0000FFFF, 1, 0xFFFF},
        {"div_u32_16", 0, 0x00010000, 1, 0xFFFFFFFF},  // does not fit 16 bits
        {"div_u32_16", 0, 5, 0, 0xFFFFFFFF},           // zero divisor
        {"div_s16_16", 0, 100, 7, 14},
        {"div_s16_16", 0, static_cast<uint32_t>(-100), 7, static_cast<uint32_t>(-14)},
        {"div_s16_16", 0, 100, static_cast<uint32_t>(-7), static_cast<uint32_t>(-14)},
        {"div_s16_16", 0, static_cast<uint32_t>(-100), static_cast<uint32_t>(-7), 14},
        {"div_s16_16", 0, 32767, 1, 32767},
        {"div_s16_16", 0, static_cast<uint32_t>(-32768), 2, static_cast<uint32_t>(-16384)},
        {"div_s16_16", 0, static_cast<uint32_t>(-7), 100, 0},
        {"div_u64_32", 1, 0, 2, 0x80000000},
        {"div_u64_32", 0x12345678, 0x9ABCDEF0, 0x87654321, 0x226B9022},
        {"div_u64_32", 0, 100, 3, 33},
        {"div_u64_32", 5, 0, 5, 0xFFFFFFFF},  // does not fit 32 bits
    };
    load("divide");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.entry) + " " + std::to_string(k.low) + " / " + std::to_string(k.divisor));
        start(k.entry);
        const bool signed_16 = std::string(k.entry) == "div_s16_16";
        const bool wide = std::string(k.entry) == "div_u64_32";
        c.R[0] = k.divisor;
        c.R[1] = wide ? k.high : k.low;
        c.R[2] = k.low;
        if (signed_16) c.R[1] = k.divisor;
        ASSERT_TRUE(Run_Until_Stopped(c, 10000));
        EXPECT_EQ(c.R[signed_16 || wide ? 2 : 1], k.quotient);
    }
    // Every step of the unsigned 32/16 path costs one cycle: 6 before the steps, 16, 2 after,
    // and the SLEEP.
    start("div_u32_16");
    c.R[0] = 1000;
    c.R[1] = 1000000;
    EXPECT_EQ(run_counting(), 6u + 16 + 2 + 1);
}

}  // namespace
