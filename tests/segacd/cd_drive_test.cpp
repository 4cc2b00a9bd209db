// A real drive behind a fake SCSI transport: the command blocks it is sent, the TOC taken from
// its answer, the disc's opening, the read-ahead into the controller's ring, and the answers
// applied only by the emulation's thread.
#include "tests/segacd/segacd_fixture.h"

#include "platform/scsi.h"
#include "segacd/segacd.h"
#include "sound/sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One CD-ROM drive at unit 0 (or none). Its worker can be held at the start of a command, so
// that a test decides when each answer comes.
struct FakeDrive {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> commands;
    int executed = 0;
    bool held = false;
    bool present = true;
    uint8_t device_type = 5;
    Bytes toc;
    std::thread::id executing_thread;
    std::atomic<int> fail_reads{0};
} Fake;

int fake_open(int unit) { return Fake.present && unit == 0 ? 40 : PLATFORM_SCSI_NO_HANDLE; }
void fake_close(int) {}

// A sector's bytes: its LBA in the first four, then a running pattern.
void fill_sector(uint8_t* at, uint32_t lba, uint32_t bytes)
{
    for (uint32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(lba + i);
    std::memcpy(at, &lba, 4);
}

int fake_execute(int handle, const ScsiCommand& command, uint8_t* status)
{
    if (handle != 40) return 0;
    std::unique_lock<std::mutex> held(Fake.lock);
    Fake.commands.emplace_back(command.Cdb, command.Cdb + command.Cdb_Length);
    Fake.executing_thread = std::this_thread::get_id();
    Fake.changed.notify_all();
    Fake.changed.wait(held, [] { return !Fake.held; });
    *status = 0;
    const uint8_t* c = command.Cdb;
    switch (c[0]) {
        case 0x12: {
            const char text[] = "VESK    FAKE CD-ROM\x01    1.00";
            std::memset(command.Data, 0, command.Data_Length);
            command.Data[0] = Fake.device_type;
            std::memcpy(command.Data + 8, text, std::min<size_t>(sizeof text - 1, command.Data_Length - 8));
            break;
        }
        case 0x43:
            std::memcpy(command.Data, Fake.toc.data(), std::min<size_t>(Fake.toc.size(), command.Data_Length));
            break;
        case 0xBE: {
            if (Fake.fail_reads > 0) {
                --Fake.fail_reads;
                *status = 2;
                break;
            }
            const uint32_t lba = uint32_t{c[2]} << 24 | uint32_t{c[3]} << 16 | uint32_t{c[4]} << 8 | c[5];
            const uint32_t count = uint32_t{c[6]} << 16 | uint32_t{c[7]} << 8 | c[8];
            // A data track's user data is 2048 bytes a sector; an audio track's whole sector.
            const uint32_t size = lba < 1000 ? 2048 : CD_RAW_SECTOR_SIZE;
            for (uint32_t i = 0; i < count && (i + 1) * size <= command.Data_Length; ++i)
                fill_sector(command.Data + i * size, lba + i, size);
            break;
        }
        default: break;
    }
    ++Fake.executed;
    Fake.changed.notify_all();
    return 1;
}

constexpr ScsiTransport FAKE_TRANSPORT = {fake_open, fake_close, fake_execute};

class RealDrive : public SegaCdTest {
protected:
    void SetUp() override
    {
        SegaCdTest::SetUp();
        Reset_Add_On();
        {
            std::lock_guard<std::mutex> held(Fake.lock);
            Fake.commands.clear();
            Fake.executed = 0;
            Fake.held = false;
            Fake.present = true;
            Fake.device_type = 5;
            Fake.toc = Make_Toc_Answer(1, 3);
            Fake.fail_reads = 0;
        }
        Platform_Use_Scsi_Transport(&FAKE_TRANSPORT);
        Cd_Drive_Index = 0;
        ASSERT_EQ(Init_Aspi(), 1);
        sent().clear();
    }
    void TearDown() override
    {
        release();
        End_Aspi();
        Platform_Use_Scsi_Transport(nullptr);
        Cd_Source_Mode = CD_SOURCE_IMAGE;
        SegaCdTest::TearDown();
    }
    static std::vector<Bytes>& sent() { return Fake.commands; }
    static void hold()
    {
        std::lock_guard<std::mutex> held(Fake.lock);
        Fake.held = true;
    }
    static void release()
    {
        {
            std::lock_guard<std::mutex> held(Fake.lock);
            Fake.held = false;
        }
        Fake.changed.notify_all();
    }
    // Waits until the transport has finished that many commands (the answers not yet applied).
    static void wait_executed(int count)
    {
        std::unique_lock<std::mutex> held(Fake.lock);
        ASSERT_TRUE(Fake.changed.wait_for(held, std::chrono::seconds(5), [count] { return Fake.executed >= count; }));
    }
    static void wait_sent(size_t count)
    {
        std::unique_lock<std::mutex> held(Fake.lock);
        ASSERT_TRUE(
            Fake.changed.wait_for(held, std::chrono::seconds(5), [count] { return Fake.commands.size() >= count; }));
    }
    // Takes the answers up as the emulation's thread does until the condition holds: the
    // worker queues an answer just after the transport has returned it.
    template <class Condition> static void apply_until(Condition condition)
    {
        for (int i = 0; i < 5000 && !condition(); ++i) {
            Apply_Aspi_Completions();
            if (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A disc in the drive, read from LBA 0 of its data track.
    void open_disc()
    {
        Cd_Source_Mode = CD_SOURCE_DRIVE;
        Open_Aspi_Drive(Cd_Disc_Header);
        sent().clear();
        Fake.executed = 0;
    }
};

TEST_F(RealDrive, EveryRequestSendsItsCommandBlockUnchanged)
{
    struct Case {
        const char* name;
        int (*send)();
        Bytes cdb;
    };
    const Case cases[] = {
        {"TEST UNIT READY", [] { return Aspi_Test_Unit_Ready(100); }, {0, 0, 0, 0, 0, 0}},
        {"PREVENT", [] { return Aspi_Prevent_Removal(1); }, {0x1E, 0, 0, 0, 1, 0}},
        {"ALLOW", [] { return Aspi_Prevent_Removal(0); }, {0x1E, 0, 0, 0, 0, 0}},
        {"START STOP load, immediate",
         [] { return Aspi_Start_Stop_Unit(ASPI_LOAD, 1, false, On_Aspi_Request_Done); },
         {0x1B, 1, 0, 0, 3, 0}},
        {"START STOP eject",
         [] { return Aspi_Start_Stop_Unit(ASPI_EJECT, 0, false, On_Aspi_Request_Done); },
         {0x1B, 0, 0, 0, 2, 0}},
        {"READ TOC in MSF",
         [] { return Aspi_Read_Toc(1, 0, false, On_Aspi_Toc_Read); },
         {0x43, 2, 0, 0, 0, 0, 0, 0x03, 0x24, 0}},
        {"READ TOC from track 5 in LBA",
         [] { return Aspi_Read_Toc(0, 5, false, On_Aspi_Done); },
         {0x43, 0, 0, 0, 0, 0, 5, 0x03, 0x24, 0}},
        {"STOP PLAY/SCAN", [] { return Aspi_Stop_Play_Scan(false, On_Aspi_Done); }, {0x4E, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"SEEK",
         [] { return Aspi_Seek(0x12345678, false, On_Aspi_Done); },
         {0x2B, 0, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0}},
        {"SEEK to a negative LBA",
         [] { return Aspi_Seek(-150, false, On_Aspi_Done); },
         {0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"READ CD",
         [] { return Aspi_Read_Cd(0x1234, 4, 0, 0, false, On_Aspi_Request_Done); },
         {0xBE, 0, 0, 0, 0x12, 0x34, 0, 0, 4, 0x10, 0, 0}},
        {"READ CD, a count over 64",
         [] { return Aspi_Read_Cd(7, 100, 4, 2, false, On_Aspi_Request_Done); },
         {0xBE, 4, 0, 0, 0, 7, 0, 0, 64, 0x10, 2, 0}},
        {"READ CD, count 0 and a negative LBA",
         [] { return Aspi_Read_Cd(-3, 0, 0, 0, false, On_Aspi_Request_Done); },
         {0xBE, 0, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0}},
    };
    for (const Case& c : cases) {
        sent().clear();
        EXPECT_EQ(c.send(), 0) << c.name;
        ASSERT_EQ(sent().size(), 1u) << c.name;
        EXPECT_EQ(sent()[0], c.cdb) << c.name;
    }
}

TEST_F(RealDrive, ADriveIndexBeyondTheCountSendsNothing)
{
    Cd_Drive_Index = 1;
    char label[100];
    EXPECT_EQ(Aspi_Test_Unit_Ready(100), ASPI_NO_DRIVE);
    EXPECT_EQ(Aspi_Seek(10, true, On_Aspi_Seek_Done), ASPI_NO_DRIVE);
    EXPECT_EQ(Aspi_Read_Cd(0, 1, 0, 0, false, On_Aspi_Request_Done), ASPI_NO_DRIVE);
    EXPECT_EQ(Inquire_Aspi_Drive(3, label), ASPI_NO_DRIVE);
    EXPECT_EQ(Aspi_Busy, 0);
    EXPECT_TRUE(sent().empty());

    // The drive's label, printable only.
    Cd_Drive_Index = 0;
    ASSERT_EQ(Inquire_Aspi_Drive(0, label), 0);
    EXPECT_STREQ(label, "VESK    FAKE CD-ROM     1.00");
}

TEST_F(RealDrive, OnlyCdRomDevicesAreDrivesAndNoDeviceMeansNoDrive)
{
    End_Aspi();
    Fake.device_type = 0;  // a disk
    EXPECT_EQ(Init_Aspi(), 0);
    Fake.device_type = 5;
    Fake.present = false;
    EXPECT_EQ(Init_Aspi(), 0);
    sent().clear();
    // A start with the drive and no drive: no disc, nothing sent, nothing waited for.
    Cd_Source_Mode = CD_SOURCE_DRIVE;
    EXPECT_EQ(Open_Cd(Cd_Disc_Header, nullptr), 0);
    EXPECT_EQ(Cd_Disc_Present, 0);
    EXPECT_EQ(Cd_Toc.Last_Track, 0);
    Close_Cd();
    EXPECT_TRUE(sent().empty());
}

TEST_F(RealDrive, TheTocIsTakenOnlyWhenItHoldsWhatItSays)
{
    std::memset(Aspi_Toc_Buffer, 0, sizeof Aspi_Toc_Buffer);
    const Bytes good = Make_Toc_Answer(1, 3);
    std::memcpy(Aspi_Toc_Buffer, good.data(), good.size());
    ASSERT_EQ(Convert_Aspi_Toc(), 1);
    EXPECT_EQ(Cd_Disc_Present, 1);
    EXPECT_EQ(Cd_Toc.First_Track, 1);
    EXPECT_EQ(Cd_Toc.Last_Track, 3);
    EXPECT_EQ(Cd_Toc.Entries[0].Data, 1) << "the control byte's bit 2";
    EXPECT_EQ(Cd_Toc.Entries[1].Data, 0);
    EXPECT_EQ(Cd_Toc.Entries[2].Track, 3);
    EXPECT_EQ(Cd_Toc.Entries[2].Minute, 2);
    EXPECT_EQ(Cd_Toc.Entries[2].Second, 2);
    EXPECT_EQ(Cd_Toc.Entries[3].Track, 0xAA) << "the lead-out";
    EXPECT_EQ(Cd_Toc.Entries[3].Minute, 3);
    EXPECT_EQ(Cd_Toc.Entries[3].Data, 0);

    struct Bad {
        const char* name;
        Bytes answer;
    };
    Bytes hundred = Make_Toc_Answer(1, 99);
    hundred[3] = 100;
    const Bad bad[] = {
        {"first track 0", Make_Toc_Answer(0, 3)},
        {"first after last",
         [] {
             Bytes b = Make_Toc_Answer(1, 3);
             b[2] = 4;
             return b;
         }()},
        {"last track 100", hundred},
        {"a length short of the lead-out", Make_Toc_Answer(1, 3, 8)},
        {"an empty answer", Bytes(4, 0)},
    };
    for (const Bad& b : bad) {
        std::memcpy(Aspi_Toc_Buffer, good.data(), good.size());
        ASSERT_EQ(Convert_Aspi_Toc(), 1) << "a good TOC first";
        std::memset(Aspi_Toc_Buffer, 0, sizeof Aspi_Toc_Buffer);
        std::memcpy(Aspi_Toc_Buffer, b.answer.data(), std::min(b.answer.size(), sizeof Aspi_Toc_Buffer));
        EXPECT_EQ(Convert_Aspi_Toc(), 0) << b.name;
        EXPECT_EQ(Cd_Disc_Present, 0) << b.name;
        EXPECT_EQ(Cd_Toc.First_Track, 0) << b.name;
        EXPECT_EQ(Cd_Toc.Entries[3].Track, 0) << b.name;
    }
    // 99 tracks fill the answer's 804 bytes exactly.
    const Bytes full = Make_Toc_Answer(1, 99);
    ASSERT_EQ(full.size(), ASPI_TOC_BYTES);
    std::memcpy(Aspi_Toc_Buffer, full.data(), full.size());
    EXPECT_EQ(Convert_Aspi_Toc(), 1);
    EXPECT_EQ(Cd_Toc.Entries[99].Track, 0xAA);
}

TEST_F(RealDrive, TheDiscOpensInTheWrittenOrderAndGivesItsHeader)
{
    Cd_Source_Mode = CD_SOURCE_DRIVE;
    Open_Cd(Cd_Disc_Header, nullptr);
    const std::vector<Bytes> expected = {
        {0x1B, 0, 0, 0, 0, 0},
        {0x1B, 0, 0, 0, 3, 0},
        {0, 0, 0, 0, 0, 0},
        {0x1B, 0, 0, 0, 1, 0},
        {0x43, 2, 0, 0, 0, 0, 0, 0x03, 0x24, 0},
        {0xBE, 0, 0, 0, 0, 0, 0, 0, 1, 0x10, 0, 0},
        {0x1E, 0, 0, 0, 1, 0},
    };
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(Cd_Disc_Present, 1);
    EXPECT_EQ(Cd_Toc.Last_Track, 3);
    // The header is the 512 bytes from byte 256 of sector 0.
    uint8_t sector[2048];
    fill_sector(sector, 0, sizeof sector);
    EXPECT_EQ(std::memcmp(Cd_Disc_Header, sector + 256, 512), 0);

    // A first sector that keeps failing is given up after a few tries.
    sent().clear();
    Fake.fail_reads = 1000;
    Open_Aspi_Drive(Cd_Disc_Header);
    size_t reads = 0;
    for (const Bytes& c : sent()) reads += c[0] == 0xBE;
    EXPECT_GE(reads, 2u);
    EXPECT_LE(reads, 20u);

    // The game's close and the program's exit leave the tray unlocked.
    Fake.fail_reads = 0;
    sent().clear();
    Close_Cd();
    End_Aspi();
    const std::vector<Bytes> closing = {
        {0x1E, 0, 0, 0, 0, 0}, {0x4E, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0x1B, 0, 0, 0, 0, 0}, {0x1E, 0, 0, 0, 0, 0}};
    EXPECT_EQ(sent(), closing);
}

TEST_F(RealDrive, TheReadAheadFillsTheRingSlotsPastThoseBuffered)
{
    open_disc();
    // The slot formula: past the buffered sectors, one sector after PT, inside the ring.
    Cdc.PT = 0x7000;
    Aspi_Buffered_Sectors = 3;
    EXPECT_EQ(Aspi_Read_Ahead_Slot(), (3 * 2352 + 0x7000 + 2352) & 0x7FFFu);
    Aspi_Buffered_Sectors = 0;
    Cdc.PT = 0;

    Cd_Lba = 16;
    Cd_Track = 1;
    Cd_Flags |= CD_FLAG_READING;
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    Read_Ahead_Aspi();
    Wait_Aspi_Idle();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (Bytes{0xBE, 0, 0, 0, 0, 16, 0, 0, 4, 0x10, 0, 0}));
    EXPECT_EQ(Aspi_Buffered_Sectors, 4);
    // Sector 17 in the second slot: its BCD header 00:02:17 with mode 1, then its user data.
    const uint8_t* slot = Cdc_Buffer + 2 * 2352;
    EXPECT_EQ(slot[0], 0x00);
    EXPECT_EQ(slot[1], 0x02);
    EXPECT_EQ(slot[2], 0x17);
    EXPECT_EQ(slot[3], 1);
    uint8_t data[2048];
    fill_sector(data, 17, sizeof data);
    EXPECT_EQ(std::memcmp(slot + 4, data, sizeof data), 0);
    // The next read-ahead starts past the buffered ones.
    // The controller takes one sector a tick while it decodes and writes.
    Cdc.CTRL0 = 0x84;
    Read_Ahead_Aspi();
    EXPECT_EQ(Cd_Lba, 17);
    Wait_Aspi_Idle();
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1][5], 20);
    EXPECT_EQ(Aspi_Buffered_Sectors, 7) << "8 read, 1 taken";
    fill_sector(data, 20, sizeof data);
    EXPECT_EQ(std::memcmp(Cdc_Buffer + 5 * 2352 + 4, data, sizeof data), 0) << "sector 20 after sector 19";
}

TEST_F(RealDrive, AnswersAreAppliedOnlyByTheEmulationsThread)
{
    open_disc();
    Cd_Drive_Status = 0x100;
    Cdd_Response_Ready = 1;
    hold();
    ASSERT_EQ(Aspi_Seek(300, true, On_Aspi_Seek_Done), 0);
    EXPECT_EQ(Aspi_Busy, 1);
    EXPECT_EQ(Cdd_Response_Ready, 0) << "cleared when sent";
    EXPECT_EQ(Aspi_Seek(400, true, On_Aspi_Seek_Done), ASPI_BUSY) << "one request at a time";
    wait_sent(1);
    release();
    wait_executed(1);
    // The drive has answered; nothing of it shows until the emulation takes it up.
    EXPECT_NE(Fake.executing_thread, std::this_thread::get_id());
    EXPECT_EQ(Aspi_Busy, 1);
    EXPECT_EQ(Cd_Drive_Status, 0x100u);
    EXPECT_EQ(Cdd_Response_Ready, 0);
    apply_until([] { return Aspi_Busy == 0; });
    EXPECT_EQ(Cd_Drive_Status, 0x400u);
    EXPECT_EQ(Cdd_Response_Ready, 1);
    Update_Cd_Drive();
    EXPECT_EQ(Cdd_Response_Ready, 0) << "reported at the tick";
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Response[0], 0x200u);
}

TEST_F(RealDrive, ALateReadAheadIsNeverTakenForTheNewPosition)
{
    open_disc();
    Cd_Lba = 16;
    Cd_Track = 1;
    Cd_Flags |= CD_FLAG_READING;
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    std::memset(Cdc_Buffer, 0xEE, CDC_BUFFER_SIZE);
    hold();
    Read_Ahead_Aspi();
    wait_sent(1);
    // The drive moves on (a play elsewhere) before the read's answer is in.
    Clear_Aspi_Read_Ahead();
    Cd_Lba = 500;
    release();
    Wait_Aspi_Idle();
    EXPECT_EQ(Aspi_Buffered_Sectors, 0);
    EXPECT_EQ(Cdc_Buffer[2352], 0xEE) << "nothing of the old position in the ring";
    // The next read-ahead is of the new position.
    Read_Ahead_Aspi();
    Wait_Aspi_Idle();
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ((sent()[1][4] << 8) | sent()[1][5], 500);
    EXPECT_EQ(Aspi_Buffered_Sectors, 4);
}

TEST_F(RealDrive, AWaitEndsWhenItsAnswerIsInAndAStopIsAnsweredByTheDrive)
{
    open_disc();
    Cd_Lba = 16;
    Cd_Track = 1;
    Cd_Flags |= CD_FLAG_READING;
    hold();
    Read_Ahead_Aspi();
    wait_sent(1);
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release();
    });
    const auto start = std::chrono::steady_clock::now();
    Wait_Aspi_Idle();
    const auto waited = std::chrono::steady_clock::now() - start;
    later.join();
    EXPECT_EQ(Aspi_Buffered_Sectors, 4);
    EXPECT_LT(waited, std::chrono::milliseconds(900)) << "not the whole second";

    // The stop command goes to the drive, and its answer sets the status.
    Cd_Disc_Present = 1;
    Sub_Bus_Write_Byte(0xFF8042, 1);
    for (int i = 1; i < 10; ++i) Sub_Bus_Write_Byte(0xFF8042 + i, 0);
    wait_executed(2);
    EXPECT_EQ(sent().back(), (Bytes{0x4E, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Aspi_Busy, 1);
    apply_until([] { return Aspi_Busy == 0; });
    EXPECT_EQ(Cd_Drive_Status, 0x900u);
}

}  // namespace

namespace {

void drive_command(std::initializer_list<uint8_t> nibbles)
{
    uint32_t i = 0;
    for (uint8_t n : nibbles) Sub_Bus_Write_Byte(0xFF8042 + i++, n);
}

TEST_F(RealDrive, PlayAndEjectTakeTheDrivesBranches)
{
    open_disc();
    Cd_Lba = 16;
    Cd_Track = 1;
    Aspi_Buffered_Sectors = 3;
    Cd_Seek_Countdown = 0;
    // Play from 00:02:02, LBA 2: the drive seeks there, what was read ahead is forgotten, and
    // the wait is the distance >> 14, plus 5.
    drive_command({3, 0, 0, 0, 0, 2, 0, 2, 0, 0});
    EXPECT_EQ(Cd_Lba, 2);
    EXPECT_EQ(Aspi_Buffered_Sectors, 0);
    EXPECT_EQ(Cd_Seek_Countdown, 5u);
    EXPECT_TRUE(Cd_Flags & CD_FLAG_READING);
    EXPECT_EQ(Aspi_Busy, 1);
    wait_executed(1);
    EXPECT_EQ(sent().back(), (Bytes{0x2B, 0, 0, 0, 0, 2, 0, 0, 0, 0}));
    apply_until([] { return Aspi_Busy == 0; });
    Update_Cd_Drive();
    EXPECT_EQ(Cd_Seek_Countdown, 4u) << "the tick counts the wait down, reading nothing";
    EXPECT_EQ(sent().size(), 1u);

    // Eject: the tray unlocked for it and locked again; the drive's answer empties it.
    sent().clear();
    drive_command({0xD, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(Cd_Flags & CD_FLAG_READING);
    const std::vector<Bytes> eject = {{0x1E, 0, 0, 0, 0, 0}, {0x1B, 0, 0, 0, 2, 0}, {0x1E, 0, 0, 0, 1, 0}};
    EXPECT_EQ(sent(), eject);
    Update_Cd_Drive();
    EXPECT_EQ(Cd_Drive_Status, 0x500u);
    EXPECT_EQ(Cd_Disc_Present, 0);
    EXPECT_EQ(Sega_Cd_Regs.Cdd_Response[0], 0xE00u);
}

// Before an audio track's first sector (a negative LBA, the lead-in) the drive delivers no audio:
// silence goes into the rings, so that the samples already there are not played again.
TEST_F(RealDrive, AudioBeforeTheFirstSectorIsSilence)
{
    open_disc();
    Sega_Cd_Regs.Cdd_Control &= ~CDD_CONTROL_DATA_TRACK;
    Cd_Flags |= CD_FLAG_READING;
    Cdda_Restart = 0;
    Cd_Lba = -3;
    Aspi_Buffered_Sectors = 0;
    std::fill(std::begin(Cdda_Ring_Left), std::end(Cdda_Ring_Left), 1000);
    std::fill(std::begin(Cdda_Ring_Right), std::end(Cdda_Ring_Right), -1000);
    const int start = Cdda_Write_Index, per_sector = Sound_Rate / 75, ring = CDDA_RING_SIZE;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Step_Aspi_Cdc(), 0);
    EXPECT_EQ(Cd_Lba, 0);
    EXPECT_EQ(Aspi_Buffered_Sectors, 0) << "none of them was buffered";
    ASSERT_EQ(Cdda_Write_Index, (start + 3 * per_sector) % ring);
    for (int k = 0; k < 3 * per_sector; ++k) {
        const int at = (start + k) % ring;
        ASSERT_EQ(Cdda_Ring_Left[at], 0) << k;
        ASSERT_EQ(Cdda_Ring_Right[at], 0) << k;
    }
}

}  // namespace
