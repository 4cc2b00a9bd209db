// Type detection and loading of plain, interleaved and zipped images, and the refusals
// that leave a running game untouched.
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "platform/platform.h"
#include "platform/ui.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Builds a file of zeros with the given texts in it. Each text must end inside size, because the
// copy does not check: "SEGA 32X" at 0x100 just fits a file of 0x108 bytes.
Bytes Probe_With(std::initializer_list<std::pair<size_t, std::string>> texts, size_t size = 1024)
{
    Bytes bytes(size, 0);
    for (const auto& [offset, text] : texts) std::memcpy(bytes.data() + offset, text.data(), text.size());
    return bytes;
}

// The reference value, taken with zlib over the bytes in file order. Calc_Rom_Crc32 has to match
// it although a started game's buffer is byte-swapped.
uint32_t Crc_Of(const Bytes& bytes)
{
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

TEST_F(MediaTest, DetectionFollowsTheProbeRules)
{
    Bytes interleaved_marker(1024, 0);
    interleaved_marker[8] = 0xAA;
    interleaved_marker[9] = 0xBB;
    interleaved_marker[10] = 0x06;
    // The .32x extension is not enough by itself: the row with this image also has 'N' at 0x200,
    // and the row without it is taken as Genesis.
    Bytes named_32x_plain = Probe_With({{0x100, "SEGA"}});
    named_32x_plain[0x200] = 'N';
    // An interleaved block follows a 512-byte header and starts with the odd bytes of the plain
    // image. "SEGA 32X" at 0x100 therefore leaves "EA3X" at 0x200 + 0x80 = 0x280. Where two
    // markers are present the rows fix the order: the disc header at 0 goes before the one at 16,
    // and "SEGA" at 0x100 before "EA" at 0x280. The texts match in either letter case.
    struct Case {
        const char* why;
        const char* name;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"disc header at 0", "a.iso", Probe_With({{0, "SEGADISCSYSTEM"}}), ROM_TYPE_SEGA_CD_2048},
        {"disc header at 16", "a.bin", Probe_With({{16, "segadiscsystem"}}), ROM_TYPE_SEGA_CD_2352},
        {"disc header at 0 and 16", "a.bin", Probe_With({{0, "SEGADISCSYSTEM"}, {16, "SEGADISCSYSTEM"}}),
         ROM_TYPE_SEGA_CD_2048},
        {"no marker at all", "a.bin", Probe_With({}), ROM_TYPE_GENESIS},
        {"SEGA at 0x100", "a.bin", Probe_With({{0x100, "SEGA"}, {0x280, "EA"}}), ROM_TYPE_GENESIS},
        {"EA at 0x280", "a.smd", Probe_With({{0x280, "ea"}}), ROM_TYPE_GENESIS_INTERLEAVED},
        {"AA BB 06 marker", "a.smd", interleaved_marker, ROM_TYPE_GENESIS_INTERLEAVED},
        {"3X at 0x282", "a.smd", Probe_With({{0x280, "EA3X"}}), ROM_TYPE_32X_INTERLEAVED},
        {"32X at 0x105", "a.bin", Probe_With({{0x100, "SEGA 32X"}}), ROM_TYPE_32X},
        {".32x name with N at 0x200", "a.32x", named_32x_plain, ROM_TYPE_32X},
        {".32x name without N", "a.32X", Probe_With({{0x100, "SEGA"}}), ROM_TYPE_GENESIS},
        {"file shorter than the probe", "a.bin", Probe_With({{0x100, "SEGA 32X"}}, 0x108), ROM_TYPE_32X},
        {"empty file", "a.bin", Bytes{}, ROM_TYPE_GENESIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Write_Bytes(dir + c.name, c.bytes);
        // Detection only chooses a type. An empty file counts as Genesis here, and it is the load
        // that refuses it.
        EXPECT_EQ(Detect_Rom_Type(c.name), c.expected);
    }
    // A missing file is told apart from one without any marker, which would be Genesis.
    EXPECT_EQ(Detect_Rom_Type("missing.bin"), ROM_TYPE_CANNOT_OPEN);
}

TEST_F(MediaTest, DetectionInsideZipArchives)
{
    Write_Zip(dir + "mixed.zip", {{"readme.txt", Bytes(2000, 'x')}, {"game.bin", Make_Cartridge(0x800)}});
    // The .ZSG extension is opened as a zip too, in capitals as well. The type then comes from the
    // bytes of the member, here a disc header at 16.
    Write_Zip(dir + "disc.ZSG", {{"disc.iso", Probe_With({{16, "SEGADISCSYSTEM"}}, 4096)}});
    Write_Zip(dir + "text.zip", {{"readme.txt", Bytes(10, 'x')}});
    Write_Bytes(dir + "broken.zip", Bytes(100, 0x55));
    EXPECT_EQ(Detect_Rom_Type("mixed.zip"), ROM_TYPE_GENESIS);
    EXPECT_EQ(Detect_Rom_Type("disc.ZSG"), ROM_TYPE_SEGA_CD_2352);
    // The archive opens but has no member to play, which is a different result from an archive
    // that cannot be opened at all.
    EXPECT_EQ(Detect_Rom_Type("text.zip"), ROM_TYPE_NO_USABLE_MEMBER);
    EXPECT_EQ(Detect_Rom_Type("broken.zip"), ROM_TYPE_CANNOT_OPEN);
    EXPECT_EQ(Detect_Rom_Type("absent.zip"), ROM_TYPE_CANNOT_OPEN);
}

TEST_F(MediaTest, PlainInterleavedAndZippedFormsLoadTheSameImage)
{
    // Four whole 16 KB blocks, so the interleaved form converts completely and can be compared
    // with the plain one.
    Bytes plain = Make_Cartridge(4 * 16384);
    Write_Bytes(dir + "game.bin", plain);
    Write_Bytes(dir + "game.smd", Make_Interleaved(plain));
    Write_Zip(dir + "game.zip", {{"notes.txt", Bytes(5, 'n')}, {"sub/Game.GEN", plain}});
    Write_Zip(dir + "smd.zip", {{"game.smd", Make_Interleaved(plain)}});
    for (const char* path : {"game.bin", "game.smd", "game.zip", "smd.zip"}) {
        SCOPED_TRACE(path);
        // The pass before left this flag at 1. It is cleared so that the check below speaks for
        // this open.
        Rom_Buffer_Swapped = 0;
        ASSERT_EQ(Open_Game_File(path), 1);
        EXPECT_EQ(Console_Genesis_On, 1);
        EXPECT_EQ(Rom_Buffer_Swapped, 1) << "the console start ran";
        EXPECT_EQ(Rom_Size, plain.size());
        ASSERT_NE(Current_Rom, nullptr);
        EXPECT_STREQ(Current_Rom->Console_Name, "SEGA GENESIS    ");
        EXPECT_EQ(Calc_Rom_Crc32(), Crc_Of(plain));
    }
    // The last archive is smd.zip and its member is game.smd, so the game is named after the
    // member.
    EXPECT_STREQ(Rom_Name, "game");
    // The recent list keeps the path that was opened, the archive and not its member, with the
    // newest first. The four opens put the first one at index 3.
    EXPECT_STREQ(Recent_Roms[0], "smd.zip");
    EXPECT_STREQ(Recent_Roms[3], "game.bin");
}

TEST_F(MediaTest, OddSizedImageKeepsItsLastByteForThe68000)
{
    Bytes image = Make_Cartridge(0x1001);
    // Offset 0x1000 is even, so this last byte is the high half of a word whose low half lies past
    // the image. That half reads as 0, and the word is 0xA500.
    image[0x1000] = 0xA5;
    image[0x0FFF] = 0x3C;
    Write_Bytes(dir + "odd.bin", image);
    ASSERT_EQ(Open_Game_File("odd.bin"), 1);
    EXPECT_EQ(Rom_Size, 0x1001u);
    EXPECT_EQ(Main_Bus_Read_Byte(0x1000), 0xA5);
    EXPECT_EQ(Main_Bus_Read_Byte(0x0FFF), 0x3C);
    EXPECT_EQ(Main_Bus_Read_Word(0x1000), 0xA500);
    // The CRC covers the 0x1001 bytes of the file and leaves out the padding byte of the last
    // word.
    EXPECT_EQ(Calc_Rom_Crc32(), Crc_Of(image));
}

TEST_F(MediaTest, ZipMemberNameBecomesTheGameNameWithoutItsDirectories)
{
    // Either slash ends a directory here, and only the part after the last one is kept. Rom_Name
    // goes into the paths of the game's own files, so a folder left in it would change where they
    // are written.
    Write_Zip(dir + "pack.zip", {{"..\\up/../Escape.bin", Make_Cartridge(0x400)}});
    ASSERT_EQ(Open_Game_File("pack.zip"), 1);
    EXPECT_STREQ(Rom_Name, "Escape");
    // The name stops at its first dot, so "Hero.v2.bin" gives "Hero" and not "Hero.v2".
    Write_Zip(dir + "pack2.zip", {{"a\\b/Hero.v2.bin", Make_Cartridge(0x400)}});
    ASSERT_EQ(Open_Game_File("pack2.zip"), 1);
    EXPECT_STREQ(Rom_Name, "Hero");
}

TEST_F(MediaTest, ImageSizeLimitAndInterleavedTail)
{
    // The limit is inclusive: an image that fills the buffer to its last byte still loads.
    Write_Bytes(dir + "max.bin", Make_Cartridge(ROM_BUFFER_SIZE));
    ASSERT_EQ(Open_Game_File("max.bin"), 1);
    EXPECT_EQ(Rom_Size, ROM_BUFFER_SIZE);

    // One byte more is refused with its reason, and the running game keeps its image; a zip
    // member as well.
    RomHeader* running = Current_Rom;
    uint8_t first = Rom_Buffer[0x200];
    Write_Bytes(dir + "over.bin", Make_Cartridge(ROM_BUFFER_SIZE + 1));
    Write_Zip(dir + "over.zip", {{"big.bin", Bytes(ROM_BUFFER_SIZE + 2, 0)}});
    // 6 MB is 6291456 bytes, so the two files are one and two bytes over. For an archive the
    // message names the member first and then the file that holds it.
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {"over.bin", "over.bin: too large: 6291457 bytes, at most 6 MB"},
        {"over.zip", "big.bin in over.zip: too large: 6291458 bytes, at most 6 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Open_Game_File(c.path), 0);
        EXPECT_EQ(Current_Rom, running);
        EXPECT_EQ(Rom_Buffer[0x200], first);
        ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, c.message);
    }

    // Three whole blocks are converted; the 100 bytes after them stay where they loaded.
    Bytes plain = Make_Cartridge(3 * 16384 + 100, 7);
    Bytes file = Make_Interleaved(plain);
    Write_Bytes(dir + "tail.smd", file);
    ASSERT_EQ(Open_Game_File("tail.smd"), 1);
    EXPECT_EQ(Rom_Size, 3u * 16384 + 100);
    // Starting the game swapped each pair of bytes. Swapping again undoes that, so the buffer can
    // be compared with bytes in file order.
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    EXPECT_EQ(0, std::memcmp(Rom_Buffer, plain.data(), 3 * 16384));
    EXPECT_EQ(0, std::memcmp(Rom_Buffer + 3 * 16384, file.data() + 3 * 16384, 100));
}

