// GYM register logs: the dump of every sound-chip write, frame by frame, and the playback of
// such a log through the emulated YM2612 and PSG into the sound output.
#include "sound/numbered_name.h"
#include "sound/sound.h"

#include "platform/platform.h"

#include <cstdio>
#include <vector>

int Gym_Dumping = 0;
int Gym_Playing = 0;
char Gym_Path[SOUND_PATH_SIZE];

namespace {

constexpr int GYM_MESSAGE_MS = 1000;
constexpr size_t GYM_NAME_LIMIT = 1024;
// How long playback waits for the play cursor before taking the next segment as played.
constexpr uint32_t GYM_WAIT_LIMIT_MS = 500;

enum : int { GYM_END_OF_FRAME = 0, GYM_YM_BANK_0 = 1, GYM_YM_BANK_1 = 2, GYM_PSG = 3 };

std::FILE* Gym_Dump_File = nullptr;

void gym_message(const char* text) { Sound_Hooks.Show_Screen_Message(text, GYM_MESSAGE_MS); }

// A failed write ends the dump: a log with a hole in it would play wrong from there on.
int fail_gym_dump()
{
    std::fclose(Gym_Dump_File);
    Gym_Dump_File = nullptr;
    Gym_Dumping = 0;
    gym_message("Error in GYM dumping");
    return 0;
}

// The dump's file under the first free numbered name, created new: never over another file.
bool open_numbered_gym_file(const char* game_name)
{
    std::string name;
    switch (Free_Numbered_Name(std::string(Gym_Path) + game_name, ".gym", GYM_NAME_LIMIT, name)) {
        case NumberedName::TOO_LONG: return false;
        case NumberedName::NONE_FREE: gym_message("Too much GYM files in your GYM directory"); return false;
        case NumberedName::FOUND: break;
    }
    Gym_Dump_File = std::fopen(name.c_str(), "wbx");
    if (!Gym_Dump_File) gym_message("Error in GYM dumping");
    return Gym_Dump_File != nullptr;
}

void close_gym_file()
{
    if (Gym_Dump_File) std::fclose(Gym_Dump_File);
    Gym_Dump_File = nullptr;
}

}  // namespace

int Write_Gym_Command(int command, int byte_1, int byte_2)
{
    if (!Gym_Dumping || !Gym_Dump_File) return 0;
    const uint8_t bytes[3] = {static_cast<uint8_t>(command), static_cast<uint8_t>(byte_1),
                              static_cast<uint8_t>(byte_2)};
    size_t count = 1;
    if (command == GYM_YM_BANK_0 || command == GYM_YM_BANK_1)
        count = 3;
    else if (command == GYM_PSG)
        count = 2;
    if (std::fwrite(bytes, 1, count, Gym_Dump_File) != count) return fail_gym_dump();
    // Once a frame the buffered bytes go out, so a full disk shows within the frame.
    if (command == GYM_END_OF_FRAME && std::fflush(Gym_Dump_File) != 0) return fail_gym_dump();
    return 1;
}

namespace {

// The chips' state as commands, so that playback starts from what was sounding: the YM2612's
// register image, then each PSG register as a latch byte (and a tone's high bits as a data
// byte), formed from the registers: writing the PSG itself would reload its noise register.
bool write_start_image()
{
    uint8_t image[512];
    Ym_Save_Regs(image);
    for (int range = 0; range < 2; ++range)
        for (int r = range ? 0xA0 : 0x30; r <= (range ? 0xB7 : 0x8F); ++r) {
            // Each F-number's high byte goes first: it is latched for the low byte that follows.
            const int reg = (r & 0xF0) == 0xA0 ? r ^ 4 : r;
            if (!Write_Gym_Command(GYM_YM_BANK_0, reg, image[reg]) ||
                !Write_Gym_Command(GYM_YM_BANK_1, reg, image[0x100 + reg]))
                return false;
        }
    for (int reg : {0x22, 0x27, 0x28, 0x2B})
        if (!Write_Gym_Command(GYM_YM_BANK_0, reg, image[reg])) return false;
    for (int reg = 0; reg < 8; ++reg) {
        if (!Write_Gym_Command(GYM_PSG, 0x80 | reg << 4 | (Psg_Regs[reg] & 0xF), 0)) return false;
        const bool tone = reg < 6 && !(reg & 1);
        if (tone && !Write_Gym_Command(GYM_PSG, (Psg_Regs[reg] >> 4) & 0x3F, 0)) return false;
    }
    return true;
}

int start_dump()
{
    Gym_Dumping = 1;
    if (!write_start_image()) return 0;
    gym_message("Starting to dump GYM sound");
    return 1;
}

}  // namespace

