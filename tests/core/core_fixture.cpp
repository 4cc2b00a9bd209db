/*
 * Builds a cartridge image and its header in memory and puts the core's globals into a known
 * state. CoreTest::SetUp comes first, because it builds the tables and initialises both processors
 * before a console is started. The loader then fills Rom_Buffer, Rom_Size and the header that
 * Start_Genesis takes.
 */
#include "core_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/settings.h"
#include "core/z80_map.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <algorithm>

void Load_Test_Cartridge(const TestCartridge& cartridge, RomHeader& header)
{
    Rom_Size = cartridge.size;
    for (uint32_t i = 0; i < cartridge.size; ++i) Rom_Buffer[i] = static_cast<uint8_t>(i);
    // Copied after the fill, which would overwrite it; a string shorter than four characters
    // leaves pattern bytes behind it.
    std::memcpy(Rom_Buffer + 0x1F0, cartridge.country, std::min<size_t>(std::strlen(cartridge.country), 4));
    header = RomHeader{};
    std::strncpy(header.Overseas_Name, cartridge.overseas_name, sizeof header.Overseas_Name - 1);
    if (cartridge.backup_ram_marker) {
        header.Ram_Info[8] = 'R';
        header.Ram_Info[9] = 'A';
        header.Ram_Info[10] = static_cast<char>(0xF8);
    }
    header.Sram_Start = cartridge.sram_start;
    header.Sram_End = cartridge.sram_end;
}

void Start_Test_Cartridge(const TestCartridge& cartridge, RomHeader& header)
{
    Load_Test_Cartridge(cartridge, header);
    // A failure here returns from this helper only, so the calling test carries on.
    ASSERT_EQ(Start_Genesis(&header), 1);
}

void CoreTest::SetUp()
{
    Platform_Set_Message_Box_Recording(true);
    Country = -1;
    Country_Order[0] = 0;
    Country_Order[1] = 1;
    Country_Order[2] = 2;
    Netplay_Dialog_Open = 0;
    Sound_Enabled = 0;
    Z80_State = 1;
    Pad_Port_1 = PadPort{};
    Pad_Port_2 = PadPort{};
    Pad_Port_1.Data = Pad_Port_2.Data = 0x40;
    for (int i = 0; i < PAD_BUTTON_COUNT; ++i) Pad_Port_1.Buttons[i] = Pad_Port_2.Buttons[i] = 1;
    Build_Lookup_Tables();
    Init_Main68k();
    Init_Z80_System();
}
