// File helpers shared by the loaders and the per-game files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Texts that embed a path are held to the size of the system's text buffers.
constexpr size_t MEDIA_TEXT_LIMIT = 1023;

// Per-game files and images are named relative to the program directory.
void Enter_Program_Dir();
// Reads at most max_bytes from the start of a regular file into out; false when it cannot be
// opened. got receives the bytes read.
bool Read_File_Prefix(const std::string& path, uint8_t* out, size_t max_bytes, size_t& got);
// Opens and closes a regular file; false with the reason when it cannot be read (never
// blocks on a named pipe).
bool Is_Readable_File(const std::string& path, std::string& reason);
// Writes a save (SRAM, backup RAM, a state) whole or not at all. A failure is never silent:
// Report_Save_Failure names the file and the system's reason in a box.
bool Write_Save_File(const std::string& path, const void* data, size_t size);
void Report_Save_Failure(const std::string& path, const std::string& reason);
// Game_File_Path for a save: a name too long to form is reported as a failed save (empty).
std::string Game_Save_Path(const char* directory, std::string_view extension);
// Shows "prefix" + path, cut so that the whole text stays below 1024 characters.
void Show_Path_Message(const char* prefix, const std::string& path, int duration_ms);
// Case-blind test of a name's last characters.
bool Ends_With_No_Case(const char* text, const char* suffix);
bool Equal_No_Case(const uint8_t* bytes, const char* text, size_t count);
