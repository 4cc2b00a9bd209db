// Discs given as files: the image of the data track (2048-byte ISO or 2352-byte BIN sectors),
// itself or through a cue sheet, with its audio tracks as numbered files beside it, the table of contents built from them,
// the conversions between minute/second/frame and block addresses, the track lookups, and the
// drive tick's sector read into the CD controller.
//
// Sizes and offsets are 64-bit; every track's length is bounded so that the disc's times fit
// the table's fields; a track of no sectors answers every read with -1.
#include "segacd/segacd.h"

#include "core/console_hooks.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

// Keeps the open disc in two parallel tables: entry 0 is the data track, the entries after it are
// audio tracks, and the table of contents holds one more entry for the lead-out. Loading closes
// the former disc's files, recognizes the image by its signature, then lays the tracks end to end
// along a running block address. The drive tick afterwards reads the sector at Cd_Lba, branching
// on the data-track bit of Cdd_Control, and feeds the CD controller or the audio output. The
// lookups rely on start times that do not fall from one entry to the next.
CdToc Cd_Toc;
CdTrackFile Cd_Track_Files[100];
uint8_t Cd_Disc_Header[512];
alignas(4) uint8_t Cd_Sector_Buffer[2560];
int Cd_Source_Mode = CD_SOURCE_IMAGE;
int Cd_Disc_Present;

