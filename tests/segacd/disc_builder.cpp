/*
 * Builds disc images, audio files and a table-of-contents answer as byte vectors, with contents a
 * test can predict. Disc_Word is the one source of the data pattern: Make_Disc stores it and
 * Disc_Sector_Sum adds it up, so changing it changes both together. Sector 0 is the exception,
 * since Make_Disc puts the disc header there. Write_File puts the bytes on disk, which has to
 * happen before Encode_Mp3 can turn a WAV into an MP3.
 */
#include "tests/segacd/disc_builder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

uint16_t Disc_Word(uint32_t sector, uint32_t i)
{
    if (sector == 2 && i == 0) return 0xC0DE;
    // Cut to 16 bits; sector 1, word 2 gives 0x1111 + 0x0206 + 7 = 0x131E. The odd multipliers
    // keep the words this formula gives within a sector distinct.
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
    // The vector starts as zeros, and the code below relies on that for each byte it does not set.
    std::vector<uint8_t> disc(size_t{spec.sectors} * spec.sector_size);
    for (uint32_t s = 0; s < spec.sectors; ++s) {
        uint8_t* sector = disc.data() + size_t{s} * spec.sector_size;
        uint8_t* user = sector + (raw ? 16 : 0);
        if (raw) {
            sector[0] = 0;
            // With the zeros at bytes 0 and 11 this forms the 12-byte sync pattern of a raw
            // sector; four header bytes follow, so user data starts at 16.
            std::memset(sector + 1, 0xFF, 10);
            sector[15] = 1;  // mode 1
        }
        if (s == 0) {
            std::memcpy(user, "SEGADISCSYSTEM  ", 16);
            std::memcpy(user + 0x100, "SEGA MEGA DRIVE ", 16);
            // Spaces go in first, so a short name is padded; a longer one is cut at 48 bytes.
            std::memset(user + 0x120, ' ', 48);
            std::memcpy(user + 0x120, spec.name.data(), spec.name.size() < 48 ? spec.name.size() : 48);
            user[0x20B] = spec.region;
            continue;
        }
        for (uint32_t i = 0; i < 1024; ++i) {
            const uint16_t word = Disc_Word(s, i);
            // High byte first, as the 68000 reads words: 0xC0DE is stored as C0 DE.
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
    // The close comes first in the test so that it runs even after a short write; it can also fail
    // itself while flushing buffered data.
    return std::fclose(file) == 0 && written;
}

std::vector<uint8_t> Make_Mp3(size_t size)
{
    std::vector<uint8_t> mp3(size);
    const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
    std::memcpy(mp3.data(), header, size < 4 ? size : 4);
    return mp3;
}

std::vector<uint8_t> Make_Toc_Answer(int first, int last, int short_by)
{
    std::vector<uint8_t> b(4);
    b[2] = static_cast<uint8_t>(first);
    b[3] = static_cast<uint8_t>(last);
    // The extra round past the last track adds the lead-out.
    for (int t = first; t <= last + 1; ++t) {
        const bool lead_out = t == last + 1;
        b.insert(b.end(), {0, static_cast<uint8_t>(t == first ? 0x14 : 0x10), static_cast<uint8_t>(lead_out ? 0xAA : t),
                           0, 0, static_cast<uint8_t>(t - first), 2, 0});
    }
    // The length field does not count its own two bytes: tracks 1 to 3 make 4 + 4 * 8 = 36 bytes
    // and a length of 34. Only the field shrinks by short_by; the entries stay.
    const size_t length = b.size() - 2 - static_cast<size_t>(short_by);
    b[0] = static_cast<uint8_t>(length >> 8);
    b[1] = static_cast<uint8_t>(length);
    return b;
}

std::vector<uint8_t> Make_Tone_Wav(double hz, double seconds, int rate, int channels, int amplitude)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t block = 2 * static_cast<uint32_t>(channels);
    std::vector<uint8_t> wav(44 + size_t{frames} * block);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(wav.data() + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(wav.data() + at, &v, 2); };
    std::memcpy(wav.data(), "RIFF", 4);
    // The RIFF size leaves out the tag and the size field itself, 8 bytes.
    put32(4, static_cast<uint32_t>(wav.size() - 8));
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, static_cast<uint16_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate) * block);
    put16(32, static_cast<uint16_t>(block));
    put16(34, 16);
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, frames * block);
    for (uint32_t i = 0; i < frames; ++i) {
        // At 441 Hz and a rate of 44100 a period is 100 frames, with the peak at frame 25. The
        // amplitude must fit 16 bits.
        const auto s = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c)
            put16(44 + size_t{i} * block + 2 * static_cast<size_t>(c), static_cast<uint16_t>(s));
    }
    return wav;
}

bool Encode_Mp3(const std::string& wav_path, const std::string& mp3_path, const std::string& options)
{
    // The quotes keep a path with spaces, such as one ending in "Game 02.mp3", a single argument;
    // the options stay unquoted so that several can be passed.
    const std::string command = "lame --quiet " + options + " '" + wav_path + "' '" + mp3_path + "'";
    return std::system(command.c_str()) == 0;
}
