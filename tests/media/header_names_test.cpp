// The header record, checksum and CRC; names, directories, the recent list and the path
// builder; IPS patches.
#include "tests/media/media_fixture.h"

#include "platform/platform.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>

namespace {

// The whole buffer is cleared before the copy, so bytes left by a longer earlier image cannot
// reach a later expectation. The bytes stay in file order and Current_Rom is not touched. A test
// that needs host-order words has to call Swap_Rom_Bytes itself.
void Put_Image(const Bytes& image)
{
    std::memset(Rom_Buffer, 0, sizeof Rom_Buffer);
    // An empty vector may return a null data(), and memcpy does not allow a null pointer even for
    // zero bytes.
    if (!image.empty()) std::memcpy(Rom_Buffer, image.data(), image.size());
    Rom_Size = static_cast<uint32_t>(image.size());
}

Bytes Ips(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Takes the characters without the closing NUL, so "PATCH" gives exactly five bytes. A NUL here
// would shift the records that follow it in a patch.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

}  // namespace

TEST_F(MediaTest, HeaderRecordCopiesTheFieldsAsTheyStand)
{
    Bytes image(0x400, 0);
    // Writes no NUL after the text. The bytes behind it keep their value, which is how the zero at
    // 0x154 ends "OVER" in front of the 'X'.
    auto put = [&](size_t offset, const char* text) { std::memcpy(image.data() + offset, text, std::strlen(text)); };
    put(0x100, "SEGA MEGA DRIVE ");
    put(0x120, "DOMESTIC");
    put(0x150, "OVER");
    image[0x155] = 'X';  // after the NUL at 0x154: kept in the record, past the text's end
    put(0x180, "GM");
    // Sixteen characters go in, but the record's text ends after twelve: "KLMN" at 0x19C to 0x19F
    // must not show up in Io_Support.
    put(0x190, "J6ABCDEFGHIJKLMN");
    image[0x18E] = 0xBE, image[0x18F] = 0xEF;
    // Two big-endian longs, start 0 and end 0x000FFFFF. The end is the last address and not one
    // past it, so the length is end - start + 1 = 0x100000.
    const uint8_t longs[] = {0, 0, 0, 0, 0, 0x0F, 0xFF, 0xFF};
    std::memcpy(image.data() + 0x1A0, longs, 8);
    put(0x1B0, "RA");
    image[0x1B2] = 0xF8;
    // Together with the zero bytes around them, 0x1B4 to 0x1B7 read 00 20 00 01 and 0x1B8 to 0x1BB
    // read 00 20 3F FF. Those are the big-endian values 0x200001 and 0x203FFF expected below.
    image[0x1B5] = 0x20, image[0x1B7] = 0x01;
    image[0x1B9] = 0x20, image[0x1BA] = 0x3F, image[0x1BB] = 0xFF;
    put(0x1F0, "JUE");
    Put_Image(image);
    Rom_Name[0] = 0;

    RomHeader header{};
    Fill_Rom_Header(&header);
    EXPECT_STREQ(header.Console_Name, "SEGA MEGA DRIVE ");
    EXPECT_STREQ(header.Domestic_Name, "DOMESTIC");
    EXPECT_STREQ(header.Overseas_Name, "OVER");
    EXPECT_EQ(header.Overseas_Name[5], 'X');
    EXPECT_STREQ(header.Product_Type, "GM");
    EXPECT_STREQ(header.Io_Support, "J6ABCDEFGHIJ");
    EXPECT_EQ(header.Checksum, 0xBEEF);
    EXPECT_EQ(header.Rom_End, 0x0FFFFFu);
    EXPECT_EQ(header.Rom_Length, 0x100000u);
    EXPECT_EQ(header.Ram_Info[8], 'R');
    // Plain char may be signed, and 0xF8 would then compare as a negative number. The cast keeps
    // the comparison on the byte value.
    EXPECT_EQ(static_cast<uint8_t>(header.Ram_Info[10]), 0xF8);
    EXPECT_EQ(header.Sram_Start, 0x200001u);
    EXPECT_EQ(header.Sram_End, 0x203FFFu);
    EXPECT_STREQ(header.Countries, "JUE");
}

TEST_F(MediaTest, ChecksumSumsTheWordsAfterTheHeader)
{
    RomHeader loaded{};
    // Four bytes more than the 0x200-byte header, so exactly two words are summed.
    Bytes image(0x204, 0);
    image[0x200] = 0x12, image[0x201] = 0x34, image[0x202] = 0xFF, image[0x203] = 0xFF;
    Put_Image(image);
    // Without a current ROM the sum is 0 and the fix writes nothing, even though the buffer and
    // Rom_Size hold an image.
    EXPECT_EQ(Calc_Rom_Checksum(), 0) << "no game loaded";
    Fix_Rom_Checksum();
    EXPECT_EQ(Rom_Buffer[0x18E], 0);

    Current_Rom = &loaded;
    // The sum reads host-order words, so the image has to be swapped from file order first.
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    // 0x1234 + 0xFFFF = 0x11233. The sum is kept to 16 bits, so the carry drops out and 0x1233
    // remains.
    EXPECT_EQ(Calc_Rom_Checksum(), 0x1233);
    Fix_Rom_Checksum();
    EXPECT_EQ(Rom_Buffer[0x18E], 0x33);  // host order: the low byte first
    EXPECT_EQ(Rom_Buffer[0x18F], 0x12);
    EXPECT_EQ(loaded.Checksum, 0) << "the record keeps the value read at load";

    // The image now ends where the header ends, so there is no word left to add.
    Rom_Size = 0x200;
    EXPECT_EQ(Calc_Rom_Checksum(), 0);
    // An odd-sized image: its last byte counts as the high byte of the last word.
    Put_Image({});
    // The buffer was cleared just before, so this is the one byte that is not zero. The swap moves
    // it to element 0x201, which lies past the 0x201 bytes of the image. The swap therefore has to
    // cover the whole last word, or the byte would be lost to the 68000.
    Rom_Buffer[0x200] = 0x01;
    Rom_Size = 0x201;
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    EXPECT_EQ(Calc_Rom_Checksum(), 0x0100);
    EXPECT_EQ(Rom_Buffer[0x201], 0x01) << "the 68000 reads offset 0x200 from element 0x201";
    // The record is a local of this test. The pointer must not outlive it, or a later use would
    // read a dead object.
    Current_Rom = nullptr;
}

TEST_F(MediaTest, NamesAndDirectories)
{
    // The name runs from behind the last slash of either kind to the first dot after it, so
    // "mygame.eu.bin" gives "mygame" and ".hidden" gives an empty name. A separator at the very
    // start counts for the name only: "\top.bin" has the name "top", but neither a directory nor a
    // file name.
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
        const char* file;
    } cases[] = {
        {"C:\\games\\mygame.eu.bin", "mygame", "C:\\games\\", "mygame.eu.bin"},
        {"game.bin", "game", "", ""},
        {"/roms/sonic.md", "sonic", "/roms/", "sonic.md"},
        {"\\top.bin", "top", "", ""},
        {"dir/sub\\.hidden", "", "dir/sub\\", ".hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char out[MEDIA_PATH_SIZE];
        Set_Rom_Name(c.path);
        EXPECT_STREQ(Rom_Name, c.name);
        Get_Directory(c.path, out);
        EXPECT_STREQ(out, c.directory);
        Get_File_Name(c.path, out);
        EXPECT_STREQ(out, c.file);
    }
    std::string long_name(2000, 'n');
    Set_Rom_Name(long_name.c_str());
    // A name that is too long is cut, not refused, and the last element stays free for the NUL.
    EXPECT_EQ(std::strlen(Rom_Name), ROM_NAME_SIZE - 1);
}

TEST_F(MediaTest, NamesFromDiscHeaders)
{
    // Leading spaces are kept, while the padding after the title is dropped. Punctuation turns
    // into spaces, so "A-B:C" becomes "A B C". A title with nothing else in it falls back to "no
    // name".
    struct Case {
        std::string title;
        const char* name;
    } cases[] = {
        {"  TITLE ONE", "  TITLE ONE"},
        {"!!??..--", "no name"},
        {"A-B:C", "A B C"},
        {"", "no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The field is 48 bytes padded with spaces and has no closing NUL, so the function has to
        // stop by length. Titles in the table must not be longer than 48 characters, since the
        // copy does not check.
        uint8_t header[48];
        std::memset(header, ' ', 48);
        std::memcpy(header, c.title.data(), c.title.size());
        Set_Rom_Name_From_Header(header);
        EXPECT_STREQ(Rom_Name, c.name);
    }
}

TEST_F(MediaTest, RecentListKeepsNineAndDoesNotReorder)
{
    // Ten names go into nine places with the newest in front, so "rom0" falls off the end and
    // "rom1" is last.
    for (int i = 0; i < 10; ++i) Add_Recent_Rom(("rom" + std::to_string(i)).c_str());
    EXPECT_STREQ(Recent_Roms[0], "rom9");
    EXPECT_STREQ(Recent_Roms[8], "rom1");
    // "rom5" already stands at index 9 - 5 = 4. Adding it again neither moves it to the front nor
    // makes a second entry.
    Add_Recent_Rom("rom5");
    EXPECT_STREQ(Recent_Roms[0], "rom9");
    EXPECT_STREQ(Recent_Roms[4], "rom5");
    // This path fills a whole path buffer and leaves no room for the NUL. It is ignored rather
    // than cut, because a shortened path would name another file.
    std::string too_long(MEDIA_PATH_SIZE, 'p');
    Add_Recent_Rom(too_long.c_str());
    EXPECT_STREQ(Recent_Roms[0], "rom9");
}

TEST_F(MediaTest, PerGamePathsThatDoNotFitAreNoFile)
{
    std::strcpy(Sram_Path, "saves/");
    std::strcpy(Rom_Name, "game");
    EXPECT_EQ(Game_File_Path(Sram_Path, ".srm"), "saves/game.srm");
    // MEDIA_PATH_SIZE - 8 characters of folder, 4 of "game" and 4 of ".srm" make MEDIA_PATH_SIZE,
    // one too many once the NUL is counted. With "gam" the path is one shorter and just fits.
    std::string directory(MEDIA_PATH_SIZE - 8, 'd');
    std::strcpy(Sram_Path, directory.c_str());
    EXPECT_EQ(Game_File_Path(Sram_Path, ".srm"), "") << "1024 characters would not fit";
    std::strcpy(Rom_Name, "gam");
    EXPECT_EQ(Game_File_Path(Sram_Path, ".srm").size(), MEDIA_PATH_SIZE - 1);
    // The slot is the single last digit of the extension. Numbers outside that range give an empty
    // name, which callers take as no file.
    State_Slot = 7;
    State_Path[0] = 0;
    EXPECT_EQ(Get_State_File_Name(), "gam.gs7");
    State_Slot = 10;
    EXPECT_EQ(Get_State_File_Name(), "") << "no slot 10";
    State_Slot = -1;
    EXPECT_EQ(Get_State_File_Name(), "");
}

TEST_F(MediaTest, IpsPatchesApplyPlainAndRunLengthRecordsWhole)
{
    std::strcpy(Rom_Name, "game");
    std::strcpy(Ips_Path, "ips/");
    std::filesystem::create_directory(dir + "ips");
    // A plain record is a 3-byte big-endian offset, a 2-byte size and that many data bytes. Size 0
    // marks a run instead: a 2-byte count and the one value to repeat follow.
    const Bytes plain = {0x00, 0x01, 0x00, 0x00, 0x03, 0xA1, 0xA2, 0xA3};  // 3 bytes at 0x100
    const Bytes run = {0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0x77};    // 5 x 0x77 at 0x200
    // 0x100 bytes from 0xFFD in an image of 0x1000: only 0xFFD to 0xFFF fit and the rest is
    // dropped.
    const Bytes run_past_end = {0x00, 0x0F, 0xFD, 0x00, 0x00, 0x01, 0x00, 0x66};
    // Written after the run above, so B1 and B2 replace its 0x66 at 0xFFE and 0xFFF, while B3 and
    // B4 fall off the end.
    const Bytes plain_past_end = {0x00, 0x0F, 0xFE, 0x00, 0x04, 0xB1, 0xB2, 0xB3, 0xB4};
    // Offset 0x120000 lies wholly outside the image. The record writes nothing, but its data byte
    // must still be stepped over for the reader to find "EOF".
    const Bytes beyond_image = {0x12, 0x00, 0x00, 0x00, 0x01, 0xC1};
    const Bytes empty_run = {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x99};
    using Expected = std::vector<std::pair<uint32_t, uint8_t>>;  // image bytes afterwards
    // The offsets on both sides of a record are listed with value 0, so a run that starts or ends
    // one byte off is caught: 0x1FF and 0x205 frame the five bytes at 0x200.
    struct Case {
        const char* why;
        Bytes file;
        Expected expected;
    } applied[] = {
        {"plain, run, plain after the run",
         Ips({Text("PATCH"), plain, run, Bytes{0x00, 0x03, 0x00, 0x00, 0x01, 0xD1}, Text("EOF")}),
         {{0x100, 0xA1}, {0x102, 0xA3}, {0x1FF, 0}, {0x200, 0x77}, {0x204, 0x77}, {0x205, 0}, {0x300, 0xD1}}},
        {"lower-case header and end", Ips({Text("patch"), plain, Text("eof")}), {{0x101, 0xA2}}},
        {"a run of count 0 writes nothing",
         Ips({Text("PATCH"), empty_run, plain, Text("EOF")}),
         {{0x300, 0}, {0x100, 0xA1}}},
        {"records cut at the image's end",
         Ips({Text("PATCH"), run_past_end, plain_past_end, beyond_image, Text("EOF")}),
         {{0xFFC, 0}, {0xFFD, 0x66}, {0xFFE, 0xB1}, {0xFFF, 0xB2}}},
        {"bytes after EOF are ignored", Ips({Text("PATCH"), plain, Text("EOF"), Bytes{0x00, 0x08}}), {{0x100, 0xA1}}},
    };
    for (const auto& c : applied) {
        SCOPED_TRACE(c.why);
        Put_Image(Bytes(0x1000, 0));
        Write_Bytes(dir + "ips/game.ips", c.file);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Apply_Ips_Patch(), IPS_APPLIED);
        for (const auto& [offset, value] : c.expected) EXPECT_EQ(Rom_Buffer[offset], value) << offset;
        EXPECT_EQ(Rom_Size, 0x1000u);
        EXPECT_EQ(Rom_Buffer[0x1000], 0) << "the image never grows";
        EXPECT_TRUE(Platform_Recorded_Message_Boxes().empty());
    }

    // A patch that cannot be applied whole changes nothing, even its complete first records,
    // and says so. Each field of the last record is cut in turn.
    const Bytes good = Ips({Text("PATCH"), plain, run});
    struct Refused {
        const char* why;
        Bytes file;
        int result;
    } refused[] = {
        {"bad header", Ips({Text("PATCX"), plain, Text("EOF")}), IPS_BAD_HEADER},
        {"short header", Text("PAT"), IPS_BAD_HEADER},
        {"no EOF", good, IPS_TRUNCATED},
        {"offset cut", Ips({good, Bytes{0x00, 0x04}}), IPS_TRUNCATED},
        {"size missing", Ips({good, Bytes{0x00, 0x04, 0x00}}), IPS_TRUNCATED},
        {"size cut", Ips({good, Bytes{0x00, 0x04, 0x00, 0x00}}), IPS_TRUNCATED},
        {"data cut", Ips({good, Bytes(plain.begin(), plain.end() - 1)}), IPS_TRUNCATED},
        {"run count cut", Ips({good, Bytes(run.begin(), run.end() - 2)}), IPS_TRUNCATED},
        {"run value missing", Ips({good, Bytes(run.begin(), run.end() - 1)}), IPS_TRUNCATED},
        {"EOF cut", Ips({good, Text("EO")}), IPS_TRUNCATED},
    };
    const Bytes image = Make_Cartridge(0x1000);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        Put_Image(image);
        Write_Bytes(dir + "ips/game.ips", c.file);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Apply_Ips_Patch(), c.result);
        EXPECT_EQ(0, std::memcmp(Rom_Buffer, image.data(), image.size()));
        const auto& boxes = Platform_Recorded_Message_Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "IPS patch");
        // rfind with position 0 only matches at the start, so the message has to open with the
        // path of the patch.
        EXPECT_EQ(boxes[0].text.rfind("ips/game.ips ", 0), 0u) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("The game starts without it."), std::string::npos);
    }
    // Having no patch is the normal case: it gets its own result and no message box.
    std::filesystem::remove(dir + "ips/game.ips");
    Platform_Clear_Recorded_Message_Boxes();
    EXPECT_EQ(Apply_Ips_Patch(), IPS_NO_FILE);
    EXPECT_TRUE(Platform_Recorded_Message_Boxes().empty());
}