namespace {

// Block address 0 lies at 0:02:00, so a disc time in frames is the block address plus 150.
constexpr int32_t LEAD_IN_FRAMES = -CD_LEAD_IN_LBA;
constexpr int32_t FRAMES_PER_MINUTE = 4500;
constexpr int32_t FRAMES_PER_SECOND = 75;
constexpr int64_t LAST_DISC_LBA = CD_LAST_LBA;
constexpr int32_t WAV_TRACK_SECTORS = 1000;
constexpr int CUE_MESSAGE_MS = 3000;

// The caller has to check that both sides hold `count` characters, as nothing here stops at a
// terminator.
bool equal_no_case(const uint8_t* bytes, const char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::toupper(bytes[i]) != std::toupper(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Reads up to `size` bytes at the offset; what the file does not hold reads 0.
void read_at(std::FILE* file, int64_t offset, uint8_t* out, size_t size)
{
    // A negative offset counts as nothing read, so the whole buffer becomes zeros.
    const size_t got = offset >= 0 ? Platform_Read_File_At(file, offset, out, size) : 0;
    std::memset(out + got, 0, size - got);
}

CdTocEntry toc_entry_at(uint8_t data, int track, int64_t lba)
{
    int minute, second, frame;
    Convert_Lba_To_Msf(static_cast<int32_t>(lba), minute, second, frame);
    return {data, static_cast<uint8_t>(track), static_cast<uint8_t>(minute), static_cast<uint8_t>(second),
            static_cast<uint8_t>(frame)};
}

// ---- Track files beside the image ----

// The file names of a folder, each found again ignoring case. An exact name is taken as it
// stands; of names equal but for case, the first in sorted order.
class FolderNames {
public:
    explicit FolderNames(const std::string& folder)
    {
        // With an error code passed in, a missing or unreadable folder ends the listing instead of
        // throwing; the names gathered so far are still used.
        std::error_code error;
        std::vector<std::string> names;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // emplace keeps an entry that is already there, so the sort makes the choice
            // independent of the folder's listing order: of `GAME 02.MP3` and `Game 02.mp3`, the
            // folded map holds the first.
            exact_.emplace(name, name);
            folded_.emplace(fold(name), name);
        }
    }
    // The folder's name for the wanted one, or empty.
    std::string find(const std::string& wanted) const
    {
        if (auto it = exact_.find(wanted); it != exact_.end()) return it->second;
        if (auto it = folded_.find(fold(wanted)); it != folded_.end()) return it->second;
        return {};
    }

private:
    static std::string fold(std::string text)
    {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    std::unordered_map<std::string, std::string> exact_;
    std::unordered_map<std::string, std::string> folded_;
};

// The format takes one int and yields what follows the image's stem: for 5, `%02d.mp3` gives
// `05.mp3` and `%d.mp3` gives `5.mp3`.
struct TrackPattern {
    const char* format;
    int type;
};
// In the order they are tried for each number. The last pads with a space, not a zero.
constexpr TrackPattern TRACK_PATTERNS[20] = {
    {"%02d.mp3", CD_TRACK_MP3},  {" %02d.mp3", CD_TRACK_MP3},   {"-%02d.mp3", CD_TRACK_MP3},
    {"_%02d.mp3", CD_TRACK_MP3}, {" - %02d.mp3", CD_TRACK_MP3}, {"%d.mp3", CD_TRACK_MP3},
    {" %d.mp3", CD_TRACK_MP3},   {"-%d.mp3", CD_TRACK_MP3},     {"_%d.mp3", CD_TRACK_MP3},
    {" - %d.mp3", CD_TRACK_MP3}, {"%02d.wav", CD_TRACK_WAV},    {" %02d.wav", CD_TRACK_WAV},
    {"-%02d.wav", CD_TRACK_WAV}, {"_%02d.wav", CD_TRACK_WAV},   {" - %02d.wav", CD_TRACK_WAV},
    {"%d.wav", CD_TRACK_WAV},    {" %d.wav", CD_TRACK_WAV},     {"-%d.wav", CD_TRACK_WAV},
    {"_%d.wav", CD_TRACK_WAV},   {" - %2d.wav", CD_TRACK_WAV},
};

// Opens the first file the patterns name for the number; its type, or CD_TRACK_NONE.
int open_numbered_track(const FolderNames& names, const std::string& folder, const std::string& base, int number,
                        std::FILE*& file)
{
    // The MP3 patterns come first, so a number present in both formats is taken as MP3.
    for (const TrackPattern& pattern : TRACK_PATTERNS) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, pattern.format, number);
        const std::string found = names.find(base + suffix);
        if (found.empty()) continue;
        // A listed file that cannot be opened does not end the search; the remaining patterns
        // still get their turn.
        file = Platform_Open_For_Reading(folder + found);
        if (file) return pattern.type;
    }
    return CD_TRACK_NONE;
}

// Tracks 2, 3, ... from the numbered files, as long as the table has room; the running LBA
// moves past each.
int find_audio_tracks(const char* image_path, int64_t& running_lba)
{
    int track = 2;
    const std::string path = image_path;
    // The stem is the path without its extension's four characters; a shorter path has none.
    if (path.size() < 4) return track;
    // `discs/Game.iso` gives the folder `discs/` and the base `Game`, so number 2 is first looked
    // for as `Game02.mp3`, then as `Game 02.mp3`.
    const std::string stem = path.substr(0, path.size() - 4);
    const size_t slash = stem.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : stem.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? stem : stem.substr(slash + 1);
    const FolderNames names(folder.empty() ? "." : folder);
    // The file's number only sets the order, and tracks are numbered without gaps: files 02, 03
    // and 05 become tracks 2, 3 and 4.
    for (int number = 0; number <= 99 && track <= CD_MAX_TRACK; ++number) {
        std::FILE* file = nullptr;
        const int type = open_numbered_track(names, folder, base, number, file);
        if (type == CD_TRACK_NONE) continue;
        const int64_t wanted = type == CD_TRACK_MP3 ? Mp3_Track_Sectors(file) : WAV_TRACK_SECTORS;
        // The running address starts at or below LAST_DISC_LBA and grows by clamped lengths, so
        // the upper bound cannot fall below 0, which clamp requires. On a full disc a further
        // track gets length 0 but is still listed.
        const int64_t sectors = std::clamp<int64_t>(wanted, 0, LAST_DISC_LBA - running_lba);
        Cd_Toc.Entries[track - 1] = toc_entry_at(0, track, running_lba);
        // The table owns the open file from here on; Close_Cd_Image_Tracks closes it.
        Cd_Track_Files[track - 1] = {file, static_cast<int32_t>(sectors), type};
        running_lba += sectors;
        ++track;
    }
    return track;
}

}  // namespace

