// The on-chip modules through their registers: the division unit, the DMA controller (auto and
// external request), the watchdog, the free-running timer, the register masks and keys, BCR1,
// and the live state derived again from a restored register image.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "sh2_fixture.h"

namespace {

using namespace sh2_test;

constexpr uint32_t TIER = 0xFFFFFE10, FTCSR = 0xFFFFFE11, FRC = 0xFFFFFE12, OCR = 0xFFFFFE14, TCR = 0xFFFFFE16,
                   TOCR = 0xFFFFFE17, ICR = 0xFFFFFE18, IPRB = 0xFFFFFE60, VCRC = 0xFFFFFE66, VCRD = 0xFFFFFE68,
                   WTCSR = 0xFFFFFE80, RSTCSR = 0xFFFFFE82, IPRA = 0xFFFFFEE2, VCRWDT = 0xFFFFFEE4, DVSR = 0xFFFFFF00,
                   DVDNT = 0xFFFFFF04, DVCR = 0xFFFFFF08, DVDNTH = 0xFFFFFF10, DVDNTL = 0xFFFFFF14, SAR0 = 0xFFFFFF80,
                   DAR0 = 0xFFFFFF84, TCR0 = 0xFFFFFF88, CHCR0 = 0xFFFFFF8C, VCRDMA0 = 0xFFFFFFA0, DMAOR = 0xFFFFFFB0,
                   BCR1 = 0xFFFFFFE0;

// CHCR: DM bits 14-15, SM 12-13, TS 10-11, AR 9, IE 2, TE 1, DE 0.
constexpr uint32_t chcr(uint32_t dm, uint32_t sm, uint32_t ts, bool ar, bool ie = false)
{
    return dm << 14 | sm << 12 | ts << 10 | (ar ? 0x200u : 0) | (ie ? 4u : 0) | 1u;
}

class Sh2Onchip_ : public ::testing::Test {
protected:
    void SetUp() override { Set_Up_Machine(c); }
    // An SH-2 asleep on a SLEEP at 0x100: the timers then advance by every slice.
    void sleep_at_0x100()
    {
        Put_Code(0x100, {0x001B});
        Start_At(c, 0x100);
        Sh2_Execute(c, 1);
        ASSERT_EQ(c.Status, SH2_SLEEPING);
    }
    void advance(uint32_t cycles) { Sh2_Execute(c, c.Cycle_Count + cycles); }
    uint32_t byte(uint32_t address) { return Sh2_Read_Byte(c, address); }
    uint32_t frc() { return byte(FRC) << 8 | byte(FRC + 1); }
    Sh2Context& c = Master_Sh2;
};

// ---- Division unit -----------------------------------------------------------------------

TEST_F(Sh2Onchip_, DivisionResults)
{
    struct Case {
        const char* why;
        bool wide;
        uint32_t divisor, high, low;
        uint32_t quotient, remainder;
        bool overflow;
    } cases[] = {
        {"32-bit", false, 7, 0, 100, 14, 2, false},
        {"32-bit, negative dividend", false, 7, 0, uint32_t(-100), uint32_t(-14), uint32_t(-2), false},
        {"32-bit by zero, positive", false, 0, 0, 5, 5, 0, true},
        {"32-bit by zero, negative", false, 0, 0, 0x80000005, 0x80000005, 0xFFFFFFFF, true},
        {"32-bit 0x80000000 / -1", false, uint32_t(-1), 0, 0x80000000, 0x7FFFFFFF, 0, true},
        {"64-bit", true, 7, 0xFFFFFFFF, uint32_t(-100), uint32_t(-14), uint32_t(-2), false},
        {"64-bit, h = 1 below the divisor", true, 16, 0, 0xFFFFFFFF, 0x0FFFFFFF, 15, false},
        {"64-bit 1:0 / 1 overflows", true, 1, 1, 0, 0x7FFFFFFF, 0, true},
        {"64-bit 0:0x80000000 / -1", true, uint32_t(-1), 0, 0x80000000, 0x80000000, 0, true},
        {"64-bit 0x80000000:0 / 1: h = 0, quotient saturated", true, 1, 0x80000000, 0, 0x80000000, 0, true},
        {"64-bit 0x80000000:0 / -1", true, uint32_t(-1), 0x80000000, 0, 0x7FFFFFFF, 0, true},
        {"64-bit -2^31 / 1 fits", true, 1, 0xFFFFFFFF, 0x80000000, 0x80000000, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Sh2_Write_Long(c, DVCR, 0);
        Sh2_Write_Long(c, DVSR, k.divisor);
        if (k.wide) {
            Sh2_Write_Long(c, DVDNTH, k.high);
            Sh2_Write_Long(c, DVDNTL, k.low);
        } else {
            Sh2_Write_Long(c, DVDNT, k.low);
        }
        EXPECT_EQ(Sh2_Read_Long(c, k.wide ? DVDNTL : DVDNT), k.quotient);
        EXPECT_EQ(Sh2_Read_Long(c, DVDNTH), k.remainder);
        EXPECT_EQ(Sh2_Read_Long(c, DVCR) & 1, k.overflow ? 1u : 0u);
        EXPECT_EQ(Sh2_Read_Long(c, 0xFFFFFF18), k.remainder);  // DVDNTH's mirror
    }
    // By zero in the 64-bit form only OVF changes; OVF stays until DVCR is written.
    Sh2_Write_Long(c, DVCR, 0);
    Sh2_Write_Long(c, DVSR, 0);
    Sh2_Write_Long(c, DVDNTH, 0x1234);
    Sh2_Write_Long(c, DVDNTL, 0x5678);
    EXPECT_EQ(Sh2_Read_Long(c, DVDNTH), 0x1234u);
    EXPECT_EQ(Sh2_Read_Long(c, DVDNTL), 0x5678u);
    Sh2_Write_Long(c, DVSR, 2);
    Sh2_Write_Long(c, DVDNT, 8);
    EXPECT_EQ(Sh2_Read_Long(c, DVCR), 1u);
    EXPECT_EQ(Sh2_Read_Word(c, DVCR + 2), 1u);
    EXPECT_EQ(Sh2_Read_Word(c, DVSR + 2), 2u);  // a word of DVSR reads the image
}

// ---- DMA ------------------------------------------------------------------------------------

TEST_F(Sh2Onchip_, AutoRequestMovesEverythingAtOnce)
{
    for (uint32_t i = 0; i < 8; ++i) Poke32(0x06000000 + 4 * i, 0x11111111 * (i + 1));
    Sh2_Write_Long(c, SAR0, 0x06000000);
    Sh2_Write_Long(c, DAR0, 0x06000100);
    Sh2_Write_Long(c, TCR0, 0xFF000004);  // 24 bits
    EXPECT_EQ(Sh2_Read_Long(c, TCR0), 4u);
    Sh2_Write_Long(c, DMAOR, 1);
    Sh2_Write_Long(c, CHCR0, chcr(1, 1, 2, true));
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Peek32(0x06000100 + 4 * i), 0x11111111 * (i + 1));
    EXPECT_EQ(Peek32(0x06000110), 0u);
    EXPECT_EQ(Sh2_Read_Long(c, SAR0), 0x06000010u);
    EXPECT_EQ(Sh2_Read_Long(c, DAR0), 0x06000110u);
    EXPECT_EQ(Sh2_Read_Long(c, TCR0), 0u);
    EXPECT_EQ(Sh2_Read_Long(c, CHCR0) & 2, 2u);  // TE
    EXPECT_EQ(c.Pending_Level, 0);               // IE clear: no end interrupt

    // TE still set: writing CHCR0 again (TE as 1 keeps it) starts nothing.
    Sh2_Write_Long(c, TCR0, 4);
    Sh2_Write_Long(c, CHCR0, chcr(1, 1, 2, true) | 2);
    EXPECT_EQ(Peek32(0x06000110), 0u);
    EXPECT_EQ(Sh2_Read_Long(c, CHCR0) & 2, 2u);
    // Clearing TE (a written 0) starts it; IE requests the end interrupt at the DMAC priority.
    Sh2_Write_Long(c, VCRDMA0, 0x00000049);
    Sh2_Write_Byte(c, IPRA, 0x07);  // DMAC priority 7
    Sh2_Write_Long(c, CHCR0, chcr(1, 1, 2, true, true));
    EXPECT_EQ(Peek32(0x06000110), 0x55555555u);
    EXPECT_EQ(c.Pending_Level, 7);
    EXPECT_EQ(c.Pending_Vector, 0x49);
}

TEST_F(Sh2Onchip_, AutoRequestUnitsAndAddressModes)
{
    struct Case {
        const char* why;
        uint32_t ts, sm, dm, count;
        uint32_t sar_after, dar_after;
        std::vector<std::pair<uint32_t, uint32_t>> words;  // destination word, value
    } cases[] = {
        {"bytes, both incrementing", 0, 1, 1, 3, 0x06000003, 0x06000103, {{0x06000100, 0x0102}, {0x06000102, 0x0300}}},
        {"words, source fixed", 1, 0, 1, 2, 0x06000000, 0x06000104, {{0x06000100, 0x0102}, {0x06000102, 0x0102}}},
        {"sixteen-byte units count four longs",
         3,
         1,
         1,
         1,
         0x06000010,
         0x06000110,
         {{0x0600010C, 0x0D0E}, {0x06000110, 0}}},
        // Decrementing: the register's address first, then down by the unit.
        {"words, destination decrementing",
         1,
         1,
         2,
         2,
         0x06000004,
         0x060000FC,
         {{0x06000100, 0x0102}, {0x060000FE, 0x0304}}},
        {"a count of 0 moves nothing", 2, 1, 1, 0, 0x06000000, 0x06000100, {{0x06000100, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        Set_Up_Machine(c);
        for (uint32_t i = 0; i < 16; ++i) High_Memory[i] = static_cast<uint8_t>(i + 1);
        Sh2_Write_Long(c, SAR0, 0x06000000);
        Sh2_Write_Long(c, DAR0, 0x06000100);
        Sh2_Write_Long(c, TCR0, k.count);
        Sh2_Write_Long(c, DMAOR, 1);
        Sh2_Write_Long(c, CHCR0, chcr(k.dm, k.sm, k.ts, true));
        EXPECT_EQ(Sh2_Read_Long(c, SAR0), k.sar_after);
        EXPECT_EQ(Sh2_Read_Long(c, DAR0), k.dar_after);
        for (auto [address, value] : k.words) EXPECT_EQ(Peek16(address), value) << std::hex << address;
        EXPECT_EQ(Sh2_Read_Long(c, CHCR0) & 2, k.count ? 2u : 0u);
    }
}

TEST_F(Sh2Onchip_, DmaorGatesBothChannels)
{
    Poke32(0x06000000, 0xABCD1234);
    Sh2_Write_Long(c, SAR0, 0x06000000);
    Sh2_Write_Long(c, DAR0, 0x06000100);
    Sh2_Write_Long(c, TCR0, 1);
    Sh2_Write_Long(c, CHCR0, chcr(1, 1, 2, true));
    EXPECT_EQ(Peek32(0x06000100), 0u);  // DME clear
    Sh2_Raise_Nmi(c);
    Sh2_Write_Long(c, DMAOR, 0x3);  // DME, but NMIF written 1 stays set
    EXPECT_EQ(Sh2_Read_Long(c, DMAOR), 0x3u);
    EXPECT_EQ(Peek32(0x06000100), 0u);
    Sh2_Write_Long(c, DMAOR, 0x1);  // NMIF cleared: the waiting channel starts
    EXPECT_EQ(Sh2_Read_Long(c, DMAOR), 0x1u);
    EXPECT_EQ(Peek32(0x06000100), 0xABCD1234u);
}

// A transfer's waits stall the SH-2 whose write started it: its next instruction runs only once
// they have passed, also when they exceed what a slice, or 32 bits, can hold.
class Sh2DmaWaits : public Sh2Onchip_ {
protected:
    // MOV.L R0,@R1 starts the transfer of `longs` longs from page 0 (`waits` a long); ADD #1,R2
    // then shows when the SH-2 runs again. Returns the cycle count at which it may: the MOV.L's
    // own 2 cycles and the waits.
    uint64_t start_transfer(int32_t waits, uint32_t longs)
    {
        Low_Memory_Waits[4] = waits;
        for (uint32_t i = 0; i < longs; ++i) Poke32(0x1000 + 4 * i, i + 1);
        Sh2_Write_Long(c, SAR0, 0x00001000);
        Sh2_Write_Long(c, DAR0, 0x06000000);
        Sh2_Write_Long(c, TCR0, longs);
        Sh2_Write_Long(c, DMAOR, 1);
        c.R[0] = chcr(1, 1, 2, true);
        c.R[1] = CHCR0;
        Put_Code(0x100, {0x2102, 0x7201, 0x001B});  // MOV.L R0,@R1; ADD #1,R2; SLEEP
        Start_At(c, 0x100);
        Sh2_Execute(c, 1);
        EXPECT_EQ(Peek32(0x06000000 + 4 * (longs - 1)), longs);  // the copy is made at once
        return 2 + uint64_t{static_cast<uint32_t>(waits)} * longs;
    }
    // Slices of at most 2^28 cycles up to the target.
    void run_to(uint64_t target)
    {
        while (c.Cycle_Count < target)
            Sh2_Execute(c, c.Cycle_Count + static_cast<uint32_t>(std::min<uint64_t>(target - c.Cycle_Count, 1u << 28)));
    }
};

TEST_F(Sh2DmaWaits, TheSh2ThatStartedATransferIdlesThroughItsWaits)
{
    const struct {
        const char* why;
        int32_t waits;
        uint32_t longs;
    } cases[] = {
        {"waits past a one-cycle slice", 3, 4},
        {"waits past 32 bits, carried over many slices", 600'000, 4096},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.why);
        Set_Up_Machine(c);
        const uint64_t free_again = start_transfer(k.waits, k.longs);
        run_to(free_again);
        EXPECT_EQ(c.Cycle_Count, free_again);
        EXPECT_EQ(c.R[2], 0u);
        Sh2_Execute(c, c.Cycle_Count + 1);
        EXPECT_EQ(c.R[2], 1u);
        EXPECT_EQ(c.Cycle_Count, free_again + 1);
    }
}

TEST_F(Sh2DmaWaits, AResetDropsTheWaitsStillToCome)
{
    start_transfer(600'000, 4096);
    Poke32(0, 0x102);  // the power-on PC: the ADD
    Sh2_Reset(c, 0);
    Sh2_Execute(c, c.Cycle_Count + 1);
    EXPECT_EQ(c.R[2], 1u);
}

// A 32X-like FIFO on page 0x20: its read takes a word while it holds one and lowers DREQ0 as it
// runs dry; "stuck" makes it keep DREQ0 up while its reads take nothing.
std::deque<uint16_t> Fifo;
bool Stuck = false;
uint16_t fifo_read(Sh2Context& c, uint32_t)
{
    if (Stuck || Fifo.empty()) return 0;
    const uint16_t w = Fifo.front();
    Fifo.pop_front();
    Sh2_Note_Dreq_Data_Taken(c);
    if (Fifo.empty()) Sh2_Set_Dreq0(c, 0);
    return w;
}

class Sh2Dreq : public Sh2Onchip_ {
protected:
    void SetUp() override
    {
        Sh2Onchip_::SetUp();
        Set_Sh2_Read_Word_Handler(c, 0x20, 0x20, &fifo_read);
        Fifo.clear();
        Stuck = false;
        Sh2_Write_Long(c, SAR0, 0x20004012);
        Sh2_Write_Long(c, DAR0, 0x06000000);
        Sh2_Write_Long(c, DMAOR, 1);
    }
    void fill(uint16_t words)
    {
        for (uint16_t i = 1; i <= words; ++i) Fifo.push_back(i);
    }
    int32_t tcr() const { return c.Onchip.Dma[0].Tcr; }
};

TEST_F(Sh2Dreq, WaitsForTheRequestThenMovesWhatTheFifoHolds)
{
    Sh2_Write_Long(c, TCR0, 4);
    Sh2_Write_Long(c, CHCR0, chcr(1, 0, 1, false));
    EXPECT_EQ(tcr(), 4);  // no request yet
    fill(4);
    Sh2_Set_Dreq0(c, 1);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Peek16(0x06000000 + 2 * i), i + 1);
    EXPECT_TRUE(Fifo.empty());
    EXPECT_EQ(c.Onchip.Dreq0_Level, 0);
    EXPECT_EQ(tcr(), 0);
    EXPECT_EQ(Sh2_Read_Long(c, CHCR0) & 2, 2u);
    EXPECT_EQ(Sh2_Read_Long(c, DAR0), 0x06000008u);
    EXPECT_EQ(c.Pending_Level, 0);  // no end interrupt on this path
}

TEST_F(Sh2Dreq, ARequestWithoutDataStopsAtOnce)
{
    Sh2_Write_Long(c, TCR0, 4);
    Sh2_Write_Long(c, CHCR0, chcr(1, 0, 1, false));
    fill(4);
    Stuck = true;
    Sh2_Set_Dreq0(c, 1);  // must return: the read takes nothing while DREQ0 stays up
    EXPECT_EQ(Peek16(0x06000000), 0u);
    EXPECT_EQ(tcr(), 4);
    EXPECT_EQ(Sh2_Read_Long(c, CHCR0) & 2, 0u);
    EXPECT_EQ(c.Onchip.Dreq0_Level, 1);
    Stuck = false;  // the next request carries on
    Sh2_Set_Dreq0(c, 1);
    EXPECT_EQ(Peek16(0x06000006), 4u);
    EXPECT_EQ(tcr(), 0);
}

TEST_F(Sh2Dreq, PastItsCountATransferTakesOnlyWhatTheFifoCanHold)
{
    struct Case {
        uint16_t words;
        int32_t tcr_after;
        size_t left_in_fifo;
    } cases[] = {{6, -4, 0}, {12, -8, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.words);
        Fifo.clear();
        Sh2_Write_Long(c, DAR0, 0x06000000);
        Sh2_Write_Long(c, TCR0, 2);
        fill(k.words);
        Sh2_Write_Long(c, CHCR0, chcr(1, 0, 1, false));
        Sh2_Set_Dreq0(c, 1);
        EXPECT_EQ(tcr(), k.tcr_after);
        EXPECT_EQ(Fifo.size(), k.left_in_fifo);
        EXPECT_EQ(Sh2_Read_Long(c, CHCR0) & 2, 2u);
    }
}

TEST_F(Sh2Dreq, ASourceLeavingItsPageEndsTheTransfer)
{
    Sh2_Write_Long(c, SAR0, 0x20FFFFFC);  // incrementing: two words left in page 0x20
    Sh2_Write_Long(c, TCR0, 8);
    fill(8);
    Sh2_Write_Long(c, CHCR0, chcr(1, 1, 1, false));
    Sh2_Set_Dreq0(c, 1);
    EXPECT_EQ(Fifo.size(), 6u);
    EXPECT_EQ(tcr(), 6);
    EXPECT_EQ(Sh2_Read_Long(c, SAR0), 0x21000000u);
}

// ---- Watchdog ---------------------------------------------------------------------------

TEST_F(Sh2Onchip_, WatchdogIntervalTimer)
{
    sleep_at_0x100();
    Sh2_Write_Word(c, WTCSR, 0xA525);  // TME, CKS 5: a count every 1024 cycles
    EXPECT_EQ(byte(WTCSR), 0x25u);
    advance(1024 * 5 + 100);
    EXPECT_EQ(byte(WTCSR + 1), 5u);
    Sh2_Write_Word(c, WTCSR, 0x5AFF);  // another key: the count
    EXPECT_EQ(byte(WTCSR + 1), 0xFFu);
    Sh2_Write_Word(c, VCRWDT, 0x4300);  // WITV 0x43
    Sh2_Write_Byte(c, IPRA + 1, 0x90);  // WDT priority 9
    advance(1024);
    EXPECT_EQ(byte(WTCSR), 0xA5u);  // OVF
    EXPECT_EQ(byte(WTCSR + 1), 0u);
    EXPECT_EQ(c.Pending_Level, 9);  // no enable bit needed
    EXPECT_EQ(c.Pending_Vector, 0x43);
    Sh2_Write_Byte(c, WTCSR, 0x00);  // byte writes reach only the image
    EXPECT_EQ(byte(WTCSR), 0xA5u);
}

TEST_F(Sh2Onchip_, WatchdogModeResets)
{
    struct Case {
        uint32_t rstcsr_word;
        uint32_t pc_after;
    } cases[] = {{0x5A40, 0x06000004}, {0x5A60, 0x06000204}, {0x5A00, 0x106}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rstcsr_word);
        Set_Up_Machine(c);
        Poke32(0, 0x06000000);  // power-on vectors
        Poke32(8, 0x06000200);  // manual vectors
        Put_Code(0x06000000, {0x001B});
        Put_Code(0x06000200, {0x001B});
        sleep_at_0x100();
        Sh2_Write_Word(c, RSTCSR, k.rstcsr_word);  // RSTE (bit 6), RSTS (bit 5)
        Sh2_Write_Word(c, WTCSR, 0xA567);          // TME, WT/IT watchdog mode, CKS 7
        Sh2_Write_Word(c, WTCSR, 0x5AFF);
        advance(8192);
        EXPECT_EQ(byte(RSTCSR + 1) & 0x80, 0x80u);  // WOVF
        EXPECT_EQ(Sh2_Get_Pc(c), k.pc_after);
    }
    Sh2_Write_Word(c, RSTCSR, 0xA500);  // another key, bit 7 clear: WOVF cleared
    EXPECT_EQ(byte(RSTCSR + 1), 0u);
}

// ---- Free-running timer -------------------------------------------------------------------

TEST_F(Sh2Onchip_, FreeRunningTimerClockSelect)
{
    sleep_at_0x100();
    const uint32_t start = frc();
    advance(80);
    EXPECT_EQ(frc() - start, 10u);  // CKS 0: one count per 8 cycles
    Sh2_Write_Byte(c, TCR, 2);
    advance(1280);
    EXPECT_EQ(frc() - start, 20u);  // CKS 2: one per 128
    Sh2_Set_Halt(c);
    advance(1280);
    EXPECT_EQ(frc() - start, 20u);  // a halted SH-2's timers stand still
}

TEST_F(Sh2Onchip_, CompareMatchesAndOverflow)
{
    sleep_at_0x100();
    Sh2_Write_Byte(c, IPRB, 0x05);      // FRT priority 5
    Sh2_Write_Byte(c, VCRC + 1, 0x48);  // compare vector
    Sh2_Write_Byte(c, VCRD, 0x4A);      // overflow vector
    Sh2_Write_Byte(c, OCR, 0x01);       // OCRA = 0x0100
    Sh2_Write_Byte(c, OCR + 1, 0x00);
    Sh2_Write_Byte(c, TOCR, 0x10);  // OCRB selected ...
    Sh2_Write_Byte(c, OCR, 0x01);   // ... = 0x0108
    Sh2_Write_Byte(c, OCR + 1, 0x08);
    EXPECT_EQ(byte(TOCR), 0xF0u);  // TOCR reads | 0xE0
    Sh2_Write_Byte(c, FRC, 0x00);
    Sh2_Write_Byte(c, FRC + 1, 0xF0);
    advance(256);                   // 32 counts: 0xF0 -> 0x110, past both
    EXPECT_EQ(byte(FTCSR), 0x0Cu);  // OCFA, OCFB
    EXPECT_EQ(frc(), 0x110u);
    EXPECT_EQ(c.Pending_Level, 0);  // no enable: no interrupt

    // CCLRA: the counter clears at compare A (B is then not reached); OCIAE interrupts.
    Sh2_Write_Byte(c, FTCSR, 0x01);  // flags written 0 clear, CCLRA set
    EXPECT_EQ(byte(FTCSR), 0x01u);
    Sh2_Write_Byte(c, TIER, 0x08);
    EXPECT_EQ(byte(TIER), 0x09u);  // bit 0 reads 1
    Sh2_Write_Byte(c, FRC, 0x00);
    Sh2_Write_Byte(c, FRC + 1, 0xF0);
    advance(256);
    EXPECT_EQ(frc(), 0u);
    EXPECT_EQ(byte(FTCSR), 0x09u);
    EXPECT_EQ(c.Pending_Level, 5);
    EXPECT_EQ(c.Pending_Vector, 0x48);

    // Overflow with OVIE.
    c.Pending_Level = 0;
    c.Level_Vectors[5] = 0;
    Sh2_Write_Byte(c, FTCSR, 0x00);
    Sh2_Write_Byte(c, TIER, 0x02);
    Sh2_Write_Byte(c, FRC, 0xFF);
    Sh2_Write_Byte(c, FRC + 1, 0xF0);
    advance(256);
    EXPECT_EQ(frc(), 0x10u);
    EXPECT_EQ(byte(FTCSR) & 0x02, 0x02u);
    EXPECT_EQ(c.Pending_Vector, 0x4A);

    Sh2_Write_Byte(c, TIER, 0xFF);
    EXPECT_EQ(byte(TIER), 0x8Fu);  // TIER keeps 0x8E, reads bit 0 as 1
    Sh2_Write_Byte(c, VCRC, 0x46);
    Sh2_Capture_Frt_Input(c);
    EXPECT_EQ(byte(ICR) << 8 | byte(ICR + 1), 0x10u);
    EXPECT_EQ(byte(FTCSR) & 0x80, 0x80u);
}

// ---- Registers --------------------------------------------------------------------------

TEST_F(Sh2Onchip_, PageFfDecodingBcr1AndTheImage)
{
    Sh2_Write_Long(c, 0xFFFFFE00, 0x11223344);  // a register with no module: the image
    EXPECT_EQ(Sh2_Read_Long(c, 0xFFFFFE00), 0x11223344u);
    EXPECT_EQ(Sh2_Read_Byte(c, 0xFF000201), 0x22u);  // the page mirrors from 0xFF000200
    Sh2_Write_Byte(c, 0xFF000001, 0x77);             // undecoded: lost, reads 0
    EXPECT_EQ(Sh2_Read_Byte(c, 0xFF000001), 0u);
    EXPECT_EQ(Sh2_Read_Byte(c, 0xFFFFFE01), 0x22u);

    Set_Up_Machine(Slave_Sh2, true);
    Sh2_Write_Long(Slave_Sh2, BCR1, 0xA55A0000);
    EXPECT_EQ(Sh2_Read_Long(Slave_Sh2, BCR1), 0x8000u);  // the slave bit stays
    Sh2_Write_Long(Slave_Sh2, BCR1, 0xA55AFFFF);
    EXPECT_EQ(Sh2_Read_Long(Slave_Sh2, BCR1), 0x9FF7u);
    Sh2_Write_Word(Slave_Sh2, BCR1 + 2, 0x0010);
    EXPECT_EQ(Sh2_Read_Word(Slave_Sh2, BCR1 + 2), 0x8010u);

    Sh2_Write_Word(c, IPRA, 0xABC0);  // DIVU, DMAC, WDT priorities
    EXPECT_EQ(c.Onchip.Divu_Priority, 0xA);
    EXPECT_EQ(c.Onchip.Dmac_Priority, 0xB);
    EXPECT_EQ(c.Onchip.Wdt_Priority, 0xC);
    Sh2_Write_Byte(c, VCRWDT, 0xC5);
    EXPECT_EQ(c.Onchip.Wdt_Vector, 0x45);
}

TEST_F(Sh2Onchip_, RestoredImageBringsTheModulesBackWithoutStartingAnything)
{
    // A register image as software left it: a DMA channel ready to run, a division's
    // operands, the watchdog and the timer configured.
    Sh2Context source;
    Init_Sh2_Context(source, 0);
    Sh2_Write_Long(source, SAR0, 0x06000000);
    Sh2_Write_Long(source, DAR0, 0x06000100);
    Sh2_Write_Long(source, TCR0, 4);
    Sh2_Write_Long(source, CHCR0, chcr(1, 1, 2, true));
    Sh2_Write_Long(source, DMAOR, 1);
    Sh2_Write_Long(source, DVSR, 3);
    Sh2_Write_Word(source, WTCSR, 0xA525);
    Sh2_Write_Word(source, RSTCSR, 0x5A40);
    Sh2_Write_Byte(source, TIER, 0x08);
    Sh2_Write_Byte(source, FRC, 0x12);
    Sh2_Write_Byte(source, FRC + 1, 0x34);
    Sh2_Write_Byte(source, TCR, 0x02);

    Poke32(0x06000000, 0xDEADBEEF);
    for (uint32_t i = 0; i < 512; ++i) Sh2_Write_Byte(c, 0xFFFFFE00 + i, source.Onchip.Onchip_Image[i]);
    EXPECT_EQ(Peek32(0x06000100), 0u);  // byte writes start no transfer
    Sh2_Rederive_Onchip_State(c);
    EXPECT_EQ(Peek32(0x06000100), 0u);  // nor does the re-derivation
    const Sh2Onchip& o = c.Onchip;
    EXPECT_EQ(o.Dma[0].Sar, 0x06000000u);
    EXPECT_EQ(o.Dma[0].Tcr, 4);
    EXPECT_EQ(o.Dma[0].Chcr, chcr(1, 1, 2, true));
    EXPECT_EQ(o.Dmaor, 1u);
    EXPECT_EQ(o.Dvsr, 3);
    EXPECT_EQ(o.Wtcsr, 0x25);
    EXPECT_EQ(o.Wdt_Shift, 6);
    EXPECT_EQ(o.Rstcsr, 0x40);
    EXPECT_EQ(o.Tier, 0x08);
    EXPECT_EQ(o.Frc, 0x123400u);
    EXPECT_EQ(o.Frt_Shift, 1);
    EXPECT_EQ(o.Bcr1, 0x03F0u);
    // Software asking again starts the channel as it was left.
    Sh2_Write_Long(c, CHCR0, Sh2_Read_Long(c, CHCR0));
    EXPECT_EQ(Peek32(0x06000100), 0xDEADBEEFu);
}

}  // namespace
