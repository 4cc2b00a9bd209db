// MP3 audio tracks: the frame-header search that gives a track's length and a sector's
// frame, and the decoding of sectors through mpg123's feed, running on from the input into a
// second copy of it as the next track.
//
// The input: a byte whose value picks the sector offset the track starts from, then the file.
#include "fuzz/harness.h"

#include "segacd/segacd.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

std::FILE* as_file(const uint8_t* data, size_t size)
{
    std::FILE* file = std::tmpfile();
    if (file && size) std::fwrite(data, 1, size, file);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int32_t offset = data[0] * 3;
    std::FILE* first = as_file(data + 1, size - 1);
    std::FILE* second = as_file(data + 1, size - 1);
    if (!first || !second) {
        if (first) std::fclose(first);
        if (second) std::fclose(second);
        return 0;
    }
    Init_Mp3_Player();
    Probe_Mp3_Bitrate(first);
    Find_Mp3_Frame(first, offset);
    Cd_Track_Files[0] = {first, 0, CD_TRACK_MP3};
    Cd_Track_Files[1] = {second, 0, CD_TRACK_MP3};
    Cd_Track_Files[2] = {};
    if (Start_Mp3_Track(0, offset) == 0) {
        uint8_t samples[2560];
        int rate = 0, channels = 0;
        // Two tracks of at most the input's size hold a bounded number of sectors.
        for (int sector = 0; sector < 2000; ++sector) {
            if (Fetch_Mp3_Sector(samples, sizeof samples, rate, channels) != 0) break;
            if (rate < 8000 || rate > 48000 || (channels != 1 && channels != 2)) __builtin_trap();
        }
    }
    Cd_Track_Files[0] = Cd_Track_Files[1] = {};
    std::fclose(first);
    std::fclose(second);
    Init_Mp3_Player();
    return 0;
}
