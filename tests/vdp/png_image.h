// A minimal PNG reader and writer for the expected pictures: 8-bit RGB, no interlace, as
// written by Write_Png (reading accepts every filter type, so edited files still load).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
};

// A picture of 16-bit 5:6:5 pixels, each channel's bits at the top of its byte.
RgbImage Rgb_From_565(const uint16_t* pixels, int width, int height);
bool Write_Png(const std::string& path, const RgbImage& image);
bool Read_Png(const std::string& path, RgbImage& image);
// A 24-bit BMP as the headless tool writes it (bottom-up rows), into the same form.
bool Read_Bmp(const std::string& path, RgbImage& image);
// The BMP against a checked-in PNG reference: empty when they match, else what differs. With
// VESK_UPDATE_IMAGES set in the environment the reference is first rewritten from the BMP (to be
// looked at before it is committed).
std::string Compare_With_Reference(const std::string& bmp_path, const std::string& reference_path);
// The same for a picture a test made itself.
std::string Compare_With_Reference(const RgbImage& actual, const std::string& reference_path);