int Begin_Gym_Dump()
{
    Sound_Hooks.Enter_Program_Dir();
    const char* game_name = Sound_Hooks.Game_Name();
    if (!game_name) return 0;
    if (Gym_Dumping) {
        gym_message("GYM sound is already dumping");
        return 0;
    }
    // A log being played holds the file already: the dump then fails on its first write.
    if (!Gym_Dump_File && !open_numbered_gym_file(game_name)) return 0;
    return start_dump();
}

int Begin_Gym_Dump_To(const std::string& path)
{
    if (Gym_Dumping || Gym_Playing || path.empty()) return 0;
    Gym_Dump_File = std::fopen(path.c_str(), "wb");
    if (!Gym_Dump_File) return 0;
    return start_dump();
}

int End_Gym_Dump()
{
    if (!Gym_Dumping) {
        gym_message("Already stopped");
        return 0;
    }
    const bool closed = std::fclose(Gym_Dump_File) == 0;
    Gym_Dump_File = nullptr;
    Gym_Dumping = 0;
    Silence_Sound_Buffer();
    if (!closed) {
        gym_message("Error in GYM dumping");
        return 0;
    }
    gym_message("GYM dump stopped");
    return 1;
}

int Start_Gym_Play_File(const std::string& path)
{
    if (Sound_Hooks.Game_Name() || !Sound_Enabled) return 0;
    if (Gym_Playing) {
        gym_message("Already playing GYM");
        return 0;
    }
    Close_Sound_Output();
    Sound_Hooks.Set_Region_Ntsc();
    // A device that cannot start would leave the player waiting on a cursor that never moves.
    if (!Open_Sound_Output() || !Start_Sound_Output()) {
        Close_Sound_Output();
        Sound_Enabled = 0;
        gym_message("Can't initialise DirectSound");
        return 0;
    }
    Gym_Dump_File = std::fopen(path.c_str(), "rb");
    if (!Gym_Dump_File) return 0;
    Ym_Init(YM2612_CLOCK_NTSC, Sound_Rate, Ym2612_Improvement);
    Psg_Setup(PSG_CLOCK_NTSC, Sound_Rate);
    Gym_Playing = 1;
    gym_message("Starting to play GYM");
    return 1;
}

