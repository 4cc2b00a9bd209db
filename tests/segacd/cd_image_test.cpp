// Disc images: the table of contents from the image and its numbered track files, the time
// conversions and track lookups, the sector read into the controller, and hostile images.
#include "tests/segacd/segacd_fixture.h"

#include "segacd/segacd.h"

#include <cstring>
#include <filesystem>

namespace {

// Fixture for the tests that load images from disk. The loader, the track lookups and the sector
// read work on shared globals (Cd_Toc, Cd_Track_Files, Cd_Lba, Cdc), so the add-on is reset before
// each test, and tests close the track files before they load another image or change folder.
class SegaCdImage : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
    }
    // An ISO of the sectors at the path, and the image loaded from it.
    int Load(const std::string& path, uint32_t sectors = 16, uint32_t sector_size = 2048)
    {
        DiscSpec spec;
        spec.sectors = sectors;
        spec.sector_size = sector_size;
        // A fatal ASSERT needs a function returning void, so a failed write is only recorded here
        // and the load still runs. Callers check the returned code themselves, mostly with
        // ASSERT_EQ.
        EXPECT_TRUE(Write_File(path, Make_Disc(spec)));
        return Load_Cd_Image(Cd_Disc_Header, path.c_str());
    }
    static int track_start(int track) { return Get_Track_Start_Lba(track); }
};

TEST(CdTime, LbaAndMsfConvertWithTheLeadIn)
{
    // An address is a count of frames, 75 to the second, and the time runs 150 frames (2 seconds)
    // ahead of it. Address 1000 gives 1150 frames, which is 15 seconds and 25 frames; 4350 gives
    // 4500, exactly one minute. Address -151 would give a negative time and is held at 00:00:00.
    struct Case {
        int32_t lba;
        int minute, second, frame;
    } cases[] = {{-150, 0, 0, 0}, {-151, 0, 0, 0}, {0, 0, 2, 0}, {4350, 1, 0, 0}, {1000, 0, 15, 25}, {22350, 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lba);
        int m, s, f;
        Convert_Lba_To_Msf(c.lba, m, s, f);
        EXPECT_EQ(m, c.minute);
        EXPECT_EQ(s, c.second);
        EXPECT_EQ(f, c.frame);
        // The clamped -151 shares its time with -150, so it cannot be converted back; the round
        // trip holds from -150 up.
        if (c.lba >= -150) {
            EXPECT_EQ(Convert_Msf_To_Lba(m, s, f), c.lba);
        }
    }
}

TEST_F(SegaCdImage, AnIsoWithAnMp3TrackBuildsTheTableOfContents)
{
    // The loader finds this file by the stem it shares with Game.iso, followed by a number. 128
    // kbit/s is 16,000 bytes a second, so 4,800,000 bytes last 300 seconds, or 22500 sectors at 75
    // a second.
    ASSERT_TRUE(Write_File(Scratch("Game02.mp3"), Make_Mp3(4800000)));
    ASSERT_EQ(Load(Scratch("Game.iso"), 1000), CD_IMAGE_LOADED);
    EXPECT_EQ(Cd_Toc.First_Track, 1);
    EXPECT_EQ(Cd_Toc.Last_Track, 2);
    EXPECT_EQ(Cd_Track_Files[0].Length, 1000);
    EXPECT_EQ(Cd_Track_Files[0].Type, CD_TRACK_ISO);
    EXPECT_EQ(Cd_Track_Files[1].Length, 22500) << "4,800,000 bytes at 128 kbit/s";
    EXPECT_EQ(Cd_Track_Files[1].Type, CD_TRACK_MP3);
    EXPECT_EQ(track_start(2), 1000);
    // Both tables are indexed by track number minus one, and the lead-out takes the entry after
    // the last track. With two tracks it is therefore Entries[2], numbered 3.
    const CdTocEntry& track_2 = Cd_Toc.Entries[1];
    EXPECT_EQ(track_2.Data, 0);
    // Minute, second and frame are packed into one decimal number so that a single comparison
    // covers all three: address 1000 plus the 150 lead-in frames is 15 seconds and 25 frames, or
    // 1525.
    EXPECT_EQ(track_2.Minute * 10000 + track_2.Second * 100 + track_2.Frame, 1525) << "00:15:25";
    const CdTocEntry& lead_out = Cd_Toc.Entries[2];
    EXPECT_EQ(lead_out.Track, 3);
    // The lead-out starts where the last track ends: 1000 data sectors plus 22500 of audio.
    EXPECT_EQ(Convert_Msf_To_Lba(lead_out.Minute, lead_out.Second, lead_out.Frame), 23500);
    // The lookup answers 100 for the lead-out, although its entry in the table carries the number
    // 3.
    EXPECT_EQ(Find_Track_By_Lba(23600), 100) << "inside the lead-out";
    // 00:00:10 lies in the lead-in, at address -140, and the lookup still answers with track 1.
    EXPECT_EQ(Find_Track_By_Msf(0, 0, 10), 1) << "before the first track";
    // Sector 999 is the last of track 1 and 1000 the first of track 2, so this pair pins the
    // boundary from both sides.
    EXPECT_EQ(Find_Track_By_Lba(999), 1);
    EXPECT_EQ(Find_Track_By_Lba(1000), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Cd_Disc_Header + 0x20), 9), "TEST DISC");
}

