// The ALU results captured from a real Z80: every cell of every table, for the documented flags.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace {

// One section of a data file, made of the results that share a starting F. Each cell is an AF
// word, A in the high byte.
struct Block {
    uint8_t start_f;
    std::vector<std::vector<uint16_t>> rows;  // [A][B] (one column for unary operations)
};

// Header lines open a block and the number lines after them become its rows. A file that cannot be
// opened yields no lines and so an empty vector, which the caller has to check.
std::vector<Block> read_table(const std::string& path)
{
    std::ifstream in(path);
    std::vector<Block> blocks;
    std::string line;
    while (std::getline(in, line)) {
        size_t f = line.find("with F = 0x");
        if (line.find('#') != std::string::npos) {
            // A line with '#' but no starting F is only a remark and opens no block.
            if (f == std::string::npos) continue;
            // The searched phrase is 11 characters long, so the two hex digits start at f + 11.
            unsigned start = std::stoul(line.substr(f + 11, 2), nullptr, 16);
            // The header can state the carry separately, and that overrides bit 0: 0x00 with "+ C"
            // starts as 0x01, 0xFF with "- C" as 0xFE.
            if (line.find("+ C") != std::string::npos) start |= 1;
            if (line.find("- C") != std::string::npos) start &= ~1u;
            blocks.push_back({static_cast<uint8_t>(start), {}});
            continue;
        }
        if (blocks.empty() || line.empty()) continue;
        std::vector<uint16_t> row;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            if (!cell.empty() && cell != "\r") row.push_back(static_cast<uint16_t>(std::stoul(cell, nullptr, 16)));
        blocks.back().rows.push_back(row);
    }
    return blocks;
}

// Runs one instruction with A, B and F set; returns AF.
uint32_t run(std::initializer_list<uint8_t> opcode, uint8_t a, uint8_t b, uint8_t f)
{
    Z80Context& z = Z80_Context;
    uint32_t address = 0;
    // Bytes left by a longer opcode may remain after a shorter one; they do not matter, as a
    // single instruction runs.
    for (uint8_t byte : opcode) Z80_Flat_Memory[address++] = byte;
    Z80_Write_Pc(z, 0);
    Z80_Write_Af(z, static_cast<uint32_t>(a << 8 | f));
    z.Bc = static_cast<uint32_t>(b << 8);
    // With the count back at 0, a request for 1 cycle is used up by the first instruction, so
    // exactly one runs.
    Z80_Clear_Cycle_Count(z);
    Z80_Run_Flat(z, 1);
    return Z80_Read_Af(z);
}

// The opcode list does not own its bytes, so build these in place as below and do not copy one out
// of the test's scope.
struct Table {
    const char* file;
    std::initializer_list<uint8_t> opcode;  // operand in B, or A alone
    bool binary;
};

TEST(Z80AluTables, AgreeWithTheRealChip)
{
    const Table tables[] = {
        {"add", {0x80}, true},        {"adc", {0x88}, true},        {"sub", {0x90}, true},
        {"sbc", {0x98}, true},        {"and", {0xA0}, true},        {"xor", {0xA8}, true},
        {"or", {0xB0}, true},         {"cp", {0xB8}, true},         {"neg", {0xED, 0x44}, false},
        {"inc", {0x3C}, false},       {"dec", {0x3D}, false},       {"rlca", {0x07}, false},
        {"rrca", {0x0F}, false},      {"rla", {0x17}, false},       {"rra", {0x1F}, false},
        {"rlc", {0xCB, 0x07}, false}, {"rrc", {0xCB, 0x0F}, false}, {"rl", {0xCB, 0x17}, false},
        {"rr", {0xCB, 0x1F}, false},
    };
    // Done once for all tables, since run() sets AF, BC, PC and the count itself before each cell.
    Z80_Clear_Context(Z80_Context);
    std::memset(Z80_Flat_Memory, 0, sizeof Z80_Flat_Memory);
    for (const Table& t : tables) {
        SCOPED_TRACE(t.file);
        const std::string path = std::string(VESK_Z80_ALU_DIR) + "/dataset-" + t.file + ".csv";
        std::vector<Block> blocks = read_table(path);
        ASSERT_FALSE(blocks.empty()) << "cannot read " << path << " (is the shared test data there?)";
        int cells = 0, wrong = 0;
        for (const Block& block : blocks) {
            // Asserted before indexing: the loop below reads rows 0 to 255 without further checks.
            ASSERT_EQ(block.rows.size(), 256u);
            for (int a = 0; a < 256; ++a) {
                const std::vector<uint16_t>& row = block.rows[a];
                // Unary tables have one column, so b stays 0 and the B register plays no part.
                ASSERT_EQ(row.size(), t.binary ? 256u : 1u);
                for (size_t b = 0; b < row.size(); ++b) {
                    uint32_t af = run(t.opcode, static_cast<uint8_t>(a), static_cast<uint8_t>(b), block.start_f);
                    // The mask below, 0xFFD7, leaves out bits 3 and 5 of F (0x28), so a difference
                    // there alone is accepted.
                    ++cells;
                    // A and the documented flags S Z H P/V N C.
                    if ((af & 0xFFD7) != (row[b] & 0xFFD7u)) {
                        // Only the first five mismatches of a table are printed; the rest are
                        // still counted for the total below.
                        if (++wrong <= 5)
                            ADD_FAILURE() << "A=" << a << " B=" << b << " F=" << int(block.start_f) << ": got "
                                          << std::hex << af << " want " << row[b];
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << cells;
    }
}

}  // namespace
