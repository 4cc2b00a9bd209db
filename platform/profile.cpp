/*
 * Keeps INI text as a list of classified lines and answers lookups by path from a process-wide map
 * of parsed files. Each line passes through Classify, which fills in names and values beside the
 * raw text, so lookups use the parsed fields while saving joins the raw ones. A lookup by path
 * compares the file's current stat data with what was recorded at the last parse and loads again
 * when they differ. A write by path loads its own copy, edits it, drops the map entry and replaces
 * the file. The map has no lock, so calls that reach it must not overlap between threads.
 */
#include "platform/profile.h"

#include "platform/platform.h"

#include <climits>
#include <map>
#include <sys/stat.h>

namespace {

constexpr size_t PROFILE_FILE_LIMIT = 16 * 1024 * 1024;

// A line feed is not blank here; Parse has already split the text on it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII only: bytes from 0x80 up compare as they are, so accented letters match only in the
// same case.
unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool same_text(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::string unquoted(std::string_view value)
{
    // The size test keeps a lone quote from counting as both ends. "a b" in double quotes gives a
    // b, while a value that opens with one kind of quote and ends with the other stays whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// What identifies one version of a file without reading it: the inode and device (a file replaced
// by a rename is another inode), the size and both times to the nanosecond (an in-place rewrite
// that keeps the modification time still moves the change time, which no program can set).
struct FileVersion {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    int64_t Modified_Ns = 0;
    int64_t Changed_Ns = 0;
    bool operator==(const FileVersion&) const = default;
};

FileVersion version_of(const std::string& path)
{
    FileVersion version;
    struct stat info {};
    // A missing file keeps the default version. Two such versions compare equal, so the absence of
    // a file is cached as well.
    if (::stat(path.c_str(), &info) != 0) return version;
    version.Exists = true;
    version.Device = info.st_dev;
    version.Inode = info.st_ino;
    version.Size = info.st_size;
    // The seconds are widened to 64 bits before the multiplication: 5 s and 20 ns give 5000000020.
    version.Modified_Ns = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    version.Changed_Ns = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return version;
}

struct CachedProfile {
    FileVersion Version;
    ProfileFile File;
};
// Keyed by the path as spelled, so two spellings of one file have separate entries.
std::map<std::string, CachedProfile> Profile_Cache;

// The file as it is now, parsed once per version.
const ProfileFile& cached(const std::string& path)
{
    // Taken before the file is read. If the file changes in between, the entry holds an older
    // version than its text and the next lookup loads again; the other order could keep stale
    // text.
    const FileVersion now = version_of(path);
    auto entry = Profile_Cache.find(path);
    if (entry == Profile_Cache.end() || !(entry->second.Version == now)) {
        entry = Profile_Cache.insert_or_assign(path, CachedProfile{now, {}}).first;
        // A failed load leaves an empty file under this version, so lookups give their fallbacks
        // without another read until the stat data changes.
        entry->second.File.Load(path);
    }
    return entry->second.File;
}

}  // namespace

ProfileFile::Line ProfileFile::Classify(std::string raw)
{
    Line line;
    // Moved first, because the views below must point into line.Raw and not into the emptied
    // parameter.
    line.Raw = std::move(raw);
    const std::string_view text = trimmed(line.Raw);
    // With neither flag set the line is skipped by lookups but still written back. A semicolon
    // counts only at the start: a=1 ; x has the value "1 ; x".
    if (text.empty() || text.front() == ';') return line;
    if (text.front() == '[') {
        const size_t end = text.find(']');
        line.Is_Section = true;
        // Text after the bracket is ignored, and without a closing bracket the rest of the line is
        // the name. For "[ Video ] x" the bracket is at 8, so 7 characters are taken and trimmed
        // to "Video".
        line.Section =
            std::string(trimmed(text.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1)));
        return line;
    }
    const size_t equals = text.find('=');
    line.Is_Key = true;
    // Without an equals sign the whole line is the key and its value is empty; such a key is
    // found, so the fallback is not used.
    line.Key = std::string(trimmed(text.substr(0, equals)));
    if (equals != std::string_view::npos) line.Value = unquoted(trimmed(text.substr(equals + 1)));
    if (line.Key.empty()) line.Is_Key = false;
    return line;
}

void ProfileFile::Parse(std::string_view text)
{
    Lines.clear();
    // One CRLF anywhere selects CRLF for every line that Text writes.
    Crlf = text.find("\r\n") != std::string_view::npos;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Lines.push_back(Classify(std::string(raw)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool ProfileFile::Load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!Platform_Read_File(path, bytes, PROFILE_FILE_LIMIT)) {
        // Drops lines from an earlier load and resets the line ending to LF.
        Parse({});
        return false;
    }
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

std::string ProfileFile::Text() const
{
    std::string out;
    const char* end = Crlf ? "\r\n" : "\n";
    for (const Line& line : Lines) out.append(line.Raw).append(end);
    return out;
}

bool ProfileFile::Save(const std::string& path) const
{
    const std::string text = Text();
    // The replaced inode's number may come back for a later file: never trust the cache across
    // the program's own writes.
    Profile_Cache.erase(path);
    return Platform_Write_File_Atomic(path, text.data(), text.size());
}

// The pointer goes into Lines, so it holds only until the next parse, load or set on this object.
const std::string* ProfileFile::Find(std::string_view section, std::string_view key) const
{
    bool inside = false, seen = false;
    for (const Line& line : Lines) {
        if (line.Is_Section) {
            // Only the first section of that name is read.
            if (inside) return nullptr;
            inside = !seen && same_text(line.Section, section);
            seen = seen || inside;
        } else if (inside && line.Is_Key && same_text(line.Key, key)) {
            return &line.Value;
        }
    }
    return nullptr;
}

std::string ProfileFile::Get_String(std::string_view section, std::string_view key, std::string_view fallback) const
{
    const std::string* value = Find(section, key);
    return value ? *value : std::string(fallback);
}

int ProfileFile::Get_Int(std::string_view section, std::string_view key, int fallback) const
{
    const std::string* value = Find(section, key);
    // The fallback is for a missing key only; a value without digits, such as "abc", gives 0.
    return value ? Profile_Parse_Int(*value) : fallback;
}

void ProfileFile::Set_String(std::string_view section, std::string_view key, std::string_view value)
{
    size_t section_line = Lines.size();
    for (size_t i = 0; i < Lines.size(); ++i)
        if (Lines[i].Is_Section && same_text(Lines[i].Section, section)) {
            section_line = i;
            break;
        }
    if (section_line == Lines.size()) {
        if (!Lines.empty() && !trimmed(Lines.back().Raw).empty()) Lines.push_back(Classify(""));
        Lines.push_back(Classify("[" + std::string(section) + "]"));
        Lines.push_back(Classify(std::string(key) + "=" + std::string(value)));
        return;
    }
    // A new key goes after the last non-blank line of the section, which leaves the blank lines
    // before the next header below it. With "[A]", "x=1", "", "[B]", a key added to A is inserted
    // at index 2.
    size_t last_of_section = section_line;
    for (size_t i = section_line + 1; i < Lines.size() && !Lines[i].Is_Section; ++i) {
        if (Lines[i].Is_Key && same_text(Lines[i].Key, key)) {
            // Keeps the key's spelling from the file but not the spacing: "  Name = old" becomes
            // "Name=new".
            Lines[i] = Classify(Lines[i].Key + "=" + std::string(value));
            return;
        }
        if (!trimmed(Lines[i].Raw).empty()) last_of_section = i;
    }
    Lines.insert(Lines.begin() + ptrdiff_t(last_of_section + 1), Classify(std::string(key) + "=" + std::string(value)));
}

void ProfileFile::Set_Int(std::string_view section, std::string_view key, int value)
{
    Set_String(section, key, std::to_string(value));
}

std::vector<std::string> ProfileFile::Section_Names() const
{
    std::vector<std::string> names;
    for (const Line& line : Lines) {
        if (!line.Is_Section) continue;
        bool known = false;
        for (const std::string& name : names) known = known || same_text(name, line.Section);
        if (!known) names.push_back(line.Section);
    }
    return names;
}

int Profile_Parse_Int(std::string_view value)
{
    value = trimmed(value);
    bool negative = false;
    if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    int64_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        // Capping at each digit keeps the next multiplication far inside 64 bits. The cap is one
        // above INT_MAX so that -2147483648 comes out exact; a positive number is lowered to
        // 2147483647 below.
        if (number > int64_t(INT_MAX) + 1) number = int64_t(INT_MAX) + 1;
    }
    if (negative) number = -number;
    if (number > INT_MAX) number = INT_MAX;
    return int(number);
}

std::string Profile_Get_String(std::string_view section, std::string_view key, std::string_view fallback,
                               const std::string& path)
{
    return cached(path).Get_String(section, key, fallback);
}

int Profile_Get_Int(std::string_view section, std::string_view key, int fallback, const std::string& path)
{
    return cached(path).Get_Int(section, key, fallback);
}

bool Profile_Write_String(std::string_view section, std::string_view key, std::string_view value,
                          const std::string& path)
{
    ProfileFile file;
    // The result is not needed: a failed load leaves no lines, which is how a write to a path with
    // no file starts a new one.
    file.Load(path);
    file.Set_String(section, key, value);
    return file.Save(path);
}