TEST_F(SegaCdImage, TrackFilesAreFoundByNumberInPatternOrderIgnoringCase)
{
    // " - %2d.wav" pads with a space: "Game - 9.wav" is no track, "game -  7.WAV" is.
    for (const char* name :
         {"Game01.mp3", "Game 3.mp3", "GAME-05.MP3", "Game_05.mp3", "game -  7.WAV", "Game - 9.wav", "Game 8.txt"})
        ASSERT_TRUE(Write_File(Scratch(name), Make_Mp3(16000)));
    ASSERT_EQ(Load(Scratch("Game.iso")), CD_IMAGE_LOADED);
    EXPECT_EQ(Cd_Toc.Last_Track, 5) << "numbers 1, 3, 5 and 7 give tracks 2 to 5, without gaps";
    // Track 2 is Game01.mp3: the image itself is always track 1, so the number in a file name sets
    // the order and not the track number. Its 16,000 bytes are one second, hence 75 sectors.
    EXPECT_EQ(Cd_Track_Files[1].Length, 75) << "one second of MP3";
    // Number 7 is the fourth number found and becomes track 5, at index 4.
    EXPECT_EQ(Cd_Track_Files[4].Type, CD_TRACK_WAV);
    EXPECT_EQ(Cd_Track_Files[4].Length, 1000);
    // Both number-5 files match; "-%02d" comes before "_%02d", whatever the case.
    EXPECT_EQ(Cd_Track_Files[3].Type, CD_TRACK_MP3);
    EXPECT_EQ(Cd_Toc.Entries[5].Track, 6) << "the lead-out";
}

TEST_F(SegaCdImage, BothImageKindsPlaceTheSectorInTheControllersBuffer)
{
    // A 2048-byte sector holds user data alone, while a 2352-byte one is raw, with sync and header
    // around the data. Both must leave the same bytes in the controller's buffer.
    for (uint32_t size : {2048u, 2352u}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(Load(Scratch(size == 2048 ? "disc.iso" : "disc.bin"), 16, size), CD_IMAGE_LOADED);
        EXPECT_EQ(Cd_Track_Files[0].Type, size == 2048 ? CD_TRACK_ISO : CD_TRACK_BIN);
        // PT moves on with each sector placed, so without this reset the second pass would not
        // find its sector at the same offset.
        Reset_Cdc();
        Cdc.CTRL0 = 0x84;  // DECEN, WRRQ
        Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
        Cd_Lba = 5;
        ASSERT_EQ(Read_Cd_Image_Sector(), 0);
        // A successful read steps the position on by one sector.
        EXPECT_EQ(Cd_Lba, 6);
        EXPECT_EQ(Cdc.PT, 2352u);
        // Sector 5 lies 155 frames into the disc with the lead-in, which is 2 seconds and 5
        // frames. The fourth byte is the mode.
        const uint8_t header[4] = {0x00, 0x02, 0x05, 0x01};
        EXPECT_EQ(std::memcmp(Cdc_Buffer + 2352, header, 4), 0) << "00:02:05, mode 1";
        // The first two words and the last of the sector's 1024. They are stored high byte first
        // after the four header bytes, so word 1023 sits at 2356 + 2046 = 4402.
        for (uint32_t i : {0u, 1u, 1023u}) {
            const uint16_t word = Disc_Word(5, i);
            EXPECT_EQ(Cdc_Buffer[2356 + 2 * i], word >> 8);
            EXPECT_EQ(Cdc_Buffer[2357 + 2 * i], word & 0xFF);
        }
        // With WRRQ clear the sector is read but neither placed nor passed.
        Cdc.CTRL0 = 0x80;
        ASSERT_EQ(Read_Cd_Image_Sector(), 0);
        EXPECT_EQ(Cd_Lba, 6);
        EXPECT_EQ(Cdc.PT, 2352u);
        Close_Cd_Image_Tracks();
    }
}

