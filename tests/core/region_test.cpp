// Start, reset and region: the rounding and look-up tables, the country choice from the
// header, the SRAM window a start sets, and the timing each region gets.
#include "core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <climits>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RoundToNearest, HalfRoundsDownAndNegativesTruncate)
{
    // An exact half goes down (227.5 gives 227) while anything above it goes up, and a negative
    // value loses its fraction, so -2.7 gives -2. The last three inputs yield 488, 487 and 227,
    // line lengths that the start tests below also expect.
    EXPECT_EQ(Round_To_Nearest(227.5), 227);
    EXPECT_EQ(Round_To_Nearest(227.51), 228);
    EXPECT_EQ(Round_To_Nearest(2.5), 2);
    EXPECT_EQ(Round_To_Nearest(-2.7), -2);
    EXPECT_EQ(Round_To_Nearest(487.94233914940025), 488);
    EXPECT_EQ(Round_To_Nearest(487.2108424908425), 487);
    EXPECT_EQ(Round_To_Nearest(227.36505982905982), 227);
}

TEST(RoundToNearest, ClampsToTheIntRange)
{
    // A speed setting times the cycles per line can leave the int range; the conversion of such
    // a value would be undefined, so it is held at the nearest limit.
    struct Case {
        double x;
        int expected;
    } cases[] = {
        {2147483646.6, INT_MAX},  {2147483647.0, INT_MAX}, {1e300, INT_MAX},
        {HUGE_VAL, INT_MAX},      {std::nan(""), INT_MAX}, {-2147483647.9, -2147483647},
        {-2147483648.0, INT_MIN}, {-1e300, INT_MIN},       {-HUGE_VAL, INT_MIN},
    };
    // NaN compares false with any number and is expected at INT_MAX. 2147483646.6 reaches INT_MAX
    // by ordinary rounding, and -2147483647.9 truncates to one above INT_MIN without being
    // clamped.
    for (const Case& k : cases) EXPECT_EQ(Round_To_Nearest(k.x), k.expected) << k.x;
}

TEST(LookupTables, CycleConversion)
{
    Build_Lookup_Tables();
    EXPECT_EQ(Main_To_Z80_Cycles[15], 7);
    EXPECT_EQ(Main_To_Z80_Cycles[30], 14);
    EXPECT_EQ(Main_To_Z80_Cycles[511], 238);
    // The entries are 7 * i / 15 in integer arithmetic, rounded down: 511 gives 3577 / 15 = 238.
    // The index ends at 511, the last entry checked here.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(Main_To_Z80_Cycles[i], 7 * i / 15) << i;
}

TEST(CountryOrder, OnlyThreeDistinctValuesSurvive)
{
    // A valid order is a permutation of 0, 1 and 2 and is kept. A duplicate, a 3 or a -1 replaces
    // the whole order with 0, 1, 2 and not just the bad entry.
    const struct {
        int in[3];
        int out[3];
    } cases[] = {
        {{2, 0, 1}, {2, 0, 1}},
        {{1, 1, 2}, {0, 1, 2}},
        {{0, 1, 3}, {0, 1, 2}},
        {{-1, 0, 1}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        std::copy(std::begin(c.in), std::end(c.in), Country_Order);
        Validate_Country_Order();
        EXPECT_EQ(std::vector<int>(Country_Order, Country_Order + 3), std::vector<int>(c.out, c.out + 3));
    }
    // The order is a global that country detection reads, so the default is put back for later
    // tests.
    Country_Order[0] = 0, Country_Order[1] = 1, Country_Order[2] = 2;
}

// The region messages reach the host's message line.
class RegionTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Install_Host_Hooks();
        // Message_Text keeps its content between tests. Emptying it lets a test tell a message of
        // its own from an old one.
        Message_Text[0] = 0;
    }
};

