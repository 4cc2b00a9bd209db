// The graphics chip: its speed table and per-line budget, the map's repeat and clip, the
// priority modes, every routine against one plain drawing written here, and registers that
// reach past word RAM's end.
#include "tests/segacd/segacd_fixture.h"

#include "m68k/m68k.h"
#include "platform/platform.h"
#include "segacd/segacd.h"
#include "tests/vdp/png_image.h"

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t WORD_RAM_BYTES = sizeof Word_Ram;

// Word RAM as the 68000 sees it, byte and word.
uint8_t ram_byte(const uint8_t* ram, uint32_t address) { return ram[(address % WORD_RAM_BYTES) ^ 1]; }
uint16_t ram_word(const uint8_t* ram, uint32_t address)
{
    address &= ~1u;
    return static_cast<uint16_t>(ram_byte(ram, address) << 8 | ram_byte(ram, address + 1));
}
void put_byte(uint32_t address, uint8_t value) { Word_Ram[(address % WORD_RAM_BYTES) ^ 1] = value; }
void put_word(uint32_t address, uint16_t value)
{
    put_byte(address, static_cast<uint8_t>(value >> 8));
    put_byte(address + 1, static_cast<uint8_t>(value));
}

// The whole operation drawn plainly, every test made at every dot.
void reference_draw(uint8_t* ram, const CdGfxState& r, uint32_t priority)
{
    const bool repeat = r.Stamp_Size & 1, big_stamps = r.Stamp_Size & 2, big_map = r.Stamp_Size & 4;
    const uint32_t n = big_stamps ? 32 : 16, m = big_map ? 4096 : 256;
    uint32_t map;
    if (!big_map)
        map = (r.Stamp_Map_Base & (big_stamps ? 0xFFE0 : 0xFF80)) * 4;
    else
        map = big_stamps ? (r.Stamp_Map_Base & 0xE000) * 4 : 0x20000;
    const uint32_t lines = r.Image_V_Dots & 0xFF;
    for (uint32_t l = 0; l < lines; ++l) {
        const uint32_t trace = r.Trace_Base * 4 + 8 * l;
        uint32_t x = uint32_t{ram_word(ram, trace)} << 8, y = uint32_t{ram_word(ram, trace + 2)} << 8;
        const int32_t dx = static_cast<int16_t>(ram_word(ram, trace + 4));
        const int32_t dy = static_cast<int16_t>(ram_word(ram, trace + 6));
        uint32_t line_start = r.Image_Start * 4 + (((r.Image_Offset >> 3) & 7) + l) * 4;
        uint32_t dot = r.Image_Offset & 7;
        for (uint32_t d = 0; d < r.Image_H_Dots; ++d) {
            uint32_t px = (x >> 11) % 8192, py = (y >> 11) % 8192;
            uint32_t pixel = 0;
            if (repeat || (px < m && py < m)) {
                px %= m;
                py %= m;
                const uint16_t entry = ram_word(ram, map + ((py / n) * (m / n) + px / n) * 2);
                if (entry & 0x7FF) {
                    const uint32_t sx0 = px % n, sy0 = py % n;
                    uint32_t sx = sx0, sy = sy0;
                    const bool flip = entry & 0x8000;
                    switch ((entry >> 13) & 3) {
                        case 0: sx = flip ? n - 1 - sx0 : sx0, sy = sy0; break;
                        case 1: sx = n - 1 - sy0, sy = flip ? n - 1 - sx0 : sx0; break;
                        case 2: sx = flip ? sx0 : n - 1 - sx0, sy = n - 1 - sy0; break;
                        default: sx = sy0, sy = flip ? sx0 : n - 1 - sx0; break;
                    }
                    const uint8_t b =
                        ram_byte(ram, (entry & 0x7FFu) * 128 + (sx / 8) * 64 * (n / 16) + sy * 4 + (sx % 8) / 2);
                    pixel = sx % 2 ? b & 0xF : b >> 4;
                }
            }
            const uint32_t at = ((line_start + dot / 2) % WORD_RAM_BYTES) ^ 1;
            const uint32_t shift = dot % 2 ? 0 : 4;
            const uint32_t old = (ram[at] >> shift) & 0xF;
            const bool write = priority == 8 ? old == 0 : priority == 0x10 ? pixel != 0 : true;
            if (write) ram[at] = static_cast<uint8_t>((ram[at] & ~(0xF << shift)) | pixel << shift);
            x += static_cast<uint32_t>(dx);
            y += static_cast<uint32_t>(dy);
            if (++dot == 8) {
                dot = 0;
                line_start += (r.Image_V_Cells + 1) * 32;
            }
        }
    }
}

