// Disc images with their track files, in a folder made per input, booted by the project's CD
// BIOS (its sub program has the drive read a sector of the image) and asked for every report
// of the table of contents the files gave.
//
// The input: a byte of which bit 0 chooses "disc.iso" or "disc.bin" and bits 1-3 the number
// of track files; per track file a pattern index, a number and a 16-bit little-endian length,
// then its bytes; the rest is the image.
#include "fuzz/harness.h"

#include "core/core.h"
#include "media/media.h"
#include "segacd/segacd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr const char* TRACK_NAMES[] = {"%02d.mp3",    " %d.mp3",  "-%02d.MP3", "_%d.mp3",
                                       " - %02d.mp3", "%02d.wav", " %d.WAV",   " - %2d.wav"};

// Each report of the drive, with the track-start report for every track number.
void ask_every_report()
{
    for (uint32_t kind = 0; kind <= 6; ++kind) {
        for (uint32_t track = 0; track < (kind == 5 ? 100u : 1u); ++track) {
            const uint8_t nibbles[10] = {2,
                                         0,
                                         0,
                                         static_cast<uint8_t>(kind),
                                         static_cast<uint8_t>(track / 10),
                                         static_cast<uint8_t>(track % 10),
                                         0,
                                         0,
                                         0,
                                         0};
            for (int i = 0; i < 10; ++i) Sub_Bus_Write_Byte(0xFF8042 + i, nibbles[i]);
            Update_Cd_Drive();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // Fresh for each input; Fuzz_Write_File names its files from the scratch directory.
    const std::string folder = Fuzz_Fresh_Folder("disc");
    const std::string image = data[0] & 1 ? "disc.bin" : "disc.iso";
    size_t at = 1;
    for (int track = 0, tracks = (data[0] >> 1) & 7; track < tracks && at + 4 <= size; ++track) {
        const char* pattern = TRACK_NAMES[data[at] % std::size(TRACK_NAMES)];
        char name[32];
        std::snprintf(name, sizeof name, pattern, data[at + 1] % 100);
        const size_t length = std::min<size_t>(data[at + 2] | data[at + 3] << 8, size - at - 4);
        Fuzz_Write_File((std::string("disc/disc") + name).c_str(), data + at + 4, length);
        at += 4 + length;
    }
    Fuzz_Write_File(("disc/" + image).c_str(), data + at, size - at);
    if (Open_Game_File((folder + image).c_str()) == 1) {
        for (int frame = 0; frame < FUZZ_DISC_FRAMES; ++frame) Frame_Fn_Render();
        ask_every_report();
    }
    Fuzz_Finish();
    return 0;
}