TEST_F(MediaTest, IpsPatchIsSeenByTheRecordAndTheCrc)
{
    Bytes image = Make_Cartridge(0x1000);
    Write_Bytes(dir + "hack.bin", image);
    // The plain record puts "ZY" at 0x120 and the run puts three 'X' at 0x122, which makes "ZYXXX"
    // at the start of the domestic name. The record can only show it if the patch is applied
    // before the header is read.
    Bytes patch = Ips({Text("PATCH"), Bytes{0x00, 0x01, 0x20, 0x00, 0x02, 'Z', 'Y'},
                       Bytes{0x00, 0x01, 0x22, 0x00, 0x00, 0x00, 0x03, 'X'}, Text("EOF")});
    Write_Bytes(dir + "hack.ips", patch);
    ASSERT_EQ(Open_Game_File("hack.bin"), 1);
    EXPECT_STREQ(std::string(Current_Rom->Domestic_Name, 5).c_str(), "ZYXXX");
    // The same change made by hand on the file-order copy. The CRC has to match this copy, so it
    // covers the patched image and not the file on disk.
    image[0x120] = 'Z', image[0x121] = 'Y', image[0x122] = image[0x123] = image[0x124] = 'X';
    EXPECT_EQ(Calc_Rom_Crc32(), static_cast<uint32_t>(crc32(0L, image.data(), static_cast<uInt>(image.size()))));

    // A broken patch: the game starts as it is, and the player is told.
    Write_Bytes(dir + "hack.ips", Bytes(patch.begin(), patch.end() - 3));
    Platform_Clear_Recorded_Message_Boxes();
    ASSERT_EQ(Open_Game_File("hack.bin"), 1);
    // Read back from disk because the local image already carries the patch.
    EXPECT_EQ(Calc_Rom_Crc32(), static_cast<uint32_t>(crc32(0L, Read_Bytes(dir + "hack.bin").data(), 0x1000)));
    ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
    EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].caption, "IPS patch");
}
