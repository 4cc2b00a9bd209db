// The context's interface: set-up, reset, the slice rules, interrupt bookkeeping, the calls a
// running SH-2's handlers make, and fetching that never leaves a host buffer.
#include <gtest/gtest.h>

#include <vector>

#include "sh2_fixture.h"

namespace {

using namespace sh2_test;

class Sh2Context_ : public ::testing::Test {
protected:
    void SetUp() override { Set_Up_Machine(c); }
    Sh2Context& c = Master_Sh2;
};

// ---- Set-up and reset ----------------------------------------------------------------------

TEST_F(Sh2Context_, InitBuildsBothInstancesAlike)
{
    EXPECT_EQ(c.Onchip.Bcr1, 0x03F0u);
    Set_Up_Machine(Slave_Sh2, true);
    EXPECT_EQ(Slave_Sh2.Onchip.Bcr1, 0x83F0u);
    EXPECT_EQ(Slave_Sh2.Read_Byte[0x12], &Return_Zero_Byte);
    EXPECT_EQ(Slave_Sh2.Write_Long[0x12], &Do_Nothing);
    EXPECT_EQ(Slave_Sh2.Read_Long[0xC0], &Sh2_Read_Cache_Array_Long);
    EXPECT_EQ(Slave_Sh2.Write_Word[0xFF], &Sh2_Write_Onchip_Word);
}

TEST_F(Sh2Context_, HandlerSettersCoverTheirPagesAndMirrorCopiesTheLowSixteen)
{
    Set_Sh2_Read_Byte_Handler(c, 0x10, 0x12, &Return_Zero_Byte);
    Set_Sh2_Read_Byte_Handler(c, 0x31, 0x30, &Sh2_Read_Onchip_Byte);  // last < first: nothing
    EXPECT_EQ(c.Read_Byte[0x30], &Return_Zero_Byte);
    Mirror_Sh2_Cache_Through(c);
    EXPECT_EQ(c.Read_Long[0x26], c.Read_Long[0x06]);
    EXPECT_EQ(c.Write_Byte[0x20], c.Write_Byte[0x00]);
    EXPECT_EQ(Sh2_Read_Long(c, 0x26000000), 0u);
    Poke32(0x06000010, 0xCAFEF00D);
    EXPECT_EQ(Sh2_Read_Long(c, 0x26000010), 0xCAFEF00Du);
}

TEST_F(Sh2Context_, CacheArrayIsBigEndianRamAtPageC0)
{
    Sh2_Write_Long(c, 0xC0000FFC, 0x11223344);
    EXPECT_EQ(c.Cache_Data[0xFFC], 0x11);
    EXPECT_EQ(c.Cache_Data[0xFFF], 0x44);
    EXPECT_EQ(Sh2_Read_Word(c, 0xC0001FFE), 0x3344u);  // address & 0xFFF
    Sh2_Write_Byte(c, 0xC0000FFD, 0xAB);
    EXPECT_EQ(Sh2_Read_Long(c, 0xC0000FFF), 0x11AB3344u);  // low bits ignored
}

TEST_F(Sh2Context_, ResetReadsItsVectorsAndKeepsWhatItShould)
{
    Poke32(0, 0x06000000);
    Poke32(4, 0x0603FFF0);
    Poke32(8, 0x00000100);
    Poke32(12, 0x00002000);
    c.Cache_Data[5] = 7;
    c.Onchip.Onchip_Image[0x20] = 0x5A;
    Sh2_Set_Cycle_Count(c, 1234);
    Sh2_Set_Halt(c);
    Sh2_Reset(c, 0);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x06000004u);
    EXPECT_EQ(c.R[15], 0x0603FFF0u);
    EXPECT_EQ(Sh2_Get_Sr(c), 0x0F0u);
    EXPECT_EQ(c.Status, SH2_HALTED);  // a reset keeps a halted SH-2 halted
    EXPECT_EQ(c.Cycle_Count, 1234u);  // and its cycle count
    EXPECT_EQ(c.Cache_Data[5], 0);
    EXPECT_EQ(c.Onchip.Onchip_Image[0x20], 0x5A);
    EXPECT_EQ(c.Onchip.Ocra, 0xFFFF00u);
    EXPECT_EQ(c.Onchip.Frt_Shift, 5);
    EXPECT_EQ(c.Onchip.Wdt_Shift, 15);

    // Giving the PC back changes nothing.
    const uintptr_t pointer = c.Pc_Pointer;
    Sh2_Set_Pc(c, Sh2_Get_Pc(c));
    EXPECT_EQ(c.Pc_Pointer, pointer);

