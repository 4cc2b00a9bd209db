// Starting a 32X game and its hard reset: the three BIOS files, the cartridge's two copies (the
// 68000's in host word order, the SH2s' in file order), every chip's reset in order and the
// region's timing.
#include "sega32x/sega32x_internal.h"

#include "core/cartridge.h"
#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The cartridge's 32X header area, which the master's boot ROM reads from its own copy.
constexpr uint32_t CARTRIDGE_32X_HEADER = 0x400;
constexpr uint32_t CARTRIDGE_32X_HEADER_SIZE = 0x400;
constexpr uint32_t MASTER_BIOS_HEADER_COPY = 0x36C;
static_assert(MASTER_BIOS_HEADER_COPY + CARTRIDGE_32X_HEADER_SIZE <= sizeof Master_Sh2_Bios);

// One BIOS file into a buffer of its size; a shorter file leaves the rest zero. False (after
// the message box naming the file's role) when it cannot be opened.
bool read_bios(const char* path, uint8_t* buffer, size_t size, const char* missing)
{
    std::memset(buffer, 0, size);
    std::FILE* file = Platform_Open_For_Reading(path);
    if (!file) {
        std::string text = "Your 32X bios files aren't correctly configured :\n";
        text += missing;
        text += "\nGo to menu 'Option -> Bios/Misc Files' to set up them";
        Platform_Message_Box(text, "Error", MESSAGE_BOX_OK);
        return false;
    }
    const size_t read = std::fread(buffer, 1, size, file);
    (void)read;
    std::fclose(file);
    return true;
}

// All three or none: a missing file leaves every boot ROM as it was, so no SH2 region ever
// points at a half-loaded buffer.
bool load_bios_files()
{
    static uint8_t vectors[sizeof Vector_Rom_32X];
    static uint8_t master[sizeof Master_Sh2_Bios];
    static uint8_t slave[sizeof Slave_Sh2_Bios];
    if (!read_bios(Bios_32X_68000_Path, vectors, sizeof vectors, "Genesis 32X bios not found.") ||
        !read_bios(Bios_32X_Master_Path, master, sizeof master, "Master SH2 bios not found.") ||
        !read_bios(Bios_32X_Slave_Path, slave, sizeof slave, "Slave SH2 bios not found."))
        return false;
    std::memcpy(Vector_Rom_32X, vectors, sizeof vectors);
    Swap_Rom_Bytes(Vector_Rom_32X, sizeof Vector_Rom_32X);
    std::memcpy(Master_Sh2_Bios, master, sizeof master);
    std::memcpy(Slave_Sh2_Bios, slave, sizeof slave);
    return true;
}

void reset_32x_hardware()
{
    Reset_Master_Sh2();
    Reset_Slave_Sh2();
    Reset_Main68k_Console(CONSOLE_32X);
    Update_Main68k_32X_Map();
    Reset_Z80_System();
    Vdp_Power_Reset();
    Clear_32X_Video();
    Update_32X_Frame_Buffer_Access();
}

void set_region_bits()
{
    if (Region_Pal) {
        Vdp_State.Status |= VDP_STATUS_PAL;
        Vdp_Regs_32X.Bitmap_Mode &= ~BITMAP_NTSC;
    } else {
        Vdp_State.Status &= ~static_cast<uint32_t>(VDP_STATUS_PAL);
        Vdp_Regs_32X.Bitmap_Mode |= BITMAP_NTSC;
    }
}

// The fixed checksum word reaches the SH2s' copy too, in its byte order.
void fix_checksums()
{
    if (!Auto_Fix_Checksum) return;
    Fix_Rom_Checksum();
    Rom_32X[0x18E] = Rom_Buffer[0x18F];
    Rom_32X[0x18F] = Rom_Buffer[0x18E];
}

void copy_header_into_master_bios()
{
    std::memcpy(Master_Sh2_Bios + MASTER_BIOS_HEADER_COPY, Rom_32X + CARTRIDGE_32X_HEADER, CARTRIDGE_32X_HEADER_SIZE);
}

}  // namespace

uint32_t Master_Sh2_Line_Target;
uint32_t Slave_Sh2_Line_Target;

int Start_32X(RomHeader* header)
{
    if (!load_bios_files()) return 0;
    static const RomHeader no_header{};
    const RomHeader& rom_header = header ? *header : no_header;
    Begin_Cartridge_Start(rom_header);
    Set_Region_From_Country();
    Set_Console_Window_Title(Region_Pal ? "Vesk Duo - 32X (PAL) : %s" : "Vesk Duo - 32X (NTSC) : %s", rom_header);

    std::memcpy(Rom_32X, Rom_Buffer, sizeof Rom_32X);
    Vdp_State.Visible_Lines = 224;
    Version_Low_Bits = 0x20;
    Swap_Rom_Bytes(Rom_Buffer, Rom_Size);
    Rom_Buffer_Swapped = 1;

    reset_32x_hardware();
    Reset_Pwm();
    Apply_Region_Timing();
    set_region_bits();
    Vdp_Regs_32X.Fb_Control |= FB_PEN;
    fix_checksums();
    Reopen_Sound_Output();
    Finish_Console_Start();
    Frame_Fn_Render = Run_32X_Frame;
    Frame_Fn_Skip = Run_32X_Frame_No_Render;
    copy_header_into_master_bios();
    return 1;
}

void Reset_32X_System()
{
    Emulation_Paused = 0;
    Pad_Port_1.Control = 0;
    Pad_Port_2.Control = 0;
    SysRegs32X& r = Sys_Regs_32X;
    r.Rv = r.Fm = r.Sh2_Reset_Bit = r.Adapter_Enable = 0;
    Reset_Sram_Mapping();
    reset_32x_hardware();
    Ym_Reset();
    Reset_Pwm();
    set_region_bits();
    Vdp_Regs_32X.Fb_Control |= FB_PEN;
    fix_checksums();
    copy_header_into_master_bios();
}
