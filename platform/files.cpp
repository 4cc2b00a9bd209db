#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char TEMPORARY_MARK[] = ".vesk-";
constexpr size_t TEMPORARY_RANDOM_LETTERS = 6;
constexpr size_t NAME_LIMIT = 255;  // bytes of one name in a folder
constexpr int LINK_LIMIT = 40;      // as the kernel's own limit on links followed
constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// The folder part of a path, "." for a bare name: where the temporary file goes and which
// folder is synced after the rename.
std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save really replaces: a symbolic link is followed to its target, so that the
// new file goes beside the target and the link stays (a synced or shared save folder keeps
// being updated). A link to nothing yet gives the name it points to. False for a loop.
bool final_target(const std::string& path, std::string& target)
{
    target = path;
    for (int followed = 0; followed <= LINK_LIMIT; ++followed) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string points_to(size_t(info.st_size > 0 ? info.st_size : 0) + 256, '\0');
        const ssize_t length = ::readlink(target.c_str(), points_to.data(), points_to.size());
        if (length < 0 || size_t(length) >= points_to.size()) return false;
        points_to.resize(size_t(length));
        target = points_to[0] == '/' ? points_to : folder_of(target) + "/" + points_to;
    }
    errno = ELOOP;
    return false;
}

// ".NAME.vesk-": the start of every temporary name of the file NAME, so that one left by a
// crash is known as that file's. NAME is cut (never inside a UTF-8 sequence) so that the
// whole temporary name fits in a folder's 255 bytes.
std::string temporary_prefix(const std::string& final_name)
{
    size_t keep = std::min(final_name.size(), NAME_LIMIT - 1 - (sizeof TEMPORARY_MARK - 1) - TEMPORARY_RANDOM_LETTERS);
    while (keep > 0 && keep < final_name.size() && (static_cast<unsigned char>(final_name[keep]) & 0xC0) == 0x80)
        --keep;
    return "." + final_name.substr(0, keep) + TEMPORARY_MARK;
}

bool is_temporary_of(const std::string& entry, const std::string& prefix)
{
    if (entry.size() != prefix.size() + TEMPORARY_RANDOM_LETTERS || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (entry[i] == 0 || !std::strchr(LETTERS, entry[i])) return false;
    return true;
}

bool same_file(int fd, const std::string& name)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(name.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

// Removes the temporary files a crash left of this file. A writer holds a lock on its
// temporary file until it has its final name, so one still being written (by another
// instance of the program) is never taken.
void remove_stale_temporaries(const std::string& folder, const std::string& prefix)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        if (!is_temporary_of(entry->d_name, prefix)) continue;
        const std::string name = folder + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && same_file(fd, name)) ::unlink(name.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

// An open, locked temporary file for the file `final_path`, in the same folder, named
// after it; -1 with errno on failure. Created with 0666 so that the umask applies as for
// any new file.
int create_temporary(const std::string& final_path, std::string& name)
{
    static std::minstd_rand engine(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)));
    const std::string folder = folder_of(final_path);
    const std::string prefix = temporary_prefix(name_of(final_path));
    remove_stale_temporaries(folder, prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/" + prefix;
        for (size_t i = 0; i < TEMPORARY_RANDOM_LETTERS; ++i) name += LETTERS[engine() % (sizeof LETTERS - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Between the creation and the lock another writer's clean-up may have taken the
        // name: then another one. A folder without locks still saves (its crash leftovers
        // are then never taken).
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((locked || errno != EWOULDBLOCK) && same_file(fd, name)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, bytes + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote == 0) errno = ENOSPC;
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

// Writes, flushes and closes the temporary file, keeping its lock on a second descriptor
// (lock_fd, closed by the caller once the file has its name) so that no clean-up takes it
// meanwhile. False with errno at the first step that failed.
bool finish_temporary(int fd, const void* data, size_t size, const struct stat* mode_of, int& lock_fd)
{
    lock_fd = ::dup(fd);
    bool ok = lock_fd >= 0 && write_all(fd, data, size);
    if (ok && mode_of) ok = ::fchmod(fd, mode_of->st_mode & 07777) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    const int error = errno;
    // A write error can show only at the close (a network folder).
    if (::close(fd) != 0) return false;
    errno = error;
    return ok;
}

void set_reason(std::string* reason, int error)
{
    if (reason) *reason = std::strerror(error);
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

bool Platform_Write_File_Atomic(const std::string& path, const void* data, size_t size, std::string* reason)
{
    std::string target;
    if (!final_target(path, target)) {
        set_reason(reason, errno);
        return false;
    }
    const std::string folder = folder_of(target);
    std::string temporary;
    const int fd = create_temporary(target, temporary);
    if (fd < 0) {
        set_reason(reason, errno);
        return false;
    }
    // A file that exists keeps its permissions; a new one has what the umask gave it.
    struct stat previous {};
    const bool existed = ::stat(target.c_str(), &previous) == 0;
    int lock_fd = -1;
    bool ok = finish_temporary(fd, data, size, existed ? &previous : nullptr, lock_fd);
    if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
    const int error = errno;
    if (!ok) ::unlink(temporary.c_str());
    if (lock_fd >= 0) ::close(lock_fd);
    if (!ok) {
        set_reason(reason, error);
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
    const int fd = create_temporary(path, temporary);
    if (fd < 0) return NewFileResult::Failed;
    int lock_fd = -1;
    const bool ok = finish_temporary(fd, data, size, nullptr, lock_fd);
    // link() refuses an existing name, which rename() would silently replace.
    NewFileResult result = NewFileResult::Failed;
    if (ok)
        result = ::link(temporary.c_str(), path.c_str()) == 0 ? NewFileResult::Written
                 : errno == EEXIST                            ? NewFileResult::Exists
                                                              : NewFileResult::Failed;
    ::unlink(temporary.c_str());
    if (lock_fd >= 0) ::close(lock_fd);
    if (result == NewFileResult::Written) sync_folder(folder);
    return result;
}
