/*
 * Brings the add-on up for a test and takes it down again, with the BIOS file hooks replaced by
 * plain file reads. After SetUp a test either calls Reset_Add_On, for reset chips without a BIOS,
 * or Start_With_Bios, which writes an image and lets Start_Sega_Cd load it through those hooks
 * into Rom_Buffer. The machine is global state, so TearDown goes back to the Genesis map and frees
 * the ROM record.
 */
#include "tests/segacd/segacd_fixture.h"

#include "core/cartridge.h"
#include "core/console_hooks.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "segacd/segacd.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Nothing changes unless the read gives at least one byte: a failed load keeps the former image
// and Current_Rom.
bool load_into_rom_buffer(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!path || !Platform_Read_File(path, bytes, ROM_BUFFER_SIZE) || bytes.empty()) return false;
    // Clears what a longer image loaded earlier would leave past the new end.
    std::memset(Rom_Buffer, 0, sizeof Rom_Buffer);
    std::memcpy(Rom_Buffer, bytes.data(), bytes.size());
    Rom_Size = static_cast<uint32_t>(bytes.size());
    delete Current_Rom;
    Current_Rom = new RomHeader{};
    return true;
}

RomHeader* load_bios(const char* path) { return load_into_rom_buffer(path) ? Current_Rom : nullptr; }
int reload_bios(const char* path) { return load_into_rom_buffer(path) ? 1 : 0; }
int no_file() { return 0; }
void name_from_header(const uint8_t* name)
{
    std::memcpy(Rom_Name, name, 48);
    Rom_Name[48] = 0;
    // Cuts only the spaces at the end: "TEST DISC" keeps its inner one, and a blank field becomes
    // an empty string.
    for (int end = 47; end >= 0 && Rom_Name[end] == ' '; --end) Rom_Name[end] = 0;
}
int cancel_dialog(const char*, const char*, char*, size_t) { return 0; }

}  // namespace

void SegaCdTest::SetUp()
{
    CoreTest::SetUp();
    Connect_Sega_Cd();
    // Set after the connect, so that these doubles are the hooks in place when a test starts.
    Sega_Cd_Hooks = {load_bios, reload_bios, no_file, no_file, name_from_header, cancel_dialog};
    Perfect_Synchro = 0;
    Show_Led = 1;
    Ram_Cart_Size = -1;
    Ram_Cart_Control = 0;
    Console_Sega_Cd_On = 0;
    char pattern[] = "/tmp/vesk_segacd_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = std::string(pattern) + "/";
    Platform_Clear_Recorded_Message_Boxes();
}

void SegaCdTest::TearDown()
{
    Close_Cd_Image_Tracks();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    delete Current_Rom;
    Current_Rom = nullptr;
    Console_Sega_Cd_On = 0;
    Select_Main68k_Map(CONSOLE_GENESIS);
    Rom_Size = 0x100000;
}

void SegaCdTest::Reset_Add_On()
{
    // The region has to be set before the two timing calls below apply it.
    Region_Overseas = 1;
    Region_Pal = 0;
    Rom_Size = 0x20000;
    Reset_Main68k_Console(CONSOLE_SEGA_CD);
    Reset_Sega_Cd_Memory();
    Reset_Cd_Controller();
    Reset_Cd_Gfx();
    Vdp_Power_Reset();
    Apply_Region_Timing();
    Apply_Sega_Cd_Region_Timing();
    Cd_Tick_Clock = 0;
    Cd_Disc_Present = 0;
    Cd_Source_Mode = CD_SOURCE_IMAGE;
    Cd_Toc = CdToc{};
}

void SegaCdTest::Unload_Test_Disc()
{
    Close_Cd();
    delete Current_Rom;
    Current_Rom = nullptr;
    Console_Sega_Cd_On = 0;
}

std::string SegaCdTest::Scratch(const std::string& name) const { return folder + name; }

int SegaCdTest::Start_With_Bios(const std::vector<uint8_t>& bios, const std::string& disc_path)
{
    const std::string bios_path = Scratch("bios.bin");
    // EXPECT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(Write_File(bios_path, bios));
    for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path})
        std::snprintf(path, SEGA_CD_PATH_SIZE, "%s", bios_path.c_str());
    Console_Sega_Cd_On = Start_Sega_Cd(disc_path.c_str());
    return Console_Sega_Cd_On;
}

std::vector<uint8_t> Looping_Bios()
{
    std::vector<uint8_t> bios(0x400);
    // Initial stack 0x00FFFE00, then the start address 0x200, where the branch is.
    const uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::memcpy(bios.data(), vectors, sizeof vectors);
    bios[0x200] = 0x60;  // bra.s *
    bios[0x201] = 0xFE;
    return bios;
}

std::vector<uint8_t> Project_Bios()
{
    std::vector<uint8_t> bytes;
    Platform_Read_File(SEGA_CD_TEST_BIOS, bytes, ROM_BUFFER_SIZE);
    return bytes;
}

void Put_Sub_Program(const std::vector<uint8_t>& program)
{
    // i ^ 1 swaps the bytes of each word, so byte 0 goes to index 1; bytes past the end of PRG RAM
    // are dropped.
    for (size_t i = 0; i < program.size() && i < sizeof Prg_Ram; ++i) Prg_Ram[i ^ 1] = program[i];
}
