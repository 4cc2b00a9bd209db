// A disc in one of the machine's CD-ROM drives, behind the CD drive of cdd.cpp: the drives
// found by INQUIRY, the MMC requests it sends, the disc's opening, and the read-ahead of a
// few sectors into the CD controller's ring while the emulation runs.
//
// The requests go to one worker thread in order; each answer waits in a queue until the
// emulation's thread takes it up (at every drive tick, and inside every wait here), and only
// then does its post routine run. So the drive's state, the controller's ring and the TOC are
// written by the emulation's thread alone, and a wait ends as soon as its answer is in.
#include "segacd/segacd.h"

#include "m68k/m68k.h"
#include "platform/platform.h"
#include "platform/scsi.h"
#include "sound/sound.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

AspiDrive Aspi_Drives[ASPI_MAX_DRIVES];
int Aspi_Drive_Count;
int Aspi_Busy;
int Aspi_Read_Idle = 1;
int Aspi_Buffered_Sectors;
uint8_t Aspi_Read_Buffer[ASPI_READ_SECTORS_MAX * ASPI_READ_SECTOR_BYTES];
uint8_t Aspi_Toc_Buffer[ASPI_TOC_BYTES];

namespace {

constexpr uint32_t SHORT_TIME_OUT_MS = 10000;
// Loading or starting a disc spins it up.
constexpr uint32_t LONG_TIME_OUT_MS = 30000;
constexpr uint32_t READ_AHEAD_BYTES = 0x9300;
constexpr int READ_AHEAD_LIMIT = 7;
constexpr int FIRST_SECTOR_ATTEMPTS = 10;
constexpr int PAST_LAST_TRACK = 100;

// What only the read of the first sector uses, so that it never shares a buffer with a
// read-ahead whose answer is still queued.
uint8_t First_Sector_Buffer[ASPI_READ_SECTOR_BYTES];
// Moves on whenever what was read ahead is forgotten; an answer asked for before is dropped.
uint32_t Read_Generation;
// Read-aheads sent and not yet taken up. Aspi_Read_Idle is set again when the drive stops
// reading, while one may still be on its way; the next waits for it, since both fill
// Aspi_Read_Buffer.
int Reads_In_Flight;
uint64_t Next_Request_Id = 1;

// The result of the last synchronous request's post routine, by the request's id.
struct SyncAnswer {
    uint64_t id;
    int result;
} Sync_Answer;

// The worker and its two queues: requests in, answers out.
struct AspiWorker {
    std::mutex lock;
    std::condition_variable request_ready;
    std::condition_variable answer_ready;
    std::deque<AspiRequest> requests;
    std::deque<AspiRequest> answers;
    bool stopping = false;
    std::thread thread;

    void run()
    {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            request_ready.wait(held, [this] { return stopping || !requests.empty(); });
            if (requests.empty()) return;
            AspiRequest request = requests.front();
            requests.pop_front();
            held.unlock();
            ScsiCommand command{};
            std::memcpy(command.Cdb, request.Cdb, sizeof request.Cdb);
            command.Cdb_Length = request.Cdb_Length;
            command.Data = request.Data;
            command.Data_Length = request.Data_Length;
            command.Timeout_Ms = request.Timeout_Ms;
            uint8_t status = 0;
            request.Done = Platform_Scsi_Execute(request.Handle, command, &status);
            request.Target_Status = request.Done ? status : 0;
            held.lock();
            answers.push_back(request);
            answer_ready.notify_all();
        }
    }
};
AspiWorker* Worker;

void stop_worker()
{
    if (!Worker) return;
    {
        std::lock_guard<std::mutex> held(Worker->lock);
        Worker->stopping = true;
    }
    Worker->request_ready.notify_all();
    if (Worker->thread.joinable()) Worker->thread.join();
    delete Worker;
    Worker = nullptr;
}

void close_drives()
{
    for (int i = 0; i < Aspi_Drive_Count; ++i) Platform_Scsi_Close(Aspi_Drives[i].Handle);
    Aspi_Drive_Count = 0;
}

bool drive_in_use(int& handle)
{
    if (Cd_Drive_Index < 0 || Cd_Drive_Index >= Aspi_Drive_Count || !Worker) return false;
    handle = Aspi_Drives[Cd_Drive_Index].Handle;
    return true;
}

AspiRequest make_request(std::initializer_list<uint8_t> cdb, uint8_t cdb_length)
{
    AspiRequest request{};
    std::copy(cdb.begin(), cdb.end(), request.Cdb);
    request.Cdb_Length = cdb_length;
    request.Timeout_Ms = SHORT_TIME_OUT_MS;
    return request;
}