    Sh2_Clear_Halt(c);
    Sh2_Reset(c, 1);  // manual: vectors 8 and 12
    EXPECT_EQ(Sh2_Get_Pc(c), 0x104u);
    EXPECT_EQ(c.R[15], 0x2000u);
    EXPECT_EQ(c.Status, 0u);

    Poke32(8, 0x10000000);  // nowhere to fetch
    Sh2_Reset(c, 1);
    EXPECT_EQ(c.Status, SH2_NO_FETCH);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x10000004u);
    EXPECT_EQ(Sh2_Execute(c, 2000), -1);
}

// ---- Slices ---------------------------------------------------------------------------------

TEST_F(Sh2Context_, SliceRules)
{
    Put_Code(0x100, {0x0009, 0x0009, 0x411B, 0x0009});  // NOP, NOP, TAS.B @R1, NOP
    c.R[1] = 0x06000000;
    Start_At(c, 0x100);
    EXPECT_EQ(Sh2_Execute(c, 0), -1);  // a target not beyond the count changes nothing
    EXPECT_EQ(Sh2_Get_Pc(c), 0x104u);
    EXPECT_EQ(Sh2_Execute(c, 1), 0);  // one cycle: one instruction
    EXPECT_EQ(Sh2_Get_Pc(c), 0x106u);
    EXPECT_EQ(Sh2_Execute(c, 2), 0);
    EXPECT_EQ(Sh2_Execute(c, 3), 0);  // TAS.B: 6 cycles, 5 beyond the target
    EXPECT_EQ(c.Cycle_Count, 8u);
    EXPECT_EQ(Sh2_Execute(c, 7), -1);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x10Au);
    EXPECT_EQ(Peek16(0x06000000) >> 8, 0x80u);
}

// Page 0x07 reaches these: reading raises an interrupt on the running SH-2, writing records
// what the SH-2 reports about itself at that moment.
std::vector<uint32_t> Seen;
uint32_t Raise_Level = 12;
uint32_t raise_on_read(Sh2Context& c, uint32_t)
{
    Sh2_Raise_Interrupt(c, Raise_Level);
    Seen.push_back(static_cast<uint32_t>(c.Held_Back_Cycles));
    return 0;
}
void report_on_write(Sh2Context& c, uint32_t, uint32_t)
{
    Seen.push_back(Sh2_Read_Cycle_Count(c));
    Seen.push_back(Sh2_Get_Pc(c));
    Sh2_Add_To_Cycle_Count(c, 10);
    Sh2_Set_Pc(c, 0);  // ignored while running
}

TEST_F(Sh2Context_, InterruptRaisedByAHandlerIsTakenAfterTheInstructionAndTheSliceGoesOn)
{
    Set_Sh2_Read_Long_Handler(c, 0x07, 0x07, &raise_on_read);
    Seen.clear();
    Raise_Level = 12;
    Poke32(0x06000000 + 70 * 4, 0x200);                 // vector 70: level 12
    Put_Code(0x100, {0x6012, 0x7301, 0x7301, 0x0009});  // MOV.L @R1,R0; ADD #1,R3 twice
    Put_Code(0x200, {0x7401, 0x002B, 0x0009});          // ADD #1,R4; RTE; NOP
    c.R[1] = 0x07000000;
    c.R[15] = 0x06001000;
    Sh2_Set_Vbr(c, 0x06000000);
    Sh2_Set_Sr(c, 0);
    Start_At(c, 0x100);
    EXPECT_EQ(Sh2_Execute(c, 100), 0);
    EXPECT_EQ(Seen.at(0), 100u);                // the slice was cut: every cycle left held back
    EXPECT_EQ(c.R[4], 1u);                      // the handler ran ...
    EXPECT_EQ(c.R[3], 2u);                      // ... and after it both ADDs
    EXPECT_EQ(Peek32(0x06001000 - 8), 0x102u);  // the address after the MOV.L was saved
    EXPECT_EQ(c.Status, SH2_HALTED);            // on the zero word after the code
}

TEST_F(Sh2Context_, RaiseAtOrBelowThePendingLevelDoesNotCutTheSlice)
{
    Set_Sh2_Read_Long_Handler(c, 0x07, 0x07, &raise_on_read);
    Seen.clear();
    Raise_Level = 8;
    Sh2_Raise_Interrupt(c, 12);  // pending but masked
    Sh2_Set_Sr(c, 0xF0);
    Put_Code(0x100, {0x6012, 0x0009});
    c.R[1] = 0x07000000;
    Start_At(c, 0x100);
    Sh2_Execute(c, 100);
    EXPECT_EQ(Seen.at(0), 0u);
    EXPECT_EQ(c.Pending_Level, 12);
    EXPECT_EQ(c.Level_Vectors[8], 68);
}