// The signature sits at byte 0 of plain 2048-byte sectors, but at byte 16 of raw ones, after the
// 12 sync bytes and the 4-byte header. Recognizing a raw image therefore takes at least 30 bytes;
// 0 means neither layout matched.
uint32_t Cd_Image_Sector_Size(const uint8_t* first_bytes, size_t size)
{
    static constexpr char SIGNATURE[] = "SEGADISCSYSTEM";
    constexpr size_t length = sizeof SIGNATURE - 1;
    if (size >= length && equal_no_case(first_bytes, SIGNATURE, length)) return 2048;
    if (size >= 16 + length && equal_no_case(first_bytes + 16, SIGNATURE, length)) return CD_RAW_SECTOR_SIZE;
    return 0;
}

std::string Find_File_Name_Ignoring_Case(const std::string& folder, const std::string& wanted)
{
    return FolderNames(folder.empty() ? "." : folder).find(wanted);
}

bool Cd_Image_Path_Usable(const char* path)
{
    if (Is_Cue_Sheet_Path(path)) {
        CueSheet sheet;
        std::string reason;
        return Read_Cue_Sheet(path, sheet, reason);
    }
    std::FILE* file = Platform_Open_For_Reading(path);
    if (!file) return false;
    uint8_t probe[32];
    // A file shorter than the probe is padded with zeros, which cannot match the signature, so the
    // full array size can be passed on.
    read_at(file, 0, probe, sizeof probe);
    std::fclose(file);
    return Cd_Image_Sector_Size(probe, sizeof probe) != 0;
}

void Close_Cd_Image_Tracks()
{
    // Each entry is cleared once its file is closed, so a second call does not close the same file
    // twice.
    for (CdTrackFile& track : Cd_Track_Files) {
        if (track.File) std::fclose(track.File);
        track = CdTrackFile{};
    }
    Mp3_Track_Index = 99;
}

// `header` must have room for as many bytes as Cd_Disc_Header. The old disc is dropped before the
// new path is tried, so a failed load leaves no tracks open and a zeroed header.
int Load_Cd_Image(uint8_t* header, const char* path)
{
    Close_Cd_Image_Tracks();
    std::memset(header, 0, sizeof Cd_Disc_Header);
    Cd_Toc = CdToc{};
    if (!path) return CD_IMAGE_CANNOT_OPEN;
    // A cue sheet: its data track's file is the image, which ends where the sheet's next
    // track in it starts.
    std::string image = path;
    int64_t data_end = LAST_DISC_LBA;
    if (Is_Cue_Sheet_Path(path)) {
        CueSheet sheet;
        std::string reason;
        if (!Read_Cue_Sheet(path, sheet, reason)) return CD_IMAGE_CANNOT_OPEN;
        image = sheet.Data_Path;
        // A negative count leaves the cap at the disc's last address, and the file's own size then
        // decides.
        if (sheet.Data_Sectors >= 0) data_end = std::min(data_end, sheet.Data_Sectors);
        if (sheet.Unplayed_Audio) Console_Hooks.Show_Screen_Message(CUE_AUDIO_NOT_PLAYED_TEXT, CUE_MESSAGE_MS);
    }
    std::FILE* file = Platform_Open_For_Reading(image);
    if (!file) return CD_IMAGE_CANNOT_OPEN;
    uint8_t probe[32];
    read_at(file, 0, probe, sizeof probe);
    const uint32_t sector_size = Cd_Image_Sector_Size(probe, sizeof probe);
    if (sector_size == 0) {
        std::fclose(file);
        return CD_IMAGE_NOT_A_DISC;
    }
    const bool iso = sector_size == 2048;
    const int64_t size = std::max<int64_t>(Platform_Open_File_Size(file), 0);
    // A partial sector at the end is dropped: 5000 bytes make 2 sectors in either layout. A size
    // that could not be read was raised to 0 and gives an empty track.
    const int64_t sectors = std::min<int64_t>(iso ? size >> 11 : size / CD_RAW_SECTOR_SIZE, data_end);
    Cd_Track_Files[0] = {file, static_cast<int32_t>(sectors), iso ? CD_TRACK_ISO : CD_TRACK_BIN};
    // Both offsets name byte 256 of the first sector's data; a raw sector has 16 bytes in front of
    // it.
    read_at(file, iso ? 256 : 272, header, sizeof Cd_Disc_Header);

    Cd_Toc.First_Track = 1;
    Cd_Toc.Entries[0] = toc_entry_at(1, 1, 0);
    int64_t running_lba = sectors;
    const int next_track = find_audio_tracks(image.c_str(), running_lba);
    Cd_Toc.Last_Track = static_cast<uint8_t>(next_track - 1);
    // The lead-out takes the slot after the last track. With two audio tracks, next_track is 4,
    // Last_Track is 3 and Entries[3] holds the disc's end, which Find_Track_By_Msf needs to notice
    // a position past it.
    Cd_Toc.Entries[next_track - 1] = toc_entry_at(0, next_track, running_lba);
    return CD_IMAGE_LOADED;
}