void put_big_endian_32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

void submit(AspiRequest& request)
{
    request.Id = Next_Request_Id++;
    {
        std::lock_guard<std::mutex> held(Worker->lock);
        Worker->requests.push_back(request);
    }
    Worker->request_ready.notify_one();
}

// Applies answers until the condition holds or the time is up; true when it holds.
template <class Condition> bool wait_applying(Condition condition, uint32_t limit_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        Apply_Aspi_Completions();
        if (condition()) return true;
        if (!Worker) return false;
        std::unique_lock<std::mutex> held(Worker->lock);
        if (!Worker->answer_ready.wait_until(held, deadline, [] { return !Worker->answers.empty(); })) {
            held.unlock();
            Apply_Aspi_Completions();
            return condition();
        }
    }
}

// Sends the request on the drive in use, answered by its post routine: see the header.
int send(AspiRequest request, bool async, AspiPost post)
{
    if (!drive_in_use(request.Handle)) return ASPI_NO_DRIVE;
    if (async) {
        if (Aspi_Busy) return ASPI_BUSY;
        Aspi_Busy = 1;
        Cdd_Response_Ready = 0;
        request.Post = post;
        submit(request);
        return 0;
    }
    request.Post = post;
    request.Sync = true;
    submit(request);
    const uint64_t id = request.Id;
    // The platform's own time-out ends a command that hangs; this bound only keeps a lost
    // answer from holding the program.
    if (!wait_applying([id] { return Sync_Answer.id == id; }, request.Timeout_Ms + SHORT_TIME_OUT_MS)) return -1;
    return Sync_Answer.result;
}

}  // namespace

// ---- The drives ----

int Init_Aspi()
{
    if (Worker || Aspi_Drive_Count) End_Aspi();
    Aspi_Busy = 0;
    Aspi_Drive_Count = 0;
    // INQUIRY of every unit that opens, before the worker exists: peripheral type 5 is a CD-ROM.
    for (int unit = 0; unit < PLATFORM_SCSI_UNITS && Aspi_Drive_Count < ASPI_MAX_DRIVES; ++unit) {
        const int handle = Platform_Scsi_Open_Unit(unit);
        if (handle == PLATFORM_SCSI_NO_HANDLE) continue;
        uint8_t answer[36] = {};
        ScsiCommand inquiry{{0x12, 0, 0, 0, sizeof answer, 0}, 6, answer, sizeof answer, SHORT_TIME_OUT_MS};
        uint8_t status = 0xFF;
        if (Platform_Scsi_Execute(handle, inquiry, &status) && status == 0 && (answer[0] & 0x1F) == 5)
            Aspi_Drives[Aspi_Drive_Count++] = {unit, handle};
        else
            Platform_Scsi_Close(handle);
    }
    if (Aspi_Drive_Count) {
        Worker = new AspiWorker;
        Worker->thread = std::thread([] { Worker->run(); });
    }
    return Aspi_Drive_Count;
}

int End_Aspi()
{
    if (Worker) {
        wait_applying([] { return Aspi_Busy == 0; }, 3000);
        Aspi_Start_Stop_Unit(ASPI_STOP, 0, false, On_Aspi_Request_Done);
        // The tray is never left locked.
        Aspi_Prevent_Removal(0);
        stop_worker();
    }
    close_drives();
    Aspi_Busy = 0;
    Aspi_Read_Idle = 1;
    Reads_In_Flight = 0;
    return 1;
}

int Inquire_Aspi_Drive(int drive_index, char (&text)[100])
{
    text[0] = 0;
    const int in_use = Cd_Drive_Index;
    Cd_Drive_Index = drive_index;
    uint8_t answer[36] = {};
    AspiRequest request = make_request({0x12, 0, 0, 0, sizeof answer, 0}, 6);
    request.Data = answer;
    request.Data_Length = sizeof answer;
    const int result = send(request, false, On_Aspi_Done);
    Cd_Drive_Index = in_use;
    if (result != 0) return result;
    // Vendor, product and revision as the drive gives them; shown in a menu, so printable only.
    size_t length = 0;
    for (size_t i = 8; i < sizeof answer && length < 36; ++i)
        text[length++] = answer[i] >= 0x20 && answer[i] < 0x7F ? static_cast<char>(answer[i]) : ' ';
    while (length && text[length - 1] == ' ') --length;
    text[length] = 0;
    return 0;
}

// ---- The requests ----

