// The cartridge the console runs: its image, the header record of the loaded game, the
// battery RAM and the window through which the main 68000 sees it. The console core owns all
// of it; media fills the image, the record and the battery RAM from files.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- The image ----
constexpr uint32_t ROM_BUFFER_SIZE = 0x600000;
// In file byte order from the load until the console start swaps it with Swap_Rom_Bytes;
// in host word order afterwards (the byte at ROM offset x is element x ^ 1).
extern uint8_t Rom_Buffer[ROM_BUFFER_SIZE];
// Bytes of the loaded image; never above ROM_BUFFER_SIZE.
extern uint32_t Rom_Size;

// One record per loaded game, filled from the cartridge header at 0x100-0x1F2 (file
// order). Texts are the image's bytes copied as they stand, each ending with a NUL.
struct RomHeader {
    char Console_Name[17];
    char Release_Info[17];
    char Domestic_Name[49];
    char Overseas_Name[49];
    char Product_Type[3];
    char Serial_Version[13];
    int32_t Checksum;
    char Io_Support[17];
    uint32_t Rom_Start;
    uint32_t Rom_End;
    uint32_t Rom_Length;
    // Bytes 8 and 9 are the "RA" marker, byte 10 the SRAM kind (bit 6: battery RAM).
    char Ram_Info[13];
    uint32_t Sram_Start;
    uint32_t Sram_End;
    char Modem_Info[13];
    char Notes[41];
    char Countries[4];
};
// The loaded game's record, null when no game is loaded.
extern RomHeader* Current_Rom;
// The game's name, which every per-game file is named after (media sets it at the load).
constexpr size_t ROM_NAME_SIZE = 512;
extern char Rom_Name[ROM_NAME_SIZE];

// Swaps the two bytes of every 16-bit word. An odd count also swaps its last byte with the
// byte after it, so that an odd-sized image keeps its last byte visible to the 68000: the
// buffer must hold byte_count rounded up to even (Rom_Buffer always does).
void Swap_Rom_Bytes(uint8_t* buffer, size_t byte_count);

// ---- Checksum ----
// Over the image in host word order from 0x200; 0 when no game is loaded.
uint16_t Calc_Rom_Checksum();
// Writes the computed checksum into the header's checksum word (the "Auto fix checksum" setting).
void Fix_Rom_Checksum();

// ---- Battery RAM and its window ----
extern uint8_t Sram[0x10000];
extern uint32_t Sram_Start;     // first 68000 address, even
extern uint32_t Sram_End;       // last 68000 address, odd; never more than 0x10000 bytes on
extern uint32_t Sram_Enabled;   // bit 0: mapped over the ROM in its window
extern uint32_t Sram_Writable;  // bit 0: writes reach Sram
extern uint32_t Sram_Read_Off;  // non-zero: reads inside the window return 0
// One past the highest Sram offset a write reached since the game started (0: none). A game
// that cleared its own save wrote; one that never touched the SRAM did not.
extern uint32_t Sram_Written_End;
