#include "platform/dynlib.h"

#include <dlfcn.h>

struct PlatformLibrary {
    void* handle;
};

PlatformLibrary* Platform_Load_Library(const char* path, std::string* reason)
{
    // Bound now, so a library that lacks a routine it needs fails here and not in the middle
    // of a session; kept local, so its names never stand in for the program's.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (reason) {
            const char* text = ::dlerror();
            *reason = text ? text : "cannot be loaded";
        }
        return nullptr;
    }
    return new PlatformLibrary{handle};
}

void* Platform_Find_Symbol(PlatformLibrary* library, const char* name)
{
    return library ? ::dlsym(library->handle, name) : nullptr;
}

void Platform_Free_Library(PlatformLibrary* library)
{
    if (!library) return;
    ::dlclose(library->handle);
    delete library;
}
