/*
 * Opens, probes and writes files for the loaders and the per-game saves, and compares names and
 * tags without regard to ASCII case. A save gets its path from Game_Save_Path and goes out through
 * Write_Save_File; a failure in either ends in Report_Save_Failure, which counts it and shows the
 * box, so the caller only has to return. Relative paths depend on the current directory, so
 * Enter_Program_Dir comes before them.
 */
#include "media/media_files.h"
#include "media/media.h"

#include "core/console_hooks.h"
#include "core/settings.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void Enter_Program_Dir()
{
    if (Program_Dir[0] != 0) Platform_Set_Current_Directory(Program_Dir);
}

// A file shorter than max_bytes still gives true, with got below the limit and the rest of out not
// filled.
bool Read_File_Prefix(const std::string& path, uint8_t* out, size_t max_bytes, size_t& got)
{
    got = 0;
    if (path.empty()) return false;
    std::FILE* file = Platform_Open_For_Reading(path);
    if (!file) return false;
    got = std::fread(out, 1, max_bytes, file);
    std::fclose(file);
    return true;
}

bool Is_Readable_File(const std::string& path, std::string& reason)
{
    std::FILE* file = Platform_Open_For_Reading(path, &reason);
    if (!file) return false;
    std::fclose(file);
    return true;
}

int Save_Failures = 0;

bool Write_Save_File(const std::string& path, const void* data, size_t size)
{
    std::string reason;
    if (Platform_Write_File_Atomic(path, data, size, &reason)) return true;
    Report_Save_Failure(path, reason);
    return false;
}

void Report_Save_Failure(const std::string& path, const std::string& reason)
{
    ++Save_Failures;
    Platform_Message_Box(path + " could not be saved: " + reason + ". The previous file, if any, is kept.",
                         "Save failed", MESSAGE_BOX_OK | MESSAGE_BOX_ICON_ERROR);
}

std::string Game_Save_Path(const char* directory, std::string_view extension)
{
    std::string path = Game_File_Path(directory, extension);
    if (path.empty())
        Report_Save_Failure(std::string(directory) + Rom_Name + std::string(extension), std::strerror(ENAMETOOLONG));
    return path;
}

void Show_Path_Message(const char* prefix, const std::string& path, int duration_ms)
{
    std::string text = Console_Hooks.Translate_Text(prefix);
    // A prefix already at the limit gets no path, as the subtraction would wrap; one of 23 bytes
    // leaves room for 1000.
    text.append(path, 0, MEDIA_TEXT_LIMIT > text.size() ? MEDIA_TEXT_LIMIT - text.size() : 0);
    Console_Hooks.Show_Screen_Message(text.c_str(), duration_ms);
}

static int Fold(int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool Ends_With_No_Case(const char* text, const char* suffix)
{
    // For "game.zip" and "ZIP", n is 8 and m is 3, so the comparison starts at index 5.
    size_t n = std::strlen(text), m = std::strlen(suffix);
    if (m > n) return false;
    for (size_t i = 0; i < m; ++i)
        if (Fold(static_cast<unsigned char>(text[n - m + i])) != Fold(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// No terminator is looked for: both sides must hold count bytes.
bool Equal_No_Case(const uint8_t* bytes, const char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Fold(bytes[i]) != Fold(static_cast<unsigned char>(text[i]))) return false;
    return true;
}
