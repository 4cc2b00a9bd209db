// The CD drive: the sub CPU's ten command nibbles, the answer in ten status nibbles with its
// checksum and level-4 interrupt, the drive's position, track and play state, the 75 Hz tick
// that reads the next sector, and the tray.
#include "segacd/segacd.h"

#include "core/console_hooks.h"
#include "m68k/m68k.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

int Cdd_Response_Ready;
uint32_t Cd_Drive_Status = 0x400;
int32_t Cd_Lba = -150;
int Cd_Track;
uint32_t Cd_Seek_Countdown;

namespace {

constexpr int32_t LEAD_IN_LBA = -150;
constexpr int PAST_LAST_TRACK = 100;

uint32_t nibble(int i) { return Sega_Cd_Regs.Cdd_Command[i] & 0xF; }
uint32_t (&response())[5] { return Sega_Cd_Regs.Cdd_Response; }

uint32_t bcd_pair(int value)
{
    if (value >= 100 || value < 0) return 0x0909;
    return static_cast<uint32_t>((value / 10) << 8 | value % 10);
}
uint32_t track_bcd(int track) { return track == PAST_LAST_TRACK ? 0x0A02 : bcd_pair(track); }

bool image_mode() { return Cd_Source_Mode == CD_SOURCE_IMAGE; }
void stop_reading() { Cd_Flags &= ~CD_FLAG_READING; }

// The prologues: a command refused with the tray open, or without a disc.
bool refused_tray_open()
{
    if (Cd_Drive_Status != CDD_STATUS_TRAY_OPEN) return false;
    Set_Cdd_Response(CDD_STATUS_TRAY_OPEN);
    return true;
}
bool refused_no_disc()
{
    if (Cd_Disc_Present) return false;
    Cd_Drive_Status = CDD_STATUS_STOPPED;
    Set_Cdd_Response(0);
    return true;
}

const CdTocEntry& toc_entry(int track)
{
    int index = track - Cd_Toc.First_Track;
    if (index < 0) index = 0;
    if (index > 99) index = 99;
    return Cd_Toc.Entries[index];
}
bool is_data_track(int track) { return toc_entry(track).Data != 0; }
void set_data_track_flag(bool data)
{
    if (data)
        Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    else
        Sega_Cd_Regs.Cdd_Control &= ~CDD_CONTROL_DATA_TRACK;
}

// The position of C2-C7: minute, second and frame in two digits each.
int32_t commanded_position()
{
    const int minute = static_cast<int>(nibble(2) * 10 + nibble(3));
    const int second = static_cast<int>(nibble(4) * 10 + nibble(5));
    const int frame = static_cast<int>(nibble(6) * 10 + nibble(7));
    Cd_Track = Find_Track_By_Msf(minute, second, frame);
    return Convert_Msf_To_Lba(minute, second, frame);
}

void answer_status()
{
    uint32_t(&r)[5] = response();
    const uint32_t code = (r[0] >> 8) & 0xF;
    if (code == 2 || code == 7 || code == 0xE) r[0] = (r[0] & ~0xFF00u) | (Cd_Drive_Status & 0xFF00);
    Cdd_Response_Ready = 1;
}

void answer_msf(uint32_t r0, int32_t lba)
{
    int minute, second, frame;
    Convert_Lba_To_Msf(lba, minute, second, frame);
    Set_Cdd_Response(r0, bcd_pair(minute), bcd_pair(second), bcd_pair(frame));
}

void report()
{
    if (refused_tray_open()) return;
    const uint32_t kind = nibble(3);
    if (kind > 5) {
        response()[0] = (response()[0] & ~0xFFu) | 0xF;
        answer_status();
        return;
    }
    if (!Cd_Disc_Present) Cd_Drive_Status = CDD_STATUS_STOPPED;
    const uint32_t r0 = Cd_Drive_Status | kind;
    switch (kind) {
        case 0: answer_msf(r0, Cd_Lba); break;
        case 1: answer_msf(r0, Cd_Lba - Get_Track_Start_Lba(Find_Track_By_Lba(Cd_Lba)) + LEAD_IN_LBA); break;
        case 2:
            Cd_Track = Find_Track_By_Lba(Cd_Lba);
            Set_Cdd_Response(r0, track_bcd(Cd_Track));
            break;
        case 3: {
            const CdTocEntry& lead_out = toc_entry(Cd_Toc.Last_Track + 1);
            Set_Cdd_Response(r0, bcd_pair(lead_out.Minute), bcd_pair(lead_out.Second), bcd_pair(lead_out.Frame));
            break;
        }
        case 4: Set_Cdd_Response(r0, bcd_pair(Cd_Toc.First_Track), bcd_pair(Cd_Toc.Last_Track)); break;
        default: {
            int track = static_cast<int>(nibble(4) * 10 + nibble(5));
            if (track < Cd_Toc.First_Track) track = Cd_Toc.First_Track;
            if (track > Cd_Toc.Last_Track) track = Cd_Toc.Last_Track;
            const CdTocEntry& entry = toc_entry(track);
            Set_Cdd_Response(r0, bcd_pair(entry.Minute), bcd_pair(entry.Second),
                             bcd_pair(entry.Frame) | (entry.Data ? 0x800 : 0), static_cast<uint32_t>(track % 10));
            break;
        }
    }
}

void stop()
{
    if (refused_tray_open()) return;
    stop_reading();
    // A real drive answers when it has stopped.
    if (!image_mode()) {
        Aspi_Stop_Play_Scan(true, On_Aspi_Stopped);
        return;
    }
    Finish_Cdd_Stop();
}

// Play and resume from their position: the data flag, CD audio's restart, the answer.
void start_reading()
{
    if (is_data_track(Cd_Track)) {
        set_data_track_flag(true);
    } else {
        set_data_track_flag(false);
        Cdda_Restart = 1;
        if (image_mode()) Play_Cd_Image_Audio();
    }
    Set_Cdd_Response(CDD_STATUS_PLAYING | 2, track_bcd(Cd_Track));
    Cd_Flags |= CD_FLAG_READING;
}

// A real drive's read-ahead is over before it moves; what it read is forgotten once it has.
void settle_drive()
{
    stop_reading();
    Wait_Aspi_Idle();
}
void seek_drive_for_play()
{
    Aspi_Seek(Cd_Lba, true, On_Aspi_Play_Started);
    Clear_Aspi_Read_Ahead();
}

void play()
{
    if (refused_tray_open() || refused_no_disc()) return;
    if (!image_mode()) settle_drive();
    const int32_t lba = commanded_position();
    const uint32_t distance = static_cast<uint32_t>(std::llabs(int64_t{lba} - Cd_Lba));
    Cd_Lba = lba;
    Update_Cdc_Header();
    uint32_t wait;
    if (image_mode()) {
        // A play from where the drive already plays starts at once; any other waits for the seek.
        wait = distance >> 12;
        if (Cd_Drive_Status != CDD_STATUS_PLAYING) wait += 20;
    } else {
        seek_drive_for_play();
        wait = (distance >> 14) + 5;
    }
    Cd_Drive_Status = CDD_STATUS_PLAYING;
    if (Cd_Seek_Countdown == 0) Cd_Seek_Countdown = wait;
    start_reading();
}

void seek()
{
    if (refused_tray_open() || refused_no_disc()) return;
    Cd_Lba = commanded_position();
    Update_Cdc_Header();
    stop_reading();
    // A real drive answers when it is there.
    if (!image_mode()) {
        Aspi_Seek(Cd_Lba, true, On_Aspi_Seek_Done);
        return;
    }
    Finish_Cdd_Seek();
}

void pause()
{
    if (refused_tray_open() || refused_no_disc()) return;
    stop_reading();
    Cd_Drive_Status = CDD_STATUS_PAUSED;
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    Set_Cdd_Response(CDD_STATUS_PAUSED);
}

void resume()
{
    if (refused_tray_open() || refused_no_disc()) return;
    if (!image_mode()) settle_drive();
    Cd_Track = Find_Track_By_Lba(Cd_Lba);
    Cd_Drive_Status = CDD_STATUS_PLAYING;
    if (!image_mode()) seek_drive_for_play();
    start_reading();
}

void wind(uint32_t status)
{
    if (refused_tray_open() || refused_no_disc()) return;
    stop_reading();
    Cd_Drive_Status = status;
    Set_Cdd_Response(status | 2, bcd_pair(Cd_Track));
}

void ready()
{
    if (refused_tray_open() || refused_no_disc()) return;
    stop_reading();
    Cd_Drive_Status = CDD_STATUS_PAUSED;
    Set_Cdd_Response(CDD_STATUS_PAUSED, 0, 1, 1);
}

// A disc file chosen in the dialog, refused with a message when it holds no disc.
bool choose_disc(char (&path)[SEGA_CD_PATH_SIZE])
{
    if (!Sega_Cd_Hooks.Choose_Disc_Image("Load SegaCD image file",
                                         "SegaCD image file|*.bin;*.iso;*.raw;*.cue|All files|*.*|", path, sizeof path))
        return false;
    if (Cd_Image_Path_Usable(path)) return true;
    Console_Hooks.Show_Screen_Message("Not a SegaCD image file", 2000);
    return false;
}

void close_tray()
{
    Silence_Sound_Buffer();
    stop_reading();
    if (image_mode()) {
        char path[SEGA_CD_PATH_SIZE] = {};
        if (!choose_disc(path)) {
            // Cancelled: an open tray stays open; a closed one keeps its disc.
            if (Cd_Drive_Status == CDD_STATUS_TRAY_OPEN)
                Set_Cdd_Response(CDD_STATUS_TRAY_OPEN);
            else
                Set_Cdd_Response(0);
            return;
        }
        Reload_Sega_Cd(path);
        Cd_Disc_Present = 1;
        Cd_Drive_Status = CDD_STATUS_STOPPED_WITH_DISC;
    } else {
        // The tray unlocked for the load; the disc's opening locks it again.
        Aspi_Prevent_Removal(0);
        Aspi_Start_Stop_Unit(ASPI_LOAD, 0, true, On_Aspi_Tray_Closed);
        Reload_Sega_Cd(nullptr);
        Cd_Drive_Status = Cd_Disc_Present ? CDD_STATUS_STOPPED_WITH_DISC : CDD_STATUS_STOPPED;
    }
    Set_Cdd_Response(0);
}

void open_tray()
{
    if (refused_tray_open()) return;
    stop_reading();
    if (!image_mode()) {
        // The drive answers when its tray is out.
        Silence_Sound_Buffer();
        Aspi_Prevent_Removal(0);
        Aspi_Start_Stop_Unit(ASPI_EJECT, 0, true, On_Aspi_Tray_Opened);
        Aspi_Prevent_Removal(1);
        return;
    }
    Close_Cd_Image_Tracks();
    Cd_Disc_Present = 0;
    Cd_Drive_Status = CDD_STATUS_TRAY_OPEN;
    Set_Cdd_Response(CDD_STATUS_TRAY_OPENING);
}

}  // namespace

