// Reading the Z80 single-step vector files: xz-compressed JSON, one array of tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Z80VectorState {
  // pc sp a b c d e f h l i r ei wz ix iy af_ bc_ de_ hl_ im p q iff1 iff2, by name.
  std::vector<std::pair<std::string, uint32_t>> registers;
  std::vector<std::pair<uint32_t, uint8_t>> ram;
  uint32_t get(const std::string& name) const;
  bool has(const std::string& name) const;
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
