// The language file: its list, each language's menus, and texts with a number put in.
#include "fuzz/harness.h"

#include "app/app.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Write_File("language.dat", data, size);
    const std::string path = std::string(Program_Dir) + "language.dat";
    std::snprintf(Language_File_Path, sizeof Language_File_Path, "%s", path.c_str());
    Load_Language_List();
    // At most four languages are tried, so a list of 10 gives four passes, and an empty list gives
    // 0 and skips the loop.
    const int count = int(Language_Names.size() < 4 ? Language_Names.size() : 4);
    for (Language_Index = 0; Language_Index < count; ++Language_Index) {
        Build_Menus();
        Translate_With_Number("Frame skip set to %d", 3);
        Translate_With_Number("SLOT %d [OCCUPIED]", 9);
        Translate_Label("Menu Language");
    }
    // The loop counts with the global index itself and leaves it at count, one past the last
    // language tried.
    Language_Index = 0;
    return 0;
}
