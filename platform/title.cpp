#include "platform/platform.h"

#include "platform/window_internal.h"

namespace {
std::string Current_Title;

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and values past U+10FFFF are refused).
size_t Valid_Utf8_Length(std::string_view s, size_t i)
{
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t b0 = byte(i);
    size_t length;
    uint32_t code;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        code = b0 & 0x07;
    } else
        return 0;
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}
}  // namespace

std::string Platform_Title_To_Utf8(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size() * 2);
    for (size_t i = 0; i < raw.size();) {
        uint8_t b = uint8_t(raw[i]);
        if (b == 0) break;
        size_t length = Valid_Utf8_Length(raw, i);
        if (length > 0) {
            out.append(raw.substr(i, length));
            i += length;
            continue;
        }
        // Not UTF-8: the byte is taken as Latin-1, which maps every byte to one code point.
        out.push_back(char(0xC0 | (b >> 6)));
        out.push_back(char(0x80 | (b & 0x3F)));
        ++i;
    }
    return out;
}

void Platform_Set_Window_Title(std::string_view raw)
{
    Current_Title = Platform_Title_To_Utf8(raw);
    Platform_Backends.Apply_Window_Title(Current_Title);
}

const std::string& Platform_Window_Title() { return Current_Title; }
