// Genesis frames run against the real bus and the real 68000, with a test opcode handler
// injected into the jump table: it costs one cycle and records what the 68000 sees, so the
// frame schedule, the interrupts and the bus callbacks show at the exact cycle they happen.
#include "core_fixture.h"

#include "app/app.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "media/media.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <array>
#include <functional>
#include <vector>

namespace {

// The 68000 gives no instruction to opcodes that begin with hex A, so taking over this table entry
// displaces no real one.
constexpr uint16_t TEST_OPCODE = 0xA000;
constexpr uint32_t START_PC = 0x000200;
// Both handler addresses lie in the opcode-filled image, so a handler runs on as test instructions
// and never returns.
constexpr uint32_t V_INTERRUPT_HANDLER = 0x000400;
constexpr uint32_t H_INTERRUPT_HANDLER = 0x000300;

struct Observation {
    uint32_t cycle;
    uint32_t line;
    uint32_t status;   // V-interrupt, V-blank and H-blank bits
    uint32_t pending;  // the VDP's pending H- and V-interrupt bits
    uint32_t z80_cycle;
    uint32_t pc;  // of the recorded instruction
    bool operator==(const Observation&) const = default;
};

struct Recorder {
    std::vector<Observation> changes;  // the first instruction after each change of state
    // Room for the 312 lines of a PAL frame; Op_Record ignores a line past the end.
    std::array<uint32_t, 320> instructions_per_line{};
    bool acknowledge_h_interrupt = false;
    std::function<void(uint32_t cycle)> at_instruction;
    uint32_t last_pc = 0;
};
// The jump table holds plain functions, so Op_Record reaches the running test's record through
// this pointer, which start sets.
Recorder* recorder;

// Runs in place of each instruction: it samples the state, stores it if something changed, lets
// the test's callback act, and charges the cycle last, so the callback works at the recorded
// cycle.
void Op_Record(uint32_t)
{
    Recorder& r = *recorder;
    const uint32_t cycle = Main68k_Read_Cycle_Count();
    // The PC has already moved past the two-byte opcode; the mask keeps the 24 address bits.
    const uint32_t pc = (Main68k_Read_Pc() - 2) & 0xFFFFFF;
    const Observation o{cycle,
                        Vdp_State.Scan_Line,
                        Vdp_State.Status & 0x8C,
                        Vdp_State.Pending_Interrupts & 0x0C,
                        Z80_Read_Cycle_Count(Z80_Context),
                        pc};
    // An interrupt entry breaks the two-byte step, so it is stored even when line and flags stay
    // the same.
    const bool jumped = pc != r.last_pc + 2;
    r.last_pc = pc;
    if (r.changes.empty() || jumped || o.line != r.changes.back().line || o.status != r.changes.back().status ||
        o.pending != r.changes.back().pending)
        r.changes.push_back(o);
    if (o.line < r.instructions_per_line.size()) ++r.instructions_per_line[o.line];
    // Cleared only after the sample, so each request shows in one stored entry and the next
    // request counts as a new change.
    if (r.acknowledge_h_interrupt) Vdp_State.Pending_Interrupts &= ~VDP_PENDING_H_INTERRUPT;
    if (r.at_instruction) r.at_instruction(cycle);
    Main68k_Charge_Cycles(1);
}

// Writes the high byte first, as file order wants: 0x00FF0000 becomes 00 FF 00 00. Use it before
// Start_Genesis, as the image is in file order only until then.
void put_long(uint32_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) Rom_Buffer[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

class FrameTest : public CoreTest {
protected:
    // Writes the vectors after the fill, which would overwrite them. A PAL frame of 312 * 487
    // one-cycle instructions takes 303,888 bytes, so the 68000 stays inside the 4 MB image.
    void start(int country)
    {
        Country = country;
        RomHeader header;
        Load_Test_Cartridge({.size = 0x400000}, header);
        // Every word of the image is the test opcode, apart from the vectors.
        for (uint32_t i = 0; i < Rom_Size; i += 2) {
            Rom_Buffer[i] = TEST_OPCODE >> 8;
            Rom_Buffer[i + 1] = TEST_OPCODE & 0xFF;
        }
        put_long(0, 0x00FF0000);
        put_long(4, START_PC);
        // Vectors 30 and 28 are the 68000's autovectors for levels 6 and 4, each four bytes long.
        put_long(30 * 4, V_INTERRUPT_HANDLER);
        put_long(28 * 4, H_INTERRUPT_HANDLER);
        ASSERT_EQ(Start_Genesis(&header), 1);
        saved_handler = Main68k_Jump_Table[TEST_OPCODE];
        Main68k_Jump_Table[TEST_OPCODE] = Op_Record;
        recorder = &record;
        record.last_pc = START_PC - 2;
    }
    void TearDown() override
    {
        if (saved_handler) Main68k_Jump_Table[TEST_OPCODE] = saved_handler;
        recorder = nullptr;
    }
    // Returns null if no entry matches. The pointer leads into record.changes, so it is valid only
    // until the record grows or is reset, and its neighbour is the next change.
    const Observation* first_where(const std::function<bool(const Observation&)>& test) const
    {
        for (const Observation& o : record.changes)
            if (test(o)) return &o;
        return nullptr;
    }
    Recorder record;
    M68kOpcodeHandler saved_handler = nullptr;
};

TEST_F(FrameTest, NtscScheduleOfTheVBlankLine)
{
    start(0);
    Run_Genesis_Frame();
    EXPECT_EQ(Main68k_Read_Cycle_Count(), 262u * 488);
    for (uint32_t line = 0; line < 262; ++line) ASSERT_EQ(record.instructions_per_line[line], 488u) << line;

    const Observation* v_blank = first_where([](const Observation& o) { return o.status & VDP_STATUS_V_BLANK; });
    ASSERT_NE(v_blank, nullptr);
    EXPECT_EQ(v_blank->cycle, 224u * 488);
    EXPECT_EQ(v_blank->line, 224u);
    EXPECT_EQ(v_blank->status, VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK);
    EXPECT_EQ(v_blank->z80_cycle, 224u * 228);

    const Observation* v_int = first_where([](const Observation& o) { return o.status & VDP_STATUS_V_INTERRUPT; });
    ASSERT_NE(v_int, nullptr);
    // The line ends at 225 * 488 = 109800; less 360 gives 109440, which is 128 cycles into the
    // line.
    EXPECT_EQ(v_int->cycle, 109440u);  // the 68000 ran to the line's target - 360
    EXPECT_EQ(v_int->status, VDP_STATUS_V_BLANK | VDP_STATUS_V_INTERRUPT);
    EXPECT_EQ(v_int->pending & VDP_PENDING_V_INTERRUPT, VDP_PENDING_V_INTERRUPT);
    EXPECT_EQ(v_int->z80_cycle, 51132u);  // the held Z80 stands at its target - 168

    const Observation& next_line = *(v_int + 1);
    EXPECT_EQ(next_line.cycle, 109800u);
    EXPECT_EQ(next_line.line, 225u);
    EXPECT_EQ(next_line.z80_cycle, 51300u);
    // The V-interrupt request stays pending in the Z80 whatever its state.
    EXPECT_EQ(Z80_Context.ILine & Z80_ILINE_IRQ, Z80_ILINE_IRQ);
    EXPECT_EQ(Z80_Context.IVect, 0xFF);
}

TEST_F(FrameTest, HBlankCoversTheStartOfEveryLine)
{
    start(0);
    Run_Genesis_Frame_No_Render();
    for (uint32_t line : {0u, 10u, 223u, 225u, 261u}) {
        SCOPED_TRACE(line);
        const Observation* begin = first_where([line](const Observation& o) { return o.line == line; });
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(begin->cycle, 488 * line);
        EXPECT_TRUE(begin->status & VDP_STATUS_H_BLANK);
        EXPECT_EQ(begin->z80_cycle, 228 * line);  // a held Z80 keeps step with the lines
        EXPECT_EQ((begin + 1)->cycle, 488 * line + 84);
        EXPECT_FALSE((begin + 1)->status & VDP_STATUS_H_BLANK);
    }
}

TEST_F(FrameTest, HInterruptLinesFollowRegister10)
{
    for (uint32_t reload : {0u, 3u, 4u, 7u, 255u}) {
        SCOPED_TRACE(reload);
        start(0);
        Vdp_Write_Register(10, reload);
        record.acknowledge_h_interrupt = true;
        Run_Genesis_Frame_No_Render();
        std::vector<uint32_t> expected_lines;
        // An interrupt falls due every reload + 1 lines: a reload of 3 gives 3, 7 and so on up to
        // 223.
        for (uint32_t line = reload; line < 224; line += reload + 1) expected_lines.push_back(line);
        if (reload <= 224 && (224 - reload) % (reload + 1) == 0) expected_lines.push_back(224);
        std::vector<uint32_t> lines;
        for (const Observation& o : record.changes) {
            if (!(o.pending & VDP_PENDING_H_INTERRUPT)) continue;
            lines.push_back(o.line);
            // Visible lines count after their H-blank; the V-blank line before the 68000 runs.
            EXPECT_EQ(o.cycle, o.line < 224 ? 488 * o.line + 84 : 488u * 224) << o.line;
        }
        EXPECT_EQ(lines, expected_lines);
        // Assigned in place, so recorder still points at it, and the next pass starts with no old
        // entries.
        record = Recorder{};
    }
}

TEST_F(FrameTest, PalVisibleLinesFollowRegister1)
{
    const struct {
        int country;
        uint32_t reg1;
        uint32_t visible, per_line, z80_per_line, lines;
    } cases[] = {
        {2, 0x04, 224, 487, 227, 312},
        {2, 0x0C, 240, 487, 227, 312},
        {3, 0x0C, 240, 487, 227, 312},
        {1, 0x0C, 224, 488, 228, 262},  // NTSC ignores bit 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country * 100 + c.reg1);
        start(c.country);
        Vdp_Write_Register(1, c.reg1);
        Run_Genesis_Frame_No_Render();
        EXPECT_EQ(Vdp_State.Visible_Lines, c.visible);
        EXPECT_EQ(Main68k_Read_Cycle_Count(), c.lines * c.per_line);
        const Observation* v_int = first_where([](const Observation& o) { return o.status & VDP_STATUS_V_INTERRUPT; });
        ASSERT_NE(v_int, nullptr);
        EXPECT_EQ(v_int->line, c.visible);
        // For 240 lines this is 240 * 487 + 127 = 117007, with the Z80 at 241 * 227 - 168 = 54539.
        EXPECT_EQ(v_int->cycle, c.visible * c.per_line + (c.per_line - 360));
        EXPECT_EQ(v_int->z80_cycle, (c.visible + 1) * c.z80_per_line - 168);
        record = Recorder{};
    }
}

TEST_F(FrameTest, DmaStallTakesItsCyclesFromEachLineUntilItEnds)
{
    start(0);
    Vdp_State.Dma_Type = 0;  // from 68000 memory to VRAM
    Vdp_State.DMA_Lenght = 700;
    // The charges the VDP will make, line by line, worked out on a copy of its state.
    const VdpState before = Vdp_State;
    std::vector<uint32_t> charges;
    for (uint32_t line = 0; Vdp_State.DMA_Lenght; ++line) {
        Vdp_State.Scan_Line = line;
        charges.push_back(Vdp_Charge_Dma_Line());
    }
    Vdp_State = before;
    // Makes sure the chosen length covers a stall of several lines and a last line stalled only in
    // part.
    ASSERT_GE(charges.size(), 2u);
    ASSERT_GT(charges.back(), 0u);
    ASSERT_LT(charges.back(), 488u);

    Run_Genesis_Frame_No_Render();
    for (uint32_t line = 0; line < 262; ++line) {
        const uint32_t charge = line < charges.size() ? charges[line] : 0;
        // A charge above a full line leaves no instructions, and the min keeps the unsigned
        // subtraction from wrapping.
        EXPECT_EQ(record.instructions_per_line[line], 488 - std::min(charge, 488u)) << line;
    }
    EXPECT_EQ(Vdp_State.DMA_Lenght, 0u);
}

TEST_F(FrameTest, VInterruptIsTakenAtItsCycleWithTheVdpAcknowledge)
{
    start(0);
    Vdp_Write_Register(1, 0x24);  // V-interrupt on, display off
    // The 68000 leaves reset with mask 7, which would keep this level 6 interrupt out.
    Main68k_Context.Sr = 0x2000;  // mask 0
    Run_Genesis_Frame_No_Render();
    const Observation* entry = first_where([](const Observation& o) { return o.pc == V_INTERRUPT_HANDLER; });
    ASSERT_NE(entry, nullptr);
    // The 68000 takes 44 cycles to enter an interrupt before the handler's first instruction.
    EXPECT_EQ(entry->cycle, 109440u + 44);
    EXPECT_EQ(entry->pending & VDP_PENDING_V_INTERRUPT, 0u);  // acknowledged on entry
    // The frame on the stack: SR with mask 0, then the PC of the next instruction.
    EXPECT_EQ(Main_Bus_Read_Word(0xFFFFFA), 0x2000);
    // The stack starts at 0xFF0000, so the six bytes lie at 0xFEFFFA, which is the same work RAM
    // as 0xFFFFFA.
    const uint32_t stacked_pc = (uint32_t{Main_Bus_Read_Word(0xFFFFFC)} << 16) | Main_Bus_Read_Word(0xFFFFFE);
    // One two-byte instruction per cycle: 0x200 + 218880 = 0x35900.
    EXPECT_EQ(stacked_pc, START_PC + 2 * 109440);
}

TEST_F(FrameTest, HInterruptIsTakenRightAfterTheHBlankPart)
{
    start(0);
    Vdp_Write_Register(0, 0x14);  // H-interrupt on
    Vdp_Write_Register(10, 5);
    Main68k_Context.Sr = 0x2000;
    Run_Genesis_Frame_No_Render();
    const Observation* entry = first_where([](const Observation& o) { return o.pc == H_INTERRUPT_HANDLER; });
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->line, 5u);
    EXPECT_EQ(entry->cycle, 488u * 5 + 84 + 44);
    EXPECT_EQ(entry->pending & VDP_PENDING_H_INTERRUPT, 0u);
    // The handler's mask (4) keeps the later H-interrupts of the frame out.
    int entries = 0;
    for (const Observation& o : record.changes) entries += o.pc == H_INTERRUPT_HANDLER;
    EXPECT_EQ(entries, 1);
}

TEST_F(FrameTest, SkippedFrameRunsTheSameScheduleAsADrawnOne)
{
    start(0);
    Vdp_Write_Register(10, 2);
    record.acknowledge_h_interrupt = true;
    Run_Genesis_Frame();
    const std::vector<Observation> drawn = record.changes;
    const uint32_t drawn_cycles = Main68k_Read_Cycle_Count();
    TearDown();
    record = Recorder{};
    start(0);
    Vdp_Write_Register(10, 2);
    record.acknowledge_h_interrupt = true;
    Screen_Buffer[SCREEN_BUFFER_WIDTH * 100 + 50] = 0x1234;
    Run_Genesis_Frame_No_Render();
    EXPECT_EQ(record.changes, drawn);
    EXPECT_EQ(Main68k_Read_Cycle_Count(), drawn_cycles);
    EXPECT_EQ(Screen_Buffer[SCREEN_BUFFER_WIDTH * 100 + 50], 0x1234);  // nothing drawn
}

TEST_F(FrameTest, BusRequestFromTheRunningInstructionSeesItsExactCycle)
{
    start(0);
    Z80_State = 3;  // the Z80 runs (NOPs from its cleared RAM)
    const uint32_t request_cycle = 488 * 10 + 200;
    std::vector<uint32_t> reads;
    uint32_t z80_after_request = 0;
    record.at_instruction = [&](uint32_t cycle) {
        if (cycle == request_cycle) {
            Main68k_Write_Word(0xA11100, 0x0100);
            z80_after_request = Z80_Read_Cycle_Count(Z80_Context);
        }
        // The request falls on 5080, so 5096 is the last cycle of the 16-cycle window and still
        // reads 0x81, while 5097 is the first past it.
        if (cycle == request_cycle + 16 || cycle == request_cycle + 17)
            reads.push_back(Main68k_Read_Word(0xA11100) >> 8);
    };
    Run_Genesis_Frame_No_Render();
    EXPECT_EQ(Bus_Request_Cycle, request_cycle);
    EXPECT_EQ(Bus_Request_Was_Running, 1);
    const uint32_t catch_up = 228 * 11 - Main_To_Z80_Cycles[488 * 11 - request_cycle];
    EXPECT_GE(z80_after_request, catch_up);
    // The Z80 stops between instructions, so a four-cycle NOP may overshoot by up to three.
    EXPECT_LT(z80_after_request, catch_up + 4);
    EXPECT_EQ(reads, (std::vector<uint32_t>{0x81, 0x80}));
    // From then on the Z80 is held and only keeps step.
    EXPECT_EQ(Z80_Read_Cycle_Count(Z80_Context), 262u * 228);
}

}  // namespace