// A data sector moves Cd_Lba on only when the controller stores it, so the same sector is read
// again until then. An audio sector moves the position and the block pointers on every tick,
// whether or not the decoder is on.
int Read_Cd_Image_Sector()
{
    if (Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_DATA_TRACK) {
        const CdTrackFile& image = Cd_Track_Files[0];
        if (!image.File || image.Length <= 0) return -1;
        // In the lead-in, where Cd_Lba is negative, sector 0 is read, and past the end the last
        // sector repeats; the header still shows the unclamped position.
        const int64_t sector = std::clamp<int64_t>(Cd_Lba, 0, image.Length - 1);
        const int64_t offset = image.Type == CD_TRACK_ISO ? sector * 2048 : sector * CD_RAW_SECTOR_SIZE + 16;
        read_at(image.File, offset, Cd_Sector_Buffer, 2048);
        // This has to come before Cd_Lba moves on, because the header must carry this sector's own
        // time and Place_Cdc_Data_Sector copies it into the buffer.
        Update_Cdc_Header();
        if (!Cdc_Decoder_On()) return 0;
        if (Cdc_Writes_Sectors()) {
            ++Cd_Lba;
            Place_Cdc_Data_Sector(Cd_Sector_Buffer);
        }
        // The report follows the copy, so the sub CPU finds the sector in place when the interrupt
        // arrives.
        Report_Cdc_Decode();
        return 0;
    }
    // Cd_Track is 0 after a reset and 100 past the lead-out; with a first track of 1 these give -1
    // and 99, hence the range check.
    const int index = Cd_Track - Cd_Toc.First_Track;
    int rate = 0, channels = 0;
    if (index >= 0 && index < 100 && Cd_Track_Files[index].Type == CD_TRACK_MP3 &&
        Fetch_Mp3_Sector(Cd_Sector_Buffer, sizeof Cd_Sector_Buffer, rate, channels) == 0) {
        int16_t samples[sizeof Cd_Sector_Buffer / 2];
        std::memcpy(samples, Cd_Sector_Buffer, sizeof samples);
        // 588 stereo samples are one sector's worth of sound: 44100 / 75.
        Write_Cdda_Sector(samples, rate, channels, 588);
    } else {
        Write_Cdda_Silence();
    }
    Update_Cdc_Header();
    ++Cd_Lba;
    // Copy_Cdc_Audio_Sector writes at the current block pointer without moving it, so the advance
    // must come first; the data path gets its advance inside Place_Cdc_Data_Sector.
    Advance_Cdc_Block();
    if (!Cdc_Decoder_On()) return 0;
    if (Cdc_Writes_Sectors()) Copy_Cdc_Audio_Sector(Cd_Sector_Buffer);
    Report_Cdc_Decode();
    return 0;
}

void Init_Cd_Drives()
{
    Init_Aspi();
    Init_Mp3_Player();
    Close_Cd_Image_Tracks();
}

