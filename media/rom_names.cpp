// The loaded game's name (the stem of every per-game file), the last ROM directory, the
// recent list and the one builder of per-game paths.
#include "media/media.h"

#include <cstring>

char Rom_Path[MEDIA_PATH_SIZE] = "./";
char Recent_Roms[RECENT_ROM_COUNT][MEDIA_PATH_SIZE];
char State_Path[MEDIA_PATH_SIZE];
char Sram_Path[MEDIA_PATH_SIZE];
char Bram_Path[MEDIA_PATH_SIZE];
char Patch_Path[MEDIA_PATH_SIZE];
char Ips_Path[MEDIA_PATH_SIZE];

namespace {

bool Is_Separator(char c) { return c == '/' || c == '\\'; }

// Index of the last separator, or -1.
long Last_Separator(const char* path)
{
    long last = -1;
    for (long i = 0; path[i] != 0; ++i)
        if (Is_Separator(path[i])) last = i;
    return last;
}

void Copy_Bounded(char* out, size_t out_size, const char* from, size_t count)
{
    if (count >= out_size) count = out_size - 1;
    std::memcpy(out, from, count);
    out[count] = 0;
}

}  // namespace

void Get_File_Name(const char* path, char (&out)[MEDIA_PATH_SIZE])
{
    long last = Last_Separator(path);
    if (last <= 0) {
        out[0] = 0;
        return;
    }
    Copy_Bounded(out, sizeof out, path + last + 1, std::strlen(path + last + 1));
}

void Get_Directory(const char* path, char (&out)[MEDIA_PATH_SIZE])
{
    long last = Last_Separator(path);
    if (last <= 0) {
        out[0] = 0;
        return;
    }
    Copy_Bounded(out, sizeof out, path, static_cast<size_t>(last) + 1);
}

void Set_Rom_Directory(const char* path) { Get_Directory(path, Rom_Path); }

// Cut at both separators: archive members and downloaded names may carry either, and the
// name must never lead a per-game file out of its directory.
void Set_Rom_Name(const char* path)
{
    const char* start = path + (Last_Separator(path) + 1);
    size_t length = 0;
    while (start[length] != 0 && start[length] != '.') ++length;
    Copy_Bounded(Rom_Name, sizeof Rom_Name, start, length);
}

void Set_Rom_Name_From_Header(const uint8_t* header_48_bytes)
{
    char name[49];
    bool all_blank = true;
    for (int i = 0; i < 48; ++i) {
        uint8_t c = header_48_bytes[i];
        bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        name[i] = kept ? static_cast<char>(c) : ' ';
        if (name[i] != ' ') all_blank = false;
    }
    if (all_blank) {
        std::strcpy(Rom_Name, "no name");
        return;
    }
    int end = 48;
    while (end > 0 && name[end - 1] == ' ') --end;
    name[end] = 0;
    std::strcpy(Rom_Name, name);
}

// A path too long for an entry is not listed: a cut path would name another file.
void Add_Recent_Rom(const char* path)
{
    if (std::strlen(path) >= MEDIA_PATH_SIZE) return;
    for (auto& entry : Recent_Roms)
        if (std::strcmp(entry, path) == 0) return;
    for (int i = RECENT_ROM_COUNT - 1; i > 0; --i) std::memcpy(Recent_Roms[i], Recent_Roms[i - 1], MEDIA_PATH_SIZE);
    Copy_Bounded(Recent_Roms[0], MEDIA_PATH_SIZE, path, std::strlen(path));
}

std::string Game_File_Path(const char* directory, std::string_view extension)
{
    std::string path = directory;
    path += Rom_Name;
    path += extension;
    if (path.size() >= MEDIA_PATH_SIZE) return {};
    return path;
}