TEST_F(RegionTest, CountryFieldChoosesTheRegion)
{
    const struct {
        const char* why;
        const char field[5];
        // In this order 0 stands for USA, 1 for Japan and 2 for Europe. The header field gives a
        // set of allowed regions, and the first entry of the order found in that set wins. Hex C
        // is 8 + 4, Europe and USA, so the order 1, 0, 2 passes over Japan and takes USA.
        int order[3];
        uint32_t overseas, pal;
        const char* message;
    } cases[] = {
        {"eur in any case", "eUr ", {0, 1, 2}, 1, 1, "Europe system (50 FPS)"},
        {"usa", "USA ", {1, 0, 2}, 1, 0, "USA system (60 FPS)"},
        {"jap", "jap ", {0, 1, 2}, 0, 0, "Japan system (60 FPS)"},
        {"J U E and a blank: first preference", "JUE ", {0, 1, 2}, 1, 0, "USA system (60 FPS)"},
        {"J U E with Japan first", "JUE ", {1, 0, 2}, 0, 0, "Japan system (60 FPS)"},
        {"the digit 8 is Europe", "8   ", {0, 1, 2}, 1, 1, "Europe system (50 FPS)"},
        {"the digit 2 alone is Japan PAL", "2   ", {0, 1, 2}, 0, 1, "Japan system (50 FPS)"},
        {"blanks give USA", "    ", {1, 2, 0}, 1, 0, "USA system (60 FPS)"},
        {"unknown letters give USA", "XYZW", {2, 1, 0}, 1, 0, "USA system (60 FPS)"},
        {"E is Europe, not the digit 14", "E   ", {0, 1, 2}, 1, 1, "Europe system (50 FPS)"},
        {"hex digit C is Europe and USA", "C   ", {1, 0, 2}, 1, 0, "USA system (60 FPS)"},
        {"a byte below 0x10 adds its bits", "\x04   ", {1, 2, 0}, 1, 0, "USA system (60 FPS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::copy(std::begin(c.order), std::end(c.order), Country_Order);
        // Detection must give the same answer for both byte layouts. In host word order "JUE "
        // lies in memory as "UJ E", and Rom_Buffer_Swapped tells the reader which layout it has.
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(swapped ? "image in host word order" : "image in file order");
            std::memcpy(Rom_Buffer + 0x1F0, c.field, 4);
            if (swapped) Swap_Rom_Bytes(Rom_Buffer + 0x1F0, 4);
            Rom_Buffer_Swapped = swapped;
            Detect_Country_From_Header();
            EXPECT_EQ(Region_Overseas, c.overseas);
            EXPECT_EQ(Region_Pal, c.pal);
            EXPECT_STREQ(Message_Text, c.message);
            EXPECT_EQ(Vdp_State.Status & VDP_STATUS_PAL, c.pal);
            // Bit 15 of the 32X mode register has the opposite sense to the VDP status bit: it is
            // 1 for NTSC and 0 for PAL.
            EXPECT_EQ((Vdp_Regs_32X.Bitmap_Mode >> 15) & 1, c.pal ? 0u : 1u);
        }
    }
}

TEST_F(RegionTest, ForcedCountryShowsNoMessageAndSetsTitleAndTiming)
{
    const struct {
        // These numbers differ from those in Country_Order: here 0 is Japan NTSC, 1 USA, 2 Europe
        // and 3 Japan PAL. The title says Genesis just for 1, the overseas NTSC machine.
        int country;
        uint32_t overseas, pal;
        const char* title;
        uint32_t main_cycles, z80_cycles, lines;
    } cases[] = {
        {0, 0, 0, "Vesk Duo - Megadrive : TEST CARTRIDGE", 488, 228, 262},
        {1, 1, 0, "Vesk Duo - Genesis : TEST CARTRIDGE", 488, 228, 262},
        {2, 1, 1, "Vesk Duo - Megadrive : TEST CARTRIDGE", 487, 227, 312},
        {3, 0, 1, "Vesk Duo - Megadrive : TEST CARTRIDGE", 487, 227, 312},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        Country = c.country;
        // Cleared for each case, because the check below needs the line to be still empty after a
        // start with a forced country.
        Message_Text[0] = 0;
        RomHeader header;
        Start_Test_Cartridge({}, header);
        EXPECT_EQ(Region_Overseas, c.overseas);
        EXPECT_EQ(Region_Pal, c.pal);
        EXPECT_STREQ(Message_Text, "");
        EXPECT_EQ(Platform_Window_Title(), c.title);
        EXPECT_EQ(Main68k_Cycles_Per_Line, c.main_cycles);
        EXPECT_EQ(Z80_Cycles_Per_Line, c.z80_cycles);
        EXPECT_EQ(Vdp_State.Lines_Per_Frame, c.lines);
        EXPECT_EQ(Vdp_State.Status & VDP_STATUS_PAL, c.pal);
        EXPECT_EQ(Version_Low_Bits, 0x20u);
        EXPECT_EQ(Frame_Fn_Render, &Run_Genesis_Frame);
        EXPECT_EQ(Frame_Fn_Skip, &Run_Genesis_Frame_No_Render);
    }
}

TEST_F(RegionTest, StartSwapsTheImageAfterReadingTheHeader)
{
    RomHeader header;
    Start_Test_Cartridge({.country = "E   "}, header);
    EXPECT_EQ(Region_Pal, 1u);
    // The flag must follow the swap, since a later detection relies on it to find the header bytes
    // in their new places.
    EXPECT_EQ(Rom_Buffer_Swapped, 1);
    EXPECT_EQ(Rom_Buffer[0x100], 0x01);  // ROM byte 0x100 now sits at 0x101
    EXPECT_EQ(Rom_Buffer[0x101], 0x00);
    // Re-detecting after the swap reads the same field.
    Detect_Country_From_Header();
    EXPECT_EQ(Region_Pal, 1u);
    EXPECT_STREQ(Message_Text, "Europe system (50 FPS)");
}

