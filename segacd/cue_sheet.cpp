// Cue sheets, the way most disc rips come: the sheet names the files of the disc's tracks. Of
// it only the first data track is used, its file opened as an ISO or a BIN image; audio
// stored in the sheet's BIN or WAV files is not played (the MP3 tracks beside the data
// file's name are, as for any image).
//
// A sheet is outside input, written by every kind of tool: CRLF or LF, keywords and file
// names in any case, names quoted with blanks or bare, lines the disc does not need.
#include "segacd/segacd.h"

#include "platform/platform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Larger than any real sheet (99 tracks take a few kilobytes).
constexpr size_t CUE_SHEET_LIMIT = 1 << 20;

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A line's words: a quoted one runs to its closing quote (or the line's end), blanks kept.
std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string::npos ? line.size() : close;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const size_t end = line.find_first_of(" \t", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return words;
}

// "mm:ss:ff" as frames, -1 when it is not such a time.
int64_t frames_of(const std::string& time)
{
    int64_t parts[3] = {};
    size_t part = 0, digits = 0;
    for (char c : time) {
        if (c == ':' && digits > 0 && part < 2) {
            ++part;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 4) {
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits;
        } else {
            return -1;
        }
    }
    if (part != 2 || digits == 0 || parts[1] >= 60 || parts[2] >= 75) return -1;
    return parts[0] * 4500 + parts[1] * 75 + parts[2];
}

struct CueFile {
    std::string name;
    std::string type;  // BINARY, WAVE, MP3, ... in upper case
};
struct CueTrack {
    size_t file;
    std::string mode;    // AUDIO, MODE1/2352, ... in upper case
    int64_t start = -1;  // its INDEX 01 in its file, in frames; -1 without one
};

}  // namespace

bool Is_Cue_Sheet_Path(const char* path)
{
    const size_t length = path ? std::strlen(path) : 0;
    return length >= 4 && upper(path + length - 4) == ".CUE";
}

bool Parse_Cue_Sheet(const std::string& text, CueSheet& sheet, std::string& reason)
{
    sheet = CueSheet{};
    std::vector<CueFile> files;
    std::vector<CueTrack> tracks;
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte-order mark
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        const std::string keyword = upper(words[0]);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (keyword == "FILE") {
            if (words.size() < 2 || words[1].empty()) {
                reason = where + "a FILE without a file name";
                return false;
            }
            files.push_back({words[1], words.size() > 2 ? upper(words[2]) : "BINARY"});
        } else if (keyword == "TRACK") {
            if (files.empty()) {
                reason = where + "a TRACK before any FILE";
                return false;
            }
            tracks.push_back({files.size() - 1, words.size() > 2 ? upper(words[2]) : ""});
        } else if (keyword == "INDEX" && !tracks.empty() && words.size() > 2 &&
                   words[1].find_first_not_of('0') != std::string::npos &&
                   words[1].substr(words[1].find_first_not_of('0')) == "1") {
            tracks.back().start = frames_of(words[2]);
            if (tracks.back().start < 0) {
                reason = where + "the time \"" + words[2] + "\" is not minutes:seconds:frames";
                return false;
            }
        }
    }
    size_t data = 0;
    while (data < tracks.size() && tracks[data].mode == "AUDIO") ++data;
    if (data == tracks.size()) {
        reason = "the sheet lists no data track";
        return false;
    }
    const CueTrack& track = tracks[data];
    if (track.mode == "MODE1/2048")
        sheet.Sector_Size = 2048;
    else if (track.mode == "MODE1/2352")
        sheet.Sector_Size = CD_RAW_SECTOR_SIZE;
    else {
        reason = "its data track is " + (track.mode.empty() ? std::string("of no mode") : track.mode) +
                 ", not MODE1/2048 or MODE1/2352";
        return false;
    }
    if (track.start > 0) {
        reason = "its data track does not start at the beginning of its file";
        return false;
    }
    sheet.Data_File = files[track.file].name;
    // The tracks after it in the same file end it.
    sheet.Data_Sectors = -1;
    for (size_t next = data + 1; next < tracks.size() && tracks[next].file == track.file; ++next)
        if (tracks[next].start >= 0) {
            sheet.Data_Sectors = tracks[next].start;
            break;
        }
    for (const CueTrack& other : tracks)
        if (other.mode == "AUDIO" && files[other.file].type != "MP3") sheet.Unplayed_Audio = true;
    return true;
}

bool Read_Cue_Sheet(const char* path, CueSheet& sheet, std::string& reason)
{
    std::FILE* file = Platform_Open_For_Reading(path, &reason);
    if (!file) return false;
    std::string text(CUE_SHEET_LIMIT + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    if (text.size() > CUE_SHEET_LIMIT) {
        reason = "too large for a cue sheet";
        return false;
    }
    if (!Parse_Cue_Sheet(text, sheet, reason)) return false;

    // The file's name is taken beside the sheet, in any case when no file has it exactly.
    const std::string sheet_path = path;
    const size_t slash = sheet_path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : sheet_path.substr(0, slash + 1);
    std::string name = sheet.Data_File;
    if (name[0] == '/') folder.clear();
    if (const size_t inner = name.find_last_of('/'); inner != std::string::npos) {
        folder += name.substr(0, inner + 1);
        name.erase(0, inner + 1);
    }
    sheet.Data_Path = folder + name;
    std::string why;
    std::FILE* data = Platform_Open_For_Reading(sheet.Data_Path, &why);
    if (!data && !name.empty()) {
        // The folder is listed only when the name as written is not there (menus read sheets too).
        const std::string found = Find_File_Name_Ignoring_Case(folder, name);
        if (!found.empty() && found != name) {
            sheet.Data_Path = folder + found;
            data = Platform_Open_For_Reading(sheet.Data_Path, &why);
        }
    }
    if (!data) {
        reason = "its data track's file \"" + sheet.Data_File + "\" cannot be opened: " + why;
        return false;
    }
    uint8_t probe[32] = {};
    const size_t got = Platform_Read_File_At(data, 0, probe, sizeof probe);
    std::fclose(data);
    if (Cd_Image_Sector_Size(probe, got) != sheet.Sector_Size) {
        reason = "its data track's file \"" + sheet.Data_File + "\" holds no Sega CD disc image of " +
                 std::to_string(sheet.Sector_Size) + "-byte sectors";
        return false;
    }
    return true;
}
