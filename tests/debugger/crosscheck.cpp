/*
 * Checks one disassembler against another by comparing what they make of the same addresses. Our
 * listing comes from running a command and parsing its lines, the reference from address and text
 * pairs; both become maps of Meaning keyed by address, limited to multiples of the slot size.
 * Compare_Slots takes the paired results and lets quirk rules adjust a pair that differs. A
 * difference left after the rules fails the test, and so does a rule that no slot needed. The
 * remaining functions are helpers for files, numbers and operand text.
 */
#include "crosscheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

std::string Run_Command(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run: " << command;
        return output;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    // The exit status is known only after the pipe is closed. A failing command marks the test as
    // failed, but the output read so far is still returned.
    EXPECT_EQ(status, 0) << command;
    return output;
}

void Write_Binary(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::string Test_File(const std::string& name)
{
    // The process number keeps test programs that run at the same time from overwriting each
    // other's files.
    return testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
}

bool Parse_Number(const std::string& text, int base, uint64_t& value)
{
    if (text.empty()) return false;
    size_t used = 0;
    try {
        value = std::stoull(text, &used, base);
    } catch (...) {
        return false;
    }
    // The whole text must be a number: "1Fh" in base 16 stops after two of three characters and is
    // refused. Text without digits or too large for the type makes stoull throw, which also
    // returns false. The value may have been written even when the result is false.
    return used == text.size();
}

std::string Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> Split_Operands(const std::string& text)
{
    std::vector<std::string> operands;
    std::string current;
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // A comma inside parentheses belongs to the operand, so "4(a0,d1),d2" splits into
        // "4(a0,d1)" and "d2". An empty operand between two commas is kept, but an empty one at
        // the end is dropped.
        if (c == ',' && depth == 0) {
            operands.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!Trim(current).empty()) operands.push_back(Trim(current));
    return operands;
}

bool Same_Meaning(const Meaning& a, const Meaning& b)
{
    // If either side is not a valid instruction, both must be invalid and cover the same number of
    // bytes.
    if (!a.valid || !b.valid) return a.valid == b.valid && a.length == b.length;
    if (a.mnemonic != b.mnemonic || a.operands != b.operands || a.length != b.length) return false;
    // A size missing on one side counts as a match, so only two stated sizes can conflict.
    return a.size.empty() || b.size.empty() || a.size == b.size;
}

std::map<uint32_t, Meaning> Read_Our_Listing(const std::string& command, uint32_t slot_bytes, OurLineParser parse)
{
    std::map<uint32_t, Meaning> meanings;
    std::istringstream listing(Run_Command(command));
    std::string line;
    while (std::getline(listing, line)) {
        uint32_t address = 0;
        Meaning m = parse(line, address);
        // Instructions that begin inside a slot are left out: with 16-byte slots 0x20 is kept and
        // 0x22 is not.
        if (address % slot_bytes == 0) meanings[address] = m;
    }
    return meanings;
}

std::map<uint32_t, Meaning> Meanings_At_Slots(const std::vector<std::pair<uint32_t, std::string>>& instructions,
                                              uint32_t slot_bytes, ReferenceParser parse)
{
    std::map<uint32_t, Meaning> meanings;
    for (size_t i = 0; i < instructions.size(); ++i) {
        const auto& [address, text] = instructions[i];
        if (address % slot_bytes) continue;
        Meaning m = parse(text, address);
        // The length is the distance to the next instruction, so the list must be in ascending
        // address order and include those between slots: 0x20 followed by 0x24 gives 4. The last
        // one has no successor and is taken to fill its slot.
        m.length = (i + 1 < instructions.size() ? instructions[i + 1].first : address + slot_bytes) - address;
        meanings[address] = m;
    }
    return meanings;
}

namespace {

std::string describe(const Meaning& m)
{
    std::string text = m.valid ? m.mnemonic + (m.size.empty() ? "" : "." + m.size) : "(none)";
    for (size_t i = 0; i < m.operands.size(); ++i) text += (i ? "," : " ") + m.operands[i];
    return text + " [" + std::to_string(m.length) + "]  <" + m.text + ">";
}

}  // namespace

void Compare_Slots(std::vector<Slot>& slots, std::vector<QuirkRule>& rules)
{
    int failures = 0;
    for (Slot& slot : slots) {
        if (Same_Meaning(slot.ours, slot.reference)) continue;
        std::vector<QuirkRule*> applied;
        for (QuirkRule& rule : rules) {
            // Rules run in table order and may change the slot, so their effects add up. The loop
            // stops once both sides agree, which keeps later rules from being credited.
            if (!rule.apply(slot)) continue;
            applied.push_back(&rule);
            if (Same_Meaning(slot.ours, slot.reference)) break;
        }
        if (Same_Meaning(slot.ours, slot.reference)) {
            // Rules are counted as needed only when the slot ended in agreement; one that changed
            // a slot without settling it earns nothing.
            for (QuirkRule* rule : applied) ++rule->needed;
            continue;
        }
        // Details are printed for the first 40 differences, while the count goes on and is checked
        // after the loop.
        if (++failures <= 40) {
            char where[32];
            std::snprintf(where, sizeof where, "%06X op %X", slot.address, slot.opcode);
            ADD_FAILURE() << where << "\n  ours:      " << describe(slot.ours)
                          << "\n  reference: " << describe(slot.reference);
        }
    }
    EXPECT_EQ(failures, 0) << "differences that no written quirk explains";
    for (const QuirkRule& rule : rules) {
        std::printf("  %-40s %6d  %s\n", rule.name, rule.needed, rule.why);
        // A rule that nothing needs any more has gone stale: the table must say what differs.
        EXPECT_GT(rule.needed, 0) << "quirk rule no longer needed: " << rule.name;
    }
}
