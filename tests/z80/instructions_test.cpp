// Instruction cases where this core's written behaviour is the point (the vectors cover the
// rest), over the flat memory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>

#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace {

// Bits 3 and 5 have no name here; checks that need them read AF and mask it with 0x28.
constexpr uint8_t S = 0x80, Z = 0x40, H = 0x10, PV = 0x04, N = 0x02, C = 0x01;

// One instruction with its starting state and expected outcome. set_up may be null, but check is
// called without a test and must be given.
struct Case {
    const char* why;
    std::initializer_list<uint8_t> program;  // at 0x0100
    std::function<void(Z80Context&)> set_up;
    std::function<void(const Z80Context&)> check;
    uint32_t pc, cycles;  // after one step
};

void run_case(const Case& c)
{
    SCOPED_TRACE(c.why);
    Z80Context& z = Z80_Context;
    // Also brings the cycle count to 0, which the register reset below would leave as it was.
    Z80_Clear_Context(z);
    Z80_Reset_Registers(z);
    std::memset(Z80_Flat_Memory, 0, sizeof Z80_Flat_Memory);
    uint32_t a = 0x0100;
    for (uint8_t b : c.program) Z80_Flat_Memory[a++] = b;
    Z80_Write_Pc(z, 0x0100);
    z.Sp = 0x8000;
    // Runs after the defaults are in place, so a case can override registers, flags and memory,
    // including the stack at 0x8000.
    if (c.set_up) c.set_up(z);
    Z80_Run_Flat(z, 1);
    // PC and cycles are compared before check is called, because some checks clear the count and
    // run a second step.
    EXPECT_EQ(Z80_Read_Pc(z), c.pc);
    EXPECT_EQ(z.Cycle_Count, c.cycles);
    c.check(z);
}

