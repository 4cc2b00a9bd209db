/*
 * Starts other programs directly from an argument list, looks them up in PATH and adjusts the
 * calling thread's niceness. Both ways of starting share spawn and differ in who collects the
 * child: the caller, which blocks for the exit status, or a detached thread that discards it. The
 * last priority asked for is kept apart from what the system granted.
 */
#include "platform/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {
int Priority_Asked = THREAD_PRIORITY_LEVEL_NORMAL;

// Starts the program with argv {path, arguments...}; -1 when it cannot be started.
pid_t spawn(const std::string& path, const std::vector<std::string>& arguments)
{
    // argv points into these strings, so the vector must be complete before the pointers are taken
    // and must live until the spawn returns.
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn returns the error number itself, so success is 0 and not "not negative".
    if (::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return child;
}

}  // namespace

bool Platform_Is_Executable_File(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

int Platform_Spawn_And_Wait(const std::string& path, const std::string& argument)
{
    const pid_t child = spawn(path, {argument});
    if (child < 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child ended by a signal has no exit status and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Platform_Spawn_Detached(const std::string& path, const std::vector<std::string>& arguments)
{
    const pid_t child = spawn(path, arguments);
    if (child < 0) return false;
    // A thread of its own waits for it, so that it leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

std::string Platform_Find_Program(const std::string& name)
{
    const char* search = std::getenv("PATH");
    if (name.empty() || name.find('/') != std::string::npos || !search) return "";
    const std::string folders = search;
    for (size_t start = 0; start <= folders.size();) {
        // Without a further colon the entry runs to the end of the text. "/a::/b" gives "/a", an
        // empty entry and "/b"; then start is 7, past the size of 6, and the loop ends.
        const size_t end = std::min(folders.find(':', start), folders.size());
        // An empty entry is the current folder, which is not searched here.
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (Platform_Is_Executable_File(candidate)) return candidate;
        }
        start = end + 1;
    }
    return "";
}

void Platform_Set_Thread_Priority(int level)
{
    // Recorded before the range check, so even a level that is not applied is reported back.
    Priority_Asked = level;
    // The niceness of this thread alone (Linux schedules threads by their own id).
    static constexpr int NICENESS[] = {5, 0, -5, -10, -15};
    // Keeps the index level + 1 within 0 to 4: -1 picks niceness 5, and 3 picks -15.
    if (level < THREAD_PRIORITY_LEVEL_BELOW_NORMAL || level > THREAD_PRIORITY_LEVEL_TIME_CRITICAL) return;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, NICENESS[level + 1]);
}

int Platform_Thread_Priority_Asked() { return Priority_Asked; }
