#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Writes the data to a new temporary file beside path, flushed to the disk; its name is left in
// temporary. False (and no file left) when any step fails.
bool write_temporary_beside(const std::string& path, const void* data, size_t size, std::string& temporary)
{
    temporary = path + ".tmp-XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote <= 0) {
            ok = false;
            break;
        }
        done += size_t(wrote);
    }
    // mkstemp makes the file private; a user's file gets the usual permissions.
    if (ok) ok = fchmod(fd, 0644) == 0;
    if (ok) ok = fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}
}  // namespace

bool Platform_Read_File(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (data.size() + got > max_bytes) {
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    if (ok) out.swap(data);
    return ok;
}

bool Platform_Write_File_Atomic(const std::string& path, const void* data, size_t size)
{
    std::string temporary;
    if (!write_temporary_beside(path, data, size, temporary)) return false;
    if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

bool Platform_File_Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int64_t Platform_File_Size(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return int64_t(info.st_size);
}

bool Platform_Remove_File(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string Platform_Current_Directory()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool Platform_Set_Current_Directory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

NewFileResult Platform_Write_New_File(const std::string& path, const void* data, size_t size)
{
    std::string temporary;
    if (!write_temporary_beside(path, data, size, temporary)) return NewFileResult::Failed;
    // link() refuses an existing name, which rename() would silently replace.
    NewFileResult result = ::link(temporary.c_str(), path.c_str()) == 0 ? NewFileResult::Written
                           : errno == EEXIST                            ? NewFileResult::Exists
                                                                        : NewFileResult::Failed;
    ::unlink(temporary.c_str());
    return result;
}
