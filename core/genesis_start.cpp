// Starting and resetting a Genesis game, the idle screen's BIOS, the region choice and the
// timing table every frame function reads.
#include "core/core.h"

#include "core/console_hooks.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Brings the console to a state from which frames can run, for a loaded game or for the idle
// screen's BIOS. A start clears the previous run's state, settles the region while the image is
// still in file byte order, swaps the image, resets the chips and then derives the timing from the
// region. Region_Overseas and Region_Pal carry the region choice to the timing, the VDP status bit
// and the sound chips' clocks. Rom_Buffer_Swapped records the image's byte order, so the country
// field can be read before or after the swap. A hard reset reuses the swapped image, the region
// and the cycle counts of the last start.
int Console_Genesis_On;
int Console_Sega_Cd_On;
int Console_32X_On;

uint32_t Region_Overseas;
uint32_t Region_Pal;
uint32_t Version_Low_Bits = 0x20;
int Rom_Buffer_Swapped;

// The defaults equal the rounded NTSC values, 487.94 to 488 and 227.71 to 228.
uint32_t Main68k_Cycles_Per_Line = 488;
uint32_t Z80_Cycles_Per_Line = 228;
uint32_t Master_Sh2_Cycles_Per_Line;
uint32_t Slave_Sh2_Cycles_Per_Line;
uint32_t Main68k_Line_Target;
uint32_t Z80_Line_Target;

int Main_To_Z80_Cycles[512];
uint8_t Genesis_Bios_Buffer[2048];

