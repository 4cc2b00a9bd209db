// The settings file: read (it sets the display, the sound and every user setting) and written
// back over itself, then every setting back at its start value.
#include "fuzz/harness.h"

#include "app/app.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Write_File("fuzz.cfg", data, size);
    const std::string path = std::string(Program_Dir) + "fuzz.cfg";
    Read_Settings_File(path.c_str());
    Write_Settings_File(path.c_str());
    Set_Start_Values();
    return 0;
}
