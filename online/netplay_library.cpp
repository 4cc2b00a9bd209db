// The netplay library: loaded at start when present, its eight entry points looked up; without
// it each entry point is a stand-by routine that does nothing and returns 0, so every use of
// the table stays harmless.
#include "online/online.h"

#include "platform/dynlib.h"

#include <string>

// Loading builds a complete table in a local copy and publishes it in Kaillera only when every
// lookup succeeded, so callers never meet a mix of library and stand-by routines. Unloading puts
// the stand-by table back. Callers go through Kaillera on each use, because a pointer copied out
// of it would outlive the library.
int Kaillera_Stub_Two_Args(void*, int) { return 0; }
int Kaillera_Stub_No_Args() { return 0; }

namespace {

// Filled by position: the order must match the fields of KailleraEntryPoints.
constexpr KailleraEntryPoints STAND_BY_ENTRY_POINTS = {
    Kaillera_Stub_One_Arg<char*>,         Kaillera_Stub_No_Args,        Kaillera_Stub_No_Args,
    Kaillera_Stub_One_Arg<KailleraInfo*>, Kaillera_Stub_One_Arg<void*>, Kaillera_Stub_Two_Args,
    Kaillera_Stub_One_Arg<char*>,         Kaillera_Stub_No_Args,
};

// The library exports each routine under its decorated name; a build for this system may
// export the plain one.
template <class Function>
bool find_entry_point(PlatformLibrary* library, const char* decorated, const char* plain, Function& out)
{
    void* found = Platform_Find_Symbol(library, decorated);
    if (!found) found = Platform_Find_Symbol(library, plain);
    // On a miss, out keeps the value it came with.
    if (found) out = reinterpret_cast<Function>(found);
    return found != nullptr;
}

bool find_all_entry_points(PlatformLibrary* library, KailleraEntryPoints& table)
{
    // &= does not short-circuit, so a miss leaves all false but the remaining names are still
    // looked up.
    bool all = true;
    // In the decorated names the number after @ counts argument bytes on 32-bit: 4 for one
    // pointer, 8 for a pointer and an int.
    all &= find_entry_point(library, "_kailleraGetVersion@4", "kailleraGetVersion", table.kailleraGetVersion);
    all &= find_entry_point(library, "_kailleraInit@0", "kailleraInit", table.kailleraInit);
    all &= find_entry_point(library, "_kailleraShutdown@0", "kailleraShutdown", table.kailleraShutdown);
    all &= find_entry_point(library, "_kailleraSetInfos@4", "kailleraSetInfos", table.kailleraSetInfos);
    all &= find_entry_point(library, "_kailleraSelectServerDialog@4", "kailleraSelectServerDialog",
                            table.kailleraSelectServerDialog);
    all &= find_entry_point(library, "_kailleraModifyPlayValues@8", "kailleraModifyPlayValues",
                            table.kailleraModifyPlayValues);
    all &= find_entry_point(library, "_kailleraChatSend@4", "kailleraChatSend", table.kailleraChatSend);
    all &= find_entry_point(library, "_kailleraEndGame@0", "kailleraEndGame", table.kailleraEndGame);
    return all;
}

}  // namespace

KailleraEntryPoints Kaillera = STAND_BY_ENTRY_POINTS;
PlatformLibrary* Kaillera_Module = nullptr;
int Kaillera_Loaded = 0;
char Kaillera_Library_Path[KAILLERA_PATH_SIZE];

int Load_Kaillera()
{
    const char* path = Kaillera_Library_Path[0] ? Kaillera_Library_Path : KAILLERA_DEFAULT_LIBRARY;
    Kaillera_Module = Platform_Load_Library(path);
    if (Kaillera_Module) {
        KailleraEntryPoints found = STAND_BY_ENTRY_POINTS;
        if (find_all_entry_points(Kaillera_Module, found)) {
            Kaillera = found;
            Kaillera.kailleraInit();
            Kaillera_Loaded = 1;
            return 0;
        }
        // Nothing in Kaillera points into the library yet; the partly filled copy is simply
        // dropped.
        Platform_Free_Library(Kaillera_Module);
        Kaillera_Module = nullptr;
    }
    // Reached both when the library did not load and when an entry point was missing.
    Kaillera = STAND_BY_ENTRY_POINTS;
    Kaillera_Loaded = 0;
    return 1;
}

void Unload_Kaillera()
{
    // Makes a second call, or one after a failed load, do nothing.
    if (!Kaillera_Loaded) return;
    // Must precede the free, since this routine's code lives in the library.
    Kaillera.kailleraShutdown();
    Platform_Free_Library(Kaillera_Module);
    Kaillera_Module = nullptr;
    Kaillera = STAND_BY_ENTRY_POINTS;
    Kaillera_Loaded = 0;
}