int Aspi_Test_Unit_Ready(uint32_t timeout_ms)
{
    int last = -1;
    const uint32_t start = Platform_Get_Tick_Ms();
    for (;;) {
        last = send(make_request({0x00}, 6), false, On_Aspi_Request_Done);
        if (last == 0 || last == ASPI_NO_DRIVE) return last;
        if (Platform_Get_Tick_Ms() - start >= timeout_ms) break;
        Platform_Sleep_Ms(10);
    }
    // Completed but not ready, or not completed.
    return last == 2 ? 2 : -1;
}

int Aspi_Prevent_Removal(int flag)
{
    return send(make_request({0x1E, 0, 0, 0, static_cast<uint8_t>(flag & 1), 0}, 6), false, On_Aspi_Done);
}

int Aspi_Start_Stop_Unit(int operation, int immediate, bool async, AspiPost post)
{
    AspiRequest request =
        make_request({0x1B, static_cast<uint8_t>(immediate & 1), 0, 0, static_cast<uint8_t>(operation & 3), 0}, 6);
    request.Timeout_Ms = LONG_TIME_OUT_MS;
    return send(request, async, post);
}

int Aspi_Read_Toc(int msf, int track, bool async, AspiPost post)
{
    std::memset(Aspi_Toc_Buffer, 0, sizeof Aspi_Toc_Buffer);
    AspiRequest request = make_request({0x43, static_cast<uint8_t>(msf ? 2 : 0), 0, 0, 0, 0,
                                        static_cast<uint8_t>(track), ASPI_TOC_BYTES >> 8, ASPI_TOC_BYTES & 0xFF, 0},
                                       10);
    request.Data = Aspi_Toc_Buffer;
    request.Data_Length = ASPI_TOC_BYTES;
    return send(request, async, post);
}

int Aspi_Stop_Play_Scan(bool async, AspiPost post) { return send(make_request({0x4E}, 10), async, post); }

int Aspi_Seek(int32_t lba, bool async, AspiPost post)
{
    AspiRequest request = make_request({0x2B}, 10);
    put_big_endian_32(request.Cdb + 2, static_cast<uint32_t>(std::max<int32_t>(lba, 0)));
    return send(request, async, post);
}

namespace {

AspiRequest read_cd_request(int32_t lba, int count, int sector_type, int sub_channel, uint8_t* data,
                            uint32_t data_length)
{
    const uint32_t sectors = static_cast<uint32_t>(std::clamp(count, 1, static_cast<int>(ASPI_READ_SECTORS_MAX)));
    AspiRequest request = make_request({0xBE, static_cast<uint8_t>(sector_type)}, 12);
    put_big_endian_32(request.Cdb + 2, static_cast<uint32_t>(std::max<int32_t>(lba, 0)));
    request.Cdb[6] = static_cast<uint8_t>(sectors >> 16);
    request.Cdb[7] = static_cast<uint8_t>(sectors >> 8);
    request.Cdb[8] = static_cast<uint8_t>(sectors);
    request.Cdb[9] = 0x10;  // user data
    request.Cdb[10] = static_cast<uint8_t>(sub_channel);
    request.Data = data;
    request.Data_Length = std::min(data_length, sectors * ASPI_READ_SECTOR_BYTES);
    request.Lba = std::max<int32_t>(lba, 0);
    request.Count = sectors;
    return request;
}

uint8_t bcd(int value) { return value >= 100 ? 0x99 : static_cast<uint8_t>((value / 10) << 4 | value % 10); }

bool reading() { return (Cd_Flags & CD_FLAG_READING) != 0; }
bool on_data_track() { return (Sega_Cd_Regs.Cdd_Control & CDD_CONTROL_DATA_TRACK) != 0; }

// Step 2 of the read-ahead: a few sectors past those buffered, when there is room and none is
// in flight.
void post_read_ahead()
{
    int handle;
    if (Aspi_Buffered_Sectors >= READ_AHEAD_LIMIT || Cd_Lba < 0 || !Aspi_Read_Idle || Reads_In_Flight ||
        !drive_in_use(handle))
        return;
    const int32_t lba = Cd_Lba + Aspi_Buffered_Sectors;
    int count = 4;
    if (Find_Track_By_Lba(lba + 4) == PAST_LAST_TRACK) {
        count = 1;
        Cd_Track = Find_Track_By_Lba(Cd_Lba);
    }
    AspiRequest request = read_cd_request(lba, count, 0, 0, Aspi_Read_Buffer, READ_AHEAD_BYTES);
    request.Data_Length = READ_AHEAD_BYTES;
    request.Handle = handle;
    request.Generation = Read_Generation;
    request.Post = On_Aspi_Sectors_Read;
    Aspi_Read_Idle = 0;
    ++Reads_In_Flight;
    submit(request);
}

// The load's and eject's failure: the status as it is, with the report code kept.
int tray_failed()
{
    Set_Cdd_Response((Cd_Drive_Status & 0xFF00) | (Sega_Cd_Regs.Cdd_Response[0] & 0xFF));
    return -1;
}

}  // namespace