namespace {

// Per-line constants of each region, as the clocks divide into lines.
constexpr double MAIN68K_CYCLES_NTSC = 487.94233914940025;
constexpr double MAIN68K_CYCLES_PAL = 487.2108424908425;
constexpr double Z80_CYCLES_NTSC = 227.70642493638678;
constexpr double Z80_CYCLES_PAL = 227.36505982905982;
constexpr double SH2_CYCLES_NTSC = 1463.8270174482006;
constexpr double SH2_CYCLES_PAL = 1461.6325274725275;
// A speed setting past this many percent would overflow the cycles-per-line value.
constexpr int SH2_SPEED_MAX_PERCENT = 100000;

// One region: the bit that stands for it in country_mask's result, and the two region flags it
// sets.
struct CountryChoice {
    uint32_t mask_bit;
    uint32_t overseas;
    uint32_t pal;
};
// By preference value: 0 USA, 1 Japan, 2 Europe.
constexpr CountryChoice COUNTRY_CHOICES[3] = {{4, 1, 0}, {1, 0, 0}, {8, 1, 1}};

void set_vdp_pal_bit(bool pal)
{
    if (pal)
        Vdp_State.Status |= VDP_STATUS_PAL;
    else
        Vdp_State.Status &= ~static_cast<uint32_t>(VDP_STATUS_PAL);
}

// The speed is a percentage of the region's rate: 100 on NTSC gives 1463.83, rounded to 1464. A
// negative setting counts as 0.
int sh2_cycles_per_line(int speed_percent, double per_line)
{
    if (speed_percent < 0) speed_percent = 0;
    if (speed_percent > SH2_SPEED_MAX_PERCENT) speed_percent = SH2_SPEED_MAX_PERCENT;
    return Round_To_Nearest(speed_percent * per_line * 0.01);
}

// The header's country field, always in file byte order: the start reads it before the
// swap, the country command after it.
uint8_t country_field_byte(int i)
{
    const uint32_t offset = 0x1F0 + static_cast<uint32_t>(i);
    // Swapping exchanges the bytes of each pair, so the byte at 0x1F0 in the file sits at 0x1F1
    // afterwards.
    return Rom_Buffer[Rom_Buffer_Swapped ? offset ^ 1 : offset];
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Collects the regions the header allows as bits: 1 Japan, 2 Japan at 50 Hz, 4 USA, 8 Europe.
// Letters, digits and raw values may be mixed, and their bits add up: "JUE" gives 1 + 4 + 8 = 13.
// Characters that match no case, such as spaces, add nothing, so a blank field gives 0.
uint32_t country_mask()
{
    static constexpr struct {
        char text[4];
        uint32_t mask;
    } NAMES[] = {{"EUR", 8}, {"USA", 4}, {"JAP", 1}};
    // Whole names go first because read letter by letter they would mean something else: in "USA"
    // the A would count as hexadecimal 10 and add Europe and the 50 Hz Japan bit.
    for (const auto& name : NAMES) {
        if (upper(country_field_byte(0)) == name.text[0] && upper(country_field_byte(1)) == name.text[1] &&
            upper(country_field_byte(2)) == name.text[2])
            return name.mask;
    }
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = upper(country_field_byte(i));
        if (c == 'U')
            mask |= 4;
        else if (c == 'J')
            mask |= 1;
        else if (c == 'E')
            mask |= 8;  // Europe, never the hexadecimal digit
        else if (c < 0x10 || c >= 0x80)
            mask |= c & 0x0F;
        else if (c >= '0' && c <= '9')
            mask |= c - '0';
        else if (c >= 'A' && c <= 'F')
            mask |= c - 'A' + 10;
    }
    return mask;
}

void reset_sram_mapping_by_rom_size()
{
    // An image above 2 MB reaches past 0x200000, where the default window begins, so its SRAM
    // starts unmapped and the ROM stays visible there.
    const uint32_t mapped = Rom_Size <= 0x200000 ? 1 : 0;
    Sram_Enabled = mapped;
    Sram_Writable = mapped;
}

// The SRAM window of a starting game: from the header's backup-RAM marker or the default.
void set_sram_window(const RomHeader& header)
{
    uint32_t start = 0x200000;
    uint32_t end = 0x20FFFF;
    if (header.Ram_Info[8] == 'R' && header.Ram_Info[9] == 'A' && (header.Ram_Info[10] & 0x40)) {
        // The start is rounded down to a 512 KB boundary, so a header value of 0x200001 becomes
        // 0x200000.
        start = header.Sram_Start & 0xF80000;
        end = header.Sram_End;
    }
    // Sram holds 64 KB, so a window that runs backwards or spans more is replaced by exactly 64 KB
    // from its start. The signed comparison also catches an end with its top bit set.
    if (static_cast<int32_t>(start) > static_cast<int32_t>(end) || end - start >= 0x10000) end = start + 0xFFFF;
    reset_sram_mapping_by_rom_size();
    // An odd end and an even start make the window cover whole 16-bit words. The end cannot pass
    // the 64 KB limit here, because the start is even and the span is already at most 0xFFFF.
    Sram_End = end | 1;
    Sram_Start = start & ~1u;
    // With an even start and an odd end the difference is odd, so this holds just for a window of
    // a single word, for example 0x200000 to 0x200001.
    Sram_Read_Off = Sram_End - Sram_Start <= 2 ? 1 : 0;
}

// Each caller sets the VDP's PAL status bit after this, directly or through Apply_Region_Timing;
// keep that order when adding a caller.
void reset_console_hardware()
{
    Reset_Main68k_Console(CONSOLE_GENESIS);
    Reset_Z80_System();
    Vdp_Power_Reset();
}

int region_pal() { return static_cast<int>(Region_Pal); }
void set_region_ntsc() { Region_Pal = 0; }
const char* loaded_game_name() { return Current_Rom ? Rom_Name : nullptr; }
void enter_program_dir()
{
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
}
void show_screen_message(const char* text, int duration_ms)
{
    Console_Hooks.Show_Screen_Message(Console_Hooks.Translate_Text(text), duration_ms);
}

}  // namespace