TEST_F(Sh2Context_, RunningHandlersSeeTheCycleCountAndCanCharge)
{
    Set_Sh2_Write_Long_Handler(c, 0x07, 0x07, &report_on_write);
    Seen.clear();
    Put_Code(0x100, {0x0009, 0x2102, 0x0009});  // NOP; MOV.L R0,@R1; NOP
    c.R[1] = 0x07000000;
    Start_At(c, 0x100);
    Sh2_Set_Cycle_Count(c, 1000);
    Sh2_Execute(c, 1003);
    EXPECT_EQ(Seen.at(0), 1001u);        // the NOP's cycle counted so far
    EXPECT_EQ(Seen.at(1), 0xFFFFFFFFu);  // no PC while running
    EXPECT_EQ(c.Cycle_Count, 1013u);     // NOP 1 + MOV.L 2 + the 10 charged
    EXPECT_EQ(Sh2_Get_Pc(c), 0x108u);    // after the MOV.L: the Sh2_Set_Pc was ignored
    Sh2_Add_To_Cycle_Count(c, 7);        // idle: straight onto the count
    EXPECT_EQ(c.Cycle_Count, 1020u);
}

uint32_t report_and_raise(Sh2Context& c, uint32_t)
{
    Seen.push_back(Sh2_Read_Cycle_Count(c));
    Sh2_Raise_Interrupt(c, 12);
    Seen.push_back(static_cast<uint32_t>(c.Held_Back_Cycles));
    return 0;
}

TEST_F(Sh2Context_, LongSlicesRunInStretchesThatCountAsOne)
{
    // 300 NOPs, a read that reports the count and raises an interrupt, then a busy loop: the
    // interrupt cuts the whole rest of the slice, not just the stretch running.
    Set_Sh2_Read_Long_Handler(c, 0x07, 0x07, &report_and_raise);
    Seen.clear();
    for (uint32_t a = 0x1000; a < 0x1000 + 600; a += 2) Poke16(a, 0x0009);
    Put_Code(0x1000 + 600, {0x6012, 0xAFFE, 0x7301});  // MOV.L @R1,R0; BRA self; ADD #1,R3
    Put_Code(0x200, {0x002B, 0x0009});                 // RTE; NOP
    Poke32(0x06000000 + 70 * 4, 0x200);
    c.R[1] = 0x07000000;
    c.R[15] = 0x06001000;
    Sh2_Set_Vbr(c, 0x06000000);
    Sh2_Set_Sr(c, 0);
    Start_At(c, 0x1000);
    Sh2_Execute(c, 1000);
    EXPECT_EQ(Seen.at(0), 300u);
    EXPECT_EQ(Seen.at(1), 700u);
    // After the MOV.L (2), the entry (12) and RTE + NOP (7): 1000 - 321 cycles of 4-cycle turns.
    EXPECT_EQ(c.R[3], (1000u - 321 + 3) / 4);
    EXPECT_GE(c.Cycle_Count, 1000u);

    // A slice of millions of cycles: the handlers' calls never nest deeper than a stretch.
    const uint32_t before = c.Cycle_Count;
    c.R[3] = 0;
    Sh2_Execute(c, 4000000);
    EXPECT_EQ(c.R[3], (4000000 - before + 3) / 4);
    EXPECT_EQ(c.Cycle_Count, before + 4 * c.R[3]);
}

// ---- Interrupt bookkeeping -----------------------------------------------------------------

TEST_F(Sh2Context_, PendingLevelsAreTakenHighestFirst)
{
    Put_Code(0x300, {0x0009, 0x0009, 0x0009, 0x0009});
    Poke32(0x06000000 + 70 * 4, 0x300);
    Poke32(0x06000000 + 69 * 4, 0x300);
    Sh2_Set_Vbr(c, 0x06000000);
    c.R[15] = 0x06001000;
    Start_At(c, 0x300);
    Sh2_Set_Sr(c, 0);
    Sh2_Raise_Interrupt(c, 12);
    Sh2_Raise_Interrupt(c, 10);
    Sh2_Raise_Interrupt(c, 12);  // twice at one level: one request
    EXPECT_EQ(c.Pending_Level, 12);
    EXPECT_EQ(c.Pending_Vector, 70);
    Sh2_Execute(c, 1);
    EXPECT_EQ(Sh2_Get_Sr(c), 0xC0u);
    EXPECT_EQ(c.Pending_Level, 10);
    EXPECT_EQ(c.Pending_Vector, 69);
    Sh2_Set_Sr(c, 0);
    Sh2_Execute(c, c.Cycle_Count + 1);
    EXPECT_EQ(c.Pending_Level, 0);
    EXPECT_EQ(c.Pending_Vector, 0);
    EXPECT_EQ(c.R[15], 0x06001000u - 16);  // two entries, not three

    const struct {
        uint32_t level, vector;
    } auto_vectors[] = {{15, 71}, {14, 71}, {13, 70}, {12, 70}, {11, 69}, {10, 69}, {9, 68}, {8, 68}, {7, 67}, {6, 67}};
    for (const auto& a : auto_vectors) {
        Sh2_Raise_Interrupt(c, a.level);
        EXPECT_EQ(c.Level_Vectors[a.level], a.vector) << a.level;
    }
    Sh2_Raise_Nmi(c);
    EXPECT_EQ(c.Pending_Level, 16);
    EXPECT_EQ(c.Pending_Vector, 11);
    EXPECT_EQ(c.Onchip.Dmaor & 2, 2u);
}

