/*
 * Gives each media test a scratch directory under /tmp that stands as the program directory, and
 * puts the emulator's process-wide globals back to a known start. SetUp fills dir, from which
 * tests build the paths they hand to the helpers, and TearDown removes that directory with what
 * was written there. The helpers write and read files, build cartridge images in plain,
 * interleaved and zipped form, and turn shown messages into strings to compare.
 */
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "core/z80_map.h"
#include "platform/platform.h"

#include <zip.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

void MediaTest::SetUp()
{
    // Taken before the switch to the scratch directory, because TearDown has to return here before
    // it deletes that directory.
    saved_cwd = std::filesystem::current_path().string();
    char pattern[] = "/tmp/vesk_media_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = std::string(pattern) + "/";
    std::snprintf(Program_Dir, sizeof Program_Dir, "%s", dir.c_str());
    Platform_Set_Current_Directory(dir);
    // As the application start does, once: the processors' host-side set-up.
    Install_Media_Hooks();
    Install_Host_Hooks();
    // A static local is initialised once per process, so later tests reuse this result. If the
    // first call fails, the second is not made and every later SetUp fails too.
    static const bool processors_set_up = Init_Main68k() && Init_Z80_System();
    ASSERT_TRUE(processors_set_up);
    Console_Genesis_On = Console_Sega_Cd_On = Console_32X_On = 0;
    Wav_Dumping = Gym_Dumping = Netplay_Game_Running = Netplay_Dialog_Open = 0;
    Sram_Of_Netplay_Session = 0;
    Sram_Written_End = 0;  // no game has written its SRAM in this session
    Intro_Style = 0;
    Auto_Fix_Checksum = 0;
    Clear_Message();
    Platform_Set_Message_Box_Recording(true);
    Platform_Clear_Recorded_Message_Boxes();
    Current_Rom = nullptr;
    Rom_Size = 0;
    Rom_Name[0] = 0;
    for (auto* path : {State_Path, Sram_Path, Bram_Path, Patch_Path, Ips_Path}) path[0] = 0;
    for (auto& entry : Recent_Roms) entry[0] = 0;
    for (auto& entry : Code_List) entry = PatchCode{{}, {}, 0, -1, -1, 0};
    Set_Ram_Cart(0, 0);
    Clear_Bram();
    std::memset(Sram, 0, sizeof Sram);
    std::memset(Backup_Ram, 0, sizeof Backup_Ram);
    std::memset(Ram_Cart, 0, sizeof Ram_Cart);
    State_Slot = 0;
}

void MediaTest::TearDown()
{
    delete Current_Rom;
    Current_Rom = nullptr;
    std::filesystem::current_path(saved_cwd);
    std::filesystem::remove_all(dir);
    Program_Dir[0] = 0;
}

FileSizeLimit::FileSizeLimit(uint64_t bytes)
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    saved_soft_limit = limit.rlim_cur;
    // Only the soft limit moves. The hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = saved_soft_limit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The default action comes back after the limit is raised, so no write meets the small limit
    // while the signal could end the process.
    std::signal(SIGXFSZ, SIG_DFL);
}

std::vector<std::string> Take_Message_Boxes()
{
    std::vector<std::string> lines;
    for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
        lines.push_back(box.caption + ": " + box.text);
    Platform_Clear_Recorded_Message_Boxes();
    return lines;
}

std::string Last_Message() { return Message_Active ? std::string(Message_Text) : std::string(); }

void Clear_Message()
{
    Message_Text[0] = 0;
    Message_Active = 0;
}

void Write_Bytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Read_Bytes(const std::string& path)
{
    // A path that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool File_Exists(const std::string& path) { return std::filesystem::exists(path); }

Bytes Make_Cartridge(size_t size, uint32_t seed)
{
    Bytes image(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<uint8_t>(x >> 16);
    }
    const char header[] = "SEGA GENESIS    ";
    // The header ends at 0x110, so a smaller image goes without one.
    if (size >= 0x110) std::memcpy(image.data() + 0x100, header, 16);
    return image;
}

Bytes Make_Interleaved(const Bytes& plain)
{
    Bytes out(512, 0);
    out[8] = 0xAA;
    out[9] = 0xBB;
    out[10] = 0x06;
    size_t blocks = plain.size() / 16384;
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* block = plain.data() + 16384 * i;
        // For the first block, plain[1] lands at 512 and plain[0] at 512 + 8192 = 8704.
        for (size_t j = 0; j < 8192; ++j) out.push_back(block[2 * j + 1]);
        for (size_t j = 0; j < 8192; ++j) out.push_back(block[2 * j]);
    }
    out.insert(out.end(), plain.begin() + static_cast<long>(blocks * 16384), plain.end());
    return out;
}

// A failed ASSERT leaves only this function, so the calling test runs on.
void Write_Zip(const std::string& path, const std::vector<ZipMember>& members)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& member : members) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      member.stored ? 0 : Z_DEFLATED, member.stored ? 0 : Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, member.bytes.data(), static_cast<unsigned>(member.bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}