TEST_F(RegionTest, Sh2SpeedsAreClampedBeforeTheCycleComputation)
{
    Region_Pal = 0;
    // A speed is a percentage of 1463.827 cycles per line, so 100 gives 1464. A negative speed is
    // held at 0, and the huge one below is held at 100000, which gives 1463827.
    Master_Sh2_Speed = 100;
    Slave_Sh2_Speed = -5;
    Apply_Region_Timing();
    EXPECT_EQ(Master_Sh2_Cycles_Per_Line, 1464u);
    EXPECT_EQ(Slave_Sh2_Cycles_Per_Line, 0u);
    Master_Sh2_Speed = 0x7FFFFFFF;
    Apply_Region_Timing();
    EXPECT_EQ(Master_Sh2_Cycles_Per_Line, static_cast<uint32_t>(Round_To_Nearest(100000 * 1463.8270174482006 * 0.01)));
    // The speeds are globals, so they go back to 100 for the tests that follow.
    Master_Sh2_Speed = Slave_Sh2_Speed = 100;
}

class SramWindowTest : public CoreTest {};

TEST_F(SramWindowTest, StartSetsTheWindowFromTheHeader)
{
    const struct {
        const char* why;
        TestCartridge cartridge;
        // The start is rounded down to a 512 KB boundary: 0x3F0000 becomes 0x380000, and the end
        // becomes 0x38FFFF, 64 KB from the new start. An end below the start, or a span of 0x10000
        // as with 0x200000 to 0x210000, also gives a 64 KB window. A 2 MB ROM ends at 0x1FFFFF,
        // just below the default window, but a 4 MB ROM covers it, so the SRAM starts unmapped.
        uint32_t start, end, enabled, writable, read_off;
    } cases[] = {
        {"no marker: the default window", {.size = 0x100000}, 0x200000, 0x20FFFF, 1, 1, 0},
        {"a two-byte window reads 0",
         {.size = 0x100000, .backup_ram_marker = true, .sram_start = 0x200001, .sram_end = 0x200001},
         0x200000,
         0x200001,
         1,
         1,
         1},
        {"end below start",
         {.size = 0x100000, .backup_ram_marker = true, .sram_start = 0x200000, .sram_end = 0x100000},
         0x200000,
         0x20FFFF,
         1,
         1,
         0},
        {"a span of 64 KB",
         {.size = 0x100000, .backup_ram_marker = true, .sram_start = 0x200000, .sram_end = 0x210000},
         0x200000,
         0x20FFFF,
         1,
         1,
         0},
        {"start taken to its 512 KB bank",
         {.size = 0x100000, .backup_ram_marker = true, .sram_start = 0x3F0000, .sram_end = 0x3F3FFF},
         0x380000,
         0x38FFFF,
         1,
         1,
         0},
        {"a 2 MB ROM maps it", {.size = 0x200000}, 0x200000, 0x20FFFF, 1, 1, 0},
        {"a 4 MB ROM leaves it to the game", {.size = 0x400000}, 0x200000, 0x20FFFF, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RomHeader header;
        Start_Test_Cartridge(c.cartridge, header);
        EXPECT_EQ(Sram_Start, c.start);
        EXPECT_EQ(Sram_End, c.end);
        EXPECT_EQ(Sram_Enabled, c.enabled);
        EXPECT_EQ(Sram_Writable, c.writable);
        EXPECT_EQ(Sram_Read_Off, c.read_off);
    }
}

TEST_F(SramWindowTest, NetplayStartHasNoWindowAndResetKeepsItUnmapped)
{
    RomHeader header;
    Start_Test_Cartridge({.backup_ram_marker = true, .sram_start = 0x200001, .sram_end = 0x200001}, header);
    // The first start has to leave this flag at 1, or the later check that it is kept would prove
    // nothing.
    ASSERT_EQ(Sram_Read_Off, 1u);
    Sram[0] = 0x5A;
    Netplay_Dialog_Open = 1;
    Start_Test_Cartridge({}, header);
    EXPECT_EQ(Sram_Start, 0u);
    EXPECT_EQ(Sram_End, 0u);
    EXPECT_EQ(Sram_Enabled, 0u);
    EXPECT_EQ(Sram_Writable, 0u);
    EXPECT_EQ(Sram_Read_Off, 1u);  // kept from the earlier start
    EXPECT_EQ(Sram[0], 0);         // nothing of the other game's battery RAM stays
    // A hard reset normally maps the SRAM again by ROM size, as the next test shows. After a
    // netplay start it must leave the SRAM unmapped.
    Hard_Reset_Genesis();
    EXPECT_EQ(Sram_Enabled, 0u);
    EXPECT_EQ(Sram_Writable, 0u);
    Netplay_Dialog_Open = 0;
}

TEST_F(SramWindowTest, HardResetRemapsByRomSizeAndKeepsRegion)
{
    RomHeader header;
    Country = 2;
    Start_Test_Cartridge({.size = 0x100000}, header);
    // Bit 0 clear unmaps the SRAM and bit 1 set protects it. The reset has to undo both, because a
    // 1 MB ROM leaves the window free.
    Main_Bus_Write_Byte(0xA130F1, 0x02);  // the game unmaps and protects it
    EXPECT_EQ(Sram_Enabled, 0u);
    Pad_Port_1.Control = 0x40;
    Hard_Reset_Genesis();
    EXPECT_EQ(Sram_Enabled, 1u);
    EXPECT_EQ(Sram_Writable, 1u);
    EXPECT_EQ(Pad_Port_1.Control, 0u);
    // The region and its line timing come from the start and must outlive the reset, although the
    // VDP status and the pad control register are set up again.
    EXPECT_EQ(Region_Pal, 1u);
    EXPECT_EQ(Vdp_State.Status & VDP_STATUS_PAL, 1u);
    EXPECT_EQ(Main68k_Cycles_Per_Line, 487u);
}

TEST_F(RegionTest, IdleBiosWithoutAFileIsZeroAndJapanNtsc)
{
    std::strcpy(Genesis_Bios_Path, "no-such-bios.bin");
    // The wrong region and the 0x77 byte are planted so that the checks fail if the load leaves
    // either one alone. Even without a file the image counts as 2048 bytes of zeros.
    Region_Pal = 1;
    Rom_Buffer[0] = 0x77;
    Load_Idle_Genesis_Bios();
    EXPECT_EQ(Rom_Size, 2048u);
    EXPECT_EQ(Rom_Buffer[0], 0);
    EXPECT_EQ(Region_Overseas, 0u);
    EXPECT_EQ(Region_Pal, 0u);
    EXPECT_EQ(Main68k_Cycles_Per_Line, 488u);
    EXPECT_EQ(Vdp_State.Lines_Per_Frame, 262u);
    EXPECT_EQ(Vdp_State.Status & VDP_STATUS_PAL, 0u);
    Genesis_Bios_Path[0] = 0;
}

TEST_F(RegionTest, IdleBiosFromANamedPipeIsRefusedWithoutWaiting)
{
    const std::string path = ::testing::TempDir() + "idle_bios_pipe";
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::strcpy(Genesis_Bios_Path, path.c_str());
    // The outcome must match that of a missing file: a zeroed image of 2048 bytes, with this byte
    // overwritten.
    Rom_Buffer[0] = 0x77;
    Load_Idle_Genesis_Bios();  // would block on open with no writer
    EXPECT_EQ(Rom_Buffer[0], 0);
    EXPECT_EQ(Rom_Size, 2048u);
    Genesis_Bios_Path[0] = 0;
    ::unlink(path.c_str());
}

TEST_F(RegionTest, IdleBiosIsReadInHostWordOrder)
{
    const std::string path = ::testing::TempDir() + "idle_bios.bin";
    const uint8_t bios[4] = {0x12, 0x34, 0x56, 0x78};
    ASSERT_TRUE(Platform_Write_File_Atomic(path, bios, sizeof bios));
    std::strcpy(Genesis_Bios_Path, path.c_str());
    Load_Idle_Genesis_Bios();
    // The file bytes 12 34 56 78 are held pairwise swapped as 34 12 78 56. A word read then needs
    // no swap to give 0x1234, and the byte at bus address 3 is found at buffer index 2.
    EXPECT_EQ(Genesis_Read_Rom_Bank_Word<0>(0), 0x1234);
    EXPECT_EQ(Main_Bus_Read_Byte(3), 0x78);
    Genesis_Bios_Path[0] = 0;
    Platform_Remove_File(path);
}

TEST(FrameFunctions, StartAsANoOpFrame)
{
    // No cartridge is started here: both pointers must be callable even before a start has chosen
    // the real frame functions.
    ASSERT_NE(Frame_Fn_Render, nullptr);
    ASSERT_NE(Frame_Fn_Skip, nullptr);
}

}  // namespace

namespace {

TEST_F(RegionTest, StartWithoutAHeaderRecordUsesTheDefaults)
{
    Country = 1;
    RomHeader header;
    // The image is loaded but its header record is withheld from the start. The SRAM window then
    // falls back to the default and the title ends after the colon with no game name. Country is
    // forced to 1, which accounts for Genesis in the title.
    Load_Test_Cartridge({}, header);
    ASSERT_EQ(Start_Genesis(nullptr), 1);
    EXPECT_EQ(Sram_Start, 0x200000u);
    EXPECT_EQ(Sram_End, 0x20FFFFu);
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - Genesis : ");
}

}  // namespace
