// The WAV dump: the mixed output of every frame appended to a RIFF/WAVE file of 16-bit PCM in
// the output's format, the chunk sizes brought up to date every second and when the dump ends.
#include "sound/numbered_name.h"
#include "sound/sound.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

int Wav_Dumping = 0;
char Wav_Path[SOUND_PATH_SIZE];

namespace {

constexpr int WAV_MESSAGE_MS = 1000;
constexpr int WAV_FILE_ERROR = 0xE104;
constexpr size_t WAV_NAME_LIMIT = 128;
constexpr long WAV_DATA_START = 56;  // RIFF, WAVE, "fmt " 16, "fact" 4, "data" header

struct WavDump {
    std::FILE* file = nullptr;
    uint32_t data_bytes = 0;     // whole frames really in the file
    uint32_t counted_bytes = 0;  // what the header's sizes count while recording
    int rate = 0;
    int stereo = 0;
    uint32_t pal = 0;
    std::string path;
};
WavDump Wav;

void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

bool write_all(std::FILE* file, const void* bytes, size_t count) { return std::fwrite(bytes, 1, count, file) == count; }

// The header with the sizes of data_bytes of samples and that "fact" value.
bool write_header(std::FILE* file, uint32_t data_bytes, uint32_t fact)
{
    const uint32_t channels = Wav.stereo ? 2 : 1;
    const uint32_t block = 2 * channels;
    uint8_t h[WAV_DATA_START];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, static_cast<uint32_t>(WAV_DATA_START) - 8 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, channels);
    put32(h + 24, static_cast<uint32_t>(Wav.rate));
    put32(h + 28, block * static_cast<uint32_t>(Wav.rate));
    put16(h + 32, block);
    put16(h + 34, 16);
    std::memcpy(h + 36, "fact", 4);
    put32(h + 40, 4);
    put32(h + 44, fact);
    std::memcpy(h + 48, "data", 4);
    put32(h + 52, data_bytes);
    return std::fseek(file, 0, SEEK_SET) == 0 && write_all(file, h, sizeof h);
}

// The header describes one format: a change of rate, channels or region ends the dump.
bool format_changed()
{
    return Wav.rate != Sound_Rate || Wav.stereo != Sound_Stereo ||
           Wav.pal != static_cast<uint32_t>(Sound_Hooks.Region_Pal());
}

void wav_message(const char* text) { Sound_Hooks.Show_Screen_Message(text, WAV_MESSAGE_MS); }

int open_wav_file(const std::string& path, bool created_new)
{
    Wav = WavDump{};
    Wav.rate = Sound_Rate;
    Wav.stereo = Sound_Stereo;
    Wav.pal = static_cast<uint32_t>(Sound_Hooks.Region_Pal());
    Wav.path = path;
    // Created new ("x") for the numbered names: a file that appeared meanwhile is never
    // overwritten, and a failed start removes only what it created.
    Wav.file = std::fopen(path.c_str(), created_new ? "wbx" : "wb");
    if (!Wav.file) return WAV_FILE_ERROR;
    // Unbuffered: a failed write shows at once, so the header can count only what is there.
    std::setvbuf(Wav.file, nullptr, _IONBF, 0);
    if (!write_header(Wav.file, 0, 0xFFFFFFFFu)) {
        std::fclose(Wav.file);
        Wav.file = nullptr;
        if (created_new) Platform_Remove_File(path);
        return WAV_FILE_ERROR;
    }
    return 0;
}

// The dump into the named file, or into the first free numbered name when path is empty.
int begin_dump(const std::string& path)
{
    if (Wav_Dumping) {
        wav_message("WAV sound is already dumping");
        return 0;
    }
    std::string name = path;
    const bool numbered = path.empty();
    const char* game_name = Sound_Hooks.Game_Name();
    if ((numbered && Free_Numbered_Name(std::string(Wav_Path) + (game_name ? game_name : ""), ".wav", WAV_NAME_LIMIT,
                                        name) != NumberedName::FOUND) ||
        open_wav_file(name, numbered) != 0) {
        wav_message("Error in WAV dumping");
        return 0;
    }
    wav_message("Starting to dump WAV sound");
    Wav_Dumping = 1;
    return 1;
}

}  // namespace

int Begin_Wav_Dump_To(const std::string& path) { return path.empty() ? 0 : begin_dump(path); }

int Begin_Wav_Dump()
{
    if (!Sound_Playing || !Sound_Hooks.Game_Name()) return 0;
    if (!Wav_Dumping) Sound_Hooks.Enter_Program_Dir();
    return begin_dump({});
}

int Append_Wav_Dump()
{
    if (!Wav_Dumping || !Wav.file) return 0;
    if (format_changed()) {
        End_Wav_Dump();
        return 0;
    }
    int16_t frame[2 * MIX_BUFFER_SAMPLES];
    Write_Sound_Segment(frame);
    const size_t bytes = static_cast<size_t>(Samples_Per_Frame) * (Sound_Stereo ? 4 : 2);
    if (!write_all(Wav.file, frame, bytes)) {
        // A partial frame is taken back, so the file keeps whole sample frames only.
        std::fseek(Wav.file, WAV_DATA_START + static_cast<long>(Wav.data_bytes), SEEK_SET);
        wav_message("Error in WAV dumping");
        return 0;
    }
    Wav.data_bytes += static_cast<uint32_t>(bytes);
    // A dump cut short (a crash, a kill) plays up to its last second: the RIFF and data sizes
    // follow once per second of sound, "fact" keeping its recording value.
    const uint32_t second_bytes = static_cast<uint32_t>(Wav.rate) * (Wav.stereo ? 4 : 2);
    if (Wav.data_bytes - Wav.counted_bytes >= second_bytes) {
        if (write_header(Wav.file, Wav.data_bytes, 0xFFFFFFFFu)) Wav.counted_bytes = Wav.data_bytes;
        std::fseek(Wav.file, WAV_DATA_START + static_cast<long>(Wav.data_bytes), SEEK_SET);
    }
    return 1;
}

void End_Wav_Dump_On_Format_Change()
{
    if (Wav_Dumping && format_changed()) End_Wav_Dump();
}

int End_Wav_Dump()
{
    if (!Wav_Dumping) {
        wav_message("Already stopped");
        return 0;
    }
    if (!write_header(Wav.file, Wav.data_bytes, 0)) {
        wav_message("Error in WAV dumping");
        return 0;  // still dumping: the stop can be tried again
    }
    const bool closed = std::fclose(Wav.file) == 0;
    Wav.file = nullptr;
    Wav_Dumping = 0;
    if (!closed) {
        wav_message("Error in WAV dumping");
        return 0;
    }
    // A frame cut short by a failed write leaves bytes past the data chunk: they go.
    const uintmax_t whole = static_cast<uintmax_t>(WAV_DATA_START) + Wav.data_bytes;
    std::error_code failed;
    const uintmax_t size = std::filesystem::file_size(Wav.path, failed);
    if (!failed && size > whole) std::filesystem::resize_file(Wav.path, whole, failed);
    wav_message("WAV dump stopped");
    return 1;
}
