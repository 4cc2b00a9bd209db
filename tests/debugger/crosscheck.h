// The cross-checks of the debugger's disassemblers against independent ones: both listings
// of one generated binary are parsed into meanings (instruction, size, operands, length) and
// compared slot by slot. A difference passes only when a rule of the checked CPU's table of
// written quirks explains it; the test prints how often each rule was needed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Meaning {
    bool valid = false;    // false: no instruction ("Bad Opcode", ".short", "unrecognized")
    std::string mnemonic;  // lower case, without its size
    std::string size;      // "b", "w", "l" or empty when the spelling has none
    std::vector<std::string> operands;
    uint32_t length = 0;  // bytes
    std::string text;     // the line as printed, for the report
};

struct Slot {
    uint32_t address = 0;
    uint32_t opcode = 0;  // the slot's opcode bytes, first byte highest
    Meaning ours;
    Meaning reference;
};

struct QuirkRule {
    const char* name;
    const char* why;
    // Explains the difference by rewriting one side as the written behaviour predicts; true
    // when it applied. The slot passes once the two meanings agree.
    std::function<bool(Slot&)> apply;
    int needed = 0;
};

// Runs a command and returns what it printed; fails the running test when it cannot run.
std::string Run_Command(const std::string& command);
void Write_Binary(const std::string& path, const std::vector<uint8_t>& bytes);
std::string Test_File(const std::string& name);

// Parses "NNNN..." hexadecimal, decimal, or C "0x" numbers; false when the text is no number.
bool Parse_Number(const std::string& text, int base, uint64_t& value);
std::string Hex(uint64_t value);
std::string Lower(std::string text);
std::string Trim(const std::string& text);
// Splits at commas outside parentheses.
std::vector<std::string> Split_Operands(const std::string& text);

bool Same_Meaning(const Meaning& a, const Meaning& b);

// vesk-disasm's listing: each line parsed (it gives the line's address), kept at slot starts.
using OurLineParser = Meaning (*)(const std::string& line, uint32_t& address);
std::map<uint32_t, Meaning> Read_Our_Listing(const std::string& command, uint32_t slot_bytes, OurLineParser parse);
// A reference listing as (address, instruction text) in order: each slot's first instruction
// parsed, its length running to the next instruction.
using ReferenceParser = Meaning (*)(const std::string& instruction, uint32_t address);
std::map<uint32_t, Meaning> Meanings_At_Slots(const std::vector<std::pair<uint32_t, std::string>>& instructions,
                                              uint32_t slot_bytes, ReferenceParser parse);

// Compares every slot; records the failures (at most a screenful printed) and the rules' use.
void Compare_Slots(std::vector<Slot>& slots, std::vector<QuirkRule>& rules);