TEST(Z80Instructions, WrittenBehaviour)
{
    const Case cases[] = {
        {"DAA after 0x09 + 0x09 gives 0x18",
         {0xC6, 0x09, 0x27},
         [](Z80Context& z) { z.A = 0x09; },
         [](const Z80Context& z) {
             // One step is the ADD; the DAA is checked by a second step below.
             EXPECT_EQ(z.A, 0x12);
             // 9 + 9 carries out of the low nibble, so H is set. DAA relies on it to add 6: 0x12
             // becomes 0x18. The second step runs on the global context, the same object z refers
             // to.
             EXPECT_TRUE(z.F & H);
             Z80_Clear_Cycle_Count(Z80_Context);
             Z80_Run_Flat(Z80_Context, 1);
             EXPECT_EQ(Z80_Context.A, 0x18);
         },
         0x0102,
         7},
        {"SLL B on 0x80: B = 1, C set, Z and P/V describe 0x80 << 1",
         {0xCB, 0x30},
         [](Z80Context& z) { z.Bc = 0x8000; },
         [](const Z80Context& z) {
             EXPECT_EQ(z.Bc >> 8, 0x01u);
             // 0x80 << 1 leaves 0 in eight bits, which gives Z and even parity, and bit 7 goes to
             // C. The 1 that SLL puts into bit 0 shows in B but not in these flags.
             EXPECT_EQ(z.F & (S | Z | H | PV | N | C), Z | PV | C);
         },
         0x0102,
         8},
        {"INC IXH on 0x7FFF",
         {0xDD, 0x24},
         [](Z80Context& z) { z.Ix = 0x7FFF; },
         [](const Z80Context& z) {
             // Only the high byte counts up, from 0x7F to 0x80; the 0xFF below it takes no carry.
             // That step overflows the signed range (P/V), carries out of the low nibble (H) and
             // turns the sign on (S).
             EXPECT_EQ(z.Ix, 0x80FFu);
             EXPECT_EQ(z.F & (S | H | PV | N), S | H | PV);
         },
         0x0102,
         8},
        {"RLC (IX+5) takes 27",
         {0xDD, 0xCB, 0x05, 0x06},
         [](Z80Context& z) { z.Ix = 0x2000, Z80_Flat_Memory[0x2005] = 0x81; },
         [](const Z80Context&) { EXPECT_EQ(Z80_Flat_Memory[0x2005], 0x03); },
         0x0104,
         27},
        {"RLC (IX+5),B also loads B",
         {0xDD, 0xCB, 0x05, 0x00},
         [](Z80Context& z) { z.Ix = 0x2000, Z80_Flat_Memory[0x2005] = 0x81; },
         [](const Z80Context& z) {
             // 0x81 rotated left is 0x03, as bit 7 comes back in at bit 0. The last opcode byte
             // 0x00 selects B, which receives the same result as memory.
             EXPECT_EQ(Z80_Flat_Memory[0x2005], 0x03);
             EXPECT_EQ(z.Bc >> 8, 0x03u);
         },
         0x0104,
         27},
        {"DDCB d 47 tests bit 0 of A, four bytes",
         {0xDD, 0xCB, 0x7F, 0x47},
         [](Z80Context& z) { z.A = 0xFE, z.Ix = 0x2000, Z80_Flat_Memory[0x207F] = 0x01; },
         [](const Z80Context& z) { EXPECT_TRUE(z.F & Z); },
         0x0104,
         12},
        {"FDCB d 86 is RES 0,(IY+d) with a negative displacement",
         {0xFD, 0xCB, 0xFF, 0x86},
         [](Z80Context& z) { z.Iy = 0x2000, Z80_Flat_Memory[0x1FFF] = 0xFF; },
         [](const Z80Context&) { EXPECT_EQ(Z80_Flat_Memory[0x1FFF], 0xFE); },
         0x0104,
         23},
        {"ED 77 is a 4-cycle NOP on the ED byte",
         {0xED, 0x77},
         nullptr,
         [](const Z80Context&) {
             // PC stopped at 0x0101, so the second byte is still to be run as an instruction of
             // its own. The parameter is const, hence the global context for preparing that step.
             Z80Context& z = Z80_Context;
             z.Hl = 0x3000, z.A = 0x42;
             Z80_Clear_Cycle_Count(z);
             Z80_Run_Flat(z, 1);  // then 0x77 is LD (HL),A
             EXPECT_EQ(Z80_Flat_Memory[0x3000], 0x42);
         },
         0x0101,
         4},
        {"IN A,(C) reads 0",
         {0xED, 0x78},
         [](Z80Context& z) { z.A = 0x55, z.Bc = 0x1234, z.F = C; },
         [](const Z80Context& z) {
             // A started at 0x55, so 0 shows that the port value was loaded. Z and P/V describe
             // that 0, while C is the carry from set_up, which IN leaves alone.
             EXPECT_EQ(z.A, 0);
             EXPECT_EQ(z.F & (S | Z | H | PV | N | C), Z | PV | C);
         },
         0x0102,
         12},
        {"IN A,(n) leaves A",
         {0xDB, 0x10},
         [](Z80Context& z) { z.A = 0x55; },
         [](const Z80Context& z) { EXPECT_EQ(z.A, 0x55); },
         0x0102,
         11},
        {"CP (HL) takes bits 3 and 5 from the operand",
         {0xBE},
         [](Z80Context& z) { z.A = 0x00, z.Hl = 0x3000, Z80_Flat_Memory[0x3000] = 0x28; },
         [](const Z80Context&) { EXPECT_EQ(Z80_Read_Af(Z80_Context) & 0x28, 0x28u); },
         0x0101,
         7},
        {"RET NZ taken costs 17",
         {0xC0},
         [](Z80Context& z) { z.F = 0, Z80_Flat_Memory[0x8000] = 0x34, Z80_Flat_Memory[0x8001] = 0x12; },
         [](const Z80Context& z) { EXPECT_EQ(z.Sp, 0x8002u); },
         0x1234,
         17},
        {"RET NZ not taken costs 5",
         {0xC0},
         [](Z80Context& z) { z.F = Z; },
         [](const Z80Context& z) { EXPECT_EQ(z.Sp, 0x8000u); },
         0x0101,
         5},
        {"DJNZ not taken costs 10",
         {0x10, 0x10},
         [](Z80Context& z) { z.Bc = 0x0100; },
         [](const Z80Context& z) { EXPECT_EQ(z.Bc, 0u); },
         0x0102,
         10},
        {"CPIR stopping on a match costs 18",
         {0xED, 0xB1},
         [](Z80Context& z) { z.A = 0x77, z.Hl = 0x3000, z.Bc = 5, Z80_Flat_Memory[0x3000] = 0x77; },
         [](const Z80Context& z) {
             // The first byte already matches: BC drops from 5 to 4 and Z reports the match. P/V
             // is set because BC is not yet 0, and PC has moved past the instruction instead of
             // repeating it.
             EXPECT_EQ(z.Bc, 4u);
             EXPECT_TRUE(z.F & Z);
             EXPECT_TRUE(z.F & PV);
         },
         0x0102,
         18},
        {"INC (IX+d) costs 26",
         {0xDD, 0x34, 0x01},
         [](Z80Context& z) { z.Ix = 0x3000; },
         [](const Z80Context&) { EXPECT_EQ(Z80_Flat_Memory[0x3001], 1); },
         0x0103,
         26},
        {"LD A,I copies the enable into P/V",
         {0xED, 0x57},
         [](Z80Context& z) { z.I = 0x80, z.Iff2 = 4, z.Iff1 = 0; },
         [](const Z80Context& z) {
             EXPECT_EQ(z.A, 0x80);
             // S comes from the 0x80 in I. Iff1 is 0 and Iff2 is 4, so a set P/V shows that Iff2
             // is the one copied.
             EXPECT_EQ(z.F & (S | Z | PV), S | PV);
         },
         0x0102,
         9},
        {"OTIR's last step: Z and P/V set, S clear, N from the byte",
         {0xED, 0xB3},
         [](Z80Context& z) { z.Bc = 0x0100, z.Hl = 0x30FF, Z80_Flat_Memory[0x30FF] = 0x81; },
         [](const Z80Context& z) {
             // HL moves on before the flags are formed, so L is 0x00 in the sum: 0x81 + 0x00 stays
             // below 0x100 and leaves H and C clear. N is bit 7 of 0x81, and Z comes from B
             // reaching 0.
             EXPECT_EQ(z.Hl, 0x3100u);
             EXPECT_EQ(z.F & (S | Z | H | PV | N | C), Z | PV | N);  // 0x81 + L (0x00) does not carry
             EXPECT_EQ(Z80_Read_Af(Z80_Context) & 0x28, 0u);
         },
         0x0102,
         16},
        {"INIR stopping in the middle: S from B, XY from B",
         {0xED, 0xB2},
         [](Z80Context& z) { z.Bc = 0xA900, z.Hl = 0x3000, Z80_Flat_Memory[0x3000] = 0x55; },
         [](const Z80Context& z) {
             // B is not 0 yet, so PC stays on the instruction at 0x0100 for the next round, and
             // the step costs 21 cycles.
             EXPECT_EQ(z.Bc >> 8, 0xA8u);
             EXPECT_EQ(Z80_Flat_Memory[0x3000], 0);  // the unconnected port read 0
             // The whole F byte is compared. B = 0xA8 supplies S (0x80) and both bits 3 and 5
             // (0x28), so F is 0xA8 with every other flag clear.
             EXPECT_EQ(Z80_Read_Af(Z80_Context) & 0xFF, 0x80u | (0xA8u & 0x28));
         },
         0x0100,
         21},
    };
    // The cases do not depend on their order, since run_case rebuilds the context and the memory
    // for each one.
    for (const Case& c : cases) run_case(c);
}

}  // namespace