void Set_Cdd_Response(uint32_t r0, uint32_t r1, uint32_t r2, uint32_t r3, uint32_t r4)
{
    const uint32_t words[5] = {r0, r1, r2, r3, r4};
    std::copy(std::begin(words), std::end(words), response());
    Cdd_Response_Ready = 1;
}

void Finish_Cdd_Stop()
{
    Cd_Drive_Status = Cd_Disc_Present ? CDD_STATUS_STOPPED_WITH_DISC : CDD_STATUS_STOPPED;
    Sega_Cd_Regs.Cdd_Control |= CDD_CONTROL_DATA_TRACK;
    Set_Cdd_Response(0);
}

void Finish_Cdd_Seek()
{
    Cd_Drive_Status = CDD_STATUS_PAUSED;
    set_data_track_flag(is_data_track(Cd_Track));
    Set_Cdd_Response(CDD_STATUS_SEEKING);
}

void Reset_Cdd()
{
    SegaCdRegs& r = Sega_Cd_Regs;
    r.Cdd_Fader = 0;
    r.Cdd_Control = 0;
    for (uint32_t& word : r.Cdd_Response) word = 0;
    for (uint8_t& s : r.Cdd_Status) s = 0;
    for (uint8_t& c : r.Cdd_Command) c = 0;
    r.Cdd_Status[9] = 0xF;  // the checksum of zeros
    Cd_Track = 0;
    Cd_Lba = LEAD_IN_LBA;
    Cd_Drive_Status = CDD_STATUS_PAUSED;
    // A seek wait left by the last disc or game would otherwise shorten the next play's.
    Cd_Seek_Countdown = 0;
}

