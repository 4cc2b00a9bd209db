// The Sega CD's start: region and BIOS from the country setting or the disc's region byte, the
// titles, the timing, the BIOS patch; the hard reset, the disc change and the schedule toggle.
#include "tests/segacd/segacd_fixture.h"

#include "core/cartridge.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

namespace {

// Boots the emulated console from BIOS and disc images written to scratch files, then checks the
// global state that start, reset and disc change leave behind. Set-up fills in the three BIOS
// paths, Disc writes an image with a chosen region byte, and loaded_bios tells from a marker byte
// which BIOS ended up in Rom_Buffer. Country has to be set before the start, because the region is
// settled there. The later tests plant values in memory, registers and flags first, so that a
// cleared or kept value shows what an operation touched.
class SegaCdStart : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        // Each region's BIOS marks itself in its byte 0x300.
        const struct {
            char* path;
            const char* name;
            uint8_t mark;
        } regions[] = {{Usa_CD_Bios_Path, "us.bin", 'U'},
                       {Europe_CD_Bios_Path, "eu.bin", 'E'},
                       {Japan_CD_Bios_Path, "jp.bin", 'J'}};
        for (const auto& r : regions) {
            // A fresh image per region, so the three files differ in the marker byte alone.
            std::vector<uint8_t> bios = Looping_Bios();
            bios[0x300] = r.mark;
            // ASSERT only leaves this function, which is enough in SetUp: googletest skips the
            // test body after a fatal failure here.
            ASSERT_TRUE(Write_File(Scratch(r.name), bios));
            // The table holds pointers to the global path buffers, so this line sets the
            // configuration itself. It must name the file just written.
            std::snprintf(r.path, SEGA_CD_PATH_SIZE, "%s", Scratch(r.name).c_str());
        }
    }
    void TearDown() override
    {
        // Country is a global that the tests change. Without this a forced region would carry over
        // into the next test, which may count on the automatic choice.
        Country = -1;
        SegaCdTest::TearDown();
    }
    std::string Disc(uint8_t region, const char* name = "Disc")
    {
        DiscSpec spec;
        spec.region = region;
        spec.name = "MY GAME";
        const std::string path = Scratch(std::string(name) + ".iso");
        // EXPECT and not ASSERT, as googletest's ASSERT macros return without a value and cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(Write_File(path, Make_Disc(spec)));
        return path;
    }
    // Rom_Buffer keeps each 16-bit word with its two bytes exchanged, so the file's byte 0x300 is
    // found at 0x301, which is 0x300 ^ 1.
    static char loaded_bios() { return static_cast<char>(Rom_Buffer[0x300 ^ 1]); }
};

TEST_F(SegaCdStart, TheRegionComesFromTheCountryOrTheDiscsRegionByte)
{
    struct Case {
        const char* why;
        int country;
        uint8_t region_byte;
        char bios;
        uint32_t overseas, pal;
        const char* title;
        // The timing columns follow pal alone: Japan PAL has the same four values as Europe
        // although its BIOS and overseas flag are Japan's.
        uint32_t lines, tick_interval, step, main_cycles;
    } cases[] = {
        {"automatic, 0x64: Europe", -1, 0x64, 'E', 1, 1, "Vesk Duo - MegaCD : MY GAME", 312, 2080, 136752, 487},
        {"automatic, 0xA1: Japan", -1, 0xA1, 'J', 0, 0, "Vesk Duo - MegaCD : MY GAME", 262, 2096, 135708, 488},
        {"automatic, any other: USA", -1, 0x00, 'U', 1, 0, "Vesk Duo - SegaCD : MY GAME", 262, 2096, 135708, 488},
        {"Japan NTSC", 0, 0x64, 'J', 0, 0, "Vesk Duo - MegaCD : MY GAME", 262, 2096, 135708, 488},
        {"USA", 1, 0xA1, 'U', 1, 0, "Vesk Duo - SegaCD : MY GAME", 262, 2096, 135708, 488},
        {"Europe", 2, 0x00, 'E', 1, 1, "Vesk Duo - MegaCD : MY GAME", 312, 2080, 136752, 487},
        {"Japan PAL", 3, 0x00, 'J', 0, 1, "Vesk Duo - MegaCD : MY GAME", 312, 2080, 136752, 487},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A country from 0 to 3 overrides the disc. Country 0 with byte 0x64 still loads 'J',
        // where -1 with the same byte gives 'E'.
        Country = c.country;
        Console_Sega_Cd_On = Start_Sega_Cd(Disc(c.region_byte).c_str());
        ASSERT_EQ(Console_Sega_Cd_On, 1);
        EXPECT_EQ(loaded_bios(), c.bios);
        EXPECT_EQ(Region_Overseas, c.overseas);
        EXPECT_EQ(Region_Pal, c.pal);
        EXPECT_EQ(Platform_Window_Title(), c.title);
        EXPECT_EQ(Vdp_State.Lines_Per_Frame, c.lines);
        EXPECT_EQ((Vdp_State.Status & VDP_STATUS_PAL) != 0, c.pal == 1) << "after the VDP's reset";
        EXPECT_EQ(Gate_Array.Cd_Tick_Interval, c.tick_interval);
        EXPECT_EQ(Gate_Array.Step_Per_Line, c.step);
        EXPECT_EQ(Main68k_Cycles_Per_Line, c.main_cycles);
        EXPECT_EQ(std::string(Rom_Name), "MY GAME");
        // The next case writes the same Disc.iso path again, so this disc is unloaded before the
        // pass ends.
        Unload_Test_Disc();
    }
}

