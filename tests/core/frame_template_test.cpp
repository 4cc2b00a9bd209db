// The frame template's contract with a console's frame type: every step is called in its place
// on each kind of line, with the VDP flags and the line targets as an add-on's steps will find
// them, and the drawing steps only in a drawn frame.
#include "core_fixture.h"

#include "core/frame.h"
#include "core/settings.h"

#include <string>
#include <vector>

namespace {

// One recorded call and the scan line it was made on; the defaulted comparison lets whole
// sequences be checked with one EXPECT_EQ.
struct Step {
    std::string name;
    uint32_t line;
    bool operator==(const Step&) const = default;
};
// Kept outside the frame type because run_frame is given only the type, so a test holds no object
// to ask afterwards. SetUp empties it, since it outlives each test.
std::vector<Step> Steps;
bool Patch_Codes_Applied;

void record(const char* name) { Steps.push_back({name, Vdp_State.Scan_Line}); }
void applied() { Patch_Codes_Applied = true; }

// Notes each step by name and line. Flags and targets are checked inside the steps, because the
// rest of the frame changes them before run_frame returns.
struct RecordingFrame : FrameExtras {
    static constexpr bool applies_patch_codes = false;
    void begin_frame() { record("begin_frame"); }
    void begin_frame_video() { record("begin_frame_video"); }
    void mix_line(int32_t**, int) { record("mix_line"); }
    void pass_line(int) { record("pass_line"); }
    void start_line() { record("start_line"); }
    void advance_line_targets()
    {
        record("advance_line_targets");
        EXPECT_EQ(Main68k_Line_Target, (Vdp_State.Scan_Line + 1) * Main68k_Cycles_Per_Line);
    }
    void begin_h_blank()
    {
        record("begin_h_blank");
        EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_H_BLANK);
    }
    void run_through_h_blank() { record("run_through_h_blank"); }
    void end_h_blank()
    {
        record("end_h_blank");
        EXPECT_FALSE(Vdp_State.Status & VDP_STATUS_H_BLANK);
    }
    // The line kind goes into the recorded name, so comparing names also checks which kind the
    // template passed.
    void count_h_interrupt(FrameLine line)
    {
        record(line == FrameLine::Visible   ? "count_visible"
               : line == FrameLine::V_Blank ? "count_v_blank"
                                            : "count_remaining");
    }
    void draw_line() { record("draw_line"); }
    void enter_v_blank()
    {
        record("enter_v_blank");
        // H-blank is expected to be set here although the V-blank line gets no begin_h_blank call.
        EXPECT_EQ(Vdp_State.Status & (VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK),
                  VDP_STATUS_V_BLANK | VDP_STATUS_H_BLANK);
    }
    void run_to_v_interrupt() { record("run_to_v_interrupt"); }
    void raise_v_interrupt()
    {
        record("raise_v_interrupt");
        EXPECT_TRUE(Vdp_State.Status & VDP_STATUS_V_INTERRUPT);
        EXPECT_TRUE(Vdp_State.Pending_Interrupts & VDP_PENDING_V_INTERRUPT);
    }
    void run_to_line_end() { record("run_to_line_end"); }
    void end_line() { record("end_line"); }
    void end_frame_sound() { record("end_frame_sound"); }
    void pass_frame_sound() { record("pass_frame_sound"); }
    void end_frame_picture() { record("end_frame_picture"); }
};

std::vector<Step> steps_of_line(const std::vector<Step>& steps, uint32_t line)
{
    std::vector<Step> out;
    for (const Step& s : steps)
        if (s.line == line && s.name.rfind("begin_frame", 0) != 0) out.push_back(s);
    return out;
}

std::vector<Step> expected(uint32_t line, std::initializer_list<const char*> names)
{
    std::vector<Step> out;
    for (const char* name : names) out.push_back({name, line});
    return out;
}

class FrameTemplateTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        RomHeader header;
        // Set after CoreTest::SetUp, which stores -1, and before the start; the tests below count
        // on its 262 lines.
        Country = 0;
        Start_Test_Cartridge({}, header);
        // As every frame but a run's first finds it, whatever frames ran before.
        Vdp_State.Scan_Line = Vdp_State.Lines_Per_Frame;
        Steps.clear();
        Patch_Codes_Applied = false;
        // Console_Hooks is global, so TearDown puts this copy back and the test's hook does not
        // reach later tests.
        saved_hooks = Console_Hooks;
        Console_Hooks.Apply_Patch_Codes = applied;
    }
    void TearDown() override { Console_Hooks = saved_hooks; }
    ConsoleHooks saved_hooks;
};

