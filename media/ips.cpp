// IPS patches, applied to the image in file order while it loads.
#include "media/media.h"
#include "media/media_files.h"

#include <cstdio>

int Apply_Ips_Patch()
{
    Enter_Program_Dir();
    std::string path = Game_File_Path(Ips_Path, ".ips");
    if (path.empty()) return IPS_NO_FILE;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return IPS_NO_FILE;

    auto read_bytes = [file](uint8_t* out, size_t count) { return std::fread(out, 1, count, file) == count; };
    int result = IPS_TRUNCATED;
    uint8_t bytes[5];
    if (!read_bytes(bytes, 5) || !Equal_No_Case(bytes, "PATCH", 5)) {
        result = IPS_BAD_HEADER;
    } else {
        while (read_bytes(bytes, 3)) {
            if (Equal_No_Case(bytes, "EOF", 3)) {
                result = IPS_APPLIED;
                break;
            }
            uint32_t offset = uint32_t{bytes[0]} << 16 | uint32_t{bytes[1]} << 8 | bytes[2];
            if (!read_bytes(bytes, 2)) break;
            uint32_t size = uint32_t{bytes[0]} << 8 | bytes[1];
            bool complete = true;
            for (uint32_t i = 0; i < size; ++i, ++offset) {
                int c = std::fgetc(file);
                if (c == EOF) {
                    complete = false;
                    break;
                }
                // The image never grows: bytes beyond it are read and dropped.
                if (offset < Rom_Size) Rom_Buffer[offset] = static_cast<uint8_t>(c);
            }
            if (!complete) break;
        }
    }
    std::fclose(file);
    return result;
}
