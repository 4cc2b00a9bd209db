#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, "." for a bare name: where the temporary file goes and which
// folder is synced after the rename.
std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates a new file with a short random name in the folder. Short so that it fits wherever
// the final name fits (a long stem plus a suffix can pass the 255-byte name limit); created
// with 0666 so that the umask applies as for any new file.
int create_temporary(const std::string& folder, std::string& name)
{
    static std::minstd_rand engine(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)));
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.vesk-";
        for (int i = 0; i < 8; ++i) name += LETTERS[engine() % (sizeof LETTERS - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_all(int fd, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

// Makes the rename itself survive a crash: the folder's entry is on disk once this returns.
void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::FILE* Platform_Open_For_Reading(const std::string& path, std::string* reason)
{
    // Non-blocking, so that a named pipe or a device cannot hold the open; the type test
    // below refuses them before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    const char* refusal = nullptr;
    if (::fstat(fd, &info) != 0)
        refusal = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        refusal = "is a folder";
    else if (!S_ISREG(info.st_mode))
        refusal = "is not a regular file";
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = std::strerror(errno);
    std::FILE* file = refusal ? nullptr : ::fdopen(fd, "rb");
    if (!file) {
        if (reason) *reason = refusal ? refusal : std::strerror(errno);
        ::close(fd);
    }
    return file;
}

int64_t Platform_Open_File_Size(std::FILE* file)
{
    struct stat info {};
    if (!file || ::fstat(::fileno(file), &info) != 0) return -1;
    return int64_t(info.st_size);
}

static_assert(sizeof(off_t) >= 8, "disc images pass 2 GB: file offsets must be 64-bit");

size_t Platform_Read_File_At(std::FILE* file, int64_t offset, void* out, size_t size)
{
    if (!file || offset < 0 || ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, size, file);
}

bool Platform_Read_File(const std::string& path, std::vector<uint8_t>& out, size_t max_bytes)
{
    FILE* file = Platform_Open_For_Reading(path);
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
    const std::string folder = folder_of(path);
    std::string temporary;
    const int fd = create_temporary(folder, temporary);
    if (fd < 0) return false;
    bool ok = write_all(fd, data, size);
    // A file that exists keeps its permissions; a new one has what the umask gave it.
    struct stat previous {};
    if (ok && ::stat(path.c_str(), &previous) == 0) ok = ::fchmod(fd, previous.st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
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
    const std::string folder = folder_of(path);
    std::string temporary;
    const int fd = create_temporary(folder, temporary);
    if (fd < 0) return NewFileResult::Failed;
    bool ok = write_all(fd, data, size);
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    // link() refuses an existing name, which rename() would silently replace.
    NewFileResult result = NewFileResult::Failed;
    if (ok)
        result = ::link(temporary.c_str(), path.c_str()) == 0 ? NewFileResult::Written
                 : errno == EEXIST                            ? NewFileResult::Exists
                                                              : NewFileResult::Failed;
    ::unlink(temporary.c_str());
    if (result == NewFileResult::Written) sync_folder(folder);
    return result;
}
