// Other programs and this one's own standing: starting a program and waiting for it (never
// through a shell), and the main thread's scheduling priority.
#pragma once

#include <string>
#include <vector>

// A regular file that may be run.
bool Platform_Is_Executable_File(const std::string& path);
// Runs the program with one argument (its argv is {path, argument}) and waits until it ends;
// its exit status, or -1 when it cannot be started.
int Platform_Spawn_And_Wait(const std::string& path, const std::string& argument);
// Starts the program with those arguments (its argv is {path, arguments...}) without waiting for
// it; it is reaped when it ends. False when it cannot be started.
bool Platform_Spawn_Detached(const std::string& path, const std::vector<std::string>& arguments);
// The program of that name found as a regular executable file in a folder of PATH ("" none).
std::string Platform_Find_Program(const std::string& name);

enum : int {
    THREAD_PRIORITY_LEVEL_BELOW_NORMAL = -1,
    THREAD_PRIORITY_LEVEL_NORMAL = 0,
    THREAD_PRIORITY_LEVEL_ABOVE_NORMAL = 1,
    THREAD_PRIORITY_LEVEL_HIGHEST = 2,
    THREAD_PRIORITY_LEVEL_TIME_CRITICAL = 3,
};
// Best effort: raising the priority needs rights a user rarely has, and a refusal changes
// nothing. The level last asked for.
void Platform_Set_Thread_Priority(int level);
int Platform_Thread_Priority_Asked();
