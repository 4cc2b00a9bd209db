// Starting a Sega CD game from a disc, the hard reset, the disc change, the clearing of the
// Sega CD's memories and gate array, and the connection to the console at application start.
#include "segacd/segacd.h"

#include "core/cartridge.h"
#include "core/console_hooks.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstring>

namespace {

// These defaults fill Sega_Cd_Hooks so a call through the table is valid before another function
// is assigned. The null from no_bios sends Start_Sega_Cd down its warning path, and the 0 from
// no_bios_reload makes Reset_Sega_Cd return before it clears anything.
RomHeader* no_bios(const char*) { return nullptr; }
int no_bios_reload(const char*) { return 0; }
int no_bram_file() { return 0; }
void name_from_header(const uint8_t*) {}
int no_disc_dialog(const char*, const char*, char*, size_t) { return 0; }

constexpr uint32_t DISC_NAME_OFFSET = 0x20;
constexpr uint32_t DISC_REGION_OFFSET = 0x10B;

struct RegionTiming {
    uint32_t step_per_line;     // stopwatch and timer units, 16.16
    uint32_t cd_tick_interval;  // tenths of a scan line
};
constexpr RegionTiming NTSC_TIMING = {135708, 2096};
constexpr RegionTiming PAL_TIMING = {136752, 2080};

void set_region(uint32_t overseas, uint32_t pal)
{
    Region_Overseas = overseas;
    Region_Pal = pal;
}

// Picks the BIOS path and, as a side effect, sets the region that the title and timing code read
// later. Country values 0 to 3 force a region; any other value goes by the disc header, which must
// be filled by then.
const char* bios_path_for_country()
{
    switch (Country) {
        case 0: set_region(0, 0); return Japan_CD_Bios_Path;
        case 1: set_region(1, 0); return Usa_CD_Bios_Path;
        case 2: set_region(1, 1); return Europe_CD_Bios_Path;
        case 3: set_region(0, 1); return Japan_CD_Bios_Path;
        default: return Select_Sega_Cd_Bios();
    }
}

// The BIOS of the current region, not of the disc.
const char* bios_path_of_region()
{
    if (Region_Pal) return Europe_CD_Bios_Path;
    return Region_Overseas ? Usa_CD_Bios_Path : Japan_CD_Bios_Path;
}

// Only the overseas, non-PAL pair gets the SegaCD wording; the other three region pairs get
// MegaCD. The 32 extra bytes hold the fixed text around the name, and snprintf cuts off anything
// longer.
void set_title_from_name()
{
    char title[ROM_NAME_SIZE + 32];
    const bool usa = Region_Pal == 0 && Region_Overseas == 1;
    std::snprintf(title, sizeof title, usa ? "Vesk Duo - SegaCD : %s" : "Vesk Duo - MegaCD : %s", Rom_Name);
    Platform_Set_Window_Title(title);
}

void take_disc_name()
{
    Sega_Cd_Hooks.Set_Rom_Name_From_Header(Cd_Disc_Header + DISC_NAME_OFFSET);
    set_title_from_name();
}

// Its level-4 vector's low word reads 0xFFFF until the H-interrupt vector register is written;
// then the image goes into host word order.
void prepare_bios_image()
{
    // Run this once per freshly loaded image, because a second byte swap would undo the first.
    Rom_Buffer[H_INTERRUPT_VECTOR_OFFSET] = 0xFF;
    Rom_Buffer[H_INTERRUPT_VECTOR_OFFSET + 1] = 0xFF;
    Version_Low_Bits = 0x20;
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    Rom_Buffer_Swapped = 1;
}

void apply_timing()
{
    Apply_Region_Timing();
    Apply_Sega_Cd_Region_Timing();
}

void clear_run_state()
{
    // The mask keeps only the cartridge-present setting, so an attached RAM cartridge stays
    // attached while the other control bits drop to 0.
    Ram_Cart_Control &= RAM_CART_PRESENT;
    Pad_Port_1.Control = 0;
    Pad_Port_2.Control = 0;
    Emulation_Paused = 0;
}

void install_frames()
{
    // Both pointers are set together so that drawn and skipped frames run in the same synchro
    // mode.
    Frame_Fn_Render = Perfect_Synchro ? Run_Sega_Cd_Synchro_Frame : Run_Sega_Cd_Frame;
    Frame_Fn_Skip = Perfect_Synchro ? Run_Sega_Cd_Synchro_Frame_No_Render : Run_Sega_Cd_Frame_No_Render;
}

}  // namespace

// The entries are matched to the struct's fields by position, so a change of field order must be
// repeated here.
SegaCdHooks Sega_Cd_Hooks = {no_bios, no_bios_reload, no_bram_file, no_bram_file, name_from_header, no_disc_dialog};

const char* Select_Sega_Cd_Bios()
{
    switch (Cd_Disc_Header[DISC_REGION_OFFSET]) {
        case 0x64: set_region(1, 1); return Europe_CD_Bios_Path;
        case 0xA1: set_region(0, 0); return Japan_CD_Bios_Path;
        default: set_region(1, 0); return Usa_CD_Bios_Path;
    }
}

