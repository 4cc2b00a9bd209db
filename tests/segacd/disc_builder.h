// Hand-made disc images for the tests, the fuzz seeds and the headless picture: a few sectors
// with a disc header, and a known pattern in the sector the project's BIOS reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DiscSpec {
    uint32_t sector_size = 2048;  // 2048 (ISO) or 2352 (BIN)
    uint32_t sectors = 8;
    uint8_t region = 0x55;  // the header's region byte: 0x64 Europe, 0xA1 Japan, else USA
    std::string name = "TEST DISC";
};

// The word at byte 2i of a data sector's user data: the first word of sector 2 is 0xC0DE.
uint16_t Disc_Word(uint32_t sector, uint32_t i);
// The 16-bit sum of a sector's 1024 words.
uint16_t Disc_Sector_Sum(uint32_t sector);
std::vector<uint8_t> Make_Disc(const DiscSpec& spec);
// A file with the bytes; false when it cannot be written.
bool Write_File(const std::string& path, const std::vector<uint8_t>& bytes);
// An MPEG-1 layer III file of the size: a frame header at its start (bitrate index 9, 128 kbit/s).
std::vector<uint8_t> Make_Mp3(size_t size);
// A real drive's READ TOC answer in MSF form: tracks first..last (the first a data track, the
// others audio, track t at minute t - first, second 2), then the lead-out (0xAA); its length
// field short of what it holds by `short_by` bytes.
std::vector<uint8_t> Make_Toc_Answer(int first, int last, int short_by = 0);
// A sine tone of 16-bit samples (the same on every channel) as a WAV file's bytes.
std::vector<uint8_t> Make_Tone_Wav(double hz, double seconds, int rate, int channels, int amplitude = 12000);
// The WAV at wav_path encoded by lame (a test tool of the setup) with its options into mp3_path;
// false when lame is missing or fails.
bool Encode_Mp3(const std::string& wav_path, const std::string& mp3_path, const std::string& options);
