/*
 * Turns pictures into PNG files and back, and checks a test's picture against a stored reference.
 * Everything meets in RgbImage, three bytes per pixel in red, green, blue order with the top row
 * first and no padding between rows, so Write_Png, Read_Png, Read_Bmp and Rgb_From_565 all hand
 * over the same layout. Compare_With_Reference sits on top: the BMP overload loads its file and
 * passes it to the RgbImage overload, which reads the reference and compares. Failure is reported
 * through return values, and a reader that fails may already have changed the image it was given.
 */
#include "tests/vdp/png_image.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// PNG stores its integers most significant byte first, whatever the host's order, so the bytes are
// shifted out one by one.
void Put_Be32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t Get_Be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Put_Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the CRC covers the type and the data; start is
    // therefore taken after the length is written. IEND has length 0 but still a CRC over its four
    // type letters.
    Put_Be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put_Be32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour (a left, b above, c above left) closest to a + b - c. The order of the tests
// settles ties as a, then b, then c, and decoding depends on it: a = 6, b = 0, c = 4 gives p = 2
// and distances 4, 2, 2, so b is taken.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

bool Write_Png(const std::string& path, const RgbImage& image)
{
    std::vector<uint8_t> raw;
    const size_t stride = static_cast<size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), image.rgb.begin() + static_cast<long>(y * stride),
                   image.rgb.begin() + static_cast<long>((y + 1) * stride));
    }
    // compressBound gives the worst case for the buffer; compress2 then replaces packed_size with
    // the size really used, and the resize cuts off the rest.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return false;
    packed.resize(packed_size);

    std::vector<uint8_t> out(SIGNATURE, SIGNATURE + 8);
    std::vector<uint8_t> header;
    Put_Be32(header, static_cast<uint32_t>(image.width));
    Put_Be32(header, static_cast<uint32_t>(image.height));
    // Bit depth 8, colour type 2 (RGB), then the standard compression, the standard filter set and
    // no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    Put_Chunk(out, "IHDR", header);
    Put_Chunk(out, "IDAT", packed);
    Put_Chunk(out, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool Read_Png(const std::string& path, RgbImage& image)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> file;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) file.insert(file.end(), buffer, buffer + n);
    std::fclose(f);
    if (file.size() < 8 || std::memcmp(file.data(), SIGNATURE, 8) != 0) return false;
    std::vector<uint8_t> packed;
    size_t pos = 8;
    // A chunk takes at least 12 bytes: length, type and CRC at 4 each. The condition also keeps
    // the subtraction in the length check below from wrapping under zero.
    while (pos + 12 <= file.size()) {
        const uint32_t length = Get_Be32(&file[pos]);
        if (length > file.size() - pos - 12) return false;
        const uint8_t* type = &file[pos + 4];
        const uint8_t* data = &file[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // Only the layout Write_Png produces is accepted: 8 bits, RGB, not interlaced. The row
            // arithmetic below relies on three bytes per pixel.
            if (length < 13 || data[8] != 8 || data[9] != 2 || data[12] != 0) return false;
            image.width = static_cast<int>(Get_Be32(data));
            image.height = static_cast<int>(Get_Be32(data + 4));
            if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096) return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split over several IDAT chunks, so the pieces are
            // joined before anything is unpacked.
            packed.insert(packed.end(), data, data + length);
        }
        pos += 12 + length;
    }
    const size_t stride = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(image.height));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    // raw_size goes in as the room available and comes back as the bytes produced. Fewer than
    // height * (stride + 1) means rows are missing, so that fails as well.
    if (uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        raw_size != raw.size())
        return false;
    image.rgb.assign(stride * static_cast<size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t filter = raw[static_cast<size_t>(y) * (stride + 1)];
        const uint8_t* in = &raw[static_cast<size_t>(y) * (stride + 1) + 1];
        uint8_t* row = &image.rgb[static_cast<size_t>(y) * stride];
        // The row above is read from the output, already decoded, because the filters predict from
        // final values and not from filtered ones.
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t x = 0; x < stride; ++x) {
            // The left neighbour is three bytes back, the same channel of the previous pixel.
            // Neighbours outside the picture count as 0.
            const int a = x >= 3 ? row[x - 3] : 0, b = up ? up[x] : 0, c = (up && x >= 3) ? up[x - 3] : 0;
            int predictor = 0;
            switch (filter) {
                case 0: break;
                case 1: predictor = a; break;
                case 2: predictor = b; break;
                case 3: predictor = (a + b) / 2; break;
                case 4: predictor = Paeth(a, b, c); break;
                default: return false;
            }
            // The sum wraps modulo 256, as the filters require: 0xF0 with predictor 0x20 gives
            // 0x10.
            row[x] = static_cast<uint8_t>(in[x] + predictor);
        }
    }
    return true;
}

RgbImage Rgb_From_565(const uint16_t* pixels, int width, int height)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        const uint16_t p = pixels[i];
        // The low bits stay 0 and are not filled from the high ones, so white 0xFFFF becomes 248,
        // 252, 248. References made from such pictures hold these values.
        image.rgb.push_back(static_cast<uint8_t>((p >> 11) << 3));
        image.rgb.push_back(static_cast<uint8_t>(((p >> 5) & 0x3F) << 2));
        image.rgb.push_back(static_cast<uint8_t>((p & 0x1F) << 3));
    }
    return image;
}

bool Read_Bmp(const std::string& path, RgbImage& image)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // At most 1 MiB is read; a longer file is cut there and then fails the size check if its
    // pixels reach past the cut.
    std::vector<uint8_t> d(1 << 20);
    d.resize(std::fread(d.data(), 1, d.size(), f));
    std::fclose(f);
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto le32 = [&](size_t o) {
        return static_cast<int>(d[o] | (d[o + 1] << 8) | (d[o + 2] << 16) | (d[o + 3] << 24));
    };
    const int offset = le32(10);
    image.width = le32(18);
    image.height = le32(22);
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 has 9 bytes of pixels and a
    // stride of 12.
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
    if (image.width <= 0 || image.height <= 0 || offset + stride * static_cast<size_t>(image.height) > d.size())
        return false;
    image.rgb.clear();
    // The bottom row is stored first, so walking y downwards yields the top row first. Pixels are
    // stored blue, green, red and are swapped on the way.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &d[static_cast<size_t>(offset) + static_cast<size_t>(y) * stride];
        for (int x = 0; x < image.width; ++x) {
            image.rgb.push_back(row[x * 3 + 2]);
            image.rgb.push_back(row[x * 3 + 1]);
            image.rgb.push_back(row[x * 3]);
        }
    }
    return true;
}

std::string Compare_With_Reference(const RgbImage& actual, const std::string& reference_path)
{
    RgbImage expected;
    // The rewritten reference is read back below like any other, so an updating run goes through
    // the reader and the comparison too.
    if (std::getenv("VESK_UPDATE_IMAGES")) Write_Png(reference_path, actual);
    if (!Read_Png(reference_path, expected)) return "cannot read " + reference_path;
    // Sizes are compared before pixels because pictures of different shape, such as 2 x 3 and 3 x
    // 2, have equally long data.
    if (actual.width != expected.width || actual.height != expected.height)
        return "the picture is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", " +
               reference_path + " " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
    if (actual.rgb != expected.rgb) return "the picture differs from " + reference_path;
    return {};
}

std::string Compare_With_Reference(const std::string& bmp_path, const std::string& reference_path)
{
    RgbImage actual;
    if (!Read_Bmp(bmp_path, actual)) return "cannot read " + bmp_path;
    return Compare_With_Reference(actual, reference_path);
}