TEST_F(FrameTemplateTest, EachLineKindTakesItsStepsInOrder)
{
    // With an output the lines mix their sound; with nothing to consume it they pass it.
    for (const int output : {1, 0}) {
        SCOPED_TRACE(output ? "sound consumed" : "sound not consumed");
        Steps.clear();
        Vdp_State.Scan_Line = Vdp_State.Lines_Per_Frame;
        Sound_Initialised = output;  // stands for an open output: the frame only asks
        run_frame<RecordingFrame, true>();
        Sound_Initialised = 0;
        // Sound_Initialised is already 0 again, so this checks the choice the frame stored for
        // itself.
        EXPECT_EQ(Sound_Mixing, output);
        EXPECT_FALSE(Patch_Codes_Applied);
        EXPECT_EQ(Steps[0], (Step{"begin_frame", 262})) << "before the VDP's frame starts";
        EXPECT_EQ(Steps[1], (Step{"begin_frame_video", 0})) << "after it";
        // These three steps open a line of each kind; only the first depends on the output.
        const auto start = {output ? "mix_line" : "pass_line", "start_line", "advance_line_targets"};
        std::vector<Step> visible = expected(0, start);
        for (const Step& s : expected(0, {"begin_h_blank", "run_through_h_blank", "end_h_blank", "count_visible",
                                          "draw_line", "run_to_line_end", "end_line"}))
            visible.push_back(s);
        EXPECT_EQ(steps_of_line(Steps, 0), visible);

        // The V-blank line has neither the H-blank steps nor draw_line, and its interrupt count
        // comes before enter_v_blank.
        std::vector<Step> v_blank = expected(224, start);
        for (const Step& s : expected(224, {"count_v_blank", "enter_v_blank", "run_to_v_interrupt", "raise_v_interrupt",
                                            "run_to_line_end", "end_line"}))
            v_blank.push_back(s);
        EXPECT_EQ(steps_of_line(Steps, 224), v_blank);

        // Lines after the V-blank line have their H-blank steps again but are not drawn.
        std::vector<Step> remaining = expected(261, start);
        for (const Step& s : expected(261, {"begin_h_blank", "run_through_h_blank", "end_h_blank", "count_remaining",
                                            "run_to_line_end", "end_line"}))
            remaining.push_back(s);
        std::vector<Step> last = steps_of_line(Steps, 262);  // the frame's end steps, after the last line
        EXPECT_EQ(last, (std::vector<Step>{{output ? "end_frame_sound" : "pass_frame_sound", 262},
                                           {"end_frame_picture", 262}}));
        EXPECT_EQ(steps_of_line(Steps, 261), remaining);
    }
}

TEST_F(FrameTemplateTest, AnUndrawnFrameSkipsOnlyTheDrawing)
{
    run_frame<RecordingFrame, false>();
    // The 262 line ends show that the lines still ran, so the two zero counts mean skipped drawing
    // and not a frame cut short.
    size_t draws = 0, ends = 0, pictures = 0;
    for (const Step& s : Steps) {
        draws += s.name == "draw_line";
        ends += s.name == "end_line";
        pictures += s.name == "end_frame_picture";
    }
    EXPECT_EQ(draws, 0u);
    EXPECT_EQ(pictures, 0u);
    EXPECT_EQ(ends, 262u);
}

// Leaves applies_patch_codes as FrameExtras has it, where RecordingFrame turns it off; the steps
// are empty because only the hook's call matters.
struct PatchingFrame : FrameExtras {
    void run_through_h_blank() {}
    void run_to_v_interrupt() {}
    void run_to_line_end() {}
    void draw_line() {}
};

TEST_F(FrameTemplateTest, PatchCodesAreWrittenWhereTheFrameTypeAsks)
{
    run_frame<PatchingFrame, false>();
    EXPECT_TRUE(Patch_Codes_Applied);
}

}  // namespace