TEST_F(SegaCdImage, HostileImagesAreBoundedAndNeverReadOutside)
{
    // 100 bytes: a disc header, no whole sector.
    std::vector<uint8_t> tiny = Make_Disc(DiscSpec{});
    tiny.resize(100);
    ASSERT_TRUE(Write_File(Scratch("tiny.iso"), tiny));
    ASSERT_EQ(Load_Cd_Image(Cd_Disc_Header, Scratch("tiny.iso").c_str()), CD_IMAGE_LOADED);
    // The length counts whole sectors, and 100 bytes round down to none. The load itself still
    // succeeds.
    EXPECT_EQ(Cd_Track_Files[0].Length, 0);
    EXPECT_EQ(Cd_Disc_Header[0x20], 0) << "the header past the file reads 0";
    // These are the same settings under which a read succeeds elsewhere, so the -1 comes from the
    // position lying past the empty track. A failed read must also leave that position where it
    // was.
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    Cdc.CTRL0 = 0x84;
    Cd_Lba = 3;
    EXPECT_EQ(Read_Cd_Image_Sector(), -1);
    EXPECT_EQ(Cd_Lba, 3);

    EXPECT_EQ(Load_Cd_Image(Cd_Disc_Header, Scratch("none.iso").c_str()), CD_IMAGE_CANNOT_OPEN);
    EXPECT_EQ(Read_Cd_Image_Sector(), -1);
    // This file opens but carries no disc header, so the result has to differ from that of the
    // missing file above.
    ASSERT_TRUE(Write_File(Scratch("cart.bin"), std::vector<uint8_t>(4096, 0x4E)));
    EXPECT_EQ(Load_Cd_Image(Cd_Disc_Header, Scratch("cart.bin").c_str()), CD_IMAGE_NOT_A_DISC);

    // 100 numbered track files: the table holds tracks 1-99 and the lead-out.
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(Write_File(Scratch("Many" + std::to_string(n) + ".mp3"), Make_Mp3(16000)));
    // The ISO takes track 1, which leaves room for 98 of the 100 files, as tracks 2 to 99. The
    // lead-out then fills index 99, the hundredth entry.
    ASSERT_EQ(Load(Scratch("Many.iso")), CD_IMAGE_LOADED);
    EXPECT_EQ(Cd_Toc.Last_Track, 99);
    EXPECT_EQ(Cd_Toc.Entries[99].Track, 100);
    EXPECT_NE(Cd_Track_Files[98].File, nullptr);
    Close_Cd_Image_Tracks();
}

