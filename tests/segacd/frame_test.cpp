// The Sega CD frames: the targets each schedule asks of the two 68000s and the Z80 on a
// visible and on the V-blank line, a held sub 68000, the per-line update (stopwatch, timer,
// drive clock, mode bits) and the LEDs.
#include "tests/segacd/segacd_fixture.h"

#include "core/cartridge.h"
#include "core/core.h"
#include "m68k/m68k.h"
#include "segacd/cd_frame.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Call {
    uint32_t line;
    char cpu;  // 'M' main, 'S' sub, 'Z' the Z80 at the V-interrupt
    uint32_t target;
};
std::vector<Call> Calls;

// Records every target and lands the processor on it exactly.
struct RecordingProcessors {
    static void run_main(uint32_t target)
    {
        Calls.push_back({Vdp_State.Scan_Line, 'M', target});
        Main68k_Context.Cycle_Count = target;
    }
    static void run_sub(uint32_t target)
    {
        Calls.push_back({Vdp_State.Scan_Line, 'S', target});
        Sub68k_Context.Cycle_Count = target;
    }
    static void v_interrupt_raised() { Calls.push_back({Vdp_State.Scan_Line, 'Z', Z80_Read_Cycle_Count(Z80_Context)}); }
};

std::vector<uint32_t> targets_of(uint32_t line, char cpu)
{
    std::vector<uint32_t> out;
    for (const Call& c : Calls)
        if (c.line == line && c.cpu == cpu) out.push_back(c.target);
    return out;
}

// The slice points from a line's start up to each cut-off, as the schedule's text gives them.
void synchro_expectation(int64_t main_start, int64_t sub_start, std::vector<std::pair<int64_t, int64_t>> cuts,
                         std::vector<uint32_t>& main, std::vector<uint32_t>& sub)
{
    int64_t main_point = main_start + 24, sub_point = sub_start + 39, main_at = main_start, sub_at = sub_start;
    auto run = [](int64_t target, int64_t& at, std::vector<uint32_t>& out) {
        if (target > at) out.push_back(static_cast<uint32_t>(at = target));
    };
    for (auto [main_cut, sub_cut] : cuts) {
        for (; main_point < main_cut; main_point += 24) {
            run(main_point, main_at, main);
            if (sub_point < sub_cut) {
                run(sub_point, sub_at, sub);
                sub_point += 39;
            }
        }
        run(main_cut, main_at, main);
        run(sub_cut, sub_at, sub);
    }
}

class SegaCdFrames : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        // The whole-frame cases run the real main 68000: a loop of its own, never the program
        // an earlier test left in the BIOS area (which may release the sub CPU or drive the disc).
        const std::vector<uint8_t> bios = Looping_Bios();
        std::memset(Rom_Buffer, 0, 0x20000);
        std::memcpy(Rom_Buffer, bios.data(), bios.size());
        Swap_Rom_Bytes(Rom_Buffer, 0x20000);
        Reset_Add_On();
        Calls.clear();
        Z80_State = Z80_STATE_ENABLED;  // the Z80 stays with the 68000: its count is set to each target
    }
    template <bool Synchro> void record_frame()
    {
        Calls.clear();
        run_frame<SegaCdFrame<Synchro, RecordingProcessors>, false>();
    }
};

TEST_F(SegaCdFrames, TheNormalScheduleRunsTheSubCpuOncePerLineAfterTheMainOne)
{
    Sub68k_Run_Control = 1;
    record_frame<false>();
    const uint32_t line = 10, t = 488 * (line + 1), s = 795 * (line + 1);
    EXPECT_EQ(targets_of(line, 'M'), (std::vector<uint32_t>{t - 404, t}));
    EXPECT_EQ(targets_of(line, 'S'), (std::vector<uint32_t>{s}));
    const uint32_t v = 224, tv = 488 * (v + 1), sv = 795 * (v + 1);
    EXPECT_EQ(targets_of(v, 'M'), (std::vector<uint32_t>{tv - 360, tv}));
    EXPECT_EQ(targets_of(v, 'S'), (std::vector<uint32_t>{sv - 586, sv}));
    EXPECT_EQ(targets_of(v, 'Z'), (std::vector<uint32_t>{228 * (v + 1) - 168}));
    const uint32_t last = 261;
    EXPECT_EQ(targets_of(last, 'M'), (std::vector<uint32_t>{488 * 262 - 404, 488 * 262}));
    EXPECT_EQ(targets_of(last, 'S'), (std::vector<uint32_t>{795 * 262}));
    // The order within a line: the main 68000 first.
    const auto first_sub = std::find_if(Calls.begin(), Calls.end(), [](const Call& c) { return c.cpu == 'S'; });
    ASSERT_NE(first_sub, Calls.begin());
    EXPECT_EQ((first_sub - 1)->target, 488u);
}