void Set_Console_Window_Title(const char* format, const RomHeader& header)
{
    // The copy gets a forced terminator, so %s stops inside the field even if the record's text
    // fills it. A title too long for the buffer is cut.
    char name[sizeof header.Overseas_Name];
    std::memcpy(name, header.Overseas_Name, sizeof name);
    name[sizeof name - 1] = 0;
    char title[128];
    std::snprintf(title, sizeof title, format, name);
    Platform_Set_Window_Title(title);
}

void Reopen_Sound_Output()
{
    if (!Sound_Enabled) return;
    Close_Sound_Output();
    // A failed start turns sound off just as a failed open does, with nothing left open.
    if (!Open_Sound_Output() || !Start_Sound_Output()) {
        Close_Sound_Output();
        Sound_Enabled = 0;
        Console_Hooks.Sound_Output_Lost();
    }
}

// Settings 0 to 3 fix the region without looking at the header; any other value means auto. The
// timing does not follow until Apply_Region_Timing runs.
void Set_Region_From_Country()
{
    switch (Country) {
        case 0:
            Region_Overseas = 0;
            Region_Pal = 0;
            break;
        case 1:
            Region_Overseas = 1;
            Region_Pal = 0;
            break;
        case 2:
            Region_Overseas = 1;
            Region_Pal = 1;
            break;
        case 3:
            Region_Overseas = 0;
            Region_Pal = 1;
            break;
        default: Detect_Country_From_Header(); break;
    }
}

void Begin_Cartridge_Start(const RomHeader& header)
{
    // The new image is in file order again; a flag left at 1 by the previous game would make the
    // country detection read swapped bytes.
    Rom_Buffer_Swapped = 0;
    Console_Hooks.Clear_Screen_Borders();
    Emulation_Paused = 0;
    Debug_Mode = 0;

    // Sram_End at 0 is also the mark of a start without a window, which Reset_Sram_Mapping tests
    // at a hard reset.
    Sram_Writable = Sram_Enabled = Sram_End = Sram_Start = Sram_Written_End = 0;
    Pad_Port_1.Control = 0;
    Pad_Port_2.Control = 0;
    if (!Netplay_Dialog_Open) {
        set_sram_window(header);
        Console_Hooks.Read_Sram_File();
    } else {
        // No window and no .srm file: nothing of another game's battery RAM may stay behind,
        // and what this game writes is never saved over the player's file.
        Console_Hooks.Clear_Sram_For_Netplay();
    }
}

void Finish_Console_Start()
{
    Console_Hooks.Load_Patch_File();
    Console_Hooks.Build_Menus();
    Console_Hooks.Restart_Pacing();
}

void Reset_Sram_Mapping()
{
    // Only a start that set a window (never one from the netplay dialog) maps the SRAM again.
    if (Sram_End != 0)
        reset_sram_mapping_by_rom_size();
    else
        Sram_Enabled = Sram_Writable = 0;
}

void Connect_Sound()
{
    // The initializers are matched by position, so their order must follow the fields of
    // Sound_Hooks.
    Sound_Hooks = {region_pal, set_region_ntsc, loaded_game_name, enter_program_dir, show_screen_message};
}

int Round_To_Nearest(double x)
{
    // Both range tests are negated so that a NaN, which fails every comparison, returns INT_MAX
    // here instead of reaching the cast, where it would be undefined.
    if (!(x < static_cast<double>(INT_MAX))) return INT_MAX;
    if (!(x > static_cast<double>(INT_MIN))) return INT_MIN;
    const int n = static_cast<int>(x);
    // For the non-negative values passed here, a fraction above one half rounds up and an exact
    // half stays down: 487.94 gives 488, 487.21 gives 487 and 2.5 gives 2.
    return x - n > 0.5 ? static_cast<int>(x + 1.0) : n;
}