// Returns 1 once the game is set up, or 0 when the BIOS does not load. The disc is opened first
// because its header can decide the region and so the BIOS. The BIOS is loaded before the resets,
// so a failure leaves before they run.
int Start_Sega_Cd(const char* image_path)
{
    Platform_Set_Window_Title("Vesk Duo - Sega CD : initialising, please wait ...");
    Open_Cd(Cd_Disc_Header, image_path);
    const char* bios = bios_path_for_country();
    if (!Sega_Cd_Hooks.Load_Bios(bios)) {
        Platform_Message_Box(
            "Your BIOS files aren't correctly configured, do it with 'Option -> Directories/Files...' menu.", "Warning",
            MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
        Platform_Set_Window_Title("Vesk Duo - Idle");
        return 0;
    }
    take_disc_name();

    Console_Hooks.Clear_Screen_Borders();
    Emulation_Paused = 0;
    Debug_Mode = 0;
    Sram_Start = Sram_End = Sram_Enabled = Sram_Writable = 0;
    clear_run_state();
    Vdp_State.Visible_Lines = 224;
    prepare_bios_image();

    Reset_Main68k_Console(CONSOLE_SEGA_CD);
    Reset_Sega_Cd_Memory();
    Reset_Z80_System();
    Vdp_Power_Reset();
    Reset_Cd_Controller();
    Reset_Cd_Gfx();
    // After the VDP's reset, which clears its PAL status bit; the sound chips at the region's clocks.
    apply_timing();
    Init_Pcm(Sound_Rate);
    Reopen_Sound_Output();

    Sega_Cd_Hooks.Read_Bram_File();
    Console_Hooks.Load_Patch_File();
    Console_Hooks.Build_Menus();
    Console_Hooks.Restart_Pacing();
    install_frames();
    return 1;
}

// Restarts the current game without reopening the disc or choosing the region again. The frame
// functions and line timing stay as Start_Sega_Cd left them.
void Reset_Sega_Cd()
{
    if (Program_Dir[0]) Platform_Set_Current_Directory(Program_Dir);
    const char* bios = bios_path_of_region();
    // The BIOS is loaded again first: when it cannot be, the game runs on as it was.
    if (!Sega_Cd_Hooks.Reload_Bios(bios)) {
        Platform_Message_Box("Some bios files are missing !\nConfigure them in the option menu.\n", "Warning",
                             MESSAGE_BOX_OK | MESSAGE_BOX_ICON_WARNING);
        return;
    }
    clear_run_state();
    Sram_Enabled = Sram_Writable = 0;
    Sega_Cd_Hooks.Set_Rom_Name_From_Header(Cd_Disc_Header + DISC_NAME_OFFSET);
    prepare_bios_image();

    Reset_Main68k_Console(CONSOLE_SEGA_CD);
    Reset_Sega_Cd_Memory();
    Reset_Z80_System();
    Reset_Cd_Controller();
    Vdp_Power_Reset();
    Reset_Cd_Gfx();
    Reset_Pcm();
    Ym_Reset();
    // The VDP reset above clears the PAL status bit, so it is set again from the region here.
    if (Region_Pal)
        Vdp_State.Status |= VDP_STATUS_PAL;
    else
        Vdp_State.Status &= ~static_cast<uint32_t>(VDP_STATUS_PAL);
}

// Changes the disc under a running game: no processor, memory or chip is reset here. The backup
// RAM is written out before the read that follows the change, so that read cannot replace unsaved
// contents.
int Reload_Sega_Cd(const char* image_path)
{
    Sega_Cd_Hooks.Write_Bram_File();
    Platform_Set_Window_Title("Vesk Duo - Sega CD : re-initialising, please wait ...");
    Open_Cd(Cd_Disc_Header, image_path);
    take_disc_name();
    Sega_Cd_Hooks.Read_Bram_File();
    return 1;
}

void Reset_Sega_Cd_Memory()
{
    std::memset(Prg_Ram, 0, sizeof Prg_Ram);
    std::memset(Word_Ram, 0, sizeof Word_Ram);
    std::memset(Word_Ram_1M, 0, sizeof Word_Ram_1M);
    SegaCdRegs& r = Sega_Cd_Regs;
    std::memset(r.Comm_Command, 0, sizeof r.Comm_Command);
    std::memset(r.Comm_Status, 0, sizeof r.Comm_Status);
    r.Cdd_Fader = 0;
    r.Cdd_Control = 0;
    std::memset(r.Cdd_Status, 0, sizeof r.Cdd_Status);
    r.Cdd_Command[0] = 0;
    r.Comm_Flag_Main = r.Comm_Flag_Sub = 0;
    // The step per line and the drive's tick interval belong to the region and stay.
    GateArray& g = Gate_Array;
    // Reset_Sega_Cd does not apply the timing again, so losing these would leave both at 0: the
    // stopwatch and timer would stand still, and Update_Sega_Cd_Line would skip the drive update.
    const uint32_t step = g.Step_Per_Line, interval = g.Cd_Tick_Interval;
    g = GateArray{};
    g.Step_Per_Line = step;
    g.Cd_Tick_Interval = interval;
    Word_Ram_Mode = 0;
    Sub68k_Run_Control = 0;
    Update_Word_Ram_Windows();
    Sub68k_Reset();
}

void Toggle_SegaCD_Synchro()
{
    Perfect_Synchro = !Perfect_Synchro;
    // Installing only while a Sega CD game is on keeps another console's frame functions in place;
    // otherwise the new setting takes effect at the next start.
    if (Console_Sega_Cd_On) install_frames();
}

void Connect_Sega_Cd()
{
    Build_Cell_Arrange_Table();
    Connect_Sega_Cd_Map();
    Init_Sub68k();
    Init_Cd_Drives();
}

void Apply_Sega_Cd_Region_Timing()
{
    const RegionTiming& timing = Region_Pal ? PAL_TIMING : NTSC_TIMING;
    Gate_Array.Step_Per_Line = timing.step_per_line;
    Gate_Array.Cd_Tick_Interval = timing.cd_tick_interval;
}
