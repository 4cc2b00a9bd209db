// Discs through media: the loader's refusals of what holds no playable disc, a start with the
// BIOS and the backup-RAM file through media's hooks, the close, the reset's reload, and a CD
// game's save state with its CD part.
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "segacd/segacd.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// A disc header and a few sectors; the name and region at their places in the header.
Bytes Make_Disc_Image(const char* name)
{
    Bytes disc(8 * 2048, 0);
    std::memcpy(disc.data(), "SEGADISCSYSTEM", 14);
    // The 48-byte name field is blank-padded and the name is copied without its terminator. "HERO
    // DISC" is thus followed by 39 blanks, which the loader has to trim before it becomes
    // Rom_Name.
    std::memset(disc.data() + 0x120, ' ', 48);
    std::memcpy(disc.data() + 0x120, name, std::strlen(name));
    return disc;
}

// Its main 68000 loops at 0x200.
Bytes Make_Bios()
{
    Bytes bios(0x400, 0);
    // The 68000 reads two big-endian long words at reset: the stack pointer 0x00FFFE00 and the
    // program counter 0x00000200.
    const uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    std::memcpy(bios.data(), vectors, sizeof vectors);
    // 0x60FE is a short branch with displacement -2, counted from the address after the opcode, so
    // it jumps to itself.
    bios[0x200] = 0x60;
    bios[0x201] = 0xFE;
    return bios;
}

class SegaCdMediaTest : public MediaTest {
protected:
    void SetUp() override
    {
        // The base goes first because the files written below need dir.
        MediaTest::SetUp();
        Connect_Sega_Cd();
        Write_Bytes(dir + "bios.bin", Make_Bios());
        // All three regions name the same file, so a BIOS is found whichever region the disc is
        // taken for.
        for (char* path : {Usa_CD_Bios_Path, Europe_CD_Bios_Path, Japan_CD_Bios_Path}) std::strcpy(path, "bios.bin");
        Write_Bytes(dir + "disc.iso", Make_Disc_Image("HERO DISC"));
    }
    void TearDown() override
    {
        // Unloading writes the backup RAM and closes the disc, so it has to come before the base
        // deletes the record and removes the directory.
        Unload_Rom(Current_Rom);
        MediaTest::TearDown();
    }
};

TEST_F(SegaCdMediaTest, WhatHoldsNoPlayableDiscIsRefusedBeforeTheRunningGameCloses)
{
    Write_Bytes(dir + "running.bin", Make_Cartridge(0x4000, 3));
    ASSERT_EQ(Open_Game_File("running.bin"), 1);
    // Kept to compare by address: a refusal must leave this very record in place, not an equal one
    // loaded again.
    RomHeader* running = Current_Rom;
    Write_Zip(dir + "disc.zip", {{"disc.iso", Make_Disc_Image("ZIPPED")}});
    Write_Bytes(dir + "cart.bin", Make_Cartridge(0x2000));
    // Detection looks into the archive and does name a disc type; the refusal comes only when the
    // file is opened.
    EXPECT_EQ(Detect_Rom_Type("disc.zip"), ROM_TYPE_SEGA_CD_2048);
    struct Case {
        const char* path;
        int filter;
        const char* message;
    } cases[] = {
        {"disc.zip", 0, "disc.zip: a disc image in an archive cannot be played; unpack it first"},
        {"cart.bin", 4, "cart.bin: holds no Sega CD disc image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so that exactly one box must come from this open.
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Open_Game_File_With_Filter(c.path, c.filter), 0);
        ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, c.message);
        EXPECT_EQ(Current_Rom, running);
        EXPECT_EQ(Console_Genesis_On, 1);
        EXPECT_STREQ(Rom_Name, "running");
    }
}

void Write_Text(const std::string& path, const std::string& text)
{
    Write_Bytes(path, Bytes(text.begin(), text.end()));
}