TEST_F(SegaCdStart, TheStartPatchesTheBiosAndResetsEveryChipInOrder)
{
    std::vector<uint8_t> bios = Looping_Bios();
    // The vector's low word starts as 0x1234, so reading 0xFFFF below can only come from the patch
    // and not from the image.
    bios[0x72] = 0x12;
    bios[0x73] = 0x34;
    // Leftovers of an earlier cartridge session. Each is set to a value other than the expected
    // one, so the checks fail if the start leaves it alone.
    Sram_Start = 0x200000;
    Sram_Enabled = 1;
    Ram_Cart_Control = 0x1FF;
    Emulation_Paused = 1;
    Debug_Mode = 3;
    Pad_Port_1.Control = 0x40;
    ASSERT_EQ(Start_With_Bios(bios, Disc(0)), 1);
    EXPECT_EQ(Main_Bus_Read_Word(0x000072), 0xFFFF) << "the level-4 vector's low word";
    EXPECT_EQ(Main68k_Context.Pc, 0x200u) << "the main CPU reset from the BIOS's vectors";
    EXPECT_EQ(Main68k_Context.Areg[7], 0x00FFFE00u);
    EXPECT_EQ(Active_Handler_Set.Read_Byte[20], Handler_Set_Sega_Cd.Read_Byte[20]);
    EXPECT_EQ(Version_Low_Bits, 0x20u);
    // The OR is zero only if both values are zero.
    EXPECT_EQ(Sram_Start | Sram_Enabled, 0u);
    EXPECT_EQ(Ram_Cart_Control, RAM_CART_PRESENT) << "only the present bit stays";
    EXPECT_EQ(Emulation_Paused | Debug_Mode, 0);
    EXPECT_EQ(Pad_Port_1.Control, 0u);
    EXPECT_EQ(Sub68k_Run_Control, 0) << "the sub CPU held in reset";
    // 150 sectors are two seconds at the CD's 75 sectors a second, the stretch ahead of logical
    // sector 0.
    EXPECT_EQ(Cd_Lba, -150);
    EXPECT_EQ(Cdc.WA, 4704u);
    EXPECT_EQ(Frame_Fn_Render, &Run_Sega_Cd_Frame);
    EXPECT_EQ(Frame_Fn_Skip, &Run_Sega_Cd_Frame_No_Render);
    EXPECT_EQ(Cd_Disc_Present, 1);
    EXPECT_NE(Cd_Track_Files[0].File, nullptr);
}

TEST_F(SegaCdStart, AMissingBiosStartsNoGameAndSaysHowToConfigureIt)
{
    // Only the USA path is broken: the country is automatic and region byte 0 selects the USA, so
    // this is the BIOS the start asks for.
    std::snprintf(Usa_CD_Bios_Path, SEGA_CD_PATH_SIZE, "%s", Scratch("none.bin").c_str());
    EXPECT_EQ(Start_Sega_Cd(Disc(0).c_str()), 0);
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - Idle");
    // Stops here if no box was recorded, since back() on an empty container is undefined.
    ASSERT_FALSE(Platform_Recorded_Message_Boxes().empty());
    const RecordedMessageBox& box = Platform_Recorded_Message_Boxes().back();
    EXPECT_EQ(box.text,
              "Your BIOS files aren't correctly configured, do it with 'Option -> Directories/Files...' menu.");
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(Current_Rom, nullptr);
    // The region byte has to be read from the disc before a BIOS can be chosen, so the disc is
    // already open when the load fails.
    EXPECT_NE(Cd_Track_Files[0].File, nullptr) << "the disc stays opened";
}

