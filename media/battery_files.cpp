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

// Bytes of the RAM cartridge the console sees; 0 without one. The size code is held to 0..3,
// so the cartridge never reaches past Ram_Cart.
size_t Ram_Cart_Bytes()
{
    if (!(Ram_Cart_Control & RAM_CART_PRESENT) || Ram_Cart_Size < 0) return 0;
    return size_t{0x2000} << std::min(Ram_Cart_Size, 3);
}

// The cartridge part of the .brm beyond what the console sees: below Ram_Cart_Bytes () the
// cartridge's own cells hold the saves, from there to Kept_Cart_Length these bytes do.
// At least the whole cartridge; a file's longer cartridge part is kept whole.
std::vector<uint8_t> Kept_Cart_Bytes(sizeof Ram_Cart);
size_t Kept_Cart_Length = 0;
// Far beyond any cartridge: a .brm is read up to this many cartridge bytes.
constexpr int64_t KEPT_CART_LIMIT = 16 << 20;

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
    Kept_Cart_Bytes.assign(sizeof Ram_Cart, 0);
    Kept_Cart_Length = 0;
}

void Set_Ram_Cart(int present, int size_code)
{
    const size_t before = Ram_Cart_Bytes();
    Ram_Cart_Size = std::clamp(size_code, 0, 3);
    if (present)
        Ram_Cart_Control |= RAM_CART_PRESENT;
    else
        Ram_Cart_Control &= ~RAM_CART_PRESENT;
    const size_t after = Ram_Cart_Bytes();
    if (after < before) {
        // The cells no longer seen keep what the game last wrote there, for the file.
        std::memcpy(Kept_Cart_Bytes.data() + after, Ram_Cart + after, before - after);
        Kept_Cart_Length = std::max(Kept_Cart_Length, before);
    } else if (after > before && Kept_Cart_Length > before) {
        const size_t end = std::min(after, Kept_Cart_Length);
        std::memcpy(Ram_Cart + before, Kept_Cart_Bytes.data() + before, end - before);
    }
}

int Read_Bram_File()
{
    Clear_Bram();
    Enter_Program_Dir();
    std::string path = Game_File_Path(Bram_Path, ".brm");
    // The whole cartridge part is read, whatever the console sees of it and even past the
    // largest cartridge, so that the file keeps it.
    const int64_t cart_part = std::clamp<int64_t>(Platform_File_Size(path) - int64_t{sizeof Backup_Ram},
                                                  int64_t{sizeof Ram_Cart}, KEPT_CART_LIMIT);
    std::vector<uint8_t> data(sizeof Backup_Ram + size_t(cart_part));
    size_t got = 0;
    if (!Read_File_Prefix(path, data.data(), data.size(), got)) return 0;
    // A short file fills what it holds; the rest stays as cleared.
    std::memcpy(Backup_Ram, data.data(), std::min(got, sizeof Backup_Ram));
    Kept_Cart_Length = got > sizeof Backup_Ram ? got - sizeof Backup_Ram : 0;
    Kept_Cart_Bytes.assign(data.begin() + sizeof Backup_Ram, data.begin() + sizeof Backup_Ram + Kept_Cart_Length);
    Kept_Cart_Bytes.resize(std::max(Kept_Cart_Length, sizeof Ram_Cart));
    std::memcpy(Ram_Cart, Kept_Cart_Bytes.data(), std::min(Kept_Cart_Length, Ram_Cart_Bytes()));
    Show_Path_Message("BRAM loaded from ", path, BATTERY_MESSAGE_MS);
    return 1;
}

int Write_Bram_File()
{
    Enter_Program_Dir();
    const std::string path = Game_Save_Path(Bram_Path, ".brm");
    if (path.empty()) return 0;
    std::vector<uint8_t> data(Backup_Ram, Backup_Ram + sizeof Backup_Ram);
    const size_t seen = Ram_Cart_Bytes();
    data.insert(data.end(), Ram_Cart, Ram_Cart + seen);
    if (Kept_Cart_Length > seen)
        data.insert(data.end(), Kept_Cart_Bytes.begin() + std::ptrdiff_t(seen),
                    Kept_Cart_Bytes.begin() + std::ptrdiff_t(Kept_Cart_Length));
    if (!Write_Save_File(path, data.data(), data.size())) return 0;
    Show_Path_Message("BRAM saved in ", path, BATTERY_MESSAGE_MS);
    return 1;
}