TEST_F(SegaCdImage, ShortAndLongPathsHaveNoTrackFilesOutsideThemselves)
{
    // The path has to be just "a.i", so the test works from inside the scratch folder and needs
    // the old folder to go back to.
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    // This is the name an empty stem would produce with the number 2, so a loader that searched
    // with no stem would pick it up.
    ASSERT_TRUE(Write_File("02.mp3", Make_Mp3(16000)));
    ASSERT_TRUE(Write_File("a.i", Make_Disc(DiscSpec{})));
    EXPECT_EQ(Load_Cd_Image(Cd_Disc_Header, "a.i"), CD_IMAGE_LOADED);
    EXPECT_EQ(Cd_Toc.Last_Track, 1) << "a path of three characters has no stem";
    Close_Cd_Image_Tracks();
    std::filesystem::current_path(here);

    // A path of 1022 characters, in folders of 200-character names.
    std::string deep = folder;
    while (deep.size() + 201 < 1023 - 9) deep += std::string(200, 'd') + "/";
    // The 9 stands for "disc.iso" and a terminating zero. The last folder name fills the rest, so
    // the folder part is 1014 characters and the image path 1014 + 8 = 1022.
    deep += std::string(1023 - 9 - deep.size() - 1, 'e') + "/";
    std::filesystem::create_directories(deep);
    const std::string long_path = deep + "disc.iso";
    ASSERT_EQ(long_path.size(), 1022u);
    // The track file's name is two characters longer than the image's, which makes its path 1024
    // characters. It must still be found whole.
    ASSERT_TRUE(Write_File(deep + "disc01.mp3", Make_Mp3(16000)));
    ASSERT_EQ(Load(long_path), CD_IMAGE_LOADED);
    EXPECT_EQ(Cd_Toc.Last_Track, 2);
    Close_Cd_Image_Tracks();
}

TEST(CueSheet, SheetsAsToolsWriteThemGiveTheirDataTrack)
{
    struct Case {
        const char* name;
        std::string text;
        const char* data_file;  // null: refused
        uint32_t sector_size;
        // Length of the data track where a later track in the same file bounds it, otherwise -1.
        int64_t data_sectors;
        // Set when the sheet has audio tracks in anything but an MP3 file, such as the BIN itself
        // or a WAV.
        bool unplayed_audio;
        const char* reason;  // a part of the refusal's reason
    };
    // Times in a sheet count from the start of the file, without the 150 lead-in frames: 10:20:30
    // is 10 * 4500 + 20 * 75 + 30 = 46530 sectors. With an open quote the name runs to the end of
    // the line, so it takes in the word BINARY.
    const Case cases[] = {
        {"a file per track, CRLF, quoted names with blanks",
         "REM a comment\r\nFILE \"Game (USA) (Track 1).bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 "
         "00:00:00\r\nFILE \"Game (USA) (Track 2).bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n"
         "    INDEX 01 00:02:00\r\n",
         "Game (USA) (Track 1).bin", 2352, -1, true, nullptr},
        {"one file, keywords in lower case, a byte-order mark, tabs",
         "\xEF\xBB\xBF"
         "file game.bin binary\n\ttrack 01 mode1/2352\n\t\tindex 1 00:00:00\n\ttrack 02 audio\n\t\tpregap "
         "00:02:00\n\t\tindex 01 10:20:30\n",
         "game.bin", 2352, 10 * 4500 + 20 * 75 + 30, true, nullptr},
        {"an ISO with MP3 tracks",
         "FILE \"game.iso\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nFILE \"game "
         "02.mp3\" MP3\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
         "game.iso", 2048, -1, false, nullptr},
        {"audio in a WAV file", "FILE a.iso BINARY\nTRACK 01 MODE1/2048\nFILE b.wav WAVE\nTRACK 02 AUDIO\n", "a.iso",
         2048, -1, true, nullptr},
        {"an audio track first",
         "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE1/2352\nINDEX 01 "
         "00:00:00\n",
         "a.bin", 2352, -1, true, nullptr},
        {"another mode", "FILE a.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n", nullptr, 0, 0, false,
         "MODE2/2352"},
        {"no mode", "FILE a.bin BINARY\nTRACK 01\n", nullptr, 0, 0, false, "of no mode"},
        {"audio only", "FILE a.wav WAVE\nTRACK 01 AUDIO\n", nullptr, 0, 0, false, "no data track"},
        {"empty", "", nullptr, 0, 0, false, "no data track"},
        {"a track before any file", "TRACK 01 MODE1/2048\nFILE a.iso BINARY\n", nullptr, 0, 0, false,
         "line 1: a TRACK before any FILE"},
        {"a file without a name", "FILE \"\" BINARY\n", nullptr, 0, 0, false, "without a file name"},
        {"a time past 59 seconds", "FILE a.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:60:00\n", nullptr, 0, 0, false,
         "line 3: the time \"00:60:00\""},
        {"a data track inside its file", "FILE a.iso BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:02:00\n", nullptr, 0, 0,
         false, "does not start at the beginning"},
        {"a quote left open", "FILE \"a b.iso BINARY\nTRACK 01 MODE1/2048\n", "a b.iso BINARY", 2048, -1, false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CueSheet sheet;
        std::string reason;
        const bool read = Parse_Cue_Sheet(c.text, sheet, reason);
        // Stopping here on a mismatch matters: c.reason is null for the accepted sheets and must
        // not reach the search below.
        ASSERT_EQ(read, c.data_file != nullptr) << reason;
        if (!read) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            continue;
        }
        EXPECT_EQ(sheet.Data_File, c.data_file);
        EXPECT_EQ(sheet.Sector_Size, c.sector_size);
        EXPECT_EQ(sheet.Data_Sectors, c.data_sectors);
        EXPECT_EQ(sheet.Unplayed_Audio, c.unplayed_audio);
    }
    for (const char* path : {"a.cue", "A.CUE", "dir.cue/b.Cue"}) EXPECT_TRUE(Is_Cue_Sheet_Path(path)) << path;
    // Only the ending counts, dot included, so a bare "cue" and a ".cue" in mid-name are refused.
    for (const char* path : {"cue", "a.cue.bin", ".cu", ""}) EXPECT_FALSE(Is_Cue_Sheet_Path(path)) << path;
}