class CdGfx : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        Word_Ram_Mode = 0;
        Gate_Array.Priority_Mode = 0;
        Gate_Array.Int_Mask = 0;
        Sub68k_Context.Interrupts[0] = 0;
        std::memset(Word_Ram, 0, sizeof Word_Ram);
    }
    // Steps until the chip is idle; the scan lines it took.
    static int run_to_end()
    {
        int lines = 0;
        while ((Cd_Gfx.Stamp_Size & CD_GFX_BUSY) && lines < 100000) {
            Step_Cd_Gfx();
            ++lines;
        }
        return lines;
    }
    // A 256-dot map of 16-dot stamps at 0x10000 whose stamp s is all of colour s, one line of
    // trace vector at 0x20000, an image of one cell column at 0x30000.
    static void one_line(uint16_t x_start, int16_t delta_x, uint32_t dots)
    {
        for (uint32_t s = 1; s < 16; ++s)
            for (uint32_t i = 0; i < 128; ++i) put_byte(s * 128 + i, static_cast<uint8_t>(s * 0x11));
        Cd_Gfx.Stamp_Map_Base = 0x10000 / 4;
        Cd_Gfx.Trace_Base = 0x20000 / 4;
        Cd_Gfx.Image_Start = 0x30000 / 4;
        Cd_Gfx.Image_V_Cells = 0;
        Cd_Gfx.Image_Offset = 0;
        Cd_Gfx.Image_H_Dots = dots;
        Cd_Gfx.Image_V_Dots = 1;
        put_word(0x20000, x_start);
        put_word(0x20002, 0);
        put_word(0x20004, static_cast<uint16_t>(delta_x));
        put_word(0x20006, 0);
    }
    static uint32_t image_dot(uint32_t dot)
    {
        const uint8_t b = ram_byte(Word_Ram, 0x30000 + (dot / 8) * 32 + (dot % 8) / 2);
        return dot % 2 ? b & 0xF : b >> 4;
    }
};

TEST_F(CdGfx, TheSpeedTableAndThePerLineBudget)
{
    const std::pair<int, uint32_t> spots[] = {{0, 0x54000}, {15, 0x13E00}, {16, 0x12000},
                                              {32, 0xA000}, {33, 0x9F00},  {63, 0x8100}};
    for (auto [index, value] : spots) EXPECT_EQ(Cd_Gfx_Speed_Table[index], value) << index;

    // Under 8 dots: 5.25 lines a scan line, 5 at the start.
    one_line(0, 0x800, 4);
    Cd_Gfx.Image_V_Dots = 200;
    Start_Cd_Gfx();
    EXPECT_EQ(Cd_Gfx.Image_V_Dots, 195u);
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 8; ++i) {
        const uint32_t before = Cd_Gfx.Image_V_Dots;
        Step_Cd_Gfx();
        drawn.push_back(before - Cd_Gfx.Image_V_Dots);
    }
    EXPECT_EQ(drawn, (std::vector<uint32_t>{5, 5, 6, 5, 5, 5, 6, 5}));

    // 256 dots: 0.625 lines a scan line, none at the start, 5 every 8 scan lines.
    one_line(0, 0x800, 256);
    Cd_Gfx.Image_V_Dots = 200;
    Start_Cd_Gfx();
    EXPECT_EQ(Cd_Gfx.Image_V_Dots, 200u);
    for (int i = 0; i < 8; ++i) Step_Cd_Gfx();
    EXPECT_EQ(Cd_Gfx.Image_V_Dots, 195u);
}

TEST_F(CdGfx, TheOperationEndsWithLevelOneAndNeverStartsIn1MModes)
{
    Gate_Array.Int_Mask = 0x2;
    one_line(0, 0x800, 256);  // not a line at the start
    Cd_Gfx.Image_V_Dots = 0;
    Start_Cd_Gfx();
    EXPECT_FALSE(Cd_Gfx.Stamp_Size & CD_GFX_BUSY) << "nothing to draw: ended at once";
    EXPECT_TRUE(Sub68k_Context.Interrupts[0] & 0x2);

    Sub68k_Context.Interrupts[0] = 0;
    Cd_Gfx.Image_V_Dots = 3;
    Start_Cd_Gfx();
    EXPECT_TRUE(Cd_Gfx.Stamp_Size & CD_GFX_BUSY);
    EXPECT_FALSE(Sub68k_Context.Interrupts[0] & 0x2);
    run_to_end();
    EXPECT_TRUE(Sub68k_Context.Interrupts[0] & 0x2);
    EXPECT_EQ(Cd_Gfx.Image_V_Dots, 0u);

    // Through the sub CPU's write of the trace base, with word RAM in a 1M mode: nothing.
    Word_Ram_Mode = 2;
    Cd_Gfx.Image_V_Dots = 3;
    Sub_Bus_Write_Word(0xFF8066, 0x20000 / 4);
    EXPECT_FALSE(Cd_Gfx.Stamp_Size & CD_GFX_BUSY);
    EXPECT_EQ(image_dot(0), 0u);
    Word_Ram_Mode = 0;
    Sub_Bus_Write_Word(0xFF8066, 0x20000 / 4);
    EXPECT_TRUE(Cd_Gfx.Stamp_Size & CD_GFX_BUSY);
}

