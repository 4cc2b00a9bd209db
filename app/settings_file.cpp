// The settings file: every user setting, read at start (reading applies some at once: the colour
// tables, the display, the sound output) and written at exit, or saved and loaded under any name.
#include "app/app.h"

#include "core/console_hooks.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "host/host.h"
#include "media/media.h"
#include "online/online.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "sega32x/sega32x.h"
#include "segacd/segacd.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* DEFAULT_ROM_PATH = "./";
constexpr int SH2_SPEED_LIMIT = 100000;  // percent, as the console takes it
constexpr int OPEN_ROM_FILTERS = 5;

// A path setting the file held too long for its buffer (cut, it would name another file): it
// took its default, and while it keeps that default the file's own value is written back.
struct OverlongPath {
    std::string Section, Key, File_Value, Default_Taken;
};
std::vector<OverlongPath> Overlong_Paths;

// A path setting into its buffer of `size` bytes: the file's value, or the fallback (which
// fits) when the value does not.
void read_path(const ProfileFile& file, const char* section, const std::string& key, const std::string& fallback,
               char* to, size_t size)
{
    std::string value = file.Get_String(section, key, fallback);
    if (value.size() >= size) {
        Overlong_Paths.push_back({section, key, value, fallback});
        value = fallback;
    }
    value.copy(to, value.size());
    to[value.size()] = 0;
}
template <size_t N> void read_path(const ProfileFile& file, const char* section, const std::string& key,
                                   const std::string& fallback, char (&to)[N])
{
    read_path(file, section, key, fallback, to, N);
}

void write_path(ProfileFile& file, const char* section, const std::string& key, const char* value)
{
    for (const OverlongPath& kept : Overlong_Paths) {
        if (kept.Section != section || kept.Key != key || kept.Default_Taken != value) continue;
        // Unchanged in the session: the line stays as it was (or goes as it was to another file).
        const std::string* in_file = file.Find(section, key);
        if (!in_file || *in_file != kept.File_Value) file.Set_String(section, key, kept.File_Value);
        return;
    }
    file.Set_String(section, key, value);
}

