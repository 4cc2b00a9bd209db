// The layers of one line (planes, window, sprites) drawn and resolved into the line's cells,
// over a lane form (plane_layers.h): the body of both renderer forms
// (line_renderer_baseline.cpp, line_renderer_avx2.cpp).
#pragma once

#include "vdp/sprite_layer.h"

namespace {

// The line's cells from the three layers: the largest key of a pixel is the one shown. In
// shadow/highlight mode a pixel is shadowed unless a high-priority plane entry covers it, the
// operators that reached it add their bank, and a sprite that took it keeps of that bank only
// the highlight when it is high-priority; a line whose sprites have no operators and no
// priority needs only the first rule.
template <class Lanes, bool ShadowHighlight, bool OperatorsOrHighSprites = true> void Resolve_Line(uint16_t* line_start)
{
    using Cells = typename Lanes::Cells;
    constexpr uint32_t LANES = 8 * Lanes::CELLS;  // both line widths are whole vectors
    const uint32_t end = SCREEN_PICTURE_START + Vdp_State.Line_Pixels;
    for (uint32_t i = SCREEN_PICTURE_START; i < end; i += LANES) {
        const Cells b = Load<Cells>(Layer_Lines.plane_b + i), a = Load<Cells>(Layer_Lines.plane_a + i);
        Cells sprite = Load<Cells>(Layer_Lines.sprites + i);
        if constexpr (!ShadowHighlight) {
            Store(line_start + i, Max(Max(b, a), sprite));
            continue;
        }
        // The shadow bank is the low-entry flag of both planes.
        const Cells shadow = b & a & Splat<Cells>(KEY_LOW_ENTRY);
        if constexpr (!OperatorsOrHighSprites) {
            Store(line_start + i, (Max(Max(b, a), sprite) & ~Splat<Cells>(KEY_LOW_ENTRY)) | shadow);
        } else {
            const Cells operators = sprite & Splat<Cells>(KEY_OPERATORS);
            sprite ^= operators;
            const Cells shown = Max(Max(b, a), sprite) & ~Splat<Cells>(KEY_LOW_ENTRY);
            const Cells high_sprite =
                Where_Equal(shown & Splat<Cells>(RANK_SPRITE | RANK_HIGH), RANK_SPRITE | RANK_HIGH);
            Store(line_start + i, shown | ((shadow | operators) & ~(high_sprite & Splat<Cells>(0x40))));
        }
    }
}

template <class Lanes, bool ShadowHighlight, bool InterlaceDouble> void Draw_Layers(uint16_t* line_start)
{
    const uint32_t picture_end = SCREEN_PICTURE_START + Vdp_State.Line_Pixels;
    // Every layer covers the picture; beside it, where only sprites reach, the planes leave
    // some cells unwritten, and those start empty.
    for (uint16_t* plane : {Layer_Lines.plane_b, Layer_Lines.plane_a}) {
        Store(plane, EightCells{});
        Store(plane + picture_end, EightCells{});
        Store(plane + picture_end + 8, EightCells{});
    }
    std::memset(Layer_Lines.sprites, 0, (picture_end + 16) * sizeof(uint16_t));
    // By register 11 bit 2: whole-screen or two-cell column vertical scroll.
    using PlanesRoutine = void (*)(uint32_t line);
    static constexpr PlanesRoutine planes[2] = {Draw_Planes<Lanes, ShadowHighlight, InterlaceDouble, false>,
                                                Draw_Planes<Lanes, ShadowHighlight, InterlaceDouble, true>};
    planes[(Vdp_State.Registers[11] >> 2) & 1](Vdp_State.Scan_Line);
    const uint32_t sprite_kinds = Draw_Line_Sprites<Lanes, ShadowHighlight, InterlaceDouble>();
    if (ShadowHighlight && sprite_kinds == 0)
        Resolve_Line<Lanes, ShadowHighlight, false>(line_start);
    else
        Resolve_Line<Lanes, ShadowHighlight>(line_start);
}

// A form's routines, by register 12 bits 3 and 2, and its conversion.
template <class Lanes> constexpr LineRendererForm Line_Renderer_Form(void (*convert)(uint16_t* line_start))
{
    return {{Draw_Layers<Lanes, false, false>, Draw_Layers<Lanes, false, true>, Draw_Layers<Lanes, true, false>,
             Draw_Layers<Lanes, true, true>},
            convert};
}

}  // namespace
