// The main 68000 on the real console: a cartridge (roms/console_checks.s) runs three NTSC frames
// against the real bus, VDP, Z80 and pads, and the values it leaves in work RAM are checked.
#include "tests/core/core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <vector>

namespace {

// Offsets from 0xFF8000, as the cartridge names them.
enum : uint32_t {
    V_INTERRUPTS = 0x00,
    H_INTERRUPTS = 0x02,
    V_AFTER_DELAY = 0x04,
    V_AT_ENABLE = 0x05,
    DELAY_COUNTER = 0x06,
    BUS_HELD = 0x08,
    BUS_RELEASED = 0x09,
    BUS_AFTER_8 = 0x0A,
    BUS_AFTER_16 = 0x0B,
    BUS_AFTER_24 = 0x0C,
    Z80_MARK = 0x0D,
    PAD_READS = 0x10,
    MOVEM_OUT = 0x20,
    SP_BEFORE = 0x54,
    SP_AFTER = 0x58,
    TRAP_SR_INSIDE = 0x60,
    TRAP_STACKED_SR = 0x62,
    TRAP_STACKED_PC = 0x64,
    TRAP_RETURN = 0x68,
    TRAP_SSP = 0x6C,
    USER_SP = 0x70,
    USER_D7 = 0x74,
    USER_SR = 0x78,
    SR_BACK = 0x7A,
    DONE = 0x7C,
};
constexpr uint32_t RESULTS = 0x8000;  // the offset of 0xFF8000 in the 64 KB of work RAM

// Work RAM holds 68000 words in host order.
uint32_t Ram_Byte(uint32_t a)
{
    uint16_t w;
    std::memcpy(&w, &Main_Ram[a & 0xFFFE], 2);
    return (a & 1) ? (w & 0xFFu) : (w >> 8u);
}
uint32_t Ram_Word(uint32_t a) { return (Ram_Byte(a) << 8) | Ram_Byte(a + 1); }
uint32_t Ram_Long(uint32_t a) { return (Ram_Word(a) << 16) | Ram_Word(a + 2); }
uint32_t Result_Byte(uint32_t offset) { return Ram_Byte(RESULTS + offset); }
uint32_t Result_Word(uint32_t offset) { return Ram_Word(RESULTS + offset); }
uint32_t Result_Long(uint32_t offset) { return Ram_Long(RESULTS + offset); }

constexpr uint32_t Movem_Values[13] = {
    0xD0000010, 0xD1000011, 0xD2000012, 0xD3000013, 0xD4000014, 0xD5000015, 0xD6000016,
    0xD7000017, 0xA0000020, 0xA1000021, 0xA2000022, 0xA3000023, 0xA4000024,
};

class ConsoleRomTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        std::vector<uint8_t> rom;
        ASSERT_TRUE(Platform_Read_File(CONSOLE_CHECKS_ROM, rom, 0x10000));
        ASSERT_GE(rom.size(), 0x200u);
        std::copy(rom.begin(), rom.end(), Rom_Buffer);
        Rom_Size = static_cast<uint32_t>(rom.size());
        Country = 0;  // Japan, NTSC: 262 lines of 488 cycles
        RomHeader header{};
        ASSERT_EQ(Start_Genesis(&header), 1);
        ASSERT_EQ(Vdp_State.Lines_Per_Frame, 262u);
        ASSERT_EQ(Main68k_Cycles_Per_Line, 488u);

        // Pad 1 is a 6-button pad with Right, Start, A, C and X held.
        Pad_Port_1.Type = PAD_TYPE_SIX_BUTTONS;
        for (int b : {PAD_RIGHT, PAD_START, PAD_A, PAD_C, PAD_X}) Pad_Port_1.Buttons[b] = 0;

        for (int frame = 0; frame < 3; ++frame) Run_Genesis_Frame_No_Render();
    }
};

TEST_F(ConsoleRomTest, EveryCheckRan) { EXPECT_EQ(Result_Word(DONE), 0x600Du); }

TEST_F(ConsoleRomTest, DbraDelayLoopTakesItsCycles)
{
    // 60 cycles of register writes, 8 for the count, then DBRA: 4899 taken at 10, the last at
    // 14. The V counter read sees cycle 68 + 48990 + 14 = 49062: line 100 (49062 / 488), 262
    // cycles in, where the H counter (262 * 170 / 488 - 24 = 67) is still below the V counter's
    // step at 0x84.
    EXPECT_EQ(Result_Word(DELAY_COUNTER), 0xFFFFu);
    EXPECT_EQ(Result_Byte(V_AFTER_DELAY), 100u);
}