// One box for every path setting that took its default.
void report_overlong_paths(const std::string& file_path)
{
    if (Overlong_Paths.empty()) return;
    std::string text = "These settings of " + file_path + " hold a path longer than " +
                       std::to_string(SETTINGS_PATH_SIZE - 1) + " characters and take their default:";
    for (const OverlongPath& kept : Overlong_Paths) text += "\n" + kept.Key;
    Platform_Message_Box(text, "Settings", MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
}

// The directory and file settings that default to the ROM directory, in file order.
struct PathSetting {
    const char* Key;
    char* Value;
};
constexpr PathSetting PATH_SETTINGS[] = {
    {"Save path", State_Path},
    {"SRAM path", Sram_Path},
    {"BRAM path", Bram_Path},
    {"Dump path", Wav_Path},
    {"Dump GYM path", Gym_Path},
    {"Screen Shot path", Screen_Shot_Path},
    {"Patch path", Patch_Path},
    {"IPS Patch path", Ips_Path},
    {"Genesis Bios", Genesis_Bios_Path},
    {"USA CD Bios", Usa_CD_Bios_Path},
    {"EUROPE CD Bios", Europe_CD_Bios_Path},
    {"JAPAN CD Bios", Japan_CD_Bios_Path},
    {"32X 68000 Bios", Bios_32X_68000_Path},
    {"32X Master SH2 Bios", Bios_32X_Master_Path},
    {"32X Slave SH2 Bios", Bios_32X_Slave_Path},
};
// Every path setting holds SETTINGS_PATH_SIZE bytes (the paths of every layer are that size).
static_assert(MEDIA_PATH_SIZE == SETTINGS_PATH_SIZE && SOUND_PATH_SIZE == SETTINGS_PATH_SIZE &&
              SCREEN_SHOT_PATH_SIZE == SETTINGS_PATH_SIZE && SEGA_CD_PATH_SIZE == SETTINGS_PATH_SIZE &&
              KAILLERA_PATH_SIZE == SETTINGS_PATH_SIZE);

// The output flags by their keys, in SoundKey order.
constexpr const char* SOUND_KEY_NAMES[SOUND_KEY_COUNT] = {
    "State", "YM2612 State", "PSG State", "DAC State", "PCM State", "PWM State", "CDDA State", "ROMEO State",
};
int sound_key_value(SoundKey key)
{
    switch (key) {
        case SOUND_KEY_STATE: return Sound_Enabled;
        case SOUND_KEY_YM2612: return Ym2612_Enabled;
        case SOUND_KEY_PSG: return Psg_Enabled;
        case SOUND_KEY_DAC: return Dac_Enabled;
        case SOUND_KEY_PCM: return Pcm_Enabled;
        case SOUND_KEY_PWM: return Pwm.Pwm_Enabled;
        case SOUND_KEY_CD_AUDIO: return Cd_Audio_Enabled;
        case SOUND_KEY_ROMEO: return Romeo_Enabled;
        case SOUND_KEY_COUNT: break;
    }
    return 0;
}
void set_output_flag(SoundKey key, int value)
{
    switch (key) {
        case SOUND_KEY_YM2612: Ym2612_Enabled = value; break;
        case SOUND_KEY_PSG: Psg_Enabled = value; break;
        case SOUND_KEY_DAC: Dac_Enabled = value; break;
        case SOUND_KEY_PCM: Pcm_Enabled = value; break;
        case SOUND_KEY_PWM: Pwm.Pwm_Enabled = uint8_t(value); break;
        case SOUND_KEY_CD_AUDIO: Cd_Audio_Enabled = value; break;
        case SOUND_KEY_ROMEO: Romeo_Enabled = value; break;
        case SOUND_KEY_STATE:
        case SOUND_KEY_COUNT: break;
    }
}

// A failed open at the read holds for that run only: the file's values are kept to be written.
struct KeptSoundKey {
    bool Kept;
    int Value;
};
KeptSoundKey Kept_Sound_Keys[SOUND_KEY_COUNT];

int written_sound_key(SoundKey key)
{
    const KeptSoundKey& kept = Kept_Sound_Keys[key];
    return kept.Kept ? kept.Value : sound_key_value(key) & 1;
}

struct ButtonSetting {
    const char* Name;
    uint32_t PlayerKeys::*Code;
};
constexpr ButtonSetting BUTTONS[12] = {
    {"Up", &PlayerKeys::Up},       {"Down", &PlayerKeys::Down},   {"Left", &PlayerKeys::Left},
    {"Right", &PlayerKeys::Right}, {"Start", &PlayerKeys::Start}, {"A", &PlayerKeys::A},
    {"B", &PlayerKeys::B},         {"C", &PlayerKeys::C},         {"Mode", &PlayerKeys::Mode},
    {"X", &PlayerKeys::X},         {"Y", &PlayerKeys::Y},         {"Z", &PlayerKeys::Z},
};
// The default types: six buttons on both ports, three on the teamplayer's pads.
uint32_t default_type(int record) { return record < 2 ? 1 : 0; }
// The bits of a type word the file keeps: a port's teamplayer bit besides the buttons.
uint32_t type_mask(int record) { return record < 2 ? 0x13 : 3; }

std::string key_of(const char* player, const char* field) { return std::string(player) + "." + field; }
std::string recent_key(int index) { return "Rom " + std::to_string(index + 1); }

int flag(int value) { return value ? 1 : 0; }

void read_general(const ProfileFile& file)
{
    read_path(file, "General", "Rom path", DEFAULT_ROM_PATH, Rom_Path);
    const std::string rom_path = Rom_Path;
    for (const PathSetting& p : PATH_SETTINGS) read_path(file, "General", p.Key, rom_path, p.Value, SETTINGS_PATH_SIZE);
    for (int i = 0; i < RECENT_ROM_COUNT; ++i) read_path(file, "General", recent_key(i), "", Recent_Roms[i]);
    Open_Rom_Filter_Index = std::clamp(file.Get_Int("General", "File type index", 1), 1, OPEN_ROM_FILTERS);
    State_Slot = std::clamp(file.Get_Int("General", "State Number", 0), 0, 9);
    Load_Language_List();
    const int languages = int(std::min(Language_Names.size(), size_t(LANGUAGE_LIMIT)));
    Language_Index = std::clamp(file.Get_Int("General", "Language", 0), 0, std::max(languages - 1, 0));
    Window_X = file.Get_Int("General", "Window X", 0);
    Window_Y = file.Get_Int("General", "Window Y", 0);
    Intro_Style = file.Get_Int("General", "Intro Style", 2);
    Idle_Effect_Color = file.Get_Int("General", "Free Mode Color", 7) & 7;
    Idle_Sleep_Ms = file.Get_Int("General", "Allow Idle", 0) & 1;
    Thread_Priority = file.Get_Int("General", "Priority", 1);
}

void read_graphics(const ProfileFile& file)
{
    if (file.Get_Int("Graphics", "Force 555", 0))
        Pixel_Format = 3;
    else
        Pixel_Format = file.Get_Int("Graphics", "Force 565", 0) ? 2 : 0;
    Red_Max = std::clamp(file.Get_Int("Graphics", "Red Max", 255), 0, 255);
    Green_Max = std::clamp(file.Get_Int("Graphics", "Green Max", 255), 0, 255);
    Blue_Max = std::clamp(file.Get_Int("Graphics", "Blue Max", 255), 0, 255);
    Contrast = std::clamp(file.Get_Int("Graphics", "Contrast", 100), 0, 200);
    Brightness = std::clamp(file.Get_Int("Graphics", "Brightness", 100), 0, 200);
    Greyscale = flag(file.Get_Int("Graphics", "Greyscale", 0));
    Invert_Colors = flag(file.Get_Int("Graphics", "Invert", 0));
    Rebuild_Color_Tables();
    VSync_Full_Screen = flag(file.Get_Int("Graphics", "Full Screen VSync", 0));
    VSync_Windowed = flag(file.Get_Int("Graphics", "Windows VSync", 0));
    const int full_screen = flag(file.Get_Int("Graphics", "Full Screen", 0));
    Render_Mode_Windowed = file.Get_Int("Graphics", "Render Windowed", 0);
    Render_Mode_Full_Screen = file.Get_Int("Graphics", "Render Fullscreen", 1);
    Set_Render_Mode(full_screen, -1, 1);
    Stretch = flag(file.Get_Int("Graphics", "Stretch", 0));
    Software_Blit = flag(file.Get_Int("Graphics", "Software Blit", 0));
    Sprite_Limit = flag(file.Get_Int("Graphics", "Sprite limit", 1));
    Frame_Skip = std::clamp(file.Get_Int("Graphics", "Frame skip", -1), -1, 8);
}

// A key written under another name than the one it was read under: the written name first.
int get_renamed_int(const ProfileFile& file, const char* name, const char* old_name, int fallback)
{
    if (file.Find("Sound", name)) return file.Get_Int("Sound", name, fallback);
    return file.Get_Int("Sound", old_name, fallback);
}

void read_sound(const ProfileFile& file)
{
    const int rate = file.Get_Int("Sound", "Rate", 22050);
    if (rate == 11025 || rate == 22050 || rate == 44100) Sound_Rate = rate;
    Sound_Stereo = flag(file.Get_Int("Sound", "Stereo", 1));
    if (file.Get_Int("Sound", "Z80 State", 1))
        Z80_State |= 1;
    else
        Z80_State &= ~1u;
    for (KeptSoundKey& kept : Kept_Sound_Keys) kept = {};
    const int state = flag(file.Get_Int("Sound", SOUND_KEY_NAMES[SOUND_KEY_STATE], 1));
    const bool output_kept = state == flag(Sound_Enabled) || Toggle_Sound() != 0;
    if (!output_kept) Kept_Sound_Keys[SOUND_KEY_STATE] = {true, state};
    for (int key = SOUND_KEY_YM2612; key < SOUND_KEY_COUNT; ++key) {
        const int value = flag(file.Get_Int("Sound", SOUND_KEY_NAMES[key], 1));
        // Without an output the flags stay off for the run; the file keeps its values.
        if (output_kept)
            set_output_flag(SoundKey(key), value);
        else
            Kept_Sound_Keys[key] = {true, value};
    }
    // These two choose how the chips sound, not whether: read whether the output opened or not.
    Dac_Interpolation = flag(get_renamed_int(file, "YM2612 DAC Interpolation", "YM2612 PCM Interpolation", 1));
    Ym2612_8bit_Output = flag(get_renamed_int(file, "YM2612 8bits Output", "YM2612 DAC 8bits Output", 0));
    Ym2612_Improvement = flag(file.Get_Int("Sound", "YM2612 Improvement", 0));
    Dac_Improvement = flag(file.Get_Int("Sound", "DAC Improvement", 0));
    Psg_Improvement = flag(file.Get_Int("Sound", "PSG Improvement", 0));
}

void read_cpu(const ProfileFile& file)
{
    const int country = file.Get_Int("CPU", "Country", -1);
    Country = country >= 0 && country <= 3 ? country : -1;
    Country_Order[0] = file.Get_Int("CPU", "Prefered Country 1", 0);
    Country_Order[1] = file.Get_Int("CPU", "Prefered Country 2", 1);
    Country_Order[2] = file.Get_Int("CPU", "Prefered Country 3", 2);
    Perfect_Synchro = flag(file.Get_Int("CPU", "Perfect synchro between main and sub CPU (Sega CD)", 0));
    Master_Sh2_Speed = std::clamp(file.Get_Int("CPU", "Main SH2 Speed", 100), 0, SH2_SPEED_LIMIT);
    Slave_Sh2_Speed = std::clamp(file.Get_Int("CPU", "Slave SH2 Speed", 100), 0, SH2_SPEED_LIMIT);
    Validate_Country_Order();
}

void read_options(const ProfileFile& file)
{
    Fast_Blur = flag(file.Get_Int("Options", "Fast Blur", 0));
    Fps_Display_On = flag(file.Get_Int("Options", "FPS", 0));
    Fps_Style = file.Get_Int("Options", "FPS Style", 0);
    Show_Messages = flag(file.Get_Int("Options", "Message", 1));
    Message_Style = file.Get_Int("Options", "Message Style", 0);
    Show_Led = flag(file.Get_Int("Options", "LED", 1));
    Auto_Fix_Checksum = flag(file.Get_Int("Options", "Auto Fix Checksum", 0));
    Auto_Pause = flag(file.Get_Int("Options", "Auto Pause", 0));
    Cd_Drive_Index = std::clamp(file.Get_Int("Options", "CD Drive", 0), 0, ASPI_MAX_DRIVES - 1);
    // -1: no cartridge, size 0 stored; any other value that size (held to 0..3), plugged in.
    const int cart = file.Get_Int("Options", "Ram Cart Size", 3);
    Set_Ram_Cart(cart >= 0, std::max(cart, 0));
    read_path(file, "Options", "VHOffline path", "VHOffline.chm", Game_Info_Help_Path);
    read_path(file, "Options", "Vesk manual path", "manual.exe", Manual_Path);
    read_path(file, "Options", "Netplay library path", "", Kaillera_Library_Path);
}

void read_input(const ProfileFile& file)
{
    for (const PlayerRow& player : Player_Rows) {
        *player.Type = uint32_t(file.Get_Int("Input", key_of(player.Name, "Type"), int(default_type(player.Record))));
        PlayerKeys& keys = Key_Map[player.Record];
        const PlayerKeys& defaults = Default_Key_Map[player.Record];
        for (const ButtonSetting& button : BUTTONS)
            keys.*button.Code = uint32_t(
                std::max(file.Get_Int("Input", key_of(player.Name, button.Name), int(defaults.*button.Code)), 0));
    }
    Build_Teamplayer_Tables();
}

void write_all(ProfileFile& file)
{
    write_path(file, "General", "Rom path", Rom_Path);
    for (const PathSetting& p : PATH_SETTINGS) write_path(file, "General", p.Key, p.Value);
    for (int i = 0; i < RECENT_ROM_COUNT; ++i) write_path(file, "General", recent_key(i), Recent_Roms[i]);
    file.Set_Int("General", "File type index", Open_Rom_Filter_Index);
    file.Set_Int("General", "State Number", State_Slot);
    file.Set_Int("General", "Language", Language_Index);
    file.Set_Int("General", "Window X", Window_X);
    file.Set_Int("General", "Window Y", Window_Y);
    file.Set_Int("General", "Free Mode Color", Idle_Effect_Color);

    file.Set_Int("Graphics", "Full Screen", Full_Screen & 1);
    file.Set_Int("Graphics", "Full Screen VSync", VSync_Full_Screen & 1);
    file.Set_Int("Graphics", "Windows VSync", VSync_Windowed & 1);
    file.Set_Int("Graphics", "Render Windowed", Render_Mode_Windowed);
    file.Set_Int("Graphics", "Render Fullscreen", Render_Mode_Full_Screen);
    file.Set_Int("Graphics", "Stretch", Stretch & 1);
    file.Set_Int("Graphics", "Software Blit", Software_Blit & 1);
    file.Set_Int("Graphics", "Contrast", Contrast);
    file.Set_Int("Graphics", "Brightness", Brightness);
    file.Set_Int("Graphics", "Greyscale", Greyscale & 1);
    file.Set_Int("Graphics", "Invert", Invert_Colors & 1);
    file.Set_Int("Graphics", "Sprite limit", Sprite_Limit & 1);
    file.Set_Int("Graphics", "Frame skip", Frame_Skip);

    file.Set_Int("Sound", "State", written_sound_key(SOUND_KEY_STATE));
    file.Set_Int("Sound", "Rate", Sound_Rate);
    file.Set_Int("Sound", "Stereo", Sound_Stereo);
    file.Set_Int("Sound", "Z80 State", int(Z80_State & 1));
    file.Set_Int("Sound", "YM2612 State", written_sound_key(SOUND_KEY_YM2612));
    file.Set_Int("Sound", "PSG State", written_sound_key(SOUND_KEY_PSG));
    file.Set_Int("Sound", "DAC State", written_sound_key(SOUND_KEY_DAC));
    file.Set_Int("Sound", "PCM State", written_sound_key(SOUND_KEY_PCM));
    file.Set_Int("Sound", "PWM State", written_sound_key(SOUND_KEY_PWM));
    file.Set_Int("Sound", "CDDA State", written_sound_key(SOUND_KEY_CD_AUDIO));
    file.Set_Int("Sound", "YM2612 Improvement", Ym2612_Improvement & 1);
    file.Set_Int("Sound", "DAC Improvement", Dac_Improvement & 1);
    file.Set_Int("Sound", "PSG Improvement", Psg_Improvement & 1);
    file.Set_Int("Sound", "ROMEO State", written_sound_key(SOUND_KEY_ROMEO));
    file.Set_Int("Sound", "YM2612 DAC Interpolation", Dac_Interpolation & 1);
    file.Set_Int("Sound", "YM2612 8bits Output", Ym2612_8bit_Output & 1);

    file.Set_Int("CPU", "Country", Country);
    file.Set_Int("CPU", "Prefered Country 1", Country_Order[0]);
    file.Set_Int("CPU", "Prefered Country 2", Country_Order[1]);
    file.Set_Int("CPU", "Prefered Country 3", Country_Order[2]);
    file.Set_Int("CPU", "Perfect synchro between main and sub CPU (Sega CD)", Perfect_Synchro);
    file.Set_Int("CPU", "Main SH2 Speed", Master_Sh2_Speed);
    file.Set_Int("CPU", "Slave SH2 Speed", Slave_Sh2_Speed);

    file.Set_Int("Options", "Fast Blur", Fast_Blur & 1);
    file.Set_Int("Options", "FPS", Fps_Display_On & 1);
    file.Set_Int("Options", "FPS Style", Fps_Style);
    file.Set_Int("Options", "Message", Show_Messages & 1);
    file.Set_Int("Options", "Message Style", Message_Style);
    file.Set_Int("Options", "LED", Show_Led & 1);
    file.Set_Int("Options", "Auto Fix Checksum", Auto_Fix_Checksum & 1);
    file.Set_Int("Options", "Auto Pause", Auto_Pause & 1);
    file.Set_Int("Options", "CD Drive", Cd_Drive_Index);
    file.Set_Int("Options", "Ram Cart Size", (Ram_Cart_Control & RAM_CART_PRESENT) ? Ram_Cart_Size : -1);
    write_path(file, "Options", "VHOffline path", Game_Info_Help_Path);
    write_path(file, "Options", "Vesk manual path", Manual_Path);
    write_path(file, "Options", "Netplay library path", Kaillera_Library_Path);

    for (const PlayerRow& player : Player_Rows) {
        file.Set_Int("Input", key_of(player.Name, "Type"), int(*player.Type & type_mask(player.Record)));
        const PlayerKeys& keys = Key_Map[player.Record];
        for (const ButtonSetting& button : BUTTONS)
            file.Set_Int("Input", key_of(player.Name, button.Name), int(keys.*button.Code));
    }
}

const char* const CONFIG_FILTER = "Config Files|*.cfg|All Files|*.*";
// The settings files' dialog takes a longer name than the path settings hold.
constexpr size_t SETTINGS_FILE_NAME_SIZE = 2048;

// The settings files' own dialog: "Vesk.cfg" proposed in the program directory.
bool choose_settings_file(bool save, std::string& path)
{
    Platform_Set_Current_Directory(Program_Dir);
    FileDialogRequest request;
    request.Filters = Parse_Filter(CONFIG_FILTER);
    request.Filter_Index = 1;
    request.Initial_Folder = Program_Dir;
    request.File_Name = "Vesk.cfg";
    request.Default_Extension = "cfg";
    request.Save = save;
    request.Must_Exist = !save;
    if (!Platform_File_Dialog(request, path)) return false;
    // Cut short, the path would name another file: refused, as every file dialog does.
    if (path.size() >= SETTINGS_FILE_NAME_SIZE) {
        Platform_Message_Box(Path_Too_Long_Text(path, SETTINGS_FILE_NAME_SIZE - 1), "Settings",
                             MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
        return false;
    }
    return true;
}

}  // namespace

void Set_Start_Values()
{
    Full_Screen = -1;
    VSync_Windowed = VSync_Full_Screen = 0;
    Stretch = 0;
    Sprite_Limit = 1;
    Render_Mode_Windowed = Render_Mode_Full_Screen = 0;
    Show_Messages = 1;
    Sound_Enabled = 0;
    Sound_Segments = 8;
    Sound_Stereo = 1;
    Sound_Rate = 22050;
    Wav_Dumping = Gym_Dumping = 0;
    Restore_Full_Screen = 0;
    Netplay_Game_Running = 0;
    Current_Rom = nullptr;
    Console_Genesis_On = Console_Sega_Cd_On = Console_32X_On = 0;
    Debug_Mode = 0;
    Region_Pal = 0;
    Window_X = Window_Y = 0;
    Vdp_State.Visible_Lines = 224;
    Manual_Path[0] = 0;
    Game_Info_Help_Path[0] = 0;
}

void Sound_Key_Set_By_Player(SoundKey key)
{
    if (key >= 0 && key < SOUND_KEY_COUNT) Kept_Sound_Keys[key].Kept = false;
}

void Keep_Sound_On_For_Next_Run()
{
    // The output was on when it was lost; the chip flags stay as they were.
    Kept_Sound_Keys[SOUND_KEY_STATE] = {true, 1};
}

void Install_Settings_Hooks() { Console_Hooks.Sound_Output_Lost = Keep_Sound_On_For_Next_Run; }

int Read_Settings_File(const char* path)
{
    const std::string file_path = path;  // the caller's buffer may be a shared one
    ProfileFile file;
    file.Load(file_path);
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    Vdp_State.Cram_Dirty = 1;
    Overlong_Paths.clear();
    read_general(file);
    read_graphics(file);
    read_sound(file);
    read_cpu(file);
    read_options(file);
    read_input(file);
    Build_Menus();
    report_overlong_paths(file_path);
    return 1;
}

int Write_Settings_File(const char* path)
{
    const std::string file_path = path;
    ProfileFile file;
    file.Load(file_path);
    write_all(file);
    return file.Save(file_path) ? 1 : 0;
}

int Write_Settings_File_As()
{
    std::string path;
    if (!choose_settings_file(true, path)) return 0;
    if (!Write_Settings_File(path.c_str())) {
        Show_Screen_Message(("config not saved in " + path).c_str(), 2000);
        return 0;
    }
    Show_Screen_Message(("config saved in " + path).c_str(), 2000);
    return 1;
}

int Read_Settings_File_Dialog()
{
    std::string path;
    if (!choose_settings_file(false, path)) return 0;
    Read_Settings_File(path.c_str());
    Show_Screen_Message(("config loaded from " + path).c_str(), 2000);
    return 1;
}

std::string Startup_Settings_Path()
{
    const std::string written = std::string(Program_Dir) + "Vesk.cfg";
    const std::string older = std::string(Program_Dir) + "vesk.cfg";
    return !Platform_File_Exists(written) && Platform_File_Exists(older) ? older : written;
}

std::string Exit_Settings_Path() { return std::string(Program_Dir) + "Vesk.cfg"; }
