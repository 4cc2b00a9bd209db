// The online-service fuzz targets' bodies, also run by the online tests on random inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// Any text as a command line: parsed as a launch link, its password hidden, its file name
// turned into the downloaded game's name; traps when a result breaks its rules.
void Fuzz_Launch_Link(const uint8_t* data, size_t size);

// One answer of the server replaced by the input's bytes (the first byte chooses which: the
// user name's reply, the password's, the address block's, "op"'s, the file name's, the size,
// the data, the first or the second keep-alive's), every other answer as a willing server
// gives it; a whole session runs against it on the loopback.
inline constexpr int SERVICE_ANSWER_COUNT = 9;
void Fuzz_Service_Answer(const uint8_t* data, size_t size);