// ---- Fetching stays inside the host buffers -------------------------------------------------

// A region whose buffer is only 64 bytes, in the middle of a larger array so that running past
// it would read neighbouring bytes rather than fault: the tests see what the SH-2 does instead.
struct SmallRegion {
    uint8_t bytes[64 * 3]{};
    uint8_t* buffer() { return bytes + 64; }
    void put(uint32_t offset, uint16_t word)
    {
        buffer()[offset] = static_cast<uint8_t>(word >> 8);
        buffer()[offset + 1] = static_cast<uint8_t>(word);
    }
};

TEST_F(Sh2Context_, SequentialFetchPastTheBufferLooksTheAddressUpAfresh)
{
    SmallRegion r;
    for (int i = 0; i < 64 * 3; i += 2) r.bytes[i] = 0x00, r.bytes[i + 1] = 0x09;  // NOPs around it
    // 0x08000000-0x0800003F in 64 bytes; running off its end finds no region and stops.
    Set_Sh2_Fetch_Region(c, 3, 0x08000000, 0x08000043, reinterpret_cast<uintptr_t>(r.buffer()), 64);
    Set_Sh2_Fetch_Region(c, 4, 0, 0, SH2_END_OF_FETCH_REGIONS);
    for (uint32_t o = 0; o < 64; o += 2) r.put(o, 0x7101);  // ADD #1,R1
    Start_At(c, 0x08000000);
    Sh2_Execute(c, 1000);
    EXPECT_EQ(c.R[1], 32u);  // the 32 words of the buffer, none of the NOPs beyond
    EXPECT_EQ(c.Status, SH2_NO_FETCH);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x08000044u);
}

TEST_F(Sh2Context_, ABufferMayReachBeyondItsRegionsHigh)
{
    // A boot-ROM shape: 0x000-0x3FF fetchable by look-up, the buffer 2 KB; code runs on from
    // 0x400 and branches there, but a jump into 0x3FC-0x7FF finds no region.
    static uint8_t rom[0x800];
    Set_Sh2_Fetch_Region(c, 0, 0x10000000, 0x100003FF, reinterpret_cast<uintptr_t>(rom), sizeof rom);
    auto put = [](uint32_t o, uint16_t w) { rom[o] = uint8_t(w >> 8), rom[o + 1] = uint8_t(w); };
    for (uint32_t o = 0x3F8; o < 0x440; o += 2) put(o, 0x0009);
    put(0x3FC, 0x7101);  // ADD #1,R1
    put(0x400, 0xA002);  // BRA 0x408
    put(0x402, 0x7101);  // ADD #1,R1 in the slot
    put(0x408, 0x001B);  // SLEEP
    Start_At(c, 0x100003F8);
    ASSERT_TRUE(Run_Until_Stopped(c, 1000));
    EXPECT_EQ(c.Status, SH2_SLEEPING);
    EXPECT_EQ(c.R[1], 2u);
    EXPECT_EQ(Sh2_Get_Pc(c), 0x1000040Eu);
    Sh2_Set_Pc(c, 0x10000400);  // 0x3FC + 4 lies beyond High
    EXPECT_EQ(c.Status, SH2_SLEEPING | SH2_NO_FETCH);
}

TEST_F(Sh2Context_, JumpsJustBelowARegionFindNone)
{
    // The program-pointer values 0x06000000-0x06000003 lie in the region's bounds, but their
    // instructions would be before its buffer.
    for (uint32_t v : {0x06000000u, 0x06000002u, 0x06000003u}) {
        Sh2_Set_Pc(c, v);
        EXPECT_TRUE(c.Status & SH2_NO_FETCH) << std::hex << v;
        c.Status = 0;
    }
    Sh2_Set_Pc(c, 0x06000004);
    EXPECT_EQ(c.Status, 0u);
}

