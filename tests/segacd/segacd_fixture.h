// Shared set-up of the CD add-on's tests: the console's and the add-on's application start,
// a scratch folder, the BIOS loads answered from files without media (a test double of its
// hooks), and a started add-on reset to a known state.
#pragma once

#include "tests/core/core_fixture.h"
#include "tests/segacd/disc_builder.h"

#include <string>
#include <vector>

class SegaCdTest : public CoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The add-on's chips as a start leaves them, without a BIOS or a disc: the Sega CD map
    // selected, NTSC timing, memories, gate array, controller and drive reset.
    void Reset_Add_On();
    // A path in the test's own scratch folder.
    std::string Scratch(const std::string& name) const;
    // Starts the disc image at the path with this BIOS image (written to a scratch file);
    // the result of Start_Sega_Cd.
    int Start_With_Bios(const std::vector<uint8_t>& bios, const std::string& disc_path);
    // What a game's close does to the disc and the BIOS record.
    void Unload_Test_Disc();

    std::string folder;
};

// A BIOS whose main 68000 loops at 0x200 (bra.s *), its sub program left to the test.
std::vector<uint8_t> Looping_Bios();
// The project's BIOS, assembled at build time.
std::vector<uint8_t> Project_Bios();
// Writes the bytes into PRG RAM from 68000 address 0 in host word order.
void Put_Sub_Program(const std::vector<uint8_t>& program);
