// Shared libraries loaded at run time: the netplay library and the tests' stand-in for it.
#pragma once

#include <string>

struct PlatformLibrary;
// Loads a library by path, or by file name through the system's library search path (never
// the current folder unless the name says so); null when it cannot be loaded, with the
// reason in *reason.
PlatformLibrary* Platform_Load_Library(const char* path, std::string* reason = nullptr);
// The address of an exported name, or null.
void* Platform_Find_Symbol(PlatformLibrary* library, const char* name);
void Platform_Free_Library(PlatformLibrary* library);