TEST_F(Sh2Context_, BranchesAndLoadsAtTheBufferEdgesStayInside)
{
    SmallRegion r;
    Set_Sh2_Fetch_Region(c, 3, 0x08000000, 0x08000043, reinterpret_cast<uintptr_t>(r.buffer()), 64);
    Set_Sh2_Fetch_Region(c, 4, 0, 0, SH2_END_OF_FETCH_REGIONS);
    struct Case {
        const char* why;
        std::vector<std::pair<uint32_t, uint16_t>> code;  // buffer offset, word
        uint32_t start;
        uint32_t status, pc;
        uint32_t r2;
    } cases[] = {
        {"a BRA backwards out of the buffer stops there", {{0, 0xAFF0}, {2, 0x0009}}, 0, SH2_NO_FETCH, 0x07FFFFE8, 0},
        {"a BRA from the last word takes its slot as undefined", {{62, 0xAFF0}}, 62, SH2_SLEEPING, 0x08000026, 0},
        {"a BF back to a DT before the buffer is an ordinary BF", {{0, 0x8BFD}}, 0, SH2_NO_FETCH, 0x07FFFFFE + 4, 0},
        {"a BRA back to a NOP before the buffer is an ordinary BRA",
         {{0, 0xAFFD}, {2, 0x0009}},
         0,
         SH2_NO_FETCH,
         0x07FFFFFE + 4,
         0},
        {"a MOV.L @(disp,PC) past the buffer reads through the handlers",
         {{60, 0xD2FF}, {62, 0x001B}},
         60,
         SH2_SLEEPING,
         0x08000040 + 4,
         0x12345678},
    };
    Set_Sh2_Read_Long_Handler(c, 0x08, 0x08,
                              [](Sh2Context&, uint32_t a) { return a == 0x0800043Cu ? 0x12345678u : 0u; });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        r = SmallRegion{};
        for (auto [offset, word] : k.code) r.put(offset, word);
        c.R[2] = 0;
        Sh2_Set_Sr(c, 0);
        Start_At(c, 0x08000000 + k.start);
        Sh2_Clear_Cycle_Count(c);
        Sh2_Execute(c, 100);
        EXPECT_EQ(c.Status, k.status);
        EXPECT_EQ(Sh2_Get_Pc(c), k.pc);
        EXPECT_EQ(c.R[2], k.r2);
    }
}

// ---- Peeks ---------------------------------------------------------------------------------

// A register page whose word read pops a queue and costs 7 waits, with its peek form.
uint16_t Queue[3] = {0x1111, 0x2222, 0x3333};
int Queue_Taken;
uint16_t pop_queue(Sh2Context& c, uint32_t)
{
    c.Cycles_Left -= 7;
    return Queue[Queue_Taken < 3 ? Queue_Taken++ : 2];
}
uint16_t peek_queue(Sh2Context& c, uint32_t)
{
    c.Cycles_Left -= 7;  // a peek form may share the read's charging; the peek gives it back
    return Queue[Queue_Taken < 3 ? Queue_Taken : 2];
}

TEST_F(Sh2Context_, PeeksReadWhatTheReadWouldAndChangeNothing)
{
    Set_Sh2_Read_Word_Handler(c, 0x09, 0x09, &pop_queue);
    Add_Sh2_Peek_Form({&pop_queue, &peek_queue});
    Add_Sh2_Peek_Form({&pop_queue, &peek_queue});  // a second time: one form
    Queue_Taken = 0;
    c.Cycles_Left = 50;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Sh2_Peek_Word(c, 0x09000012), 0x1111u);
    EXPECT_EQ(Queue_Taken, 0);
    EXPECT_EQ(c.Cycles_Left, 50);
    EXPECT_EQ(Sh2_Read_Word(c, 0x09000012), 0x1111u);
    EXPECT_EQ(Sh2_Peek_Word(c, 0x09000012), 0x2222u);
    EXPECT_EQ(c.Cycles_Left, 43);

    // A handler without a peek form is read itself; its waits are given back too.
    Low_Memory_Waits[2] = 3;
    Poke16(0x200, 0xBEEF);
    EXPECT_EQ(Sh2_Peek_Word(c, 0x200), 0xBEEFu);
    EXPECT_EQ(Sh2_Peek_Word(c, 0xC0000000), Sh2_Read_Word(c, 0xC0000000));
    EXPECT_EQ(c.Cycles_Left, 43);
}

}  // namespace
