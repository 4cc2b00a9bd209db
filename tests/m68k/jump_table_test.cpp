// The jump tables of both instances against the partition: per-line handler, word and illegal
// counts, 7244 groups and 11126 illegal words in all, and one handler per group.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "m68k/install.h"
#include "m68k/lines.h"
#include "tests/m68k/test_bus.h"

namespace {

// Walks both opcode jump tables one 4096-word line at a time and compares what it finds with fixed
// totals and with the classifier. A template does the walk, so the main and sub tables are each
// checked against their own illegal handler. The per-line counts show that groups and handlers
// match one to one inside a line, and the totals at the end show that no handler is shared between
// lines. Two further tests check that the instances have separate handlers and that chosen words
// classify as expected.
struct LineCounts {
    unsigned line, handlers, words, illegal;
};

// Handlers and the opcode words they serve per line; the rest of each line is illegal.
constexpr LineCounts expected[] = {
    {0x0, 497, 2989, 1107}, {0x1, 600, 3050, 1046}, {0x2, 696, 3538, 558}, {0x3, 696, 3538, 558},
    {0x4, 376, 1959, 2137}, {0x5, 560, 3584, 512},  {0x6, 32, 4096, 0},    {0x7, 8, 2048, 2048},
    {0x8, 624, 3256, 840},  {0x9, 688, 3768, 328},  {0xA, 1, 4096, 0},     {0xB, 688, 3768, 328},
    {0xC, 648, 3448, 648},  {0xD, 688, 3768, 328},  {0xE, 440, 3408, 688}, {0xF, 1, 4096, 0},
};

template <class Cpu> void check_table(M68kOpcodeHandler* table)
{
    const M68kOpcodeHandler illegal = &m68k::op_illegal<Cpu>;
    std::set<M68kOpcodeHandler> all;
    unsigned illegal_words = 0;
    for (const LineCounts& e : expected) {
        SCOPED_TRACE(testing::Message() << "line " << std::hex << e.line);
        std::set<M68kOpcodeHandler> handlers;
        std::map<uint32_t, M68kOpcodeHandler> by_group;
        unsigned words = 0, illegal_here = 0;
        for (uint32_t op = e.line << 12; op < ((e.line + 1) << 12); ++op) {
            ASSERT_NE(table[op], nullptr);
            if (table[op] == illegal) {
                ++illegal_here;
                // A word on the illegal handler must also be Illegal to the classifier. A legal
                // word left out of the table fails here by its opcode, not just in a count.
                EXPECT_EQ(m68k::classify(op), m68k::Family::Illegal) << std::hex << op;
                continue;
            }
            ++words;
            handlers.insert(table[op]);
            // Every word of a group holds the group's handler, and no two groups share one.
            auto [it, fresh] = by_group.emplace(m68k::group_base(op), table[op]);
            // emplace keeps the first entry of a group, so each later word is compared with the
            // handler of the group's first word.
            EXPECT_EQ(it->second, table[op]) << std::hex << op;
        }
        EXPECT_EQ(handlers.size(), e.handlers);
        // Equal sizes for the handler set and the group map rule out two groups of this line
        // sharing a handler.
        EXPECT_EQ(by_group.size(), e.handlers);
        EXPECT_EQ(words, e.words);
        EXPECT_EQ(illegal_here, e.illegal);
        all.insert(handlers.begin(), handlers.end());
        illegal_words += illegal_here;
    }
    all.insert(illegal);
    // The per-line handlers add up to 7243 and the illegal handler makes 7244; a handler used in
    // two lines would make the set smaller.
    EXPECT_EQ(all.size(), 7244u);
    EXPECT_EQ(illegal_words, 11126u);
}

TEST(JumpTable, MainPartition)
{
    test_bus::Set_Up(true);
    check_table<m68k::Main68k>(Main68k_Jump_Table);
}

TEST(JumpTable, SubPartition)
{
    test_bus::Set_Up(false);
    check_table<m68k::Sub68k>(Sub68k_Jump_Table);
}

TEST(JumpTable, InstancesHaveTheirOwnHandlers)
{
    test_bus::Set_Up(true);
    test_bus::Set_Up(false);
    // Both tables are set up before the comparison. The words are NOP, MOVEQ, MOVE.B and BRA, each
    // from a different line.
    for (uint32_t op : {0x4E71u, 0x7000u, 0x1000u, 0x6000u})
        EXPECT_NE(Main68k_Jump_Table[op], Sub68k_Jump_Table[op]) << std::hex << op;
}

// Words whose class the Parts single out.
TEST(Partition, NamedWords)
{
    using m68k::Family;
    // Near neighbours are listed on purpose: 0x3040 is MOVEA.W D0,A0, while 0x1040 would be its
    // byte form, which does not exist. Later additions to the family, such as 0x4E7A (MOVEC, from
    // the 68010), must stay illegal.
    struct Case {
        uint32_t op;
        Family family;
    } cases[] = {
        {0x083C, Family::Btst_Static},  {0x1008, Family::Move_B},       {0x1040, Family::Illegal},
        {0x15FC, Family::Illegal},      {0x103D, Family::Illegal},      {0x7100, Family::Illegal},
        {0x4AFB, Family::Illegal_4AFB}, {0x4AFC, Family::Illegal_4AFC}, {0x4E74, Family::Illegal},
        {0x4E7A, Family::Illegal},      {0x42C0, Family::Illegal},      {0x4848, Family::Illegal},
        {0x4C00, Family::Illegal},      {0x0C3A, Family::Illegal},      {0x4A3C, Family::Illegal},
        {0x4408, Family::Illegal},      {0x4A48, Family::Illegal},      {0x4A3A, Family::Illegal},
        {0x43D8, Family::Illegal},      {0x5008, Family::Illegal},      {0x513A, Family::Illegal},
        {0x50FC, Family::Illegal},      {0x4898, Family::Illegal},      {0x4CA0, Family::Illegal},
        {0x307D, Family::Illegal},      {0x3040, Family::Movea_W},      {0x4E73, Family::Rte},
        {0x4180, Family::Chk},          {0x48E0, Family::Movem_Store},  {0x6100, Family::Bsr},
    };
    for (const Case& c : cases) EXPECT_EQ(m68k::classify(c.op), c.family) << std::hex << c.op;
}

}  // namespace
