/*
 * Calls the routines that copy Screen_Buffer to the display directly, without opening one. Input
 * is written to Screen_Buffer, run() hands it to a routine with a marked 640-pixel-wide
 * destination, and the result is compared with a stored picture, with the routine's other form or
 * with single computed pixels. Screen_Buffer and Pixel_Format are shared globals, so the tests
 * that draw reset the fixture first. The last test draws nothing and checks which mode and routine
 * are chosen for a request.
 */
#include "tests/host/host_fixture.h"

#include "host/host.h"
#include "vdp/vdp.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Marks destination pixels that no routine wrote. It works as long as the input cannot produce the
// same value, which the counting test ensures by using small numbers.
constexpr uint16_t UNTOUCHED = 0xDEAD;

// Loads images/render_input.png into the picture of the first lines of Screen_Buffer.
int load_input()
{
    Picture565 input;
    EXPECT_TRUE(Load_Picture_Png(std::string(VESK_HOST_IMAGE_DIR) + "/render_input.png", input));
    // Clears the whole buffer and not just the picture, because the interpolating routines also
    // read beside and below it, and leftovers there would change the edge pixels.
    std::memset(Screen_Buffer, 0, sizeof Screen_Buffer);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            Screen_Buffer[y * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START + x] = input.at(x, y);
    // The height goes back to the caller, which sizes the destination from it.
    return input.height;
}

// Runs a routine into a 640-pixel-wide destination filled with UNTOUCHED.
Picture565 run(PresentRoutine routine, int width, int lines, int out_lines)
{
    Picture565 out;
    out.width = 640;
    out.height = out_lines;
    out.pixels.assign(size_t(640) * size_t(out_lines), UNTOUCHED);
    // The destination pitch is in bytes, 1280 for 640 pixels of two bytes. The last argument is
    // the number of bytes from the end of one source line's picture to the start of the next, so
    // it shrinks as the width grows.
    routine(reinterpret_cast<uint8_t*>(out.pixels.data()), 640 * 2, width, lines, 2 * (SCREEN_BUFFER_WIDTH - width));
    return out;
}

// The name also selects the reference picture. The scale is the number of output lines for each
// source line, and too small a value would let the routine write past the destination.
struct Routine {
    const char* name;
    PresentRoutine routine;
    int scale;
};

// Modes 0 to 3 and 6 appear in a plain and an MMX form; modes 4, 5 and 7 to 9 have the MMX form
// alone.
const Routine ROUTINES[] = {
    {"mode0_normal", Present_Normal, 1},
    {"mode0_normal_mmx", Present_Normal_MMX, 1},
    {"mode1_double", Present_Double, 2},
    {"mode1_double_mmx", Present_Double_MMX, 2},
    {"mode2_interpolated", Present_Interpolated, 2},
    {"mode2_interpolated_mmx", Present_Interpolated_MMX, 2},
    {"mode3_scanline", Present_Scanline, 2},
    {"mode3_scanline_mmx", Present_Scanline_MMX, 2},
    {"mode4_scanline_50_mmx", Present_Scanline_50_MMX, 2},
    {"mode5_scanline_25_mmx", Present_Scanline_25_MMX, 2},
    {"mode6_interpolated_scanline", Present_Interpolated_Scanline, 2},
    {"mode6_interpolated_scanline_mmx", Present_Interpolated_Scanline_MMX, 2},
    {"mode7_interpolated_scanline_50_mmx", Present_Interpolated_Scanline_50_MMX, 2},
    {"mode8_interpolated_scanline_25_mmx", Present_Interpolated_Scanline_25_MMX, 2},
    {"mode9_2xsai_mmx", Present_2xSaI_MMX, 2},
};

}  // namespace

TEST(RenderModes, EveryRoutineMatchesItsPicture)
{
    Reset_Host_Fixture();
    for (const Routine& r : ROUTINES) {
        SCOPED_TRACE(r.name);
        // The input is loaded again for each routine because a routine may write into
        // Screen_Buffer itself: Present_Interpolated_MMX leaves a black column behind.
        const int lines = load_input();
        Picture565 out = run(r.routine, 320, lines, lines * r.scale);
        std::string why;
        EXPECT_TRUE(Matches_Reference(r.name, out, why)) << why;
    }
}

