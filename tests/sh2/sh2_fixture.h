// A small SH-2 machine for the tests: 256 KB of memory at 0x00000000 (fetchable, with page
// handlers whose wait cycles a test sets), 256 KB more at 0x06000000 (fetchable, no waits),
// the cache array and the on-chip page as the context installs them. Programs assembled at
// build time are loaded at address 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sh2/sh2.h"

namespace sh2_test {

inline constexpr uint32_t Memory_Bytes = 0x40000;
extern uint8_t Low_Memory[Memory_Bytes];   // SH-2 0x00000000-0x0003FFFF, big-endian
extern uint8_t High_Memory[Memory_Bytes];  // SH-2 0x06000000-0x0603FFFF, big-endian

// Wait cycles the page-0 handlers charge per access (reads and writes alike).
extern int32_t Low_Memory_Waits[5];  // indexed by the access size in bytes

// Builds the context (master or slave), maps both memories and clears them and the waits.
void Set_Up_Machine(Sh2Context& c, bool slave = false);

// Big-endian stores and loads in either memory, by SH-2 address.
void Poke16(uint32_t address, uint32_t value);
void Poke32(uint32_t address, uint32_t value);
uint32_t Peek16(uint32_t address);
uint32_t Peek32(uint32_t address);
// Opcode words from address on.
void Put_Code(uint32_t address, std::initializer_list<uint16_t> words);

// Loads an assembled program (SH2_PROGRAM_DIR/name.bin) at 0; false when it cannot be read.
bool Load_Program(const std::string& name);
// The address of a label of a program loaded by name (from its .sym listing); 0xFFFFFFFF when
// there is no such label.
uint32_t Symbol(const std::string& program, const std::string& label);
// Starts at an instruction address (the PC given to Sh2_Set_Pc is the address + 4), awake.
void Start_At(Sh2Context& c, uint32_t address);

// Runs slices of the given length until the SH-2 sleeps, halts or stops; returns the cycles
// executed (false result when max_cycles pass first).
bool Run_Until_Stopped(Sh2Context& c, uint32_t max_cycles, uint32_t slice = 1000);

// The master SH-2 on this machine, running one assembled program at a time.
class ProgramTest : public ::testing::Test {
protected:
    void load(const char* program);
    uint32_t at(const char* label) const { return Symbol(name, label); }
    // Starts at a label with the cycle count cleared.
    void start(const char* label);
    // One-cycle slices until it sleeps, halts or stops: each instruction then adds exactly its
    // own cost (a final SLEEP one). Returns the cycles counted.
    uint32_t run_counting();
    Sh2Context& c = Master_Sh2;
    std::string name;
};

}  // namespace sh2_test
