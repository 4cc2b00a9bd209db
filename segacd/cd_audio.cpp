// CD audio: the rings that carry the audio tracks' samples to the mix, and the MP3 tracks
// beside a disc image. Here only what the table of contents needs, the bitrate of a track's
// first frame; the decoding, the rings and their mixing are the CD audio's own and come with it.
#include "segacd/segacd.h"

#include "platform/platform.h"

#include <cstring>

int Cdda_Restart;
uint8_t Mp3_Track_Index = 99;

namespace {

// Layer III bitrates in kbit/s by the header's bitrate index (0: free format, 15: not valid).
constexpr int MPEG1_LAYER3_KBITS[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int MPEG2_LAYER3_KBITS[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// The header as a little-endian word of its four bytes: byte 1 in bits 8-15, byte 2 in 16-23.
bool is_frame_header(uint32_t header) { return (header & 0xFF) == 0xFF && ((header >> 8) & 0xE0) == 0xE0; }

}  // namespace

int Get_Mp3_Bitrate(uint32_t header)
{
    if (!is_frame_header(header)) return 0;
    const bool mpeg1 = ((header >> 8) & 0x18) == 0x18;
    const uint32_t index = (header >> 20) & 0xF;
    return mpeg1 ? MPEG1_LAYER3_KBITS[index] : MPEG2_LAYER3_KBITS[index];
}

int32_t Probe_Mp3_Bitrate(std::FILE* file)
{
    static constexpr size_t CHUNK = 65536;
    static uint8_t chunk[CHUNK + 3];
    int64_t offset = 0;
    for (;;) {
        const size_t got = Platform_Read_File_At(file, offset, chunk, sizeof chunk);
        if (got < 4) return -1;
        for (size_t i = 0; i + 3 < got; ++i) {
            const uint32_t header = uint32_t{chunk[i]} | uint32_t{chunk[i + 1]} << 8 | uint32_t{chunk[i + 2]} << 16 |
                                    uint32_t{chunk[i + 3]} << 24;
            if (is_frame_header(header)) return Get_Mp3_Bitrate(header) * 1000;
        }
        // The next read starts where a header could still begin.
        offset += static_cast<int64_t>(got - 3);
    }
}

int Init_Mp3_Player()
{
    Mp3_Track_Index = 99;
    return 0;
}

// No track plays until the CD audio comes: 3, the track is of no kind this part plays.
int Play_Cd_Image_Audio() { return 3; }
int Fetch_Mp3_Sector(int16_t*, int&, int&) { return -1; }
void Write_Cdda_Sector(const int16_t*, int, int, int) {}
void Mix_Cdda(int32_t**, int) {}
void Clear_Cdda_Rings() {}
