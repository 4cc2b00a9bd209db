// Shared set-up of the console-core tests: a cartridge image built in memory and a console
// brought to a known state against the real bus.
#pragma once

#include "core/cartridge.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

struct TestCartridge {
    uint32_t size = 0x100000;
    const char* country = "JUE ";
    bool backup_ram_marker = false;
    uint32_t sram_start = 0;
    uint32_t sram_end = 0;
    const char* overseas_name = "TEST CARTRIDGE";
};

// Puts the image into Rom_Buffer in file byte order, fills `header` as a loader would, and
// starts it with Start_Genesis. ROM byte x holds x & 0xFF, except the header's country field.
void Start_Test_Cartridge(const TestCartridge& cartridge, RomHeader& header);
// The loader's half of the above, without the start.
void Load_Test_Cartridge(const TestCartridge& cartridge, RomHeader& header);

// Application start of the parts the core owns, once per test.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override;
};