int Aspi_Read_Cd(int32_t lba, int count, int sector_type, int sub_channel, bool async, AspiPost post)
{
    return send(read_cd_request(lba, count, sector_type, sub_channel, Aspi_Read_Buffer, sizeof Aspi_Read_Buffer), async,
                post);
}

// ---- The answers ----

void Apply_Aspi_Completions()
{
    if (!Worker) return;
    std::deque<AspiRequest> answers;
    {
        std::lock_guard<std::mutex> held(Worker->lock);
        answers.swap(Worker->answers);
    }
    for (const AspiRequest& answer : answers) {
        const int result = answer.Post ? answer.Post(answer) : 0;
        if (answer.Sync) Sync_Answer = {answer.Id, result};
    }
}

int On_Aspi_Request_Done(const AspiRequest& request)
{
    Aspi_Busy = 0;
    if (!request.Done) return -1;
    return request.Target_Status ? 2 : 0;
}

int On_Aspi_Done(const AspiRequest& request)
{
    Aspi_Busy = 0;
    return request.Done ? 0 : -1;
}

int On_Aspi_Toc_Read(const AspiRequest& request)
{
    Aspi_Busy = 0;
    if (request.Done && request.Target_Status == 0 && Convert_Aspi_Toc()) return 0;
    Clear_Toc();
    return -1;
}

int On_Aspi_Stopped(const AspiRequest&)
{
    Aspi_Busy = 0;
    Finish_Cdd_Stop();
    return 0;
}

int On_Aspi_Play_Started(const AspiRequest&)
{
    Aspi_Busy = 0;
    return 0;
}

int On_Aspi_Seek_Done(const AspiRequest& request)
{
    Aspi_Busy = 0;
    Finish_Cdd_Seek();
    return request.Done ? 0 : -1;
}

int On_Aspi_Tray_Closed(const AspiRequest& request)
{
    Aspi_Busy = 0;
    if (!request.Done) return tray_failed();
    Cd_Drive_Status = CDD_STATUS_STOPPED_WITH_DISC;
    Set_Cdd_Response(0);
    return 0;
}

int On_Aspi_Tray_Opened(const AspiRequest& request)
{
    Aspi_Busy = 0;
    if (!request.Done) return tray_failed();
    Cd_Drive_Status = CDD_STATUS_TRAY_OPEN;
    Cd_Disc_Present = 0;
    Set_Cdd_Response(CDD_STATUS_TRAY_OPENING);
    return 0;
}

uint32_t Aspi_Read_Ahead_Slot()
{
    return (static_cast<uint32_t>(Aspi_Buffered_Sectors) * CD_RAW_SECTOR_SIZE + Cdc.PT + CD_RAW_SECTOR_SIZE) &
           (CDC_RING_SIZE - 1);
}

int On_Aspi_Sectors_Read(const AspiRequest& request)
{
    --Reads_In_Flight;
    // An answer for a position the drive has left since: nothing of it is kept.
    if (request.Generation != Read_Generation) {
        Aspi_Read_Idle = 1;
        return 0;
    }
    if (!request.Done || request.Target_Status != 0) {
        Aspi_Read_Idle = 1;
        if (!reading()) return 0;
        post_read_ahead();
        return -1;
    }
    if (reading()) {
        const bool data = on_data_track();
        for (uint32_t i = 0; i < request.Count; ++i) {
            const uint32_t slot = Aspi_Read_Ahead_Slot();
            uint8_t* at = Cdc_Buffer + slot;
            if (data) {
                int minute, second, frame;
                Convert_Lba_To_Msf(request.Lba + static_cast<int32_t>(i), minute, second, frame);
                at[0] = bcd(minute);
                at[1] = bcd(second);
                at[2] = bcd(frame);
                at[3] = 1;
                std::memcpy(at + 4, Aspi_Read_Buffer + i * 2048, 2048);
            } else {
                std::memcpy(at, Aspi_Read_Buffer + i * CD_RAW_SECTOR_SIZE, CD_RAW_SECTOR_SIZE);
            }
            ++Aspi_Buffered_Sectors;
        }
    }
    Aspi_Read_Idle = 1;
    return 0;
}

