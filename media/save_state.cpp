// GST save states as files: ten slots per game, the sizes of each console's states and the
// checks before a file reaches the machine. The fields themselves are the rows of the state
// table (genesis_state.cpp).
#include "media/media.h"
#include "media/media_files.h"
#include "media/state_table.h"

#include "core/console_hooks.h"
#include "core/core.h"
#include "platform/platform.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <cstdio>
#include <cstring>

uint8_t State_Buffer[STATE_BUFFER_SIZE];
int State_Slot;

namespace {

constexpr int STATE_MESSAGE_MS = 2000;
constexpr uint32_t GST_VERSION_OFFSET = 0x050;

// Bytes written, or read at most, for the running console; 0 when none runs. Only a Genesis
// state reads more than it writes: older versions kept the PSG past the end.
uint32_t State_Size(bool reading)
{
    if (Console_Sega_Cd_On) return GST_SEGA_CD_SIZE;
    if (Console_32X_On) return GST_32X_SIZE;
    if (!Console_Genesis_On) return 0;
    return reading ? GST_GENESIS_READ_SIZE : GST_GENESIS_WRITE_SIZE;
}

void Show_Slot_Message(const char* format)
{
    char text[256];
    Fill_In_Number(Console_Hooks.Translate_Text(format), format, State_Slot, text, sizeof text);
    Console_Hooks.Show_Screen_Message(text, STATE_MESSAGE_MS);
}

std::string state_extension()
{
    std::string extension = ".gs0";
    extension[3] = static_cast<char>('0' + State_Slot);
    return extension;
}

}  // namespace

std::string Get_State_File_Name()
{
    if (State_Slot < 0 || State_Slot > 9) return {};
    return Game_File_Path(State_Path, state_extension());
}

void Export_Genesis_State(uint8_t* b)
{
    std::memcpy(b, "GST\x40\xE0", 5);
    b[GST_VERSION_OFFSET] = STATE_LAST_VERSION;
    b[GST_VERSION_OFFSET + 1] = 0;
    Export_State_Part(Genesis_State_Sections, b);
}

void Import_Genesis_State(const uint8_t* b) { Import_State_Part(Genesis_State_Sections, b, b[GST_VERSION_OFFSET]); }

int Write_State_File(const char* path)
{
    uint32_t size = State_Size(false);
    if (size == 0 || path == nullptr || path[0] == 0) return 0;
    std::memset(State_Buffer, 0, sizeof State_Buffer);
    Export_Genesis_State(State_Buffer);
    if (Console_Sega_Cd_On) Export_Sega_Cd_State(State_Buffer + GST_SEGA_CD_PART_OFFSET);
    if (Console_32X_On && !Console_Sega_Cd_On) Export_32X_State(State_Buffer + GST_32X_PART_OFFSET);
    Enter_Program_Dir();
    if (!Write_Save_File(path, State_Buffer, size)) return 0;
    Show_Slot_Message("STATE %d SAVED");
    return 1;
}

int Read_State_File(const char* path)
{
    uint32_t size = State_Size(true);
    if (size == 0 || path == nullptr || path[0] == 0) return 0;
    std::memset(State_Buffer, 0, sizeof State_Buffer);
    size_t got = 0;
    Enter_Program_Dir();
    if (!Read_File_Prefix(path, State_Buffer, size, got)) return 0;
    // Checked before anything is imported: a file too short for its version changes nothing.
    const bool with_32x_part = Console_32X_On && !Console_Sega_Cd_On;
    const bool with_cd_part = Console_Sega_Cd_On && Sega_Cd_State_Present(State_Buffer + GST_SEGA_CD_PART_OFFSET);
    if (got <= GST_VERSION_OFFSET || got < State_Part_Size(Genesis_State_Sections, State_Buffer[GST_VERSION_OFFSET]) ||
        (with_32x_part && got < GST_32X_SIZE) || (with_cd_part && got < GST_SEGA_CD_SIZE)) {
        Show_Slot_Message("STATE %d NOT LOADED: FILE TOO SHORT");
        return 0;
    }
    Z80_Reset_Registers(Z80_Context);
    Import_Genesis_State(State_Buffer);
    if (with_32x_part) Import_32X_State(State_Buffer + GST_32X_PART_OFFSET);
    if (with_cd_part) Import_Sega_Cd_State(State_Buffer + GST_SEGA_CD_PART_OFFSET);
    Console_Hooks.Clear_Screen_Borders();
    Vdp_State.Cram_Dirty = 1;
    Vdp_State.Vram_Dirty = 1;
    Show_Slot_Message("STATE %d LOADED");
    return 1;
}

int State_Slot_Occupied()
{
    Enter_Program_Dir();
    std::string path = Get_State_File_Name();
    return !path.empty() && Platform_File_Exists(path) ? 1 : 0;
}

int Save_State_Slot()
{
    // With no game running the command stays silent; with one, a name too long to form is a
    // failed save like any other.
    if (State_Size(false) == 0 || State_Slot < 0 || State_Slot > 9) return 0;
    return Write_State_File(Game_Save_Path(State_Path, state_extension()).c_str());
}

int Load_State_Slot() { return Read_State_File(Get_State_File_Name().c_str()); }
