// The line renderer's baseline form: 8 lanes, one cell per vector, in the compiler's generic
// vectors, for any processor.
#include "vdp/line_layers.h"

namespace {

struct EightLanes {
    using Cells = EightCells;
    static constexpr uint32_t CELLS = 1;
    static Cells Spread_Rows(const uint32_t (&rows)[1], const RowSpread* const (&spreads)[1])
    {
        return Spread_Row(rows[0], *spreads[0]);
    }
    static Cells Join_Cells(const EightCells (&parts)[1]) { return parts[0]; }
};

}  // namespace

constinit const LineRendererForm Baseline_Line_Renderer = Line_Renderer_Form<EightLanes>(Convert_Line_Cells);
