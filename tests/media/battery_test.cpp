// Cartridge SRAM and backup RAM files.
#include "tests/media/media_fixture.h"

#include "m68k/m68k.h"

#include <cstring>
#include <filesystem>

namespace {

Bytes Format_Block()
{
    Bytes block(64, 0);
    std::memset(block.data(), '_', 11);
    block[0x0F] = 0x40;
    block[0x11] = block[0x13] = block[0x15] = block[0x17] = 0x7D;
    std::memcpy(block.data() + 0x20, "SEGA_CD_ROM", 11);
    block[0x2C] = 1;
    std::memcpy(block.data() + 0x30, "RAM_CARTRIDGE___", 16);
    return block;
}

}  // namespace

TEST_F(MediaTest, SramFilesHoldTheUsedPartRoundedToAPowerOfTwo)
{
    std::strcpy(Rom_Name, "game");
    std::strcpy(Sram_Path, "sram/");
    std::filesystem::create_directory(dir + "sram");
    const std::string file = dir + "sram/game.srm";
    struct Case {
        uint32_t last_nonzero;
        size_t size;
    } cases[] = {{0, 1}, {1, 2}, {0x1234, 0x2000}, {0x8000, 0x10000}, {0xFFFF, 0x10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last_nonzero);
        std::memset(Sram, 0, sizeof Sram);
        Sram[c.last_nonzero] = 0x77;
        Clear_Message();
        ASSERT_EQ(Write_Sram_File(), 1);
        EXPECT_EQ(Read_Bytes(file).size(), c.size);
        EXPECT_EQ(Last_Message(), "SRAM saved in sram/game.srm");
        std::memset(Sram, 0xEE, sizeof Sram);
        ASSERT_EQ(Read_Sram_File(), 1);
        EXPECT_EQ(Sram[c.last_nonzero], 0x77);
        EXPECT_EQ(Sram[c.size % sizeof Sram], c.size == sizeof Sram ? Sram[0] : 0) << "cleared past the file";
    }
    // An all-zero SRAM never replaces a save, nor makes a file where there was none.
    Bytes save(0x2000, 0);
    save[0x1234] = 0x42;
    Write_Bytes(file, save);
    std::memset(Sram, 0, sizeof Sram);
    Clear_Message();
    EXPECT_EQ(Write_Sram_File(), 0);
    EXPECT_EQ(Read_Bytes(file), save);
    EXPECT_EQ(Last_Message(), "");
    std::filesystem::remove(file);
    EXPECT_EQ(Write_Sram_File(), 0);
    EXPECT_FALSE(File_Exists(file));

    // A missing file reads as zeros, without a message; a longer file gives its first 64 KB.
    Clear_Message();
    Sram[5] = 1;
    EXPECT_EQ(Read_Sram_File(), 0);
    EXPECT_EQ(Sram[5], 0);
    EXPECT_EQ(Last_Message(), "");
    Write_Bytes(file, Bytes(0x20000, 0x11));
    EXPECT_EQ(Read_Sram_File(), 1);
    EXPECT_EQ(Sram[0xFFFF], 0x11);
}

TEST_F(MediaTest, ClosingAGameKeepsItsSaveWhenTheSramIsEmptyOrANetplaySessions)
{
    Bytes save(0x2000, 0);
    save[0] = 0x11;
    save[0x1FFF] = 0x22;
    Write_Bytes(dir + "hero.srm", save);
    Write_Bytes(dir + "hero.bin", Make_Cartridge(0x4000));

    // An SRAM that is all zero and that the game never wrote (read from no file, say): the
    // old save stays byte for byte.
    ASSERT_EQ(Open_Game_File("hero.bin"), 1);
    EXPECT_EQ(Sram[0x1FFF], 0x22);
    std::memset(Sram, 0, sizeof Sram);
    Main_Bus_Write_Byte(0x400001, 0x42);  // outside the SRAM window
    Unload_Rom(Current_Rom);
    EXPECT_EQ(Read_Bytes(dir + "hero.srm"), save);

    // A start from the netplay dialog reads no file; what the game writes there is the
    // session's, kept out of the player's save, also when the dialog closed before the game.
    for (int dialog_open_at_close : {1, 0}) {
        SCOPED_TRACE(dialog_open_at_close);
        Netplay_Dialog_Open = 1;
        ASSERT_EQ(Open_Game_File("hero.bin"), 1);
        EXPECT_EQ(Sram[0], 0) << "both peers start alike";
        Sram[0] = 0x99;
        Sram[0x8000] = 0x98;
        Netplay_Dialog_Open = dialog_open_at_close;
        Unload_Rom(Current_Rom);
        Netplay_Dialog_Open = 0;
        EXPECT_EQ(Read_Bytes(dir + "hero.srm"), save);
    }

    // The next ordinary start reads the save and writes it back at close.
    ASSERT_EQ(Open_Game_File("hero.bin"), 1);
    EXPECT_EQ(Sram[0], 0x11);
    Sram[1] = 0x33;
    Unload_Rom(Current_Rom);
    save[1] = 0x33;
    EXPECT_EQ(Read_Bytes(dir + "hero.srm"), save);
}