namespace {

// One register write of a log's frame: a command with its operands.
struct GymWrite {
    uint8_t command, reg, value;
};

bool is_dac_sample(const GymWrite& w) { return w.command == GYM_YM_BANK_0 && w.reg == 0x2A; }

void apply_gym_write(const GymWrite& w)
{
    if (w.command == GYM_PSG) {
        Psg_Write_Port(w.value);
        return;
    }
    const uint32_t port = w.command == GYM_YM_BANK_0 ? 0 : 2;
    Ym_Write(port, w.reg);
    Ym_Write(port + 1, w.value);
}

// Far more writes than a frame of any real log holds (a DAC at its fastest writes about 450).
constexpr size_t GYM_FRAME_WRITE_LIMIT = 1 << 16;

// The frame's writes up to its 0 byte, unknown commands dropped. False when the file ends
// first: the frame is never played. A file whose frame never ends costs no more memory than
// the limit: what was read so far is applied at once.
bool read_gym_frame(std::vector<GymWrite>& writes)
{
    writes.clear();
    for (;;) {
        if (writes.size() == GYM_FRAME_WRITE_LIMIT) {
            for (const GymWrite& w : writes) apply_gym_write(w);
            writes.clear();
        }
        const int command = std::fgetc(Gym_Dump_File);
        if (command == EOF) return false;
        if (command == GYM_END_OF_FRAME) return true;
        if (command == GYM_YM_BANK_0 || command == GYM_YM_BANK_1) {
            const int reg = std::fgetc(Gym_Dump_File);
            const int value = std::fgetc(Gym_Dump_File);
            if (reg == EOF || value == EOF) return false;
            writes.push_back({static_cast<uint8_t>(command), static_cast<uint8_t>(reg), static_cast<uint8_t>(value)});
        } else if (command == GYM_PSG) {
            const int value = std::fgetc(Gym_Dump_File);
            if (value == EOF) return false;
            writes.push_back({GYM_PSG, 0, static_cast<uint8_t>(value)});
        }
    }
}

std::vector<GymWrite> Gym_Frame_Writes;

}  // namespace

int Play_Gym_Frame()
{
    if (!Gym_Playing || !Gym_Dump_File) return 0;
    std::vector<GymWrite>& writes = Gym_Frame_Writes;
    if (!read_gym_frame(writes)) return 0;
    // Nothing is owed to the chips' own flushes: the frame is rendered whole below.
    Start_Sound_Frame();
    // The log keeps the order of the DAC samples, not their time: the frame's n samples are
    // spread over its lines, the k-th applied before line k x lines / n, and every other write
    // goes with the sample it follows.
    int samples = 0;
    for (const GymWrite& w : writes) samples += is_dac_sample(w);
    const int lines = Sound_Hooks.Region_Pal() ? 312 : 262;
    size_t next = 0;
    int applied_samples = 0;
    for (int line = 0; line < lines; ++line) {
        for (; next < writes.size(); ++next) {
            if (is_dac_sample(writes[next])) {
                if (static_cast<int64_t>(applied_samples) * lines / samples > line) break;
                ++applied_samples;
            }
            apply_gym_write(writes[next]);
        }
        const LineSamples& slice = Line_Sample_Table[line];
        int32_t* buffers[2] = {Mix_Buffer_Left + slice.first, Mix_Buffer_Right + slice.first};
        Ym_Update_Line(buffers, slice.count);
    }
    int32_t* mix[2] = {Mix_Buffer_Left, Mix_Buffer_Right};
    Psg_Render(mix, Samples_Per_Frame);
    if (Ym2612_Enabled) Ym_Render(mix, Samples_Per_Frame);
    return 1;
}

int Update_Gym_Play()
{
    if (!Play_Gym_Frame()) {
        Stop_Gym_Play();
        return 0;
    }
    const uint32_t start = Platform_Get_Tick_Ms();
    int playing = Get_Play_Segment();
    while (playing == Write_Segment) {
        if (Platform_Get_Tick_Ms() - start > GYM_WAIT_LIMIT_MS) {
            playing = (Write_Segment + 1) & (Sound_Segments - 1);
            break;
        }
        playing = Get_Play_Segment();
    }
    Play_Segment = playing;
    for (;;) {
        Write_Sound_Segment(nullptr);
        Write_Segment = (Write_Segment + 1) & (Sound_Segments - 1);
        if (Write_Segment == Play_Segment) return 1;
        if (!Play_Gym_Frame()) {
            Stop_Gym_Play();
            return 0;
        }
    }
}

int Stop_Gym_Play()
{
    if (!Gym_Playing) {
        gym_message("Already stopped");
        return 0;
    }
    close_gym_file();
    Silence_Sound_Buffer();
    Gym_Playing = 0;
    gym_message("Stop playing GYM");
    return 1;
}
