// The line renderer's entry: Draw_Genesis_Line, a line of a disabled display, and the choice
// of the renderer's form (line_layers.h) at start-up.
#include "platform/platform.h"
#include "vdp/vdp_internal.h"

LayerLines Layer_Lines;

namespace {

constexpr bool AVX2_FORM_BUILT = VESK_VDP_AVX2_FORM;

bool Form_Runs_On(VdpLineRenderer form, bool processor_has_avx2)
{
    // The baseline form runs everywhere; AVX2 needs both the build and the processor to have it.
    return form == VdpLineRenderer::BASELINE || (AVX2_FORM_BUILT && processor_has_avx2);
}

const LineRendererForm* Form_Of(VdpLineRenderer form)
{
    return form == VdpLineRenderer::AVX2 ? &Avx2_Line_Renderer : &Baseline_Line_Renderer;
}

}  // namespace

VdpLineRenderer Vdp_Starting_Line_Renderer(bool processor_has_avx2)
{
    return Form_Runs_On(VdpLineRenderer::AVX2, processor_has_avx2) ? VdpLineRenderer::AVX2 : VdpLineRenderer::BASELINE;
}

const LineRendererForm* Line_Renderer = Form_Of(Vdp_Starting_Line_Renderer(Platform_Cpu_Has_Avx2()));

bool Vdp_Line_Renderer_Available(VdpLineRenderer form) { return Form_Runs_On(form, Platform_Cpu_Has_Avx2()); }

bool Vdp_Use_Line_Renderer(VdpLineRenderer form)
{
    // A refused form leaves the one in use untouched.
    if (!Vdp_Line_Renderer_Available(form)) return false;
    Line_Renderer = Form_Of(form);
    return true;
}

VdpLineRenderer Vdp_Line_Renderer_In_Use()
{
    return Line_Renderer == &Baseline_Line_Renderer ? VdpLineRenderer::BASELINE : VdpLineRenderer::AVX2;
}

void Blank_Line_Cells(uint16_t* line_start)
{
    // Cell bits 6-7 pick the palette bank, so 0x40 is colour 0 shadowed; its zero low nibble still
    // counts as transparent when a 32X line is composed over it.
    const uint16_t backdrop = Vdp_Shadow_Highlight() ? 0x4040 : 0;
    for (int i = 0; i < 320; ++i) line_start[SCREEN_PICTURE_START + i] = backdrop;
}

void Draw_Genesis_Line()
{
    uint16_t* line_start = Current_Line_Start();
    // With no line to draw into, a palette change stays pending for a later line.
    if (!line_start) return;
    if (!Vdp_Display_Enabled()) {
        Blank_Line_Cells(line_start);
    } else {
        Update_Sprite_Cache(Vdp_Interlace_Double());
        // Bit 3 set alone gives index 2, the shadow/highlight routine without interlace doubling.
        Line_Renderer->Layers[(Vdp_State.Registers[12] >> 2) & 3](line_start);
    }
    // Must come before Convert, which replaces the cells in place with colours from the palette.
    if (Vdp_State.Cram_Dirty) Refresh_Vdp_Palette();
    Line_Renderer->Convert(line_start);
}