TEST_F(SegaCdImage, ACueSheetLoadsItsDataTracksFileWithTheMp3TracksBesideIt)
{
    // One BIN of 16 sectors whose audio starts at its sector 10, named in another case.
    DiscSpec spec;
    spec.sectors = 16;
    spec.sector_size = 2352;
    ASSERT_TRUE(Write_File(Scratch("My Game.BIN"), Make_Disc(spec)));
    // The MP3 takes its stem from the BIN that the sheet names, not from "sheet.Cue".
    ASSERT_TRUE(Write_File(Scratch("My Game02.mp3"), Make_Mp3(16000)));
    const std::string sheet = "FILE \"my game.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n"
                              "  TRACK 02 AUDIO\r\n    INDEX 01 00:00:10\r\n";
    ASSERT_TRUE(Write_File(Scratch("sheet.Cue"), std::vector<uint8_t>(sheet.begin(), sheet.end())));
    EXPECT_TRUE(Cd_Image_Path_Usable(Scratch("sheet.Cue").c_str()));
    ASSERT_EQ(Load_Cd_Image(Cd_Disc_Header, Scratch("sheet.Cue").c_str()), CD_IMAGE_LOADED);
    EXPECT_EQ(Cd_Track_Files[0].Type, CD_TRACK_BIN);
    // INDEX 01 00:00:10 is frame 10, so the data track gives up the last 6 of the file's 16
    // sectors.
    EXPECT_EQ(Cd_Track_Files[0].Length, 10) << "the data track ends where the sheet's track 2 starts";
    // The sheet's audio track and the MP3 do not add up: the MP3 alone becomes track 2, starting
    // at sector 10.
    EXPECT_EQ(Cd_Toc.Last_Track, 2);
    EXPECT_EQ(Cd_Track_Files[1].Type, CD_TRACK_MP3);
    EXPECT_EQ(track_start(2), 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Cd_Disc_Header + 0x20), 9), "TEST DISC");
    Close_Cd_Image_Tracks();

    // A sheet whose data file is missing, or holds no disc of the sheet's sectors, loads nothing.
    for (const char* text : {"FILE gone.bin BINARY\nTRACK 01 MODE1/2352\n", "FILE \"My Game.BIN\" BINARY\nTRACK 01 "
                                                                            "MODE1/2048\n"}) {
        ASSERT_TRUE(Write_File(Scratch("bad.cue"), std::vector<uint8_t>(text, text + std::strlen(text))));
        EXPECT_FALSE(Cd_Image_Path_Usable(Scratch("bad.cue").c_str())) << text;
        // The second sheet's file exists, but its sectors are 2352 bytes and not 2048. It gets the
        // same code as a missing file, and the path check agrees in both cases.
        EXPECT_EQ(Load_Cd_Image(Cd_Disc_Header, Scratch("bad.cue").c_str()), CD_IMAGE_CANNOT_OPEN) << text;
        EXPECT_EQ(Cd_Track_Files[0].File, nullptr);
    }
}

}  // namespace
