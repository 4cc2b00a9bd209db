// Shared set-up of the host tests: the headless presenter, a known picture in Screen_Buffer,
// and pictures of 5:6:5 pixels compared with checked-in PNG files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video.h"

// Headless video, recorded message boxes, 5:6:5 pixels, a 320 x 224 picture, the presentation
// settings at their defaults and Screen_Buffer cleared.
void Reset_Host_Fixture();
// The picture columns of every line in one colour, the margins in another.
void Fill_Picture(uint16_t picture, uint16_t margins);
void Set_Picture_Size(int width, int lines);

struct Picture565 {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
    uint16_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// The smallest rectangle holding every pixel of that colour (empty when there is none).
PlatformRect Bounding_Box(const Picture565& picture, uint16_t colour);
Picture565 Last_Shown_Picture();

// 5:6:5 to 8-bit RGB and back are exact for pixels whose low bits are clear in the PNG.
bool Save_Picture_Png(const std::string& path, const Picture565& picture);
bool Load_Picture_Png(const std::string& path, Picture565& picture);
// Compares with images/NAME.png; with VESK_WRITE_REFERENCES set, writes the picture there
// first (to look at it before it is committed).
bool Matches_Reference(const std::string& name, const Picture565& picture, std::string& why);

// Under a virtual X server: the condition polled until it holds or the time is up.
bool Wait_Until(const std::function<bool()>& condition, int timeout_ms);
// The X server's screen (read with xwd, not from our buffers), cropped, as 5:6:5 pixels.
bool Grab_Screen(Picture565& out, int left, int top, int width, int height);
