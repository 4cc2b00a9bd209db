// A flat 16 MB bus for both 68000 instances, with an access log and hooks that let a test act
// from inside a bus handler.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "m68k/m68k.h"

namespace test_bus {

struct Access {
    char kind;  // 'r' or 'w'
    bool word;
    uint32_t address;
    uint32_t value;
    bool operator==(const Access&) const = default;
};

extern uint8_t Memory[0x1000000];  // host word order, like every memory a 68000 fetches from
extern std::vector<Access> Log;
extern std::function<void(const Access&)> On_Access;  // called inside the bus handler
extern uint8_t Vdp_Answer;
extern int Vdp_Acknowledges;

void Poke_Word(uint32_t address, uint16_t value);
uint16_t Peek_Word(uint32_t address);
void Poke_Long(uint32_t address, uint32_t value);
void Poke_Words(uint32_t address, std::initializer_list<uint16_t> words);

// Zeroes memory, RAM and log, sets up the instance's context with one fetch region over the
// flat memory (the main instance's work RAM window aside), builds its table and resets it from
// the vectors (SSP, PC).
void Set_Up(bool main_instance, uint32_t ssp = 0x8000, uint32_t pc = 0x1000);

}  // namespace test_bus
