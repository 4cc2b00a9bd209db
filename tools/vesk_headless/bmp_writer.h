// Writes the picture of Screen_Buffer as a 24-bit BMP.
#pragma once

#include <string>

// The first `lines` lines, Line_Pixels wide, from host pixels in Pixel_Format. Written to a
// temporary file that replaces `path` only when complete. False when it cannot be written.
bool Write_Screen_Bmp(const std::string& path, int width, int lines);