TEST(RenderModes, PlainAndPackedFormsDifferOnlyWhereTheyShould)
{
    Reset_Host_Fixture();
    const std::pair<PresentRoutine, PresentRoutine> same[] = {{Present_Normal, Present_Normal_MMX},
                                                              {Present_Double, Present_Double_MMX},
                                                              {Present_Scanline, Present_Scanline_MMX}};
    for (auto [plain, mmx] : same) {
        const int lines = load_input();
        // Twice the lines is also enough for the mode 0 pair, which fills the upper half; the rest
        // stays UNTOUCHED in both results and compares equal.
        EXPECT_EQ(run(plain, 320, lines, 2 * lines).pixels, run(mmx, 320, lines, 2 * lines).pixels);
    }
    // The interpolation's phase: the packed form starts with the pixel, the plain one with the mean.
    load_input();
    // One white pixel followed by a black one shows the phase: the packed form gives white and
    // then the mean, the plain form the mean and then black.
    Screen_Buffer[SCREEN_PICTURE_START] = 0xFFFF;
    Screen_Buffer[SCREEN_PICTURE_START + 1] = 0x0000;
    const Picture565 plain = run(Present_Interpolated_Scanline, 320, 1, 2);
    const Picture565 mmx = run(Present_Interpolated_Scanline_MMX, 320, 1, 2);
    EXPECT_EQ(mmx.at(0, 0), 0xFFFF);
    // The mean clears the lowest bit of each colour before halving: (0xFFFF & 0xF7DE) / 2 =
    // 0x7BEF, and black adds nothing.
    EXPECT_EQ(mmx.at(1, 0), 0x7BEF);
    EXPECT_EQ(plain.at(0, 0), 0x7BCF) << "the plain half drops green's top bit from red";
    EXPECT_EQ(plain.at(1, 0), 0x0000);
}