// Reads Region_Pal, the SH2 speeds and Sound_Rate, so these must be settled first. The 68000 and
// the Z80 get 488 and 228 cycles per line on NTSC, 487 and 227 on PAL.
void Apply_Region_Timing()
{
    const bool pal = Region_Pal != 0;
    Main68k_Cycles_Per_Line = Round_To_Nearest(pal ? MAIN68K_CYCLES_PAL : MAIN68K_CYCLES_NTSC);
    Z80_Cycles_Per_Line = Round_To_Nearest(pal ? Z80_CYCLES_PAL : Z80_CYCLES_NTSC);
    Master_Sh2_Cycles_Per_Line = sh2_cycles_per_line(Master_Sh2_Speed, pal ? SH2_CYCLES_PAL : SH2_CYCLES_NTSC);
    Slave_Sh2_Cycles_Per_Line = sh2_cycles_per_line(Slave_Sh2_Speed, pal ? SH2_CYCLES_PAL : SH2_CYCLES_NTSC);
    Vdp_State.Lines_Per_Frame = pal ? 312 : 262;
    set_vdp_pal_bit(pal);
    Ym_Init(pal ? YM2612_CLOCK_PAL : YM2612_CLOCK_NTSC, Sound_Rate, Ym2612_Improvement);
    Psg_Setup(pal ? PSG_CLOCK_PAL : PSG_CLOCK_NTSC, Sound_Rate);
}

int Start_Genesis(RomHeader* header)
{
    // A start without a header record runs with no backup-RAM marker and no name.
    static const RomHeader no_header{};
    const RomHeader& rom_header = header ? *header : no_header;
    Begin_Cartridge_Start(rom_header);
    // Runs before the swap, while Rom_Buffer_Swapped is still 0, and before the timing that
    // depends on the region.
    Set_Region_From_Country();
    const bool usa = Region_Overseas && !Region_Pal;
    Set_Console_Window_Title(usa ? "Vesk Duo - Genesis : %s" : "Vesk Duo - Megadrive : %s", rom_header);
    Vdp_State.Visible_Lines = 224;
    Version_Low_Bits = 0x20;

    // Swaps exactly once per load: a second pass would put the image back into file order.
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    Rom_Buffer_Swapped = 1;
    reset_console_hardware();
    Apply_Region_Timing();
    // Must follow the swap, since both the sum and the stored word assume host word order.
    if (Auto_Fix_Checksum) Fix_Rom_Checksum();
    Reopen_Sound_Output();
    Finish_Console_Start();
    Frame_Fn_Render = Run_Genesis_Frame;
    Frame_Fn_Skip = Run_Genesis_Frame_No_Render;
    return 1;
}

// Restarts the loaded game without reading files, choosing the region or swapping the image again.
// The cycles per line stay as the last Apply_Region_Timing left them.
void Hard_Reset_Genesis()
{
    Pad_Port_1.Control = 0;
    Pad_Port_2.Control = 0;
    Emulation_Paused = 0;
    Reset_Sram_Mapping();
    reset_console_hardware();
    Ym_Reset();
    set_vdp_pal_bit(Region_Pal != 0);
    // Repeating the fix is harmless: the sum starts at 0x200, beyond the checksum word at 0x18E,
    // so the written word never changes the result.
    if (Auto_Fix_Checksum) Fix_Rom_Checksum();
}

void Load_Idle_Genesis_Bios()
{
    // A named pipe or device given as the BIOS path must not block the start.
    if (FILE* file = Platform_Open_For_Reading(Genesis_Bios_Path)) {
        const size_t read = std::fread(Genesis_Bios_Buffer, 1, sizeof Genesis_Bios_Buffer, file);
        (void)read;  // a shorter file keeps what the buffer held beyond its end
        Swap_Rom_Bytes(Genesis_Bios_Buffer, sizeof Genesis_Bios_Buffer);
        std::fclose(file);
    } else {
        std::memset(Genesis_Bios_Buffer, 0, sizeof Genesis_Bios_Buffer);
    }
    // Just the first 2 KB of Rom_Buffer are replaced; Rom_Size tells how much of it is now the
    // image.
    std::memcpy(Rom_Buffer, Genesis_Bios_Buffer, sizeof Genesis_Bios_Buffer);
    Rom_Size = sizeof Genesis_Bios_Buffer;
    Rom_Buffer_Swapped = 1;

    // The idle screen is fixed to a domestic NTSC console, whatever the country setting says, and
    // sets its timing here without touching the SH2 values.
    Region_Overseas = 0;
    Region_Pal = 0;
    Vdp_State.Visible_Lines = 224;
    reset_console_hardware();
    Z80_Cycles_Per_Line = Round_To_Nearest(Z80_CYCLES_NTSC);
    Main68k_Cycles_Per_Line = Round_To_Nearest(MAIN68K_CYCLES_NTSC);
    Vdp_State.Lines_Per_Frame = 262;
    set_vdp_pal_bit(false);
    Ym_Init(YM2612_CLOCK_NTSC, Sound_Rate, Ym2612_Improvement);
    Psg_Setup(PSG_CLOCK_NTSC, Sound_Rate);
}

