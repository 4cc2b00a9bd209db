/*
 * Gives fuzz targets one prepared emulator and a scratch directory for their files.
 * LLVMFuzzerInitialize runs Fuzz_Init before the first input; it makes Program_Dir first, because
 * Fuzz_Write_File puts everything there, and keeps both cartridge images in memory for later
 * starts. A target then writes its input, opens a game through Open_Game_File and ends with
 * Fuzz_Finish, which unloads it. Failed file writes and missing BIOS or cartridge files abort the
 * process.
 */
#include "fuzz/harness.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "media/media.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "tests/segacd/disc_builder.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES_PER_INPUT = 2;

std::vector<uint8_t> Harness_Cartridge;
std::vector<uint8_t> Harness_32X_Cartridge;

std::vector<uint8_t> read_whole(const char* path)
{
    // A file that can't be opened yields an empty vector, which Fuzz_Init checks for.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Remove_Scratch_Directory()
{
    // Taking an error code keeps a failed removal from throwing during exit.
    std::error_code ignored;
    std::filesystem::remove_all(Program_Dir, ignored);
}

}  // namespace

void Fuzz_Init()
{
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/vesk_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    // The closing slash matters: file names are appended to Program_Dir directly.
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s/", pattern);
    std::atexit(Remove_Scratch_Directory);
    Platform_Set_Current_Directory(Program_Dir);
    for (auto* path : {State_Path, Sram_Path, Bram_Path, Patch_Path, Ips_Path}) path[0] = 0;
    Intro_Style = 0;
    Auto_Fix_Checksum = 0;
    Platform_Set_Message_Box_Recording(true);
    Install_Media_Hooks();
    if (!Init_Main68k() || !Init_Z80_System()) std::abort();
    Build_Lookup_Tables();
    Connect_Sound();
    Connect_Sega_Cd();
    Connect_32X();
    Rebuild_Color_Tables();
    // Every region's CD BIOS is the project's own.
    std::vector<uint8_t> bios;
    if (!Platform_Read_File(FUZZ_CD_BIOS, bios, 0x100000)) std::abort();
    Fuzz_Write_File("cdbios.bin", bios.data(), bios.size());
    for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path})
        std::snprintf(path, SEGA_CD_PATH_SIZE, "%scdbios.bin", Program_Dir);
    Harness_Cartridge = read_whole(FUZZ_CARTRIDGE);
    Harness_32X_Cartridge = read_whole(FUZZ_32X_CARTRIDGE);
    if (Harness_Cartridge.empty() || Harness_32X_Cartridge.empty()) std::abort();
    std::snprintf(Bios_32X_68000_Path, sizeof Bios_32X_68000_Path, "%s", FUZZ_32X_BIOS_68000);
    std::snprintf(Bios_32X_Master_Path, sizeof Bios_32X_Master_Path, "%s", FUZZ_32X_BIOS_MASTER);
    std::snprintf(Bios_32X_Slave_Path, sizeof Bios_32X_Slave_Path, "%s", FUZZ_32X_BIOS_SLAVE);
}

void Fuzz_Write_File(const char* name, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen((std::string(Program_Dir) + name).c_str(), "wb");
    if (!file) std::abort();
    // An empty input still leaves an empty file, as opening with "wb" has already truncated it.
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

bool Fuzz_Start_Cartridge()
{
    Fuzz_Write_File("fuzz.bin", Harness_Cartridge.data(), Harness_Cartridge.size());
    return Open_Game_File("fuzz.bin") == 1;
}

bool Fuzz_Start_32X_Cartridge()
{
    Fuzz_Write_File("fuzz32x.32x", Harness_32X_Cartridge.data(), Harness_32X_Cartridge.size());
    return Open_Game_File("fuzz32x.32x") == 1;
}

void Fuzz_Finish()
{
    // An input that was refused may leave no game loaded; the frames are then skipped, but the
    // unloading and clearing still happen.
    if (Current_Rom)
        for (int i = 0; i < FRAMES_PER_INPUT; ++i) Frame_Fn_Render();
    Unload_Rom(Current_Rom);
    Platform_Clear_Recorded_Message_Boxes();
}

void Fuzz_Start_With_File(const char* name, const uint8_t* data, size_t size)
{
    Fuzz_Write_File(name, data, size);
    Fuzz_Start_Cartridge();
    Fuzz_Finish();
}

std::string Fuzz_Fresh_Folder(const char* name)
{
    const std::string folder = std::string(Program_Dir) + name + "/";
    std::error_code ignored;
    // Removed before it is created, so that files from the previous input can't be picked up by
    // this one.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

bool Fuzz_Start_Disc()
{
    const std::vector<uint8_t> disc = Make_Disc(DiscSpec{});
    Fuzz_Write_File("fuzzdisc.iso", disc.data(), disc.size());
    return Open_Game_File("fuzzdisc.iso") == 1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz_Init();
    return 0;
}