TEST_F(SegaCdStart, TheResetKeepsTheDiscAndFramesAndReloadsTheBiosOfTheRegion)
{
    // Region byte 0xA1 alone would mean Japan, so 'E' after the reset shows that the setting was
    // followed again.
    Country = 2;  // Europe, whatever the disc says
    ASSERT_EQ(Console_Sega_Cd_On = Start_Sega_Cd(Disc(0xA1).c_str()), 1);
    // Moves away from the schedule a start selects. Otherwise a reset that put the default back
    // would go unnoticed.
    Toggle_SegaCD_Synchro();
    ASSERT_EQ(Frame_Fn_Render, &Run_Sega_Cd_Synchro_Frame);
    Prg_Ram[0x100] = 0x55;
    Sub68k_Run_Control = 1;
    // Spoils the marker in the loaded copy only. It reads 'E' again just if the reset loads the
    // file anew.
    Rom_Buffer[0x300 ^ 1] = 'X';
    Vdp_State.Status &= ~static_cast<uint32_t>(VDP_STATUS_PAL);
    Cd_Seek_Countdown = 40;  // a play's seek wait in progress
    Reset_Sega_Cd();
    EXPECT_EQ(Cd_Seek_Countdown, 0u) << "the drive's wait ends with it";
    EXPECT_EQ(loaded_bios(), 'E');
    EXPECT_EQ(Main_Bus_Read_Word(0x000072), 0xFFFF);
    EXPECT_EQ(Prg_Ram[0x100], 0) << "the memories cleared";
    EXPECT_EQ(Sub68k_Run_Control, 0);
    EXPECT_EQ(Frame_Fn_Render, &Run_Sega_Cd_Synchro_Frame) << "the schedule kept";
    EXPECT_NE(Vdp_State.Status & VDP_STATUS_PAL, 0u);
    EXPECT_NE(Cd_Track_Files[0].File, nullptr);
    EXPECT_EQ(std::string(Rom_Name), "MY GAME");

    // A BIOS that cannot be loaded again: the game runs on as it was, and the player is told.
    RomHeader* record = Current_Rom;
    std::snprintf(Europe_CD_Bios_Path, SEGA_CD_PATH_SIZE, "%s", Scratch("gone.bin").c_str());
    // A new mark after the first reset cleared this byte. Its survival shows that a failed load
    // gives up before the memories are cleared.
    Prg_Ram[0x100] = 0x66;
    // Empties the record so that the size of 1 below counts this reset's message alone.
    Platform_Clear_Recorded_Message_Boxes();
    Reset_Sega_Cd();
    EXPECT_EQ(Current_Rom, record);
    EXPECT_EQ(Prg_Ram[0x100], 0x66);
    EXPECT_EQ(loaded_bios(), 'E');
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text,
              "Some bios files are missing !\nConfigure them in the option menu.\n");
    // The second toggle returns to the plain frame pair, which also shows that the failed reset
    // left the schedule switched.
    Toggle_SegaCD_Synchro();
    EXPECT_EQ(Frame_Fn_Render, &Run_Sega_Cd_Frame);
    EXPECT_EQ(Frame_Fn_Skip, &Run_Sega_Cd_Frame_No_Render);
}

TEST_F(SegaCdStart, ADiscChangeOpensTheNewDiscAndResetsNothing)
{
    ASSERT_EQ(Console_Sega_Cd_On = Start_Sega_Cd(Disc(0).c_str()), 1);
    Prg_Ram[0x100] = 0x77;
    DiscSpec other;
    other.name = "OTHER ONE";
    // Raw 2352-byte sectors in a .bin file, unlike the first disc's .iso, so the track type must
    // be worked out afresh. The separate file name leaves the first image untouched while it is in
    // use.
    other.sector_size = 2352;
    ASSERT_TRUE(Write_File(Scratch("other.bin"), Make_Disc(other)));
    EXPECT_EQ(Reload_Sega_Cd(Scratch("other.bin").c_str()), 1);
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - SegaCD : OTHER ONE");
    EXPECT_EQ(Cd_Track_Files[0].Type, CD_TRACK_BIN);
    // The mark in PRG RAM is still there, where a reset would have zeroed it.
    EXPECT_EQ(Prg_Ram[0x100], 0x77);
}

}  // namespace