TEST(RenderModes, DimmedLinesOfWhite)
{
    struct Case {
        const char* why;
        int pixel_format;
        PresentRoutine routine;
        uint16_t dimmed;
    };
    // Mode 4 shows half the brightness on the second line, mode 5 half plus a quarter. For 5:6:5
    // white that is 0x7BEF + 0x39E7 = 0xB5D6, and for 5:5:5 white 0x3DEF + 0x1CE7 = 0x5AD6.
    const Case cases[] = {
        {"mode 4, 5:6:5", 0, Present_Scanline_50_MMX, 0x7BEF},
        {"mode 5, 5:6:5", 0, Present_Scanline_25_MMX, 0xB5D6},
        {"mode 4, 5:5:5", 1, Present_Scanline_50_MMX, 0x3DEF},
        {"mode 5, 5:5:5", 1, Present_Scanline_25_MMX, 0x1CE7 + 0x3DEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Reset_Host_Fixture();
        Pixel_Format = c.pixel_format;
        // White in 5:5:5 leaves bit 15 clear.
        const uint16_t white = c.pixel_format ? 0x7FFF : 0xFFFF;
        for (int x = 0; x < 320; ++x) Screen_Buffer[SCREEN_PICTURE_START + x] = white;
        const Picture565 out = run(c.routine, 320, 1, 2);
        EXPECT_EQ(out.at(0, 0), white);
        EXPECT_EQ(out.at(5, 1), c.dimmed);
    }
}

TEST(RenderModes, LinesAndColumnsWrittenFor256Pixels)
{
    Reset_Host_Fixture();
    Set_Picture_Size(256, 224);
    // The values stay far below UNTOUCHED, so each pixel a routine writes is recognised as
    // written.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < SCREEN_BUFFER_WIDTH; ++x) Screen_Buffer[y * SCREEN_BUFFER_WIDTH + x] = uint16_t(x + y);
    struct Case {
        const char* name;
        PresentRoutine routine;
        int rows_written;  // of 2L rows (L for mode 0)
        bool odd_rows;
    };
    const Case cases[] = {
        {"mode 0", Present_Normal_MMX, 224, true}, {"mode 2", Present_Interpolated, 448, true},
        {"mode 3", Present_Scanline, 224, false},  {"mode 6", Present_Interpolated_Scanline_MMX, 224, false},
        {"mode 9", Present_2xSaI_MMX, 448, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int scale = c.routine == Present_Normal_MMX ? 1 : 2;
        // The destination is larger than the output, so writes beyond column 512 or row 448 would
        // show up in the counts.
        const Picture565 out = run(c.routine, 256, 224, 480);
        int rows = 0;
        for (int y = 0; y < 480; ++y) {
            int written = 0;
            for (int x = 0; x < 640; ++x) written += out.at(x, y) != UNTOUCHED;
            if (written == 0) continue;
            ++rows;
            EXPECT_EQ(written, 256 * scale) << "row " << y;
            // The scanline modes must leave the odd rows alone: 224 source lines land on rows 0,
            // 2, 4 up to 446.
            if (!c.odd_rows) {
                EXPECT_EQ(y % 2, 0) << "row " << y;
            }
        }
        EXPECT_EQ(rows, c.rows_written);
    }
}

TEST(RenderModes, InterpolatedLastLineIsHalfAndColumn328IsBlack)
{
    Reset_Host_Fixture();
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < SCREEN_BUFFER_WIDTH; ++x) Screen_Buffer[y * SCREEN_BUFFER_WIDTH + x] = 0xFFFF;
    const Picture565 out = run(Present_Interpolated_MMX, 320, 224, 448);
    EXPECT_EQ(out.at(0, 446), 0xFFFF);
    EXPECT_EQ(out.at(0, 447), 0x7BEF) << "the last line is the mean with black";
    EXPECT_EQ(out.at(639, 0), 0x7BEF) << "the last pixel is interpolated with black";
    // The routine blackens this column in Screen_Buffer, which was white before the call.
    EXPECT_EQ(Screen_Buffer[SCREEN_BUFFER_WIDTH * 10 + 328], 0);
}

TEST(RenderModes, TwoXSaIStaysInsideTheBufferAndNeedsMmx)
{
    Reset_Host_Fixture();
    // 240 lines read rows 240 and 241 (the edge row again) and column 7 and 329: the sanitizer
    // build checks that nothing else is read.
    Set_Picture_Size(320, 240);
    // The multiplication scatters the values, so neighbouring pixels have no simple relation and
    // the engine meets many different patterns.
    for (size_t i = 0; i < SCREEN_BUFFER_WIDTH * SCREEN_BUFFER_LINES; ++i)
        Screen_Buffer[i] = uint16_t(i * 2654435761u >> 16);
    const Picture565 out = run(Present_2xSaI_MMX, 320, 240, 480);
    // The very last pixel is written, so the routine got through all 240 lines.
    EXPECT_NE(out.at(639, 479), UNTOUCHED);
    Has_Mmx = 0;
    const Picture565 none = run(Present_2xSaI_MMX, 320, 240, 480);
    EXPECT_EQ(Bounding_Box(none, UNTOUCHED).Right, 640) << "without MMX it draws nothing";
    EXPECT_EQ(Bounding_Box(none, UNTOUCHED).Bottom, 480);
}

TEST(RenderModes, SubstitutionWithoutMmx)
{
    struct Case {
        int requested, current, has_mmx;
        int mode;
        PresentRoutine routine;
        const char* message;
    };
    // A request of -1 asks for no change: the current mode is only validated, and no message
    // results. Without MMX a requested mode 4, 7, 8 or 9 becomes 6 and 5 becomes 3, whereas a
    // current mode 5 or 9 falls back to 1. Numbers out of range, such as 12, 42 or -7, also end at
    // mode 1.
    const Case cases[] = {
        {9, 0, 1, 9, Present_2xSaI_MMX, "Render selected : 2XSAI TOLVER'S ENGINE"},
        {2, 0, 0, 2, Present_Interpolated, "Render selected : INTERPOLATED"},
        {4, 0, 0, 6, Present_Interpolated_Scanline, "Render selected : INTERPOLATED SCANLINE"},
        {5, 0, 0, 3, Present_Scanline, "Render selected : FULL SCANLINE"},
        {7, 0, 0, 6, Present_Interpolated_Scanline, "Render selected : INTERPOLATED SCANLINE"},
        {8, 0, 0, 6, Present_Interpolated_Scanline, "Render selected : INTERPOLATED SCANLINE"},
        {9, 0, 0, 6, Present_Interpolated_Scanline, "Render selected : INTERPOLATED SCANLINE"},
        {-1, 9, 0, 1, Present_Double, nullptr},
        {-1, 5, 0, 1, Present_Double, nullptr},
        {-1, 6, 0, 6, Present_Interpolated_Scanline, nullptr},
        {-1, 9, 1, 9, Present_2xSaI_MMX, nullptr},
        {12, 0, 1, 1, Present_Double_MMX, "Render selected : DOUBLE"},
        {-1, 42, 1, 1, Present_Double_MMX, nullptr},
        {-1, -7, 0, 1, Present_Double, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.requested << ", current " << c.current << ", MMX "
                                        << c.has_mmx);
        // The MMX flag is an argument here, so the result does not depend on Has_Mmx and no
        // fixture reset is needed.
        const RenderModeChoice choice = Choose_Render_Mode(c.requested, c.current, c.has_mmx);
        EXPECT_EQ(choice.Mode, c.mode);
        EXPECT_EQ(choice.Routine, c.routine);
        if (c.message) {
            EXPECT_STREQ(choice.Message, c.message);
        } else {
            EXPECT_EQ(choice.Message, nullptr);
        }
    }
}
