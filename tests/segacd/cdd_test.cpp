// The CD drive: its commands with their prologues and answers, the status nibbles with their
// checksum, the 75 Hz tick, and the tray with its disc dialog.
#include "tests/segacd/segacd_fixture.h"

#include "m68k/m68k.h"
#include "platform/platform.h"
#include "segacd/segacd.h"

#include <array>
#include <cstring>

namespace {

// Bit n of the pending word stands for interrupt level n, so level 4 is tested as 0x10.
bool sub_pending(int level) { return Sub68k_Context.Interrupts[0] & (1u << level); }

using Nibbles = std::array<uint8_t, 10>;

// An empty string makes the dialog act as cancelled; a test that wants a disc loaded sets the path
// before it sends the close command.
std::string Chosen_Disc;
std::string Dialog_Title, Dialog_Filter;
// Takes the place of the platform's file dialog through the Choose_Disc_Image hook. Title and
// filter are recorded before the cancel check, so a test can examine them after a cancelled dialog
// too.
int choose_disc(const char* title, const char* filter, char* path, size_t size)
{
    Dialog_Title = title;
    Dialog_Filter = filter;
    if (Chosen_Disc.empty()) return 0;
    std::snprintf(path, size, "%s", Chosen_Disc.c_str());
    return 1;
}

class SegaCdDrive : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        // Cleared after the reset, so an interrupt seen later in a test was raised by that test's
        // own commands or ticks.
        Sub68k_Context.Interrupts[0] = 0;
        // A disc of 1000 sectors with two audio tracks: track 2 (10 s of MP3 at 128 kbit/s) at
        // LBA 1000, 00:15:25; track 3 (a WAV: 1000 sectors) at 1750, 00:25:25; the lead-out at 2750.
        DiscSpec spec;
        spec.sectors = 1000;
        disc = Scratch("Game.iso");
        ASSERT_TRUE(Write_File(disc, Make_Disc(spec)));
        // 128 kbit/s is 16000 bytes a second, so 160000 bytes last 10 s, or 750 sectors at 75 a
        // second: track 3 therefore starts at 1000 + 750 = 1750.
        ASSERT_TRUE(Write_File(Scratch("Game 02.mp3"), Make_Mp3(160000)));
        // The file is only 44 zero bytes, yet the expected lead-out at 2750 gives it 1000 sectors,
        // so that length does not come from sample data.
        ASSERT_TRUE(Write_File(Scratch("Game 03.wav"), std::vector<uint8_t>(44)));
        // The track files must exist by now: opening the image is what builds the table of
        // contents that the reports below rely on.
        Open_Cd(Cd_Disc_Header, disc.c_str());
        Chosen_Disc.clear();
        Sega_Cd_Hooks.Choose_Disc_Image = choose_disc;
    }
    // Sends the ten command nibbles one byte at a time to 0xFF8042-0xFF804B. The command has run
    // once the tenth write returns, which is why tests read the answer straight afterwards.
    static void command(const Nibbles& c)
    {
        for (int i = 0; i < 10; ++i) Sub_Bus_Write_Byte(0xFF8042 + i, c[i]);
    }
    // R0 to R4 hold two nibbles each, one in each of the low two bytes: R0 = 0x0102 becomes status
    // nibbles 1 and 2.
    static const uint32_t* response() { return Sega_Cd_Regs.Cdd_Response; }
    std::string disc;
};

TEST_F(SegaCdDrive, TheStatusNibblesAndTheirChecksum)
{
    // The checksum is the inverted low nibble of the sum of the other nine: zeros give 0xF, and 1
    // + 2 = 3 below gives 0xC.
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Status[9], 0xF) << "the checksum of zeros after a reset";
    EXPECT_EQ(Cd_Lba, -150);
    EXPECT_EQ(Cd_Drive_Status, 0x400u);
    Sega_Cd_Regs.Cdd_Response[0] = 0x0102;
    Sega_Cd_Regs.Cdd_Control = 0xFF;
    Update_Cdd_Status();
    const uint8_t* s = Sega_Cd_Regs.Cdd_Status;
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(s[9], 0xC);
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Control, 0x03u) << "bits 2-7, HOCK with them, cleared";
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8038), 1);
    EXPECT_EQ(Sub_Bus_Read_Byte(0xFF8041), 0xC);
}