// ---- Reading ----

void Clear_Aspi_Read_Ahead()
{
    Aspi_Buffered_Sectors = 0;
    ++Read_Generation;
}

void Wait_Aspi_Idle()
{
    wait_applying([] { return Aspi_Read_Idle != 0 && Reads_In_Flight == 0; }, 1000);
}

void Read_Ahead_Aspi()
{
    if (Cd_Track == PAST_LAST_TRACK) return;
    post_read_ahead();
    Step_Aspi_Cdc();
}

int Step_Aspi_Cdc()
{
    if (Aspi_Buffered_Sectors == 0 && Cd_Lba >= 0) return -1;
    if (!reading()) {
        Aspi_Read_Idle = 1;
        ++Read_Generation;
        return 0;
    }
    Update_Cdc_Header();
    const int32_t old_lba = Cd_Lba;
    if (on_data_track()) {
        if (!Cdc_Decoder_On()) return 0;
        if (Cdc_Writes_Sectors()) {
            ++Cd_Lba;
            Advance_Cdc_Block();
            if (old_lba >= 0) --Aspi_Buffered_Sectors;
        }
        Report_Cdc_Decode();
        return 0;
    }
    Advance_Cdc_Block();
    ++Cd_Lba;
    if (old_lba >= 0) {
        --Aspi_Buffered_Sectors;
        int16_t samples[CD_RAW_SECTOR_SIZE / 2];
        std::memcpy(samples, Cdc_Buffer + Cdc.PT, sizeof samples);
        Write_Cdda_Sector(samples, 44100, 2, 588);
    } else {
        Write_Cdda_Silence();  // before the first sector nothing was read: no audio to play
    }
    if (Cdc_Decoder_On()) Report_Cdc_Decode();
    return 0;
}

// ---- The disc ----

void Clear_Toc()
{
    Cd_Toc = CdToc{};
    Cd_Disc_Present = 0;
}

int Convert_Aspi_Toc()
{
    const uint8_t* b = Aspi_Toc_Buffer;
    const int first = b[2], last = b[3];
    const uint32_t length = 2u + (uint32_t{b[0]} << 8 | b[1]);
    // Every descriptor and the lead-out's after them must lie inside the answer.
    if (first < 1 || first > last || last > 99 || length < 4u + 8u * static_cast<uint32_t>(last - first + 2)) {
        Clear_Toc();
        return 0;
    }
    Cd_Toc = CdToc{};
    Cd_Toc.First_Track = static_cast<uint8_t>(first);
    Cd_Toc.Last_Track = static_cast<uint8_t>(last);
    for (int k = 0; k <= last - first + 1; ++k) {
        const uint8_t* d = b + 4 + 8 * k;
        const bool lead_out = k == last - first + 1;
        Cd_Toc.Entries[k] = {static_cast<uint8_t>(!lead_out && (d[1] & 0x04) ? 1 : 0), d[2], d[5], d[6], d[7]};
    }
    Cd_Disc_Present = 1;
    return 1;
}

void Open_Aspi_Drive(uint8_t* header)
{
    std::memset(header, 0, sizeof Cd_Disc_Header);
    Clear_Toc();
    Aspi_Read_Idle = 1;
    Clear_Aspi_Read_Ahead();
    if (Aspi_Start_Stop_Unit(ASPI_STOP, 0, false, On_Aspi_Request_Done) == ASPI_NO_DRIVE) return;
    Aspi_Start_Stop_Unit(ASPI_LOAD, 0, false, On_Aspi_Request_Done);
    Aspi_Test_Unit_Ready(7000);
    Aspi_Start_Stop_Unit(ASPI_START, 0, false, On_Aspi_Request_Done);
    Aspi_Read_Toc(1, 0, false, On_Aspi_Toc_Read);
    // The first sector holds the disc header; a disc that does not answer at once gets a few
    // more tries.
    for (int attempt = 0; attempt < FIRST_SECTOR_ATTEMPTS; ++attempt) {
        AspiRequest request = read_cd_request(0, 1, 0, 0, First_Sector_Buffer, sizeof First_Sector_Buffer);
        if (send(request, false, On_Aspi_Request_Done) == 0) {
            std::memcpy(header, First_Sector_Buffer + 256, sizeof Cd_Disc_Header);
            return;
        }
        if (!Cd_Disc_Present) return;
    }
}