TEST_F(CdGfx, PastTheMapsEdgeIsClearWithoutRepeatAndWrapsWithIt)
{
    // Dot 255 is in stamp column 15, dot 256 past a 256-dot map.
    for (bool repeat : {false, true}) {
        std::memset(Word_Ram, 0, sizeof Word_Ram);
        one_line(0x7F8, 0x800, 2);
        put_word(0x10000 + 15 * 2, 7);  // row 0, column 15: stamp 7
        put_word(0x10000, 5);           // row 0, column 0: stamp 5
        Cd_Gfx.Stamp_Size = repeat;
        Start_Cd_Gfx();
        run_to_end();
        EXPECT_EQ(image_dot(0), 7u) << repeat;
        EXPECT_EQ(image_dot(1), repeat ? 5u : 0u) << repeat;
    }
    // A position a little below 0 is past the map too.
    std::memset(Word_Ram, 0, sizeof Word_Ram);
    one_line(0x0004, -0x800, 2);
    put_word(0x10000, 5);
    Cd_Gfx.Stamp_Size = 0;
    Start_Cd_Gfx();
    run_to_end();
    EXPECT_EQ(image_dot(0), 5u);
    EXPECT_EQ(image_dot(1), 0u);
}

TEST_F(CdGfx, UnderwriteAndOverwriteKeepWhatTheyMust)
{
    struct Case {
        uint32_t priority;
        uint16_t stamp;  // 0: a clear stamp
        uint8_t image;   // the image's dot before
        uint32_t after;
    };
    const Case cases[] = {
        {0, 0, 9, 0},    {0, 5, 9, 5},    {8, 5, 9, 9},    {8, 5, 0, 5},
        {0x10, 0, 9, 9}, {0x10, 5, 9, 5}, {0x18, 0, 9, 0}, {0x18, 5, 9, 5},
    };
    for (const Case& c : cases) {
        std::memset(Word_Ram, 0, sizeof Word_Ram);
        one_line(0, 0x800, 1);
        put_word(0x10000, c.stamp);
        put_byte(0x30000, static_cast<uint8_t>(c.image << 4 | 0x3));
        Gate_Array.Priority_Mode = c.priority;
        Start_Cd_Gfx();
        run_to_end();
        EXPECT_EQ(image_dot(0), c.after) << c.priority << " " << c.stamp << " " << int{c.image};
        EXPECT_EQ(image_dot(1), 3u) << "the dot beside is left";
    }
}

