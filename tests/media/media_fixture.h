// A scratch program directory per test, and builders of the files media reads.
#pragma once

#include "core/core.h"
#include "core/settings.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "segacd/segacd.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class MediaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string dir;  // the program directory, ending with '/'
    std::string saved_cwd;
};

// A disk that takes no more bytes: while it lives, files of this process cannot grow past
// the given size (writes fail with "File too large" instead of the signal).
struct FileSizeLimit {
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    uint64_t saved_soft_limit;
};

// The message boxes shown since the test began, as "caption: text" lines; forgets them.
std::vector<std::string> Take_Message_Boxes();

// The on-screen message last shown; Clear_Message forgets it.
std::string Last_Message();
void Clear_Message();

void Write_Bytes(const std::string& path, const Bytes& bytes);
Bytes Read_Bytes(const std::string& path);
bool File_Exists(const std::string& path);

// A cartridge image of the given size: "SEGA GENESIS" header at 0x100, a byte pattern
// elsewhere, so that any misplaced byte shows.
Bytes Make_Cartridge(size_t size, uint32_t seed = 1);
// The same image in the interleaved layout: a 512-byte header, then per 16 KB block the
// odd bytes followed by the even bytes; a trailing part shorter than a block as it is.
Bytes Make_Interleaved(const Bytes& plain);
struct ZipMember {
    std::string name;
    Bytes bytes;
    bool stored = false;  // uncompressed, so that a flipped data byte reaches the CRC check
};
void Write_Zip(const std::string& path, const std::vector<ZipMember>& members);
