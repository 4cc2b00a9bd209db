#include "tests/segacd/disc_builder.h"

#include <cstdio>
#include <cstring>

uint16_t Disc_Word(uint32_t sector, uint32_t i)
{
    if (sector == 2 && i == 0) return 0xC0DE;
    return static_cast<uint16_t>(sector * 0x1111 + i * 0x0103 + 7);
}

uint16_t Disc_Sector_Sum(uint32_t sector)
{
    uint16_t sum = 0;
    for (uint32_t i = 0; i < 1024; ++i) sum = static_cast<uint16_t>(sum + Disc_Word(sector, i));
    return sum;
}

std::vector<uint8_t> Make_Disc(const DiscSpec& spec)
{
    const bool raw = spec.sector_size == 2352;
    std::vector<uint8_t> disc(size_t{spec.sectors} * spec.sector_size);
    for (uint32_t s = 0; s < spec.sectors; ++s) {
        uint8_t* sector = disc.data() + size_t{s} * spec.sector_size;
        uint8_t* user = sector + (raw ? 16 : 0);
        if (raw) {
            sector[0] = 0;
            std::memset(sector + 1, 0xFF, 10);
            sector[15] = 1;  // mode 1
        }
        if (s == 0) {
            std::memcpy(user, "SEGADISCSYSTEM  ", 16);
            std::memcpy(user + 0x100, "SEGA MEGA DRIVE ", 16);
            std::memset(user + 0x120, ' ', 48);
            std::memcpy(user + 0x120, spec.name.data(), spec.name.size() < 48 ? spec.name.size() : 48);
            user[0x20B] = spec.region;
            continue;
        }
        for (uint32_t i = 0; i < 1024; ++i) {
            const uint16_t word = Disc_Word(s, i);
            user[2 * i] = static_cast<uint8_t>(word >> 8);
            user[2 * i + 1] = static_cast<uint8_t>(word);
        }
    }
    return disc;
}

bool Write_File(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> Make_Mp3(size_t size)
{
    std::vector<uint8_t> mp3(size);
    const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
    std::memcpy(mp3.data(), header, size < 4 ? size : 4);
    return mp3;
}