// The first region in Country_Order that the header allows wins: a mask of 13 with the order 0, 1,
// 2 picks the USA. This changes the region flags and status bits but not the cycles or lines per
// frame, which need Apply_Region_Timing afterwards.
void Detect_Country_From_Header()
{
    const uint32_t mask = country_mask();
    bool chosen = false;
    for (int preference : Country_Order) {
        // The preference indexes COUNTRY_CHOICES, so a value outside 0 to 2 is passed over.
        if (preference < 0 || preference > 2) continue;
        const CountryChoice& choice = COUNTRY_CHOICES[preference];
        if (mask & choice.mask_bit) {
            Region_Overseas = choice.overseas;
            Region_Pal = choice.pal;
            chosen = true;
            break;
        }
    }
    // With no match, bit 2 selects Japan at 50 Hz; otherwise, as with an empty mask, the USA is
    // taken.
    if (!chosen) {
        Region_Overseas = (mask & 2) ? 0 : 1;
        Region_Pal = (mask & 2) ? 1 : 0;
    }

    const char* message = Region_Overseas ? (Region_Pal ? "Europe system (50 FPS)" : "USA system (60 FPS)")
                                          : (Region_Pal ? "Japan system (50 FPS)" : "Japan system (60 FPS)");
    Console_Hooks.Show_Screen_Message(Console_Hooks.Translate_Text(message), 1500);

    set_vdp_pal_bit(Region_Pal != 0);
    if (Region_Pal)
        Vdp_Regs_32X.Bitmap_Mode &= ~0x8000u;  // the 32X's NTSC bit
    else
        Vdp_Regs_32X.Bitmap_Mode |= 0x8000u;
}

// Country_Order must hold 0, 1 and 2 once each, or some region could never be preferred. An order
// such as 0, 0, 2 is replaced as a whole by USA, Japan, Europe.
void Validate_Country_Order()
{
    const int a = Country_Order[0], b = Country_Order[1], c = Country_Order[2];
    const bool in_range = a >= 0 && a <= 2 && b >= 0 && b <= 2 && c >= 0 && c <= 2;
    if (!in_range || a == b || a == c || b == c) {
        Country_Order[0] = 0;
        Country_Order[1] = 1;
        Country_Order[2] = 2;
    }
}

// Draws the visible lines from the VDP's present state without running a processor. Scan_Line is
// left at Visible_Lines.
int Redraw_Genesis_Screen()
{
    Vdp_Choose_Visible_Lines(Region_Pal != 0);
    for (Vdp_State.Scan_Line = 0; Vdp_State.Scan_Line < Vdp_State.Visible_Lines; ++Vdp_State.Scan_Line)
        Draw_Genesis_Line();
    return 0;
}

void Build_Lookup_Tables()
{
    // The cast drops the fraction: 488 main cycles give 227.73, stored as 227, and the last entry,
    // 511, holds 238.
    for (int i = 0; i < 512; ++i) Main_To_Z80_Cycles[i] = static_cast<int>(i * 0.4666666666666667);
}
