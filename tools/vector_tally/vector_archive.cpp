/*
 * Decompresses xz files in fixed-size chunks and gathers the matching file names of a folder. Both
 * Read_Xz_File overloads run the same template, which appends to the caller's buffer as it goes,
 * so bytes decoded before a failure stay there. The decoder is static within each instantiation,
 * so calls to one overload share it and must not overlap.
 */
#include "vector_archive.h"

#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// 268,435,456 bytes, compared with the whole of out, so bytes the caller already had in it count
// too.
constexpr size_t MAX_DECOMPRESSED = size_t(1) << 28;

template <class Out> bool read_xz(const std::string& path, Out& out, std::string& error)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    // One decoder for every file: initialising it again reuses its 64 MB dictionary instead of
    // allocating a new one per file.
    static lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK) {
        error = "cannot start the xz decoder";
        return false;
    }
    std::vector<uint8_t> in(1 << 16), chunk(1 << 18);
    lzma_action action = LZMA_RUN;
    lzma_ret ret = LZMA_OK;
    while (ret != LZMA_STREAM_END) {
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            const size_t n = std::fread(in.data(), 1, in.size(), file.get());
            stream.next_in = in.data();
            stream.avail_in = n;
            // A short read means the end of the file or a read error. LZMA_FINISH tells liblzma
            // that no more input will come, so a truncated stream ends in an error rather than in
            // an endless wait.
            if (n < in.size()) action = LZMA_FINISH;
        }
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        ret = lzma_code(&stream, action);
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        if (ret != LZMA_OK && ret != LZMA_STREAM_END) {
            error = "xz data error in " + path;
            return false;
        }
        if (out.size() > MAX_DECOMPRESSED) {
            error = "file too large: " + path;
            return false;
        }
    }
    return true;
}

}  // namespace

bool Read_Xz_File(const std::string& path, std::string& out, std::string& error) { return read_xz(path, out, error); }

bool Read_Xz_File(const std::string& path, std::vector<uint8_t>& out, std::string& error)
{
    return read_xz(path, out, error);
}

bool List_Vector_Files(const std::filesystem::path& dir, std::string_view prefix, std::string_view suffix,
                       std::vector<std::filesystem::path>& files)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix) && name.starts_with(prefix))
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes runs repeatable. Entries already in files are
    // sorted in with the new ones.
    std::sort(files.begin(), files.end());
    return !ec && !files.empty();
}
