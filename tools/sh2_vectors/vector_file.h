// Reading the SH-2 single-step vector files: xz-compressed records of a related processor's
// state before and after four instructions, with each instruction's fetch and its one memory
// read and write.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The registers of a state, in the file's order (the other processor's extra registers are
// read and ignored).
enum Sh2VectorRegister { SV_R0 = 0, SV_PC = 16, SV_GBR, SV_SR, SV_VBR, SV_MACL, SV_MACH, SV_PR, SV_COUNT };

struct Sh2VectorState {
    std::array<uint32_t, SV_COUNT> registers{};
    uint32_t get(Sh2VectorRegister r) const { return registers[r]; }
};

// One instruction's bus activity.
struct Sh2VectorCycle {
    bool fetches = false, reads = false, writes = false;
    uint32_t fetch_address = 0, fetch_value = 0;
    uint32_t write_address = 0, read_address = 0;
    uint64_t write_value = 0, read_value = 0;
};

struct Sh2Vector {
    Sh2VectorState initial, final_state;
    std::array<Sh2VectorCycle, 4> cycles;
    std::array<uint32_t, 5> opcodes{};
};

// Decompresses and parses one file; false with a message on any error (the file is not trusted:
// a malformed one is reported, never read past its end).
bool Read_Sh2_Vector_File(const std::string& path, std::vector<Sh2Vector>& tests, std::string& error);