TEST_F(SegaCdMediaTest, ACueSheetStartsItsDiscWhateverTheFilterAndNeverACartridge)
{
    // The sheet says DISC.ISO while the file is disc.iso, so the lookup has to ignore case on a
    // file system that does not.
    Write_Text(dir + "Disc.CUE", "FILE \"DISC.ISO\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n");
    EXPECT_EQ(Detect_Rom_Type("Disc.CUE"), ROM_TYPE_SEGA_CD_2048);
    ASSERT_EQ(Open_Game_File_With_Filter("Disc.CUE", 2), 1) << "the Genesis filter makes no cartridge of it";
    EXPECT_EQ(Console_Sega_Cd_On, 1);
    EXPECT_EQ(Console_Genesis_On, 0);
    EXPECT_STREQ(Rom_Name, "HERO DISC");
    EXPECT_EQ(Last_Message(), "") << "no audio track is listed";
    EXPECT_TRUE(Platform_Recorded_Message_Boxes().empty());

    // Audio inside the BIN or in WAV files is not played, and the player is told so.
    Bytes bin;
    // A raw sector has 16 bytes of sync and header, 2048 of data and 288 more, which stay zero
    // here: 2352 in all.
    for (size_t s = 0; s < 8; ++s) {
        Bytes sector(2352, 0);
        std::memcpy(sector.data() + 16, Make_Disc_Image("BIN DISC").data() + s * 2048, 2048);
        bin.insert(bin.end(), sector.begin(), sector.end());
    }
    Write_Bytes(dir + "disc.bin", bin);
    Write_Text(dir + "mixed.cue", "FILE disc.bin BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                                  "INDEX 01 00:00:05\nFILE \"disc 3.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
    EXPECT_EQ(Detect_Rom_Type("mixed.cue"), ROM_TYPE_SEGA_CD_2352);
    ASSERT_EQ(Open_Game_File("mixed.cue"), 1);
    EXPECT_STREQ(Rom_Name, "BIN DISC");
    // Track 2 starts at 00:00:05 in the same file, so the data track ends after 5 sectors although
    // the file holds 8.
    EXPECT_EQ(Cd_Track_Files[0].Length, 5);
    EXPECT_EQ(Last_Message(), "audio tracks of this cue sheet are not played");
}

// Here the sheet itself is unusable, so detection reports no usable member and the open returns
// -1. The archive and filter refusals in the test above return 0.
TEST_F(SegaCdMediaTest, ASheetWithoutAPlayableDataTrackIsRefusedWithItsReason)
{
    Write_Bytes(dir + "running.bin", Make_Cartridge(0x4000, 3));
    ASSERT_EQ(Open_Game_File("running.bin"), 1);
    // Each refused sheet must leave this record and its running console untouched, so the cases
    // can follow one another without opening the cartridge again.
    RomHeader* running = Current_Rom;
    Write_Bytes(dir + "cart.bin", Make_Cartridge(0x2000));
    struct Case {
        const char* sheet;
        const char* message;
    } cases[] = {
        {"FILE \"gone disc.bin\" BINARY\nTRACK 01 MODE1/2352\n",
         "bad.cue: its data track's file \"gone disc.bin\" cannot be opened: No such file or directory"},
        {"FILE disc.iso BINARY\nTRACK 01 MODE2/2352\n", "bad.cue: its data track is MODE2/2352, not MODE1/2048 or "
                                                        "MODE1/2352"},
        {"FILE cart.bin BINARY\nTRACK 01 MODE1/2352\n",
         "bad.cue: its data track's file \"cart.bin\" holds no Sega CD disc image of 2352-byte sectors"},
        {"FILE . BINARY\nTRACK 01 MODE1/2048\n", "bad.cue: its data track's file \".\" cannot be opened: is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        Write_Text(dir + "bad.cue", c.sheet);
        EXPECT_EQ(Detect_Rom_Type("bad.cue"), ROM_TYPE_NO_USABLE_MEMBER);
        Platform_Clear_Recorded_Message_Boxes();
        EXPECT_EQ(Open_Game_File("bad.cue"), -1);
        ASSERT_EQ(Platform_Recorded_Message_Boxes().size(), 1u);
        EXPECT_EQ(Platform_Recorded_Message_Boxes()[0].text, c.message);
        EXPECT_EQ(Current_Rom, running);
        EXPECT_EQ(Console_Genesis_On, 1);
    }
}

TEST_F(SegaCdMediaTest, ADiscStartsWithItsBiosAndBackupRamAndWritesThemAtTheClose)
{
    ASSERT_EQ(Open_Game_File("disc.iso"), 1);
    EXPECT_EQ(Console_Sega_Cd_On, 1);
    EXPECT_STREQ(Rom_Name, "HERO DISC");
    EXPECT_EQ(Platform_Window_Title(), "Vesk Duo - SegaCD : HERO DISC");
    EXPECT_EQ(std::memcmp(Backup_Ram + 0x1FE0, "SEGA_CD_ROM", 11), 0) << "a formatted backup RAM";
    // This is the start address in the BIOS's second vector, which shows that the BIOS and not the
    // disc image was mapped at reset.
    EXPECT_EQ(Main68k_Context.Pc, 0x200u);
    for (int frame = 0; frame < 3; ++frame) Frame_Fn_Render();
    // Changed after the start, so finding 0x42 in the file shows that the close wrote the memory
    // as it then was.
    Backup_Ram[0] = 0x42;
    Unload_Rom(Current_Rom);
    const Bytes brm = Read_Bytes(dir + "HERO DISC.brm");
    // An ASSERT, because an unwritten file reads as an empty vector and brm[0] below would be out
    // of bounds.
    ASSERT_EQ(brm.size(), sizeof Backup_Ram);
    EXPECT_EQ(brm[0], 0x42);
    EXPECT_EQ(Cd_Track_Files[0].File, nullptr) << "the disc closed";
    EXPECT_EQ(Console_Sega_Cd_On, 0);
}

TEST_F(SegaCdMediaTest, ADiscAfterACartridgeWritesNoneOfTheCartridgesSram)
{
    Write_Bytes(dir + "hero.bin", Make_Cartridge(0x4000));
    ASSERT_EQ(Open_Game_File("hero.bin"), 1);
    Main_Bus_Write_Byte(0x200001, 0x42);
    Unload_Rom(Current_Rom);
    // The file ends at the last byte the game wrote: one write at the window's second byte gives
    // two bytes, the first still 0.
    ASSERT_EQ(Read_Bytes(dir + "hero.srm"), (Bytes{0, 0x42}));
    ASSERT_EQ(Open_Game_File("disc.iso"), 1);
    Unload_Rom(Current_Rom);
    // The extent of the cartridge's writes must not outlive it, or closing the disc would save
    // those bytes under the disc's name.
    EXPECT_FALSE(File_Exists(dir + "HERO DISC.srm"));
}

TEST_F(SegaCdMediaTest, TheResetReloadsTheBiosAndKeepsTheRecordWhenItCannot)
{
    ASSERT_EQ(Open_Game_File("disc.iso"), 1);
    RomHeader* record = Current_Rom;
    Reset_Sega_Cd();
    EXPECT_NE(Current_Rom, nullptr);
    EXPECT_STREQ(Rom_Name, "HERO DISC") << "the disc's name again after the BIOS's load";
    // Read again because the first reset loads the BIOS anew and may have replaced the record. The
    // next check is about the one current now.
    record = Current_Rom;
    // Breaking this one path is enough to make the next reset fail, since it is the BIOS this disc
    // uses.
    std::strcpy(Usa_CD_Bios_Path, "gone.bin");
    Platform_Clear_Recorded_Message_Boxes();
    Reset_Sega_Cd();
    EXPECT_EQ(Current_Rom, record);
    ASSERT_FALSE(Platform_Recorded_Message_Boxes().empty());
    // The last box is compared, as the reset may show others before it.
    EXPECT_EQ(Platform_Recorded_Message_Boxes().back().text,
              "Some bios files are missing !\nConfigure them in the option menu.\n");
    Unload_Rom(Current_Rom);
    EXPECT_TRUE(File_Exists(dir + "HERO DISC.brm")) << "the record is still there to close";
}

// A few values of each chip the CD part holds, set to what a run might leave: `seed` apart.
void Set_Cd_Values(uint8_t seed)
{
    // Each value is the seed plus its own base or offset, so a field restored from its neighbour's
    // place shows. The last bytes of the word RAM, the CDC buffer and the wave RAM show that each
    // block is carried to its end.
    Prg_Ram[0x1234] = seed;
    Word_Ram[0x3FFFF] = static_cast<uint8_t>(seed + 1);
    Sub68k_Context.Dreg[2] = 0xC0DE0000u + seed;
    // Twice the seed keeps the program counter even, as the 68000 requires.
    Sub68k_Context.Pc = 0x1000u + 2 * seed;
    Sega_Cd_Regs.Comm_Status[3] = static_cast<uint16_t>(0xBE00 + seed);
    Gate_Array.Timer = 0x30000u + seed;
    Cdc.PT = 0x100u + seed;
    Cdc_Buffer[CDC_BUFFER_SIZE - 1] = static_cast<uint8_t>(seed + 2);
    Cd_Lba = 1000 + seed;
    // Odd seeds play and even ones pause, so the seeds 1 and 4 used below differ here too.
    Cd_Drive_Status = seed & 1 ? CDD_STATUS_PLAYING : CDD_STATUS_PAUSED;
    Cdda_Ring_Left[7] = -3000 - seed;
    Cd_Gfx.Image_H_Dots = 0x100u + seed;
    Pcm.Channel[5].Loop_Addr = 0x4000u + seed;
    Pcm_Wave_Ram[0xFFFF] = static_cast<uint8_t>(seed + 3);
}

void Expect_Cd_Values(uint8_t seed)
{
    // Mirrors Set_Cd_Values line by line; a value changed or added there has to follow here.
    EXPECT_EQ(Prg_Ram[0x1234], seed);
    EXPECT_EQ(Word_Ram[0x3FFFF], static_cast<uint8_t>(seed + 1));
    EXPECT_EQ(Sub68k_Context.Dreg[2], 0xC0DE0000u + seed);
    EXPECT_EQ(Sub68k_Context.Pc, 0x1000u + 2 * seed);
    EXPECT_EQ(Sega_Cd_Regs.Comm_Status[3], 0xBE00 + seed);
    EXPECT_EQ(Gate_Array.Timer, 0x30000u + seed);
    EXPECT_EQ(Cdc.PT, 0x100u + seed);
    EXPECT_EQ(Cdc_Buffer[CDC_BUFFER_SIZE - 1], static_cast<uint8_t>(seed + 2));
    EXPECT_EQ(Cd_Lba, 1000 + seed);
    EXPECT_EQ(Cd_Drive_Status, seed & 1 ? CDD_STATUS_PLAYING : CDD_STATUS_PAUSED);
    EXPECT_EQ(Cdda_Ring_Left[7], -3000 - seed);
    EXPECT_EQ(Cd_Gfx.Image_H_Dots, 0x100u + seed);
    EXPECT_EQ(Pcm.Channel[5].Loop_Addr, 0x4000u + seed);
    EXPECT_EQ(Pcm_Wave_Ram[0xFFFF], static_cast<uint8_t>(seed + 3));
}

TEST_F(SegaCdMediaTest, ACdGamesStateCarriesTheCdSideButNeverTheBackupRam)
{
    ASSERT_EQ(Open_Game_File("disc.iso"), 1);
    Frame_Fn_Render();
    Main_Ram[0x100] = 0x77;
    Set_Cd_Values(1);
    Backup_Ram[0x10] = 0x42;
    ASSERT_EQ(Write_State_File("cd.gs0"), 1);
    const Bytes state = Read_Bytes(dir + "cd.gs0");
    ASSERT_EQ(state.size(), GST_SEGA_CD_SIZE);
    EXPECT_EQ(state[GST_SEGA_CD_PART_OFFSET + 0x20000 + 0x1235], 1) << "PRG RAM in 68000 byte order";

    Main_Ram[0x100] = 0;
    // Every value is overwritten with another seed's before the load, so the check for seed 1
    // passes only if the file restored them.
    Set_Cd_Values(4);
    Backup_Ram[0x10] = 0x43;
    ASSERT_EQ(Read_State_File("cd.gs0"), 1);
    EXPECT_EQ(Main_Ram[0x100], 0x77);
    Expect_Cd_Values(1);
    EXPECT_EQ(Backup_Ram[0x10], 0x43) << "the saves of the .brm are not rolled back";

    // A state written before the CD part was filled: its area is zero, and only the Genesis
    // part is taken, as it always was.
    Bytes old = state;
    // Everything from the CD part's offset to the end is cleared while the size stays the same, so
    // the length check passes and the load must judge by the content.
    std::fill(old.begin() + GST_SEGA_CD_PART_OFFSET, old.end(), 0);
    Write_Bytes(dir + "old.gs0", old);
    Main_Ram[0x100] = 0;
    Set_Cd_Values(4);
    ASSERT_EQ(Read_State_File("old.gs0"), 1);
    EXPECT_EQ(Main_Ram[0x100], 0x77);
    // The values of seed 4 remain, so the zeros were not copied over the running CD side.
    Expect_Cd_Values(4);

    // A CD part cut short is refused whole.
    Write_Bytes(dir + "cut.gs0", Bytes(state.begin(), state.end() - 1));
    // The file holds 0x77 here, so a load that took the Genesis part before noticing the missing
    // byte would show.
    Main_Ram[0x100] = 0;
    EXPECT_EQ(Read_State_File("cut.gs0"), 0);
    EXPECT_EQ(Main_Ram[0x100], 0);
    Expect_Cd_Values(4);
}

TEST_F(SegaCdMediaTest, ADamagedCdPartLandsInRange)
{
    ASSERT_EQ(Open_Game_File("disc.iso"), 1);
    Frame_Fn_Render();
    ASSERT_EQ(Write_State_File("cd.gs0"), 1);
    const Bytes good = Read_Bytes(dir + "cd.gs0");
    // The fixed seed gives the same damage on every run, so a failing round can be repeated by its
    // index.
    std::mt19937 random(28);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Bytes file = good;
        // Every register byte of the part (past its tag), and a few bytes of the memories.
        for (uint32_t at = 0x40; at < 0x600; ++at)
            file[GST_SEGA_CD_PART_OFFSET + at] = i == 0 ? 0xFF : static_cast<uint8_t>(random());
        // The offsets run from 0x600 to 0xDFFFF, so the damage stays in the memories and never
        // changes the file's size.
        for (int n = 0; n < 64; ++n)
            file[GST_SEGA_CD_PART_OFFSET + 0x600 + random() % 0xDFA00] = static_cast<uint8_t>(random());
        Write_Bytes(dir + "d.gs0", file);
        // Damage inside a part of full length is not refused: the load succeeds and has to bring
        // each value into its range.
        ASSERT_EQ(Read_State_File("d.gs0"), 1);
        EXPECT_LE(Word_Ram_Mode, 3u);
        EXPECT_LE(Cd_Track, 100);
        EXPECT_GE(Cd_Lba, -150);
        EXPECT_LT(Cdda_Read_Index, CDDA_RING_SIZE);
        EXPECT_LT(Cdda_Write_Index, CDDA_RING_SIZE);
        EXPECT_LT(Pcm.Cur_Chan, 8);
        EXPECT_LE(Mp3_Track_Index, 99);
        // Only bits 17 and 18 may be set, which leaves the four bank offsets 0, 0x20000, 0x40000
        // and 0x60000.
        EXPECT_EQ(Prg_Ram_Bank_Offset & ~0x60000u, 0u);
        // The frames make the machine use the restored values, so an index left out of range gets
        // a chance to do harm here.
        for (int frame = 0; frame < 3; ++frame) Frame_Fn_Render();
    }
}

TEST_F(SegaCdMediaTest, AnMp3TrackNumberNamingNoMp3TrackPlaysNone)
{
    ASSERT_EQ(Open_Game_File("disc.iso"), 1);
    Frame_Fn_Render();
    ASSERT_EQ(Write_State_File("cd.gs0"), 1);
    Bytes file = Read_Bytes(dir + "cd.gs0");
    // The data track's number: its ISO would be fed to the MP3 decoder.
    file[GST_SEGA_CD_PART_OFFSET + 0x305] = 0;
    Write_Bytes(dir + "m.gs0", file);
    ASSERT_EQ(Read_State_File("m.gs0"), 1);
    // 99 stands for no track, and it is also the highest value that the damaged states above may
    // leave.
    EXPECT_EQ(Mp3_Track_Index, 99);
}

}  // namespace