TEST_F(SegaCdDrive, TheTickDeliversTheAnswerWithLevelFour)
{
    // Bit 4 enables level 4; the tick's interrupt is expected with this mask set.
    Gate_Array.Int_Mask = 0x10;
    command({0xA, 0, 0, 0, 0, 0, 0, 0, 0, 0xF});  // ready, any checksum
    EXPECT_EQ(Cdd_Response_Ready, 1);
    EXPECT_FALSE(sub_pending(4)) << "only at the next tick";
    Update_Cd_Drive();
    EXPECT_TRUE(sub_pending(4));
    EXPECT_EQ(Cdd_Response_Ready, 0);
    // The last nibble is worked out from the others: 4 + 1 + 1 = 6, inverted within four bits, is
    // 9.
    const uint8_t expected[10] = {4, 0, 0, 0, 0, 1, 0, 1, 0, 0xF & ~(4 + 1 + 1)};
    EXPECT_EQ(std::memcmp(Sega_Cd_Regs.Cdd_Status, expected, 10), 0);
    // A command without a handler writes R0 but makes nothing ready.
    Sub68k_Context.Interrupts[0] = 0;
    command({5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(response()[0], 0x400u);
    EXPECT_EQ(Cdd_Response_Ready, 0);
    Update_Cd_Drive();
    EXPECT_FALSE(sub_pending(4));
}

TEST_F(SegaCdDrive, ReportsOfTimeTrackDiscAndTrackStarts)
{
    // LBA 1225 plus the 150-sector lead-in is 1375 = 18 * 75 + 25, hence 00:18:25. Answers carry
    // one decimal digit per byte, so 18 appears as 0x0108 and 25 as 0x0205.
    Cd_Lba = 1000 + 75 * 3;  // three seconds into track 2
    struct Case {
        const char* why;
        uint8_t kind, c4, c5;
        std::array<uint32_t, 5> answer;
    } cases[] = {
        {"absolute time 00:18:25", 0, 0, 0, {0x400, 0x0000, 0x0108, 0x0205, 0}},
        {"relative time 00:03:00", 1, 0, 0, {0x401, 0x0000, 0x0003, 0x0000, 0}},
        {"track", 2, 0, 0, {0x402, 0x0002, 0, 0, 0}},
        {"disc length: the lead-out at LBA 2750, 00:38:50", 3, 0, 0, {0x403, 0x0000, 0x0308, 0x0500, 0}},
        {"first and last", 4, 0, 0, {0x404, 0x0001, 0x0003, 0, 0}},
        {"start of track 1, a data track", 5, 0, 1, {0x405, 0x0000, 0x0002, 0x0800, 1}},
        {"start of track 2", 5, 0, 2, {0x405, 0x0000, 0x0105, 0x0205, 2}},
        {"track 12 clamped to the last, 00:25:25", 5, 1, 2, {0x405, 0x0000, 0x0205, 0x0205, 3}},
        {"kind 6 answers as the status command", 6, 0, 0, {0x40F, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Without this, words left by the previous case could pass for this case's answer.
        for (uint32_t& word : Sega_Cd_Regs.Cdd_Response) word = 0;
        Sega_Cd_Regs.Cdd_Response[0] = 0x400;
        // Nibble 3 selects the report; nibbles 4 and 5 are the tens and units of the track number,
        // so 1 and 2 ask for track 12. For a data track the answer has 8 added to the tens digit
        // of the frames, as in 0x0800 for track 1.
        command({2, 0, 0, c.kind, c.c4, c.c5, 0, 0, 0, 0});
        for (int i = 0; i < 5; ++i) EXPECT_EQ(response()[i], c.answer[i]) << "R" << i;
        EXPECT_EQ(Cdd_Response_Ready, 1);
    }
    // Past the last track: the track report's 0x0A02, the fast forward's 0x0909.
    Cd_Lba = 1000 + 2133 + 1000 + 10;
    // The position is now LBA 4143, well beyond the lead-out at 2750, and the report itself moves
    // Cd_Track to 100.
    command({2, 0, 0, 2, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Cd_Track, 100);
    EXPECT_EQ(response()[1], 0x0A02u);
    command({8, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(response()[0], 0x302u);
    EXPECT_EQ(response()[1], 0x0909u);
}

TEST_F(SegaCdDrive, PlayWaitsForItsSeekUnlessItAlreadyPlaysThere)
{
    // Nibbles 4 and 5 hold the seconds. 00:02:00 is LBA 0 once the 150 sectors are taken off, so
    // this lands on the data track and both the reading flag and the data-track bit must be set.
    command({3, 0, 0, 0, 0, 2, 0, 0, 0, 0});  // play 00:02:00, from paused
    EXPECT_EQ(Cd_Seek_Countdown, 20u);
    EXPECT_EQ(Cd_Lba, 0);
    EXPECT_EQ(Cd_Drive_Status, 0x100u);
    EXPECT_EQ(response()[0], 0x102u);
    EXPECT_EQ(response()[1], 0x0001u);
    EXPECT_EQ(Cd_Flags & CD_FLAG_READING, CD_FLAG_READING);
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_DATA_TRACK, CDD_CONTROL_DATA_TRACK);
    command({3, 0, 0, 0, 1, 0, 0, 0, 0, 0});  // 00:10:00 while a countdown runs: it is kept
    EXPECT_EQ(Cd_Seek_Countdown, 20u);
    // Ended by hand, without ticks, so that the next command finds the drive playing at LBA 600
    // with no seek outstanding.
    Cd_Seek_Countdown = 0;
    command({3, 0, 0, 0, 1, 0, 0, 0, 0, 0});  // the same place while playing: no wait at all
    EXPECT_EQ(Cd_Seek_Countdown, 0u);
    // 00:30:00 is 2250 - 150 = LBA 2100, inside track 3, and 1500 shifted right by 12 is 0.
    command({3, 0, 0, 0, 3, 0, 0, 0, 0, 0});  // 00:30:00: track 3, 1500 blocks away (>> 12: no wait)
    EXPECT_EQ(Cd_Seek_Countdown, 0u);
    EXPECT_EQ(Cd_Track, 3);
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_DATA_TRACK, 0u) << "an audio track";
    EXPECT_EQ(Cdda_Restart, 1);
    // The flag is global, so it is put back to keep the restart request from reaching later tests.
    Cdda_Restart = 0;
}

TEST_F(SegaCdDrive, TheWindingCommandsMoveTenBlocksATickAndRewindStopsAtTheLeadIn)
{
    command({8, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Cd_Drive_Status, 0x300u);
    Update_Cd_Drive();
    EXPECT_EQ(Cd_Lba, -140);
    // A full step of ten would reach -155, so the tick has to stop at -150; the second tick checks
    // that it stays there.
    Cd_Lba = -145;
    command({9, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(response()[0], 0x10302u);
    Update_Cd_Drive();
    EXPECT_EQ(Cd_Lba, -150);
    Update_Cd_Drive();
    EXPECT_EQ(Cd_Lba, -150);
    EXPECT_EQ(Cdc.HEAD1, 0x00);
}

TEST_F(SegaCdDrive, TheTrayAndTheDiscDialog)
{
    command({0xD, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // open
    EXPECT_EQ(Cd_Drive_Status, 0x500u);
    EXPECT_EQ(response()[0], 0xE00u);
    EXPECT_EQ(Cd_Disc_Present, 0);
    // Opening the tray also closes the image file, not just the present flag.
    EXPECT_EQ(Cd_Track_Files[0].File, nullptr);
    command({3, 0, 0, 0, 0, 2, 0, 0, 0, 0});
    EXPECT_EQ(response()[0], 0x500u) << "refused with the tray open";
    // Cleared so that the check after the close command proves that this command made its answer
    // ready.
    Cdd_Response_Ready = 0;
    command({0xC, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // close, the dialog cancelled
    EXPECT_EQ(Cd_Drive_Status, 0x500u) << "the tray stays open";
    EXPECT_EQ(response()[0], 0x500u);
    EXPECT_EQ(Cdd_Response_Ready, 1);
    EXPECT_EQ(Dialog_Title, "Load SegaCD image file");
    EXPECT_EQ(Dialog_Filter, "SegaCD image file|*.bin;*.iso;*.raw;*.cue|All files|*.*|");
    Chosen_Disc = Scratch("Game 02.mp3");  // a file that holds no disc counts as cancelled
    command({0xC, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Cd_Drive_Status, 0x500u);
    // The real image again: the close now goes through, and the tracks and the window title are
    // built anew from it.
    Chosen_Disc = disc;
    command({0xC, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Cd_Drive_Status, 0x900u);
    EXPECT_EQ(response()[0], 0u);
    EXPECT_EQ(Cd_Disc_Present, 1);
    EXPECT_NE(Cd_Track_Files[0].File, nullptr);
    EXPECT_EQ(Cd_Toc.Last_Track, 3);
    EXPECT_EQ(std::string(Platform_Window_Title()), "Vesk Duo - SegaCD : TEST DISC");
    // Without a disc the drive answers zeros, stopped.
    Cd_Disc_Present = 0;
    command({6, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Cd_Drive_Status, 0u);
    EXPECT_EQ(response()[0], 0u);
}

}  // namespace
