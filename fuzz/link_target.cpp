// Fuzz target for the launch link: any text as the command line.
#include "fuzz/online_fuzz.h"
#include "online/online.h"

#include <cstring>
#include <vector>

void Fuzz_Launch_Link(const uint8_t* data, size_t size)
{
    std::vector<char> line(data, data + size);
    // The calls below read a C string, so a zero byte inside the input ends the line early.
    line.push_back(0);
    char user[SERVICE_FIELD_SIZE], password[SERVICE_FIELD_SIZE], host[SERVICE_FIELD_SIZE], file[SERVICE_FIELD_SIZE];
    const int result = Parse_Launch_Link(line.data(), user, password, host, file);
    // strnlen returns the full size only when a field holds no terminator; this must pass before
    // the string reads below.
    for (const char* field : {user, password, host, file})
        if (strnlen(field, SERVICE_FIELD_SIZE) == SERVICE_FIELD_SIZE) __builtin_trap();
    if (result == LAUNCH_LINK_COMPLETE && !(user[0] && password[0] && host[0] && file[0])) __builtin_trap();
    // Hiding edits the line in place, so the old length is taken first; longer text could outgrow
    // the vector.
    const size_t before = std::strlen(line.data());
    Hide_Launch_Link_Password(line.data());
    if (std::strlen(line.data()) > before) __builtin_trap();
    // A complete link stays one after hiding, with the same user, host and file.
    char user_2[SERVICE_FIELD_SIZE], password_2[SERVICE_FIELD_SIZE], host_2[SERVICE_FIELD_SIZE],
        file_2[SERVICE_FIELD_SIZE];
    // The password is not compared, because hiding is meant to change it.
    if (result == LAUNCH_LINK_COMPLETE &&
        (Parse_Launch_Link(line.data(), user_2, password_2, host_2, file_2) != LAUNCH_LINK_COMPLETE ||
         std::strcmp(user, user_2) || std::strcmp(host, host_2) || std::strcmp(file, file_2)))
        __builtin_trap();
    char name[DOWNLOADED_ROM_NAME_SIZE];
    Downloaded_File_Name(file, name);
    if (!name[0] || std::strpbrk(name, "/\\") || !std::strcmp(name, ".") || !std::strcmp(name, "..")) __builtin_trap();
}

#ifndef VESK_FUZZ_NO_ENTRY
// Defining VESK_FUZZ_NO_ENTRY drops this entry point, so another program can link the body above.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Launch_Link(data, size);
    return 0;
}
#endif
