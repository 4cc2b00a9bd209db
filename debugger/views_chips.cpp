// The chip views: VDP status (top right of view 1), VDP palette and control (view 3), and the
// Sega CD gate array and CD controller (views 4 and 5).
#include <cstdint>

#include "core/main_bus.h"
#include "debugger/views.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

namespace {

int chip_y(int line) { return 14 + 8 * line; }

}  // namespace

// Each format must hold exactly four conversions for 32-bit unsigned values, since four words are
// read and passed for every row. The reads are arguments of one call, so their order is
// unspecified: read must have no side effects that depend on it.
void Print_Register_Rows(const RegisterRow* rows, int count, int first_line, uint32_t (*read)(uint32_t offset))
{
    for (int k = 0; k < count; ++k) {
        const RegisterRow& row = rows[k];
        Print_Debug_Text(162, chip_y(first_line + k), STYLE_WHITE, -1, row.format, read(row.offsets[0]),
                         read(row.offsets[1]), read(row.offsets[2]), read(row.offsets[3]));
    }
}

void Draw_Vdp_Status()
{
    const VdpState& v = Vdp_State;
    const uint32_t* r = v.Registers;
    Print_Debug_Text(200, 1, STYLE_GREEN, -1, "%s", "**** VDP STATUS ****");
    const int x = 162;
    // Counts the rows as they are printed. Each call below advances it once, so a row put in
    // between moves the later ones down by 8 pixels.
    int line = 0;
    // The labels 1 to 4 are the numbers of the mode registers, not indices: they are held in
    // registers 0, 1, 11 and 12.
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "Setting register: 1=%.2X 2=%.2X 3=%.2X 4=%.2X", r[0], r[1],
                     r[11], r[12]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "Pattern Adr: ScrA=%.2X ScrB=%.2X Win=%.2X", r[2], r[4], r[3]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "Sprite Attribut Adr: Low=%.2X High=%.2X", r[5], r[6]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "H Scroll Adr: Low=%.2X High=%.2X", r[13], r[14]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "H Interrupt=%.2X    Auto Inc=%.2X", r[10], r[15]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "BG Color: Low=%.2X Med=%.2X High=%.2X", r[7], r[8], r[9]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "Scroll Size=%.2X    Window Pos: H=%.2X V=%.2X", r[16], r[17],
                     r[18]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "DMA Lenght: Low=%.2X High=%.2X", r[19], r[20]);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "DMA Source Adr: Low=%.2X Med=%.2X High=%.2X", r[21], r[22],
                     r[23]);
    // One look at the status, which a real read would change.
    const uint32_t status = Vdp_Peek_Status();
    // From here on the status word is taken apart from bit 7 down to bit 0, two or three bits a
    // row, all from the single peek above so that the rows agree with each other.
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "V Int Happened %d  Sprite overflow %d", (status >> 7) & 1,
                     (status >> 6) & 1);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "Collision Spr  %d  Odd Frame in IM %d", (status >> 5) & 1,
                     (status >> 4) & 1);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "During V Blank %d  During H Blank  %d", (status >> 3) & 1,
                     (status >> 2) & 1);
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "DMA Busy %d  PAL Mode %d Line Num %d", (status >> 1) & 1,
                     status & 1, static_cast<int>(v.Scan_Line));
    // DMA_Lenght is a different member name from the Dma_Length shown by
    // Draw_Vdp_Palette_And_Control; the two spellings are not interchangeable.
    Print_Debug_Text(x, chip_y(line++), STYLE_WHITE, -1, "VDP Int =%.2X DMA_Lenght=%.4X", v.Pending_Interrupts,
                     v.DMA_Lenght);
}

void Draw_Vdp_Palette_And_Control()
{
    Print_Debug_Text(180, 0, STYLE_RED, -1, "%s", "******** VDP PALETTE ********");
    for (int line = 0; line < 4; ++line) {
        for (int colour = 0; colour < 16; ++colour) {
            const uint16_t pixel = Vdp_Palette[line * 16 + colour];
            const int x = SCREEN_PICTURE_START + 172 + 8 * colour;
            const int y = 10 + 8 * line;
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    Screen_Buffer[(y + row) * SCREEN_BUFFER_WIDTH + x + column] = pixel;
        }
    }
    const VdpState& v = Vdp_State;
    Print_Debug_Text(180, 60, STYLE_WHITE, -1, "%s", "******** VDP CONTROL ********");
    const int x = 176;
    Print_Debug_Text(x, 70, STYLE_WHITE, -1, "Status : %.4X", Vdp_Peek_Status());
    // Data[1] forms the upper half of the eight digits. The cast comes before the shift so that a
    // set top bit is not shifted into the sign of an int.
    Print_Debug_Text(x, 78, STYLE_WHITE, -1, "Flag : %.2X       Data : %.8X", v.Flag,
                     static_cast<uint32_t>(v.Data[1]) << 16 | v.Data[0]);
    Print_Debug_Text(x, 86, STYLE_WHITE, -1, "Write : %.2X      Access : %.2X", v.Write, v.Access);
    Print_Debug_Text(x, 94, STYLE_WHITE, -1, "Address : %.4X  DMA_Mode : %.2X", v.Address, v.DMA_Mode);
    Print_Debug_Text(x, 102, STYLE_WHITE, -1, "DMA adr: %.8X  DMA len: %.4X", v.Dma_Source, v.Dma_Length);
    Print_Debug_Text(x, 110, STYLE_WHITE, -1, "DMA : %.2X", v.DMA);
    Print_Debug_Text(x, 126, STYLE_WHITE, -1, "%s", "Sprite Liste :");
    // Shows the first ten cache entries as they stand, without asking whether they are in use.
    for (int k = 0; k < 10; ++k) {
        const SpriteCacheEntry& sprite = Sprite_Cache[k];
        Print_Debug_Text(x, 134 + 8 * k, STYLE_WHITE, -1, "%d %d %d %d %d", sprite.X, sprite.Y, sprite.Width,
                         sprite.Height_Code, sprite.Attr);
    }
}