TEST_F(MediaTest, UnusableFilesAreRefusedWithoutTouchingTheRunningGame)
{
    Bytes running_image = Make_Cartridge(0x4000, 3);
    Write_Bytes(dir + "running.bin", running_image);
    ASSERT_EQ(Open_Game_File("running.bin"), 1);
    RomHeader* running = Current_Rom;
    Sram[0] = 0x5A;  // the running game's save must not be written by a refused open

    Bytes good = Make_Cartridge(0x2000);
    Bytes corrupted;
    {
        // The last value stores the member without compression, which gives each image byte a
        // known place in the archive.
        Write_Zip(dir + "crc.zip", {{"game.bin", good, true}});
        corrupted = Read_Bytes(dir + "crc.zip");
        // The stored data follows the local header (30 bytes + the name).
        corrupted[30 + 8 + 0x300] ^= 0xFF;
        // The name "game.bin" is 8 characters long, so the changed byte is image offset 0x300. The
        // archive's directory is intact, and the damage only comes out when the data is compared
        // with its CRC.
        Write_Bytes(dir + "crc.zip", corrupted);
    }
    Bytes truncated_zip;
    {
        Write_Zip(dir + "cut.zip", {{"game.bin", good, true}});
        truncated_zip = Read_Bytes(dir + "cut.zip");
        // A zip keeps its central directory at the end, so half an archive has no list of members
        // and cannot be opened.
        truncated_zip.resize(truncated_zip.size() / 2);
    }
    Write_Bytes(dir + "cut.zip", truncated_zip);
    Write_Bytes(dir + "empty.bin", {});
    Bytes tiny_smd(512, 0);
    // The marker makes detection call it interleaved, but 512 bytes are just the header with no
    // block behind it.
    tiny_smd[8] = 0xAA, tiny_smd[9] = 0xBB, tiny_smd[10] = 0x06;
    Write_Bytes(dir + "tiny.smd", tiny_smd);
    Write_Zip(dir + "tinysmd.zip", {{"game.smd", tiny_smd}});
    // Named like a game but without a byte in it. Detection accepts the member, and the load then
    // refuses it.
    Write_Zip(dir + "zero.zip", {{"game.bin", Bytes{}}});
    Write_Zip(dir + "text.zip", {{"readme.txt", Bytes(10, 'x')}});
    // The name has a ROM extension, so the refusal must come from what the path is.
    std::filesystem::create_directory(dir + "folder.bin");
    // Named pipes with no writer: opening them for reading must not wait for one.
    ASSERT_EQ(std::system(("mkfifo '" + dir + "pipe.bin' '" + dir + "pipe.zip'").c_str()), 0);

    struct Case {
        const char* path;
        // -1 when detection already fails on an archive, 0 when a later step refuses. This is why
        // text.zip and zero.zip show the same message with different results.
        int result;
        const char* message;
    } cases[] = {
        {"crc.zip", 0, "Error in zip file : \nCRC error."},
        {"cut.zip", -1, "Error in zip file : \nWrong zip file."},
        {"text.zip", -1, "No genesis or 32X roms file found in zip\n"},
        {"empty.bin", 0, "The file is empty: it holds no image.\n"},
        {"tiny.smd", 0, "The file is too small to be an interleaved image.\n"},
        {"tinysmd.zip", 0, "The file is too small to be an interleaved image.\n"},
        {"zero.zip", 0, "No genesis or 32X roms file found in zip\n"},
        {"nothing.bin", 0, "nothing.bin: No such file or directory"},
        {"folder.bin", 0, "folder.bin: is a folder"},
        {"pipe.bin", 0, "pipe.bin: is not a regular file"},
        {"pipe.zip", 0, "pipe.zip: is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Open_Game_File(c.path), c.result);
        const auto& boxes = Platform_Recorded_Message_Boxes();
        // Detection and loading both look at the file, but the player must get a single message
        // for one failed open.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(Current_Rom, running);
        EXPECT_EQ(Console_Genesis_On, 1);
        EXPECT_STREQ(Rom_Name, "running");
        EXPECT_EQ(Rom_Size, running_image.size());
        // Covers the whole image. For crc.zip the error is known only after the member has been
        // read, so this also shows that the rejected data did not stay in Rom_Buffer.
        EXPECT_EQ(Calc_Rom_Crc32(), Crc_Of(running_image));
    }
    // The same pipes given directly to the two steps behind an open, which must also return at
    // once and leave the running game alone.
    for (const char* pipe : {"pipe.bin", "pipe.zip"}) {
        EXPECT_EQ(Detect_Rom_Type(pipe), ROM_TYPE_CANNOT_OPEN);
        EXPECT_EQ(Load_Rom_File(pipe), nullptr);
    }
    EXPECT_EQ(Current_Rom, running);
    EXPECT_FALSE(File_Exists(dir + "running.srm"));
}

TEST_F(MediaTest, OpenDialogFilterChoosesTheConsole)
{
    // The image is an ordinary Genesis cartridge. Filter 3 asks for the 32X, and the choice in the
    // dialog goes before the detected type.
    Write_Zip(dir + "plain.zip", {{"game.bin", Make_Cartridge(0x1000)}});
    // With no 32X BIOS files set the 32X start refuses; the Genesis start is not taken in its
    // place, and the refused game does not stay loaded (it has no files to write at a close).
    EXPECT_EQ(Open_Game_File_With_Filter("plain.zip", 3), 0);
    EXPECT_EQ(Console_32X_On, 0);
    EXPECT_EQ(Console_Genesis_On, 0);
    EXPECT_EQ(Current_Rom, nullptr);

    Write_Bytes(dir + "disc.iso", Probe_With({{0, "SEGADISCSYSTEM"}}, 4096));
    // Holds whether or not the disc can start here: the result has to agree with the state of the
    // Sega CD console.
    EXPECT_EQ(Open_Game_File("disc.iso"), Console_Sega_Cd_On);
    EXPECT_EQ(Current_Rom, nullptr);  // the previous game was closed, the disc loads nothing here
    EXPECT_STREQ(Recent_Roms[0], "disc.iso");
}

TEST_F(MediaTest, ADiscWithoutItsBiosGetsTheOneWarning)
{
    Write_Bytes(dir + "disc.iso", Probe_With({{0, "SEGADISCSYSTEM"}}, 4096));
    std::filesystem::create_directory(dir + "folder");
    // None of these values names a file that can be read as a BIOS. A folder has to count as not
    // configured, just like a missing file.
    for (const char* bios : {"", "./", "folder", "missing.bin"}) {
        SCOPED_TRACE(bios);
        // All three regions get the same path, so the outcome does not depend on which region the
        // disc asks for.
        for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path}) std::strcpy(path, bios);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Open_Game_File("disc.iso"), 0);
        const auto& boxes = Platform_Recorded_Message_Boxes();
        ASSERT_EQ(boxes.size(), 1u) << boxes[0].text;
        EXPECT_EQ(boxes[0].text,
                  "Your BIOS files aren't correctly configured, do it with 'Option -> Directories/Files...' menu.");
        EXPECT_EQ(boxes[0].caption, "Warning");
    }
}