void Dispatch_Cdd_Command()
{
    switch (nibble(0)) {
        case 0x0: answer_status(); break;
        case 0x1: stop(); break;
        case 0x2: report(); break;
        case 0x3: play(); break;
        case 0x4: seek(); break;
        case 0x6: pause(); break;
        case 0x7: resume(); break;
        case 0x8: wind(CDD_STATUS_FAST_FORWARD); break;
        case 0x9: wind(CDD_STATUS_REWIND); break;
        case 0xA: ready(); break;
        case 0xC: close_tray(); break;
        case 0xD: open_tray(); break;
        default: {
            // Written, but no status follows until another command makes its answer ready.
            const int ready = Cdd_Response_Ready;
            Set_Cdd_Response(Cd_Drive_Status);
            Cdd_Response_Ready = ready;
            break;
        }
    }
}

void Update_Cdd_Status()
{
    SegaCdRegs& r = Sega_Cd_Regs;
    const uint32_t(&w)[5] = r.Cdd_Response;
    uint8_t(&s)[10] = r.Cdd_Status;
    // S0-S7 the high and low bytes of R0-R3, S8 the low byte of R4.
    for (int i = 0; i < 4; ++i) {
        s[2 * i] = static_cast<uint8_t>(w[i] >> 8);
        s[2 * i + 1] = static_cast<uint8_t>(w[i]);
    }
    s[8] = static_cast<uint8_t>(w[4]);
    uint32_t sum = 0;
    for (int i = 0; i < 9; ++i) sum += s[i];
    s[9] = static_cast<uint8_t>(~sum & 0xF);
    r.Cdd_Control &= ~0xFCu;
}

