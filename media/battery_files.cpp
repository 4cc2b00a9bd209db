// Battery-backed memories between runs: cartridge SRAM (.srm) and the Sega CD backup RAM
// with its RAM cartridge (.brm).
#include "media/media.h"
#include "media/media_files.h"

#include "platform/platform.h"
#include "segacd/segacd.h"

#include <algorithm>
#include <cstring>
#include <vector>

int Sram_Of_Netplay_Session = 0;

namespace {

constexpr int BATTERY_MESSAGE_MS = 2000;

// Bytes of the RAM cartridge that belong to the file; 0 without one. A size code from the
// settings is clamped to -1..3, so the cartridge never reaches past Ram_Cart.
size_t Ram_Cart_Bytes()
{
    if (Ram_Cart_Size < 0) return 0;
    return size_t{0x2000} << std::min(Ram_Cart_Size, 3);
}

}  // namespace

int Read_Sram_File()
{
    std::memset(Sram, 0, sizeof Sram);
    Sram_Of_Netplay_Session = 0;
    Enter_Program_Dir();
    std::string path = Game_File_Path(Sram_Path, ".srm");
    size_t got = 0;
    if (!Read_File_Prefix(path, Sram, sizeof Sram, got)) return 0;
    Show_Path_Message("SRAM loaded from ", path, BATTERY_MESSAGE_MS);
    return 1;
}

// Only the used part is written, rounded up to a power of two. An all-zero SRAM that the game
// never wrote writes nothing, so a save the game did not touch is never replaced by an empty
// one; one the game cleared itself (a "delete save" choice) is written as zeros, at the size
// of the file it replaces. A netplay session's SRAM, which never came from the player's file,
// is never written.
int Write_Sram_File()
{
    if (Sram_Of_Netplay_Session) return 0;
    size_t last = sizeof Sram;
    while (last > 0 && Sram[last - 1] == 0) --last;
    if (last == 0 && Sram_Written_End == 0) return 0;
    Enter_Program_Dir();
    const std::string path = Game_Save_Path(Sram_Path, ".srm");
    if (path.empty()) return 0;
    size_t size = 1;
    if (last == 0) {
        const int64_t replaced = Platform_File_Size(path);
        if (replaced > 0)
            size = size_t(std::min<int64_t>(replaced, int64_t{sizeof Sram}));
        else
            last = std::min<size_t>(Sram_Written_End, sizeof Sram);
    }
    while (size < last) size <<= 1;
    if (!Write_Save_File(path, Sram, size)) return 0;
    Show_Path_Message("SRAM saved in ", path, BATTERY_MESSAGE_MS);
    return 1;
}

void Clear_Sram_For_Netplay()
{
    std::memset(Sram, 0, sizeof Sram);
    Sram_Of_Netplay_Session = 1;
}

void Format_Bram(uint8_t* block_64_bytes)
{
    uint8_t* b = block_64_bytes;
    std::memset(b, 0, 64);
    std::memset(b, '_', 11);
    b[0x0F] = 0x40;
    b[0x11] = b[0x13] = b[0x15] = b[0x17] = 0x7D;
    std::memcpy(b + 0x20, "SEGA_CD_ROM", 11);
    b[0x2C] = 0x01;
    std::memcpy(b + 0x30, "RAM_CARTRIDGE___", 16);
}

void Clear_Bram()
{
    std::memset(Backup_Ram, 0, sizeof Backup_Ram);
    Format_Bram(Backup_Ram + 0x1FC0);
    std::memset(Ram_Cart, 0, sizeof Ram_Cart);
}

int Read_Bram_File()
{
    Clear_Bram();
    Enter_Program_Dir();
    std::string path = Game_File_Path(Bram_Path, ".brm");
    std::vector<uint8_t> data(sizeof Backup_Ram + Ram_Cart_Bytes());
    size_t got = 0;
    if (!Read_File_Prefix(path, data.data(), data.size(), got)) return 0;
    // A short file fills what it holds; the rest stays as cleared.
    std::memcpy(Backup_Ram, data.data(), std::min(got, sizeof Backup_Ram));
    if (got > sizeof Backup_Ram) std::memcpy(Ram_Cart, data.data() + sizeof Backup_Ram, got - sizeof Backup_Ram);
    Show_Path_Message("BRAM loaded from ", path, BATTERY_MESSAGE_MS);
    return 1;
}

int Write_Bram_File()
{
    Enter_Program_Dir();
    const std::string path = Game_Save_Path(Bram_Path, ".brm");
    if (path.empty()) return 0;
    std::vector<uint8_t> data(Backup_Ram, Backup_Ram + sizeof Backup_Ram);
    data.insert(data.end(), Ram_Cart, Ram_Cart + Ram_Cart_Bytes());
    if (!Write_Save_File(path, data.data(), data.size())) return 0;
    Show_Path_Message("BRAM saved in ", path, BATTERY_MESSAGE_MS);
    return 1;
}
