// The division unit: a signed 32-bit or 64-bit dividend by the 32-bit DVSR, the result at once
// (no cycles, no interrupt). Nothing here can fault the host: the quotient is formed in 64 bits
// with the one overflowing case tested first, and a quotient beyond 32 bits is an overflow.
#include "sh2/onchip.h"

namespace sh2 {
namespace {

constexpr int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The overflow result: the quotient saturated by the operands' signs, remainder 0, OVF.
void overflow(Sh2Onchip& o, int64_t dividend, int32_t divisor)
{
    o.Dvdntl = (dividend < 0) == (divisor < 0) ? INT32_MAX : INT32_MIN;
    o.Dvdnth = 0;
    o.Dvcr |= 1;
}

void divide(Sh2Onchip& o, int64_t dividend, int32_t divisor)
{
    if (dividend == INT64_MIN && divisor == -1) return overflow(o, dividend, divisor);
    const int64_t quotient = dividend / divisor;
    if (quotient > INT32_MAX || quotient < INT32_MIN) return overflow(o, dividend, divisor);
    o.Dvdntl = static_cast<int32_t>(quotient);
    o.Dvdnth = static_cast<int32_t>(dividend % divisor);
}

}  // namespace

// DVDNT: by zero, DVDNTH takes the dividend's sign and the quotient stays the dividend.
void divide_32(Sh2Context& c, uint32_t dividend)
{
    Sh2Onchip& o = c.Onchip;
    o.Dvdntl = static_cast<int32_t>(dividend);
    if (o.Dvsr == 0) {
        o.Dvdnth = (dividend & 0x80000000u) ? -1 : 0;
        o.Dvcr |= 1;
        return;
    }
    divide(o, o.Dvdntl, o.Dvsr);
}

// DVDNTL: the dividend is DVDNTH:DVDNTL. The overflow test looks at h, bits 31-62 of the
// dividend taken as a 32-bit value: unless h is -1, |h| >= |DVSR| overflows.
void divide_64(Sh2Context& c, uint32_t dividend_low)
{
    Sh2Onchip& o = c.Onchip;
    o.Dvdntl = static_cast<int32_t>(dividend_low);
    if (o.Dvsr == 0) {
        o.Dvcr |= 1;
        return;
    }
    const int64_t dividend = static_cast<int64_t>(uint64_t{static_cast<uint32_t>(o.Dvdnth)} << 32 | dividend_low);
    const int32_t h = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(dividend >> 31)));
    if (h != -1 && magnitude(h) >= magnitude(o.Dvsr)) return overflow(o, dividend, o.Dvsr);
    divide(o, dividend, o.Dvsr);
}

}  // namespace sh2