TEST_F(MediaTest, ASaveTheGameErasesStaysErased)
{
    Write_Bytes(dir + "hero.bin", Make_Cartridge(0x4000));
    struct Case {
        const char* why;
        size_t old_size;  // 0: no file
        uint32_t address;
        bool word;
        size_t written_size;
    } cases[] = {
        {"the file keeps its size", 0x2000, 0x200001, false, 0x2000},
        {"an odd-sized file too", 0x1001, 0x200000, true, 0x1001},
        {"without a file, the written range", 0, 0x201234, false, 0x2000},
        {"a word's two bytes", 0, 0x200002, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(dir + "hero.srm");
        if (c.old_size) Write_Bytes(dir + "hero.srm", Bytes(c.old_size, 0x11));
        ASSERT_EQ(Open_Game_File("hero.bin"), 1);
        // The game's "delete save": it clears every byte it used.
        for (uint32_t a = 0x200000; a < 0x200000 + c.old_size; ++a) Main_Bus_Write_Byte(a, 0);
        if (c.word)
            Main_Bus_Write_Word(c.address & ~1u, 0);
        else
            Main_Bus_Write_Byte(c.address, 0);
        Unload_Rom(Current_Rom);
        EXPECT_EQ(Read_Bytes(dir + "hero.srm"), Bytes(c.written_size, 0));
    }
    // A write the SRAM refused (the game locked it) is no write.
    std::filesystem::remove(dir + "hero.srm");
    ASSERT_EQ(Open_Game_File("hero.bin"), 1);
    Sram_Writable = 0;
    Main_Bus_Write_Byte(0x200001, 0);
    Unload_Rom(Current_Rom);
    EXPECT_FALSE(File_Exists(dir + "hero.srm"));
}

TEST_F(MediaTest, GamesWithLongNamesStillSaveEveryFile)
{
    // 245 characters: with any extension the name fits in a folder's 255 bytes.
    const std::string stem(245, 'g');
    Write_Bytes(dir + stem + ".bin", Make_Cartridge(0x4000));
    ASSERT_EQ(Open_Game_File((stem + ".bin").c_str()), 1);
    ASSERT_EQ(std::string(Rom_Name), stem);
    EXPECT_EQ(Save_State_Slot(), 1);
    Sram[0] = 1;
    Store_Patch_Code("ABCDEFGH", 0);
    Unload_Rom(Current_Rom);
    std::memset(Backup_Ram, 0x42, sizeof Backup_Ram);
    EXPECT_EQ(Write_Bram_File(), 1);
    for (const char* extension : {".gs0", ".srm", ".pat", ".brm"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(File_Exists(dir + stem + extension));
    }
}

TEST_F(MediaTest, FailedSavesKeepThePreviousFileAndSaySo)
{
    std::strcpy(Rom_Name, "game");
    Sram[0] = 1;
    ASSERT_EQ(Write_Sram_File(), 1);
    const std::string kept = " The previous file, if any, is kept.";
    // A directory where the temporary file should go makes the write fail.
    std::strcpy(Sram_Path, "missing/dir/");
    std::strcpy(Bram_Path, "missing/dir/");
    Clear_Message();
    Sram[0] = 2;
    EXPECT_EQ(Write_Sram_File(), 0);
    EXPECT_EQ(Write_Bram_File(), 0);
    EXPECT_EQ(Take_Message_Boxes(),
              (std::vector<std::string>{
                  "Save failed: missing/dir/game.srm could not be saved: No such file or directory." + kept,
                  "Save failed: missing/dir/game.brm could not be saved: No such file or directory." + kept}));
    std::strcpy(Patch_Path, "missing/dir/");
    Store_Patch_Code("ABCDEFGH", 0);
    EXPECT_EQ(Save_Patch_File(), 0);
    EXPECT_EQ(Take_Message_Boxes(),
              std::vector<std::string>{
                  "Save failed: missing/dir/game.pat could not be saved: No such file or directory." + kept});
    EXPECT_EQ(Last_Message(), "") << "no \"saved\" message";
    EXPECT_EQ(Read_Bytes(dir + "game.srm"), Bytes(1, 1));

    // A name that does not fit is no file at all, never a cut path; saving it fails aloud.
    std::string directory(MEDIA_PATH_SIZE - 6, 'd');
    std::strcpy(Sram_Path, directory.c_str());
    EXPECT_EQ(Write_Sram_File(), 0);
    std::strcpy(Patch_Path, directory.c_str());
    EXPECT_EQ(Save_Patch_File(), 0);
    EXPECT_EQ(Take_Message_Boxes(),
              (std::vector<std::string>{
                  "Save failed: " + directory + "game.srm could not be saved: File name too long." + kept,
                  "Save failed: " + directory + "game.pat could not be saved: File name too long." + kept}));
    EXPECT_EQ(Read_Sram_File(), 0);
}

TEST_F(MediaTest, AFullDiskFailsTheSavesAtCloseAndF5Aloud)
{
    Write_Bytes(dir + "hero.bin", Make_Cartridge(0x4000));
    Write_Bytes(dir + "hero.gs0", Bytes(10, 0x55));
    ASSERT_EQ(Open_Game_File("hero.bin"), 1);
    Take_Message_Boxes();
    const int failures_before = Save_Failures;
    {
        const FileSizeLimit full(0);
        EXPECT_EQ(Save_State_Slot(), 0);
        Main_Bus_Write_Byte(0x200001, 0x42);
        Store_Patch_Code("ABCDEFGH", 0);
        Unload_Rom(Current_Rom);
        EXPECT_EQ(Save_State_Slot(), 0) << "F5 with no game running";
    }
    const std::string kept = " The previous file, if any, is kept.";
    EXPECT_EQ(Take_Message_Boxes(),
              (std::vector<std::string>{"Save failed: hero.gs0 could not be saved: File too large." + kept,
                                        "Save failed: hero.srm could not be saved: File too large." + kept,
                                        "Save failed: hero.pat could not be saved: File too large." + kept}))
        << "and nothing said of the F5 without a game";
    EXPECT_EQ(Save_Failures, failures_before + 3);
    EXPECT_EQ(Read_Bytes(dir + "hero.gs0"), Bytes(10, 0x55));
    EXPECT_FALSE(File_Exists(dir + "hero.srm"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no temporary file left";
}

TEST_F(MediaTest, BackupRamFilesAndTheFormatBlock)
{
    std::strcpy(Rom_Name, "disc");
    Set_Ram_Cart(1, 0);
    Clear_Message();
    EXPECT_EQ(Read_Bram_File(), 0);
    EXPECT_EQ(Bytes(Backup_Ram + 0x1FC0, Backup_Ram + 0x2000), Format_Block());
    EXPECT_EQ(Backup_Ram[0], 0);
    EXPECT_EQ(Ram_Cart[0], 0);
    EXPECT_EQ(Last_Message(), "");

    // Written with a 64 KB cartridge, read with 8 KB: only 8 KB of the cartridge fill.
    Set_Ram_Cart(1, 3);
    std::memset(Backup_Ram, 0x42, sizeof Backup_Ram);
    std::memset(Ram_Cart, 0x24, sizeof Ram_Cart);
    ASSERT_EQ(Write_Bram_File(), 1);
    EXPECT_EQ(Read_Bytes(dir + "disc.brm").size(), 0x2000u + 0x10000u);
    EXPECT_EQ(Last_Message(), "BRAM saved in disc.brm");
    Set_Ram_Cart(1, 0);
    ASSERT_EQ(Read_Bram_File(), 1);
    EXPECT_EQ(Backup_Ram[0x1FFF], 0x42);
    EXPECT_EQ(Ram_Cart[0x1FFF], 0x24);
    EXPECT_EQ(Ram_Cart[0x2000], 0);
    EXPECT_EQ(Last_Message(), "BRAM loaded from disc.brm");

    // Without a file the file holds what the cartridge holds; size codes are held to 0..3.
    struct Size {
        int present, code;
        size_t file_size;
    } sizes[] = {{0, 3, 0x2000}, {1, -7, 0x4000}, {1, 4, 0x12000}, {1, 31, 0x12000}, {1, 1, 0x6000}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.code);
        Set_Ram_Cart(c.present, c.code);
        std::filesystem::remove(dir + "disc.brm");
        EXPECT_EQ(Read_Bram_File(), 0);
        ASSERT_EQ(Write_Bram_File(), 1);
        EXPECT_EQ(Read_Bytes(dir + "disc.brm").size(), c.file_size);
    }
    // A short file fills what it holds; the rest stays formatted.
    Write_Bytes(dir + "disc.brm", Bytes(0x100, 0x99));
    EXPECT_EQ(Read_Bram_File(), 1);
    EXPECT_EQ(Backup_Ram[0xFF], 0x99);
    EXPECT_EQ(Backup_Ram[0x100], 0);
    EXPECT_EQ(Bytes(Backup_Ram + 0x1FC0, Backup_Ram + 0x2000), Format_Block());
}

// A .brm is never cut to the cartridge the console sees: its cartridge bytes beyond it (even
// past the largest cartridge) are written back as read, and a cartridge that grows takes its
// new cells from them.
TEST_F(MediaTest, TheBackupRamFileKeepsTheCartridgeBytesTheConsoleDoesNotSee)
{
    std::strcpy(Rom_Name, "disc");
    Bytes file(0x2000 + 0x10000 + 0x100);  // 72 KB and a tail no cartridge holds
    for (size_t i = 0; i < file.size(); ++i) file[i] = uint8_t(i * 7 + (i >> 12));
    for (int code : {-1, 0, 2}) {
        SCOPED_TRACE(code);
        Write_Bytes(dir + "disc.brm", file);
        Set_Ram_Cart(code >= 0, code);
        ASSERT_EQ(Read_Bram_File(), 1);
        ASSERT_EQ(Write_Bram_File(), 1);
        EXPECT_EQ(Read_Bytes(dir + "disc.brm"), file);
    }

    // The game writes the 8 KB cartridge, which then grows to 32 KB and then 64 KB: the cells
    // added come from the file, never zeros.
    Write_Bytes(dir + "disc.brm", file);
    Set_Ram_Cart(1, 0);
    ASSERT_EQ(Read_Bram_File(), 1);
    EXPECT_EQ(Ram_Cart[0x2000], 0);
    Ram_Cart[0x10] = 0xEE;
    Set_Ram_Cart(1, 2);
    EXPECT_EQ(Bytes(Ram_Cart + 0x2000, Ram_Cart + 0x8000), Bytes(&file[0x4000], &file[0xA000]));
    EXPECT_EQ(Ram_Cart[0x8000], 0);
    Ram_Cart[0x7FFF] = 0xDD;
    Set_Ram_Cart(1, 3);
    EXPECT_EQ(Bytes(Ram_Cart + 0x8000, Ram_Cart + 0x10000), Bytes(&file[0xA000], &file[0x12000]));
    EXPECT_EQ(Ram_Cart[0x7FFF], 0xDD);

    // Taken out (None), then back at 8 KB: what the game wrote to the larger cartridge is
    // written to the file, and comes back when the cartridge grows again.
    Set_Ram_Cart(0, 3);
    EXPECT_EQ(Sega_Cd_Read_Ram_Cart_Data(0x600021), 0) << "no cartridge: reads give 0";
    Set_Ram_Cart(1, 0);
    Ram_Cart[0x7FFF] = 0;  // a cell the 8 KB cartridge does not hold
    ASSERT_EQ(Write_Bram_File(), 1);
    Bytes expected = file;
    expected[0x2000 + 0x10] = 0xEE;
    expected[0x2000 + 0x7FFF] = 0xDD;
    EXPECT_EQ(Read_Bytes(dir + "disc.brm"), expected);
    Set_Ram_Cart(1, 2);
    EXPECT_EQ(Ram_Cart[0x7FFF], 0xDD);
}
