/*
 * Builds a small cartridge in memory and starts a 32X game from it, on a console that SetUp
 * connects and TearDown switches off again. Start writes the three BIOS paths and loads the
 * cartridge before it calls Start_32X, which needs both. The free functions read back the
 * big-endian longs that the boot program tallies in SDRAM.
 */
#include "tests/sega32x/sega32x_fixture.h"

#include "core/core.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "sound/sound.h"
#include "vdp/vdp.h"

#include <cstdio>

void Load_32X_Test_Cartridge(RomHeader& header, uint32_t size)
{
    TestCartridge cartridge;
    cartridge.size = size;
    Load_Test_Cartridge(cartridge, header);
    const uint8_t vectors[8] = {0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x02, 0x00};
    // Written after the load, so that the stack pointer 0x00FFFE00 and the start address 0x200
    // replace the pattern bytes there.
    std::memcpy(Rom_Buffer, vectors, sizeof vectors);
    Rom_Buffer[0x200] = 0x60;  // BRA.S to itself
    Rom_Buffer[0x201] = 0xFE;
}

void Sega32xTest::SetUp()
{
    CoreTest::SetUp();
    Connect_Sound();
    Connect_32X();
    Pixel_Format = 0;
    Rebuild_Color_Tables();
    Master_Sh2_Speed = Slave_Sh2_Speed = 100;
    Platform_Clear_Recorded_Message_Boxes();
}

void Sega32xTest::TearDown()
{
    Console_32X_On = 0;
    Master_Sh2_Speed = Slave_Sh2_Speed = 100;
}

int Sega32xTest::Start(const std::string& m68k, const std::string& master, const std::string& slave)
{
    std::snprintf(Bios_32X_68000_Path, SETTINGS_PATH_SIZE, "%s", (m68k.empty() ? SEGA32X_BIOS_68000 : m68k).c_str());
    std::snprintf(Bios_32X_Master_Path, SETTINGS_PATH_SIZE, "%s",
                  (master.empty() ? SEGA32X_COUNTING_BOOT : master).c_str());
    std::snprintf(Bios_32X_Slave_Path, SETTINGS_PATH_SIZE, "%s",
                  (slave.empty() ? SEGA32X_COUNTING_BOOT : slave).c_str());
    Load_32X_Test_Cartridge(header);
    const int started = Start_32X(&header);
    Console_32X_On = started;
    return started;
}

uint32_t Sdram_Long(uint32_t offset)
{
    const uint8_t* p = Sdram_32X + (offset & 0x3FFFC);
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint32_t Interrupts_Taken(int sh2, int level)
{
    const uint32_t base = sh2 ? 0x20 : 0x00;
    // One long per level: level 10 on the slave gives 0x20 + 2 * 4 = 0x28.
    return Sdram_Long(base + static_cast<uint32_t>((level - 6) / 2) * 4);
}

uint32_t Fb_Control_At_V_Interrupt(int sh2) { return Sdram_Long((sh2 ? 0x20 : 0x00) + 16); }
