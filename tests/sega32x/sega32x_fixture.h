// Shared set-up of the 32X tests: the console and the 32X connected as at application start,
// and a 32X game started from a cartridge built in memory with the project's own boot programs.
#pragma once

#include "tests/core/core_fixture.h"

#include <cstdint>
#include <string>

// The cartridge's 68000 part: its vectors, and at 0x200 a loop (BRA to itself). ROM byte x
// holds x & 0xFF elsewhere, the 32X header area 0x400-0x7FF included.
void Load_32X_Test_Cartridge(RomHeader& header, uint32_t size = 0x100000);

class Sega32xTest : public CoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The BIOS settings to the given files (empty: the project's own counting boot ROM for both
    // SH2s and the vector stand-in for the 68000), then Start_32X over the test cartridge.
    int Start(const std::string& m68k = {}, const std::string& master = {}, const std::string& slave = {});
    RomHeader header{};
};

// SDRAM as the SH2s read it.
uint32_t Sdram_Long(uint32_t offset);
// The counting boot ROM's tally of one SH2 (0 master, 1 slave) for level 6, 8, 10 or 12, and the
// frame-buffer control word its last level-12 interrupt found.
uint32_t Interrupts_Taken(int sh2, int level);
uint32_t Fb_Control_At_V_Interrupt(int sh2);