void Draw_Sega_Cd_Status()
{
    Print_Debug_Text(200, 1, STYLE_GREEN, -1, "%s", "** SEGACD STATUS **");
    const int x = 162;
    // The return type is written out because this lambda is passed to Print_Register_Rows: without
    // captures it converts to a function pointer, but only if its return type is exactly uint32_t.
    // The one for the main side is only called directly.
    auto sub = [](uint32_t offset) -> uint32_t { return Sub_Bus_Peek_Word(0xFF8000 + offset); };
    auto main = [](uint32_t offset) { return Main_Bus_Peek_Word(0xA12000 + offset); };
    Print_Debug_Text(x, chip_y(0), STYLE_WHITE, -1, "GE00=%.4X GE02=%.4X CD00=%.4X CD02=%.4X", main(0x00), main(0x02),
                     sub(0x00), sub(0x02));
    Print_Debug_Text(x, chip_y(1), STYLE_WHITE, -1, "GE04=%.4X GE06=%.4X CD04=%.4X CD06=%.4X", main(0x04), main(0x06),
                     sub(0x04), 0);
    Print_Debug_Text(x, chip_y(2), STYLE_WHITE, -1, "GE0A=%.4X GE0C=%.4X CD0A=%.4X CD0C=%.4X", main(0x0A), main(0x0C),
                     sub(0x0A), sub(0x0C));
    Print_Debug_Text(x, chip_y(3), STYLE_WHITE, -1, "GD0E=%.4X", sub(0x0E));
    // The labels name the sub-side registers each line shows (0xFF80xx).
    static const RegisterRow rows[] = {
        {"GD10=%.4X GD12=%.4X GD14=%.4X GD16=%.4X", {0x10, 0x12, 0x14, 0x16}},
        {"GD18=%.4X GD1A=%.4X GD1C=%.4X GD1E=%.4X", {0x18, 0x1A, 0x1C, 0x1E}},
        {"GD20=%.4X GD22=%.4X GD24=%.4X GD26=%.4X", {0x20, 0x22, 0x24, 0x26}},
        {"GD28=%.4X GD2A=%.4X GD2C=%.4X GD2E=%.4X", {0x28, 0x2A, 0x2C, 0x2E}},
        {"CD30=%.4X CD32=%.4X CD34=%.4X CD36=%.4X", {0x30, 0x32, 0x34, 0x36}},
        {"CD38=%.4X CD3A=%.4X CD3E=%.4X CD40=%.4X", {0x38, 0x3A, 0x3E, 0x40}},
        {"CD42=%.4X CD44=%.4X CD48=%.4X CD4A=%.4X", {0x42, 0x44, 0x48, 0x4A}},
        {"CD4C=%.4X CD4E=%.4X CD50=%.4X CD52=%.4X", {0x4C, 0x4E, 0x50, 0x52}},
        {"CD58=%.4X CD5A=%.4X CD5C=%.4X CD5E=%.4X", {0x58, 0x5A, 0x5C, 0x5E}},
        {"CD60=%.4X CD62=%.4X CD64=%.4X CD66=%.4X", {0x60, 0x62, 0x64, 0x66}},
    };
    Print_Register_Rows(rows, 10, 4, sub);
}

void Draw_Cdc_Status()
{
    const CdcRegs& c = Cdc;
    Print_Debug_Text(200, 1, STYLE_GREEN, -1, "%s", "** CDC STATUS **");
    const int x = 162;
    // Joins four registers with number 3 on top, so 12, 34, 56 and 78 from HEAD3 down to HEAD0
    // print as 12345678. The cast keeps the shift by 24 out of the sign bit of an int.
    const uint32_t head = static_cast<uint32_t>(c.HEAD3) << 24 | c.HEAD2 << 16 | c.HEAD1 << 8 | c.HEAD0;
    const uint32_t stat = static_cast<uint32_t>(c.STAT3) << 24 | c.STAT2 << 16 | c.STAT1 << 8 | c.STAT0;
    // Built from three registers only, so Register_14 starts at bit 16 and no cast by 24 is
    // needed; the value is still printed with eight digits.
    const uint32_t ctrl = static_cast<uint32_t>(c.Register_14) << 16 | c.CTRL1 << 8 | c.CTRL0;
    Print_Debug_Text(x, chip_y(0), STYLE_WHITE, -1, "COMIN=%.2X IFSTAT=%.2X DBC=%.4X", c.COMIN, c.IFSTAT, c.DBC);
    Print_Debug_Text(x, chip_y(1), STYLE_WHITE, -1, "HEAD=%.8X PT=%.4X WA=%.4X", head, c.PT, c.WA);
    Print_Debug_Text(x, chip_y(2), STYLE_WHITE, -1, "STAT=%.8X CTRL=%.8X", stat, ctrl);
    Print_Debug_Text(x, chip_y(3), STYLE_WHITE, -1, "DAC=%.4X IFCTRL=%.2X", c.DAC, c.IFCTRL);
}
