// Reading the shared CPU vector files: xz streams in a folder, named by instruction or family.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Appends the decompressed bytes of an xz file to out (at most 256 MB); false with a message.
bool Read_Xz_File(const std::string& path, std::string& out, std::string& error);
bool Read_Xz_File(const std::string& path, std::vector<uint8_t>& out, std::string& error);

// The files of dir whose names start with prefix and end with suffix, sorted; false when the
// folder cannot be read or holds none.
bool List_Vector_Files(const std::filesystem::path& dir, std::string_view prefix, std::string_view suffix,
                       std::vector<std::filesystem::path>& files);