// Random maps, stamps, vectors and registers: each of the 24 routines draws what the plain
// drawing does.
TEST_F(CdGfx, EveryRoutineDrawsAsThePlainDrawing)
{
    std::mt19937 random(1810);
    std::vector<uint8_t> expected(WORD_RAM_BYTES);
    int compared = 0;
    for (uint32_t priority : {0u, 8u, 0x10u, 0x18u}) {
        for (uint32_t sizes = 0; sizes < 8; ++sizes) {
            for (int round = 0; round < 3; ++round) {
                for (uint8_t& b : Word_Ram) b = static_cast<uint8_t>(random());
                // Few stamps clear, and about half the dots clear, so every priority rule shows.
                for (uint32_t i = 0; i < WORD_RAM_BYTES; i += 3) Word_Ram[i] &= 0x0F;
                CdGfxState r{};
                r.Stamp_Size = sizes;
                r.Stamp_Map_Base = random() & 0xFFFF;
                r.Image_V_Cells = random() & 0x1F;
                r.Image_Start = random() & 0xFFF8;
                r.Image_Offset = random() & 0x3F;
                r.Image_H_Dots = 1 + random() % 300;
                r.Image_V_Dots = 1 + random() % 40;
                r.Trace_Base = random() & 0xFFFE;
                // Vectors inside the map's range most of the time, with steps of a few dots.
                for (uint32_t l = 0; l < r.Image_V_Dots; ++l) {
                    const uint32_t t = r.Trace_Base * 4 + 8 * l;
                    put_word(t, static_cast<uint16_t>(random() % ((sizes & 4 ? 4096 : 300) * 8)));
                    put_word(t + 2, static_cast<uint16_t>(random() % ((sizes & 4 ? 4096 : 300) * 8)));
                    put_word(t + 4, static_cast<uint16_t>(static_cast<int16_t>(random() % 8192 - 4096)));
                    put_word(t + 6, static_cast<uint16_t>(static_cast<int16_t>(random() % 8192 - 4096)));
                }
                std::memcpy(expected.data(), Word_Ram, WORD_RAM_BYTES);
                reference_draw(expected.data(), r, priority == 0x18 ? 0 : priority);
                Cd_Gfx = r;
                Gate_Array.Priority_Mode = priority;
                Start_Cd_Gfx();
                run_to_end();
                ASSERT_EQ(std::memcmp(expected.data(), Word_Ram, WORD_RAM_BYTES), 0)
                    << "priority " << priority << ", sizes " << sizes << ", round " << round;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 96);
}

TEST_F(CdGfx, RegistersThatReachPastWordRamWrapInsideIt)
{
    for (uint8_t& b : Word_Ram) b = 0x77;
    Cd_Gfx.Stamp_Size = 3;  // 32-dot stamps, repeat
    Cd_Gfx.Stamp_Map_Base = 0xFFFF;
    Cd_Gfx.Image_Start = 0xFFF8;
    Cd_Gfx.Image_V_Cells = 31;
    Cd_Gfx.Image_Offset = 0x3F;
    Cd_Gfx.Image_H_Dots = 511;
    Cd_Gfx.Image_V_Dots = 255;
    Cd_Gfx.Trace_Base = 0xFFFE;
    std::vector<uint8_t> expected(Word_Ram, Word_Ram + WORD_RAM_BYTES);
    reference_draw(expected.data(), Cd_Gfx, 0);
    Start_Cd_Gfx();
    run_to_end();
    EXPECT_EQ(std::memcmp(expected.data(), Word_Ram, WORD_RAM_BYTES), 0);
}

// The sub program of roms/gfx_picture.s run by the sub CPU; the image it had drawn, twice its
// size, against the reference (looked at when it was made).
TEST_F(CdGfx, ASubProgramDrawsARotatedStampPicture)
{
    // The main 68000 kept to a loop of its own.
    const std::string disc = Scratch("disc.iso");
    ASSERT_TRUE(Write_File(disc, Make_Disc(DiscSpec{})));
    ASSERT_EQ(Start_With_Bios(Looping_Bios(), disc), 1);
    Word_Ram_Mode = 0;
    std::vector<uint8_t> program;
    ASSERT_TRUE(Platform_Read_File(SEGA_CD_GFX_PICTURE, program, sizeof Prg_Ram));
    Put_Sub_Program(program);
    Sub68k_Reset();
    Sub68k_Run_Control = 1;
    Sega_Cd_Regs.Comm_Flag_Sub = 0;
    int frames = 0;
    while (Sega_Cd_Regs.Comm_Flag_Sub != 1 && frames < 60) {
        Run_Sega_Cd_Frame_No_Render();
        ++frames;
    }
    ASSERT_EQ(Sega_Cd_Regs.Comm_Flag_Sub, 1) << "the chip never finished";
    EXPECT_EQ(Cd_Gfx.Image_V_Dots, 0u);

    // A colour for each of the 16 dot values.
    constexpr uint8_t PALETTE[16][3] = {
        {0, 0, 0},     {255, 255, 255}, {220, 40, 40},   {250, 220, 40}, {40, 90, 220}, {40, 200, 80},
        {40, 40, 70},  {90, 50, 30},    {128, 128, 128}, {255, 0, 255},  {0, 255, 255}, {255, 128, 0},
        {128, 0, 255}, {0, 128, 0},     {128, 0, 0},     {0, 0, 128},
    };
    RgbImage image;
    image.width = image.height = 256;
    image.rgb.resize(256 * 256 * 3);
    for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t x = 0; x < 256; ++x) {
            const uint32_t u = x / 2, v = y / 2;
            const uint8_t b = ram_byte(Word_Ram, 0x10000 + (u / 8) * 16 * 32 + v * 4 + (u % 8) / 2);
            const uint32_t dot = u % 2 ? b & 0xF : b >> 4;
            std::memcpy(&image.rgb[(y * 256 + x) * 3], PALETTE[dot], 3);
        }
    }
    const std::string difference =
        Compare_With_Reference(image, std::string(SEGA_CD_IMAGE_DIR) + "/gfx_rotated_stamps.png");
    EXPECT_TRUE(difference.empty()) << difference;
    Unload_Test_Disc();
}

}  // namespace
