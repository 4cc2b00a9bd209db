// Reading the Z80 single-step vector files: xz-compressed JSON, one array of tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <array>

// The registers of a state, in this order; a state without one reads 0 there.
enum Z80VectorRegister {
    VR_PC,
    VR_SP,
    VR_A,
    VR_F,
    VR_B,
    VR_C,
    VR_D,
    VR_E,
    VR_H,
    VR_L,
    VR_I,
    VR_R,
    VR_IX,
    VR_IY,
    VR_AF2,
    VR_BC2,
    VR_DE2,
    VR_HL2,
    VR_IM,
    VR_IFF1,
    VR_IFF2,
    VR_EI,
    VR_WZ,
    VR_P,
    VR_Q,
    VR_COUNT
};
inline constexpr const char* Z80_Vector_Register_Names[VR_COUNT] = {
    "pc", "sp",  "a",   "f",   "b",   "c",  "d",    "e",    "h",  "l",  "i", "r", "ix",
    "iy", "af_", "bc_", "de_", "hl_", "im", "iff1", "iff2", "ei", "wz", "p", "q"};

struct Z80VectorState {
    std::array<uint32_t, VR_COUNT> registers{};
    std::vector<std::pair<uint32_t, uint8_t>> ram;
    uint32_t get(Z80VectorRegister r) const { return registers[r]; }
};

struct Z80VectorPort {
    uint32_t port;
    uint8_t value;
    char direction;  // 'r' or 'w'
};

struct Z80Vector {
    std::string name;
    Z80VectorState initial, final_state;
    uint32_t tstates = 0;
    std::vector<Z80VectorPort> ports;
};

// Decompresses and parses one file; false with a message on any error (the file is not trusted:
// a malformed one is reported, never crashes the runner).
bool Read_Z80_Vector_File(const std::string& path, std::vector<Z80Vector>& tests, std::string& error);

// Parses the JSON text (exposed for the tests of the reader).
bool Parse_Z80_Vectors(const std::string& text, std::vector<Z80Vector>& tests, std::string& error);
