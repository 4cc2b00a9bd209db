// The renderer's form for the whole test run: the fastest one the processor has, or the one
// named by VESK_VDP_LINE_RENDERER ("baseline"), so that CTest runs every VDP test in each form;
// and the choice of the starting form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "vdp/vdp.h"

namespace {

bool Baseline_Asked() { return std::getenv("VESK_VDP_LINE_RENDERER") != nullptr; }

class LineRendererForm : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!Baseline_Asked()) return;
        ASSERT_EQ(std::string(std::getenv("VESK_VDP_LINE_RENDERER")), "baseline")
            << "VESK_VDP_LINE_RENDERER names no form";
        ASSERT_TRUE(Vdp_Use_Line_Renderer(VdpLineRenderer::BASELINE));
    }
};

[[maybe_unused]] ::testing::Environment* const form = ::testing::AddGlobalTestEnvironment(new LineRendererForm);

}  // namespace

// A processor without AVX2 starts in the baseline form, one with it in the AVX2 form (built on
// x86-64), and the form this run asked for is the one drawing.
TEST(VdpLineRendererForm, TheStartingFormFollowsTheProcessor)
{
    EXPECT_EQ(Vdp_Starting_Line_Renderer(false), VdpLineRenderer::BASELINE);
#if defined(__x86_64__)
    EXPECT_EQ(Vdp_Starting_Line_Renderer(true), VdpLineRenderer::AVX2);
#endif
    const bool has_avx2 = Platform_Cpu_Has_Avx2();
    EXPECT_EQ(Vdp_Line_Renderer_In_Use(),
              Baseline_Asked() ? VdpLineRenderer::BASELINE : Vdp_Starting_Line_Renderer(has_avx2));
    EXPECT_TRUE(Vdp_Line_Renderer_Available(VdpLineRenderer::BASELINE));
    if (!Vdp_Line_Renderer_Available(VdpLineRenderer::AVX2)) {
        const VdpLineRenderer before = Vdp_Line_Renderer_In_Use();
        EXPECT_FALSE(Vdp_Use_Line_Renderer(VdpLineRenderer::AVX2));
        EXPECT_EQ(Vdp_Line_Renderer_In_Use(), before);
    }
}