TEST_F(SegaCdFrames, PerfectSynchroInterleavesSlicesUpToEveryCutOff)
{
    Sub68k_Run_Control = 1;
    record_frame<true>();
    for (uint32_t line : {0u, 10u, 224u}) {
        SCOPED_TRACE(line);
        const int64_t t0 = 488 * line, s0 = 795 * line, t = t0 + 488, s = s0 + 795;
        std::vector<uint32_t> main, sub;
        if (line == 224)
            synchro_expectation(t0, s0, {{t - 360, s - 586}, {t, s}}, main, sub);
        else
            synchro_expectation(t0, s0, {{t - 404, s - 658}, {t, s}}, main, sub);
        EXPECT_EQ(targets_of(line, 'M'), main);
        EXPECT_EQ(targets_of(line, 'S'), sub);
        EXPECT_EQ(targets_of(line, 'M').back(), t) << "each line ends with both at their targets";
        EXPECT_EQ(targets_of(line, 'S').back(), s);
        const auto subs = targets_of(line, 'S');
        EXPECT_NE(std::find(subs.begin(), subs.end(), line == 224 ? s - 586 : s - 658), subs.end());
    }
    EXPECT_EQ(targets_of(224, 'Z'), (std::vector<uint32_t>{228 * 225 - 168}));
    EXPECT_EQ(targets_of(10, 'M')[0], 488u * 10 + 24) << "24-cycle main slices";
    EXPECT_EQ(targets_of(10, 'S')[0], 795u * 10 + 39) << "39-cycle sub slices";
}

TEST_F(SegaCdFrames, AHeldSubCpuIsRunNowhereInEitherSchedule)
{
    for (uint8_t control : {0, 2, 3}) {
        SCOPED_TRACE(control);
        Sub68k_Run_Control = control;
        record_frame<false>();
        EXPECT_TRUE(targets_of(224, 'S').empty());
        record_frame<true>();
        for (const Call& c : Calls) ASSERT_NE(c.cpu, 'S') << "line " << c.line << " target " << c.target;
    }
    // The real processors: a whole frame with the sub CPU held ends, its count where it stopped.
    Put_Sub_Program({0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x60, 0xFE});
    Sub68k_Reset();
    Sub68k_Run_Control = 2;
    for (auto frame : {Run_Sega_Cd_Frame, Run_Sega_Cd_Synchro_Frame}) {
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(Sub68k_Read_Cycle_Count(), 0u);
        EXPECT_EQ(Sub68k_Context.Pc, 0x100u);
    }
}

TEST_F(SegaCdFrames, TheDriveTicks75TimesASecondInEitherRegion)
{
    for (uint32_t pal : {0u, 1u}) {
        SCOPED_TRACE(pal);
        Region_Pal = pal;
        Apply_Region_Timing();
        Gate_Array.Cd_Tick_Interval = pal ? 2080 : 2096;
        Cd_Tick_Clock = 0;
        Cd_Drive_Status = 0x300;  // fast forward: ten blocks a tick
        Cd_Lba = 0;
        for (int frame = 0; frame < (pal ? 50 : 60); ++frame) Run_Sega_Cd_Frame_No_Render();
        EXPECT_EQ(Cd_Lba, 750);
    }
    Cd_Drive_Status = 0x400;
}

TEST_F(SegaCdFrames, TheTimerCountsOnlyWithAReloadAndReloadsOnlyWhenLevelThreeIsEnabled)
{
    Sub68k_Context.Interrupts[0] = 0;
    Gate_Array.Timer = Gate_Array.Timer_Reload = 0;
    Update_Sega_Cd_Line();
    EXPECT_EQ(Gate_Array.Timer, 0u) << "no reload: the timer stands";
    EXPECT_EQ(Sega_Cd_Regs.Stopwatch, 135708u) << "the stopwatch counts regardless";

    Sub_Bus_Write_Byte(0xFF8031, 1);  // 0x10000, below the step of one line
    Gate_Array.Int_Mask = 0;
    Update_Sega_Cd_Line();
    EXPECT_EQ(Gate_Array.Timer, (0x10000u - 135708u) & 0xFFFFFF) << "masked: through zero without reload";
    EXPECT_EQ(Sub68k_Context.Interrupts[0] & 0x08, 0);

    Sub_Bus_Write_Byte(0xFF8031, 1);
    Gate_Array.Int_Mask = 0x08;
    Update_Sega_Cd_Line();
    EXPECT_EQ(Gate_Array.Timer, (0x10000u - 135708u + 0x10000u) & 0xFFFFFF);
    EXPECT_NE(Sub68k_Context.Interrupts[0] & 0x08, 0) << "level 3";

    Sega_Cd_Regs.Stopwatch = 0x0FFFFFFF;
    Update_Sega_Cd_Line();
    EXPECT_EQ(Sega_Cd_Regs.Stopwatch, 135708u - 1) << "28 bits";
}

TEST_F(SegaCdFrames, TheLedsAreDrawnByTheRenderingFramesOnly)
{
    Gate_Array.Reset_Led = 3;
    Show_Led = 1;
    std::fill(std::begin(Screen_Buffer), std::end(Screen_Buffer), 0);
    Run_Sega_Cd_Frame_No_Render();
    EXPECT_EQ(Screen_Buffer[220 * SCREEN_BUFFER_WIDTH + 12], 0);
    Run_Sega_Cd_Frame();
    for (int row : {220, 222}) {
        const uint16_t* line = Screen_Buffer + row * SCREEN_BUFFER_WIDTH;
        EXPECT_EQ(line[12], 0x3E0);
        EXPECT_EQ(line[15], 0x3E0);
        EXPECT_EQ(line[20], 0xF800);
        EXPECT_EQ(line[23], 0xF800);
    }
    Show_Led = 0;
    Gate_Array.Reset_Led = 0;
    Run_Sega_Cd_Frame();
    EXPECT_NE(Screen_Buffer[220 * SCREEN_BUFFER_WIDTH + 12], 0x3E0);
    Show_Led = 1;
}

}  // namespace
