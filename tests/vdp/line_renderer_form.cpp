// The renderer's form for the whole test run: the fastest one the processor has, or the one
// named by VESK_VDP_LINE_RENDERER ("baseline"), so that CTest runs every VDP test in each form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vdp/vdp.h"

namespace {

class LineRendererForm : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* name = std::getenv("VESK_VDP_LINE_RENDERER");
        if (!name) return;
        ASSERT_EQ(std::string(name), "baseline") << "VESK_VDP_LINE_RENDERER names no form";
        ASSERT_TRUE(Vdp_Use_Line_Renderer(VdpLineRenderer::BASELINE));
    }
};

[[maybe_unused]] ::testing::Environment* const form = ::testing::AddGlobalTestEnvironment(new LineRendererForm);

}  // namespace