// answer_dialog has no other way to receive its path, so set this before the dialog is opened.
std::string Dialog_Answer;
// Stands in for the file dialog: true means that a file was chosen. The path is a std::string, so
// its length is not bound to a path buffer.
bool answer_dialog(FileDialogRequest&, std::string& path)
{
    path = Dialog_Answer;
    return true;
}

TEST_F(MediaTest, TheOpenDialogOpensALongPathWhole)
{
    // Longer than any path buffer, in folders of 200-character names: cutting it would name
    // another file.
    std::string deep = dir;
    while (deep.size() < MEDIA_PATH_SIZE + 100) deep += std::string(200, 'd') + "/";
    // A single name may have at most 255 bytes on common Linux file systems, so the length has to
    // come from nesting folders.
    std::filesystem::create_directories(deep);
    Dialog_Answer = deep + "game.bin";
    Write_Bytes(Dialog_Answer, Make_Cartridge(0x1000));
    Platform_Set_File_Dialog_Double(answer_dialog);
    EXPECT_EQ(Open_Rom_Dialog(), 1);
    // Takes the double out again, so that no later dialog gets this answer. The check before it is
    // an EXPECT, so this line runs even when that check fails.
    Platform_Set_File_Dialog_Double(nullptr);
    EXPECT_EQ(Console_Genesis_On, 1);
    EXPECT_STREQ(Rom_Name, "game");
}

