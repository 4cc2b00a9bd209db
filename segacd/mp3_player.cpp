// The MP3 tracks beside a disc image: their frame headers (the track lengths of the table of
// contents and the seek to a sector), and their decoding through mpg123's feed interface, a
// sector's worth of samples a drive tick, running on into the next MP3 track at a file's end.
#include "segacd/segacd.h"

#include "platform/platform.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>

uint8_t Mp3_Track_Index = 99;
uint8_t Mp3_Pcm_Buffer[MP3_PCM_BUFFER_SIZE];
size_t Mp3_Pcm_Count;
size_t Mp3_Pcm_Read;
int64_t Mp3_File_Pos;

namespace {

mpg123_handle* Mp3_Decoder;

constexpr int NO_TRACK = 99;
constexpr size_t FEED_BYTES = 8192;
// Layer III bitrates in kbit/s by the header's bitrate index (0: free format, 15: not valid).
constexpr int MPEG1_LAYER3_KBITS[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int MPEG2_LAYER3_KBITS[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// MPEG-1, MPEG-2, MPEG-2.5, three each.
constexpr long SAMPLE_RATES[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

// The bytes of a file through a window, for the byte-by-byte search of a header. One window
// serves every search (they run one at a time, on the emulation's thread).
uint8_t Window_Bytes[65536];

class FileWindow {
public:
    explicit FileWindow(std::FILE* file) : file_(file) {}
    // The count bytes at the position (at most the window's size); null past the file's end.
    const uint8_t* bytes_at(int64_t position, size_t count)
    {
        if (position < start_ || position + static_cast<int64_t>(count) > start_ + static_cast<int64_t>(held_)) {
            start_ = position;
            held_ = Platform_Read_File_At(file_, position, Window_Bytes, sizeof Window_Bytes);
            if (held_ < count) return nullptr;
        }
        return Window_Bytes + (position - start_);
    }
    // The header word at the position; false past the file's end.
    bool word_at(int64_t position, uint32_t& word)
    {
        const uint8_t* b = bytes_at(position, 4);
        if (!b) return false;
        word = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        return true;
    }
    // The first valid header from the position on, -1 when none.
    int64_t next_header(int64_t position, Mp3FrameHeader& header)
    {
        for (uint32_t word; word_at(position, word);) {
            header = Parse_Mp3_Header(word);
            if (header.Valid) return position;
            // A header starts with 0xFF: on to the window's next one, or past the window.
            const uint8_t* from = Window_Bytes + (position + 1 - start_);
            const void* ff = std::memchr(from, 0xFF, static_cast<size_t>(Window_Bytes + held_ - from));
            position = start_ + ((ff ? static_cast<const uint8_t*>(ff) : Window_Bytes + held_) - Window_Bytes);
        }
        return -1;
    }
    // The frame after the one at the position whose header this is, -1 when none.
    int64_t next_frame(int64_t position, Mp3FrameHeader& header)
    {
        return next_header(position + std::max(header.Frame_Bytes, 4), header);
    }

private:
    std::FILE* file_;
    int64_t start_ = 0;
    size_t held_ = 0;
};

// Where the audio starts: past the ID3v2 tags at the file's start, each skipped by its size
// field, so that bytes of a tag (a picture's) are never taken for frames.
int64_t audio_start(FileWindow& window)
{
    int64_t position = 0;
    for (int tags = 0; tags < 16; ++tags) {
        const uint8_t* b = window.bytes_at(position, 10);
        if (!b || std::memcmp(b, "ID3", 3) != 0 || b[3] == 0xFF || b[4] == 0xFF || ((b[6] | b[7] | b[8] | b[9]) & 0x80))
            break;
        const int64_t size = int64_t{b[6]} << 21 | int64_t{b[7]} << 14 | int64_t{b[8]} << 7 | b[9];
        position += 10 + size + (b[5] & 0x10 ? 10 : 0);  // flag bit 4: a footer follows
    }
    return position;
}

uint32_t big_endian_32(const uint8_t* b)
{
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

// The frame count an encoder wrote into the first frame (a Xing or Info header after the side
// information, or a VBRI header 32 bytes in), 0 when it holds none.
int64_t told_frame_count(FileWindow& window, int64_t first, const Mp3FrameHeader& header)
{
    for (int offset : {4 + header.Side_Info_Bytes, 6 + header.Side_Info_Bytes}) {
        const uint8_t* x = window.bytes_at(first + offset, 12);
        if (x && (!std::memcmp(x, "Xing", 4) || !std::memcmp(x, "Info", 4)) && (x[7] & 1)) return big_endian_32(x + 8);
        if (!header.Crc) break;
    }
    const uint8_t* v = window.bytes_at(first + 36, 18);
    if (v && !std::memcmp(v, "VBRI", 4)) return big_endian_32(v + 14);
    return 0;
}

std::FILE* track_file(int index, int& type)
{
    type = CD_TRACK_NONE;
    if (index < 0 || index >= 100) return nullptr;
    type = Cd_Track_Files[index].Type;
    return Cd_Track_Files[index].File;
}

void clear_mp3_pcm()
{
    std::memset(Mp3_Pcm_Buffer, 0, sizeof Mp3_Pcm_Buffer);
    Mp3_File_Pos = 0;
    Mp3_Pcm_Read = 0;
    Mp3_Pcm_Count = 0;
}

// The input given to the decoder (none: more of what it holds); true when samples came out.
bool decode(const uint8_t* input, size_t size)
{
    Mp3_Pcm_Count = 0;
    if (!Mp3_Decoder) return false;
    size_t done = 0;
    int result = mpg123_decode(Mp3_Decoder, input, size, Mp3_Pcm_Buffer, sizeof Mp3_Pcm_Buffer, &done);
    // A new stream's format is announced before its first samples.
    for (int tries = 0; result == MPG123_NEW_FORMAT && done == 0 && tries < 4; ++tries)
        result = mpg123_decode(Mp3_Decoder, nullptr, 0, Mp3_Pcm_Buffer, sizeof Mp3_Pcm_Buffer, &done);
    // Bytes the decoder cannot take leave it in error: the next bytes start a new stream.
    if (result == MPG123_ERR) Reset_Mp3_Decoder();
    Mp3_Pcm_Count = std::min(done, sizeof Mp3_Pcm_Buffer);
    return Mp3_Pcm_Count > 0;
}

size_t read_input(std::FILE* file, uint8_t* input)
{
    const size_t got = Platform_Read_File_At(file, Mp3_File_Pos, input, FEED_BYTES);
    Mp3_File_Pos += static_cast<int64_t>(got);
    return got;
}

}  // namespace

Mp3FrameHeader Parse_Mp3_Header(uint32_t word)
{
    Mp3FrameHeader header{};
    const uint32_t byte1 = (word >> 8) & 0xFF;
    const uint32_t byte2 = (word >> 16) & 0xFF;
    if ((word & 0xFF) != 0xFF || (byte1 & 0xE0) != 0xE0) return header;
    const uint32_t bitrate_index = byte2 >> 4;
    const uint32_t rate_index = (byte2 >> 2) & 3;
    if (bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) return header;
    const bool mpeg1 = (byte1 & 0x18) == 0x18;
    const int lsf = mpeg1 ? 0 : 1;
    const uint32_t rate_table = (byte1 & 0x10) ? rate_index + 3 * lsf : rate_index + 6;
    header.Valid = true;
    header.Bitrate = mpeg1 ? MPEG1_LAYER3_KBITS[bitrate_index] : MPEG2_LAYER3_KBITS[bitrate_index];
    header.Sample_Rate = static_cast<int>(SAMPLE_RATES[rate_table]);
    header.Frame_Bytes = header.Bitrate * 144000 / (header.Sample_Rate << lsf) + static_cast<int>((byte2 >> 1) & 1);
    header.Duration_Ms = header.Frame_Bytes / (header.Bitrate / 8.0);
    header.Frame_Samples = mpeg1 ? 1152 : 576;
    const bool mono = (word >> 30) == 3;
    header.Side_Info_Bytes = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    header.Crc = !(byte1 & 1);
    return header;
}

int Get_Mp3_Bitrate(uint32_t header) { return Parse_Mp3_Header(header).Bitrate; }

double Get_Mp3_Frame_Duration(uint32_t word, int* frame_bytes)
{
    const Mp3FrameHeader header = Parse_Mp3_Header(word);
    if (frame_bytes) *frame_bytes = header.Frame_Bytes;
    return header.Duration_Ms;
}

int32_t Probe_Mp3_Bitrate(std::FILE* file)
{
    if (!file) return -1;
    FileWindow window(file);
    Mp3FrameHeader header;
    return window.next_header(audio_start(window), header) < 0 ? -1 : header.Bitrate * 1000;
}

int64_t Mp3_Track_Sectors(std::FILE* file)
{
    if (!file) return 0;
    FileWindow window(file);
    const int64_t start = audio_start(window);
    Mp3FrameHeader first, header;
    const int64_t first_at = window.next_header(start, first);
    if (first_at < 0) return 0;
    int64_t frames = 0;
    bool constant = true;
    header = first;
    for (int64_t at = first_at; at >= 0; at = window.next_frame(at, header)) {
        ++frames;
        constant = constant && header.Bitrate == first.Bitrate;
    }
    // A constant bitrate: the audio's bytes at the bytes per second (kbit/s x 125).
    if (constant) return std::max<int64_t>(Platform_Open_File_Size(file) - start, 0) * 75 / (first.Bitrate * 125);
    if (const int64_t told = told_frame_count(window, first_at, first)) frames = told;
    return frames * first.Frame_Samples * 75 / first.Sample_Rate;
}

int64_t Find_Mp3_Frame(std::FILE* file, int32_t sector_offset)
{
    if (!file) return 0;
    FileWindow window(file);
    Mp3FrameHeader header;
    int64_t position = window.next_header(audio_start(window), header);
    if (position < 0) return 0;
    double sectors = 0;
    for (;;) {
        sectors += header.Duration_Ms * 0.075;
        if (sectors > sector_offset) return position;
        const int64_t last = position;
        position = window.next_frame(position, header);
        if (position < 0) return last;
    }
}

int Init_Mp3_Player()
{
    if (!Mp3_Decoder) {
        int error = MPG123_OK;
        mpg123_init();
        Mp3_Decoder = mpg123_new(nullptr, &error);
        if (Mp3_Decoder) {
            mpg123_param(Mp3_Decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
            // Signed 16-bit at the stream's own rate: every rate a layer III stream can have.
            mpg123_format_none(Mp3_Decoder);
            for (long rate : SAMPLE_RATES)
                mpg123_format(Mp3_Decoder, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
            mpg123_open_feed(Mp3_Decoder);
        }
    }
    clear_mp3_pcm();
    Mp3_Track_Index = NO_TRACK;
    return 0;
}

void End_Mp3_Player()
{
    if (Mp3_Decoder) {
        mpg123_close(Mp3_Decoder);
        mpg123_delete(Mp3_Decoder);
        Mp3_Decoder = nullptr;
    }
}

void Reset_Mp3_Decoder()
{
    if (!Mp3_Decoder) return;
    mpg123_close(Mp3_Decoder);
    mpg123_open_feed(Mp3_Decoder);
}

int Play_Cd_Image_Audio()
{
    const int index = Cd_Track - Cd_Toc.First_Track;
    int type;
    if (!track_file(index, type)) return 1;
    if (type == CD_TRACK_WAV) return 2;
    if (type != CD_TRACK_MP3) return 3;
    const int32_t offset = std::max<int32_t>(Cd_Lba - Get_Track_Start_Lba(Cd_Track), 0);
    Start_Mp3_Track(index, offset);
    return 0;
}

int Start_Mp3_Track(int track_index, int32_t sector_offset)
{
    Mp3_Track_Index = static_cast<uint8_t>(std::clamp(track_index, 0, NO_TRACK));
    int type;
    std::FILE* file = track_file(track_index, type);
    if (!file) {
        Mp3_File_Pos = 0;
        return -1;
    }
    Mp3_File_Pos = Find_Mp3_Frame(file, sector_offset);
    Reset_Mp3_Decoder();
    Mp3_Pcm_Read = 0;
    Feed_Mp3_Decoder();
    return 0;
}

int Feed_Mp3_Decoder()
{
    static uint8_t input[FEED_BYTES];
    int type;
    std::FILE* file = track_file(Mp3_Track_Index, type);
    if (!file) return -1;
    size_t got = read_input(file, input);
    if (got == 0) {
        // The file's end: on into the next track, when it is an MP3 too.
        ++Mp3_Track_Index;
        Reset_Mp3_Decoder();
        Mp3_Pcm_Count = 0;
        if (Mp3_Track_Index >= 100) return 3;
        file = track_file(Mp3_Track_Index, type);
        if (!file) return 3;
        if (type == CD_TRACK_WAV) return 4;
        if (type != CD_TRACK_MP3) return 5;
        Mp3_File_Pos = Find_Mp3_Frame(file, 0);
        got = read_input(file, input);
    }
    if (decode(input, got)) return 0;
    got = read_input(file, input);
    return decode(input, got) ? 0 : 1;
}

int Decode_Mp3_More()
{
    Mp3_Pcm_Read = 0;
    if (decode(nullptr, 0)) return 0;
    return Feed_Mp3_Decoder();
}

int Fetch_Mp3_Sector(uint8_t* out, size_t capacity, int& rate, int& channels)
{
    if (Mp3_Pcm_Count == 0 && (Feed_Mp3_Decoder() != 0 || Mp3_Pcm_Count == 0)) return -1;
    long stream_rate = 0;
    int stream_channels = 0, encoding = 0;
    if (!Mp3_Decoder || mpg123_getformat(Mp3_Decoder, &stream_rate, &stream_channels, &encoding) != MPG123_OK)
        return -1;
    rate = static_cast<int>(stream_rate);
    channels = stream_channels == MPG123_STEREO ? 2 : 1;
    size_t wanted = static_cast<size_t>(rate / 75) * 2 * static_cast<size_t>(channels);
    if (wanted > capacity) return -1;
    size_t written = 0;
    while (Mp3_Pcm_Count - Mp3_Pcm_Read < wanted) {
        const size_t part = Mp3_Pcm_Count - Mp3_Pcm_Read;
        std::memcpy(out + written, Mp3_Pcm_Buffer + Mp3_Pcm_Read, part);
        written += part;
        wanted -= part;
        if (Decode_Mp3_More() != 0) return -1;
    }
    std::memcpy(out + written, Mp3_Pcm_Buffer + Mp3_Pcm_Read, wanted);
    Mp3_Pcm_Read += wanted;
    return 0;
}
