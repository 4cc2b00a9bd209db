// INI profile files, read and written by the rules of the profile functions the settings and
// language files were made for: sections and keys are found without regard to case and the first
// match wins; a value is trimmed and loses one pair of surrounding quotes; a number is its sign
// and leading digits; CRLF and LF lines both read. A write changes the key's line in place (or
// adds the key at the end of its section, the section at the end of the file), keeps every other
// line as it was, and replaces the file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One profile file's lines, kept as they were read.
class ProfileFile {
public:
    // The text of a file (LF or CRLF lines; a missing last line end is fine).
    void Parse(std::string_view text);
    // Reads the file; false (and empty) when it cannot be read.
    bool Load(const std::string& path);
    // Writes the file atomically; false when it cannot be written (the old file stays as it was).
    bool Save(const std::string& path) const;
    std::string Text() const;

    // The value, or null when the section or the key is missing.
    const std::string* Find(std::string_view section, std::string_view key) const;
    std::string Get_String(std::string_view section, std::string_view key, std::string_view fallback) const;
    int Get_Int(std::string_view section, std::string_view key, int fallback) const;
    void Set_String(std::string_view section, std::string_view key, std::string_view value);
    void Set_Int(std::string_view section, std::string_view key, int value);
    // The section names in file order (each once, as first written).
    std::vector<std::string> Section_Names() const;

private:
    struct Line {
        std::string Raw;
        // Filled for a section header or a key line.
        std::string Section;  // a header: its name
        std::string Key;      // a key line: its name
        std::string Value;    // a key line: its value, trimmed and unquoted
        bool Is_Section = false;
        bool Is_Key = false;
    };
    static Line Classify(std::string raw);
    std::vector<Line> Lines;
    bool Crlf = false;
};

// The value text's number: optional sign and the digits that follow it; 0 without digits; held
// to the int range.
int Profile_Parse_Int(std::string_view value);

// The profile functions of a file by its path. Reads go through a cache that is refreshed when
// the file changes; each write saves the file at once.
std::string Profile_Get_String(std::string_view section, std::string_view key, std::string_view fallback,
                               const std::string& path);
int Profile_Get_Int(std::string_view section, std::string_view key, int fallback, const std::string& path);
bool Profile_Write_String(std::string_view section, std::string_view key, std::string_view value,
                          const std::string& path);