TEST_F(MediaTest, UnloadClosesTheGameAndWritesItsFiles)
{
    Platform_Set_Window_Title("Vesk Duo - Idle");
    Unload_Rom(Current_Rom);  // nothing loaded: nothing changes
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - Idle");

    Write_Bytes(dir + "hero.bin", Make_Cartridge(0x1000));
    ASSERT_EQ(Open_Game_File("hero.bin"), 1);
    Platform_Set_Window_Title("HERO");
    // The save file ends with the last byte that is not zero: index 3 gives the 4 bytes expected
    // below.
    Sram[3] = 9;
    // A stored code gives the close a patch list to write, which becomes hero.pat.
    Store_Patch_Code("ABCDEFGH", 0);
    // With this style the close loads the idle screen's BIOS into the ROM buffer. Rom_Size is
    // therefore 2048 and not 0 afterwards, although Current_Rom is null.
    Intro_Style = 3;
    Unload_Rom(Current_Rom);
    EXPECT_EQ(Current_Rom, nullptr);
    EXPECT_EQ(Console_Genesis_On, 0);
    EXPECT_EQ(Rom_Size, 2048u) << "the idle screen's BIOS was loaded";
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - Idle");
    EXPECT_EQ(Read_Bytes(dir + "hero.srm").size(), 4u);
    EXPECT_TRUE(File_Exists(dir + "hero.pat"));
}

TEST_F(MediaTest, DownloadedGamesStartFromTheBuffer)
{
    Bytes image = Make_Cartridge(0x3000);
    // The download has to be in Rom_Buffer, in file order, before the start is called: the call
    // itself passes only a name and a size.
    std::memcpy(Rom_Buffer, image.data(), image.size());
    Start_Downloaded_Rom("net\\Sonic.bin", static_cast<uint32_t>(image.size()));
    ASSERT_NE(Current_Rom, nullptr);
    EXPECT_EQ(Console_Genesis_On, 1);
    EXPECT_STREQ(Rom_Name, "Sonic");

    RomHeader* running = Current_Rom;
    // Size 0 and one byte over the buffer are both refused. Each refusal shows one box and leaves
    // the record of the running game current.
    Start_Downloaded_Rom("empty.bin", 0);
    Start_Downloaded_Rom("huge.bin", ROM_BUFFER_SIZE + 1);
    EXPECT_EQ(Current_Rom, running);
    EXPECT_EQ(Platform_Recorded_Message_Boxes().size(), 2u);
}
