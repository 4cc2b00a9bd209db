/*
 * Lists a folder's entries in the order the system returns them, marking which are regular files;
 * a folder that cannot be opened leaves the list empty.
 */
#include "platform/platform.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

bool Platform_List_Directory(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    DIR* folder = ::opendir(path.empty() ? "." : path.c_str());
    if (!folder) return false;
    const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat info {};
        // stat follows links, so a link to a regular file counts; a dangling one is listed as not
        // regular.
        const bool regular = ::stat((prefix + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        entries.push_back({entry->d_name, regular});
    }
    ::closedir(folder);
    return true;
}