TEST_F(ConsoleRomTest, InterruptCounts)
{
    // One V-interrupt per frame, on the V-blank line (224), well after the enable.
    EXPECT_EQ(Result_Word(V_INTERRUPTS), 3u);

    // H-interrupts, register 10 = 15. Frame 1's counter was loaded with 0 at frame start, so
    // line 0 makes one pending and reloads 15 (written at cycle 0): then lines 16, 32 ... 208,
    // and the V-blank line, whose decrement takes the counter from 0 below 0 again. Lines 0 to
    // 96 fall in the masked part and leave one request, taken at the enable (a line between 97
    // and 111); 112 ... 208 are 7 more, the V-blank line 1: 9. Frames 2 and 3 start from 15:
    // lines 15, 31 ... 223, 14 each, none on the V-blank line. 9 + 14 + 14.
    const uint32_t enable_line = Result_Byte(V_AT_ENABLE);
    ASSERT_GT(enable_line, 96u);
    ASSERT_LT(enable_line, 112u);
    EXPECT_EQ(Result_Word(H_INTERRUPTS), 37u);
}

TEST_F(ConsoleRomTest, Z80BusRequestHandshake)
{
    EXPECT_EQ(Result_Byte(BUS_HELD), 0x80u) << "requested while the 68000 held it: granted at once";
    EXPECT_EQ(Result_Byte(BUS_RELEASED), 0x81u) << "the Z80 owns its bus";
    // Requested while the Z80 ran: it answers "not yet" up to 16 cycles after the request.
    EXPECT_EQ(Result_Byte(BUS_AFTER_8), 0x81u);
    EXPECT_EQ(Result_Byte(BUS_AFTER_16), 0x81u);
    EXPECT_EQ(Result_Byte(BUS_AFTER_24), 0x80u);
    EXPECT_EQ(Result_Byte(Z80_MARK), 0x5Au) << "the Z80 ran its program while it had the bus";
}

TEST_F(ConsoleRomTest, SixButtonPadRead)
{
    // TH high / low for four rising edges. Held: Right, Start, A, C, X.
    // Phases 0 and 1: 0x40|B<<4|L<<2|D<<1|U = 0x57 and D<<1|U = 0x03; phase 2's TH-low read
    // clears the four low bits (0x00); phase 3: 0x40|B<<4|M<<3|Y<<1|Z = 0x5B and the four low
    // bits set, 0x0F.
    const uint32_t expected[8] = {0x57, 0x03, 0x57, 0x03, 0x57, 0x00, 0x5B, 0x0F};
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Result_Byte(PAD_READS + i), expected[i]);
    }
}

TEST_F(ConsoleRomTest, MovemStackRoundTrip)
{
    EXPECT_EQ(Result_Long(SP_BEFORE), 0x00FFE000u);
    EXPECT_EQ(Result_Long(SP_AFTER), 0x00FFE000u);
    for (uint32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Result_Long(MOVEM_OUT + 4 * i), Movem_Values[i]) << "restored";
        // Pushed through -(A7): D0 lowest, A4 just under the old stack pointer.
        EXPECT_EQ(Ram_Long(0xE000 - 52 + 4 * i), Movem_Values[i]) << "on the stack";
    }
}

TEST_F(ConsoleRomTest, TrapAndRteRoundTrip)
{
    EXPECT_EQ(Result_Word(TRAP_SR_INSIDE), 0x2700u) << "supervisor, the mask kept";
    EXPECT_EQ(Result_Word(TRAP_STACKED_SR), 0x0700u) << "user mode, CCR clear";
    EXPECT_NE(Result_Long(TRAP_RETURN), 0u);
    EXPECT_EQ(Result_Long(TRAP_STACKED_PC), Result_Long(TRAP_RETURN)) << "the instruction after TRAP";
    EXPECT_EQ(Result_Long(TRAP_SSP), 0x00FFFE00u - 6);
    EXPECT_EQ(Result_Long(USER_SP), 0x00FFC000u) << "back on the user stack";
    EXPECT_EQ(Result_Word(USER_SR), 0x0700u);
    EXPECT_EQ(Result_Long(USER_D7), 0x33u);
    EXPECT_EQ(Result_Word(SR_BACK), 0x2700u) << "trap #4 returned to supervisor mode";
}

}  // namespace