void Report_Cdd_Status()
{
    Update_Cdd_Status();
    Sub68k_Raise_Interrupt(4, -1);
}

void Update_Cd_Drive()
{
    Apply_Aspi_Completions();
    if (Cdd_Response_Ready) {
        Cdd_Response_Ready = 0;
        Update_Cdd_Status();
        if (Gate_Array.Int_Mask & 0x10) Sub68k_Raise_Interrupt(4, -1);
    }
    if (Cd_Flags & CD_FLAG_READING) {
        set_data_track_flag(is_data_track(Cd_Track));
        if (Cd_Seek_Countdown)
            --Cd_Seek_Countdown;
        else if (image_mode())
            Read_Cd_Image_Sector();
        else
            Read_Ahead_Aspi();
    }
    if (Cd_Drive_Status == CDD_STATUS_FAST_FORWARD) {
        Cd_Lba += 10;
        Update_Cdc_Header();
    } else if (Cd_Drive_Status == CDD_STATUS_REWIND) {
        Cd_Lba = Cd_Lba - 10 < LEAD_IN_LBA ? LEAD_IN_LBA : Cd_Lba - 10;
        Update_Cdc_Header();
    }
}

void Toggle_Cd_Tray()
{
    if (Cd_Drive_Status == CDD_STATUS_TRAY_OPEN)
        close_tray();
    else
        open_tray();
}