void End_Cd_Drives()
{
    End_Aspi();
    Close_Cd_Image_Tracks();
    End_Mp3_Player();
}

int Open_Cd(uint8_t* header, const char* image_path)
{
    Clear_Cdda_Rings();
    if (image_path) {
        Cd_Source_Mode = CD_SOURCE_IMAGE;
        Load_Cd_Image(header, image_path);
        Cd_Disc_Present = 1;
    } else {
        Cd_Source_Mode = CD_SOURCE_DRIVE;
        Close_Cd_Image_Tracks();
        Open_Aspi_Drive(header);
        Aspi_Prevent_Removal(1);
    }
    return 0;
}

void Close_Cd()
{
    // The mode set by the last Open_Cd decides what there is to undo: open files for an image, the
    // tray lock and any playing for a drive.
    if (Cd_Source_Mode == CD_SOURCE_IMAGE) {
        Close_Cd_Image_Tracks();
        return;
    }
    Aspi_Prevent_Removal(0);
    Aspi_Stop_Play_Scan(false, On_Aspi_Done);
}

int32_t Convert_Msf_To_Lba(int minute, int second, int frame)
{
    // 1:02:10 gives 4500 + 150 + 10 - 150 = 4510.
    return minute * FRAMES_PER_MINUTE + second * FRAMES_PER_SECOND + frame - LEAD_IN_FRAMES;
}

void Convert_Lba_To_Msf(int32_t lba, int& minute, int& second, int& frame)
{
    // Positions before the lead-in read as 0:00:00. Otherwise this exactly reverses
    // Convert_Msf_To_Lba: 4510 becomes 4660 frames, which split into 1:02:10.
    const int32_t v = lba < -LEAD_IN_FRAMES ? 0 : lba + LEAD_IN_FRAMES;
    minute = v / FRAMES_PER_MINUTE;
    second = (v / FRAMES_PER_SECOND) % 60;
    frame = v % FRAMES_PER_SECOND;
}

int Find_Track_By_Msf(int minute, int second, int frame)
{
    // Second and frame each stay below 256, so the packed numbers compare in the order of time.
    const int wanted = minute * 65536 + second * 256 + frame;
    const int first = Cd_Toc.First_Track;
    // The scan goes one entry past the last track to the lead-out; this cap keeps that entry's
    // index at 99 or less.
    const int last = std::min<int>(Cd_Toc.Last_Track, first + 98);
    int i = first;
    for (; i <= last + 1; ++i) {
        const CdTocEntry& entry = Cd_Toc.Entries[i - first];
        if (entry.Minute * 65536 + entry.Second * 256 + entry.Frame > wanted) break;
    }
    // With starts at 0:02:00 and 10:00:00 and the lead-out at 14:00:00, 12:00:00 stops at the
    // lead-out and gives track 2, while 14:00:00 runs through and gives 100. A time before the
    // first start counts as the first track, and of tracks with equal starts the later one wins.
    if (i == first) return first;
    return i - 1 == last + 1 ? 100 : i - 1;
}

int Find_Track_By_Lba(int32_t lba)
{
    int minute, second, frame;
    Convert_Lba_To_Msf(lba, minute, second, frame);
    return Find_Track_By_Msf(minute, second, frame);
}

void Get_Track_Start_Msf(int track, int& minute, int& second, int& frame)
{
    const int first = Cd_Toc.First_Track;
    // Track 100, the answer for a position past the lead-out, is brought back to the last track.
    // The inner max keeps the bounds in order if the last track is below the first.
    track = std::clamp<int>(track, first, std::max<int>(first, Cd_Toc.Last_Track));
    const CdTocEntry& entry = Cd_Toc.Entries[std::min(track - first, 99)];
    minute = entry.Minute;
    second = entry.Second;
    frame = entry.Frame;
}

int32_t Get_Track_Start_Lba(int track)
{
    int minute, second, frame;
    Get_Track_Start_Msf(track, minute, second, frame);
    return Convert_Msf_To_Lba(minute, second, frame);
}
