// The opcode partition against an independent decoder (the cross binutils' disassembly of every
// word, made at build time), and the two shared tables against the partition.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "sh2/decode.h"
#include "sh2/sh2.h"

namespace {

using sh2::Family;

// Both shared tables are indexed by the opcode as the host loads it from big-endian code bytes, so
// a little-endian host finds 0x6012 at 0x1260. The opcode must fit in 16 bits, or the shifted part
// would run past the table.
constexpr uint32_t table_index(uint32_t opcode)
{
    return std::endian::native == std::endian::little ? ((opcode & 0xFF) << 8) | (opcode >> 8) : opcode;
}

// The disassembler's text with every register written "r" and every number "n", as the rows
// give their syntax; its comment (after '!') dropped, runs of blanks made one.
std::string canonical(const std::string& text)
{
    std::string out;
    // Without a '!' find gives npos, and substr then keeps the whole text.
    const std::string t = text.substr(0, text.find('!'));
    auto is_word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    for (size_t i = 0; i < t.size();) {
        const char ch = t[i];
        // A register or number counts only at the start of a word, so the "r" in "pr" and digits
        // inside a name are copied as they are.
        const bool word_start = i == 0 || !is_word(t[i - 1]);
        if (std::isspace(static_cast<unsigned char>(ch))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            ++i;
        } else if (word_start && ch == 'r' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
            size_t j = i + 1;
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            // With letters right after the digits only the "r" is copied here. The digits then
            // follow a word character, so later turns copy them unchanged too.
            if (j < t.size() && is_word(t[j])) {  // a mnemonic such as "rotcl", not a register
                out += ch;
                ++i;
                continue;
            }
            out += 'r';
            i = j;
        } else if (word_start &&
                   (std::isdigit(static_cast<unsigned char>(ch)) ||
                    (ch == '-' && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1]))))) {
            // The sign is swallowed with the number, so "-4" and "4" both become "n".
            size_t j = i + (ch == '-' ? 1 : 0);
            // The prefix has to be skipped by hand: 'x' is no hex digit, so "0x10" would otherwise
            // come out as "nx10".
            if (t.compare(j, 2, "0x") == 0) j += 2;
            while (j < t.size() && std::isxdigit(static_cast<unsigned char>(t[j]))) ++j;
            out += 'n';
            i = j;
        } else {
            out += ch;
            ++i;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Opcode -> canonical text, from the listing's lines "   addr:\tHH LL \ttext".
std::map<uint32_t, std::string> read_listing()
{
    std::map<uint32_t, std::string> words;
    // A listing that can't be opened gives an empty map, which the size check in the test below
    // turns into a failure.
    std::ifstream in(SH2_ALL_WORDS_LISTING);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        // Headings and blank lines have no tab right after a colon and are passed over.
        if (colon == std::string::npos || line.size() < colon + 8 || line[colon + 1] != '\t') continue;
        unsigned high, low;
        char text[128] = {};
        // Two conversions are enough: a line with bytes but no text is kept with an empty text,
        // which then shows up as a mismatch.
        if (std::sscanf(line.c_str() + colon + 2, "%2x %2x %127[^\n]", &high, &low, text) < 2) continue;
        words[high << 8 | low] = canonical(text);
    }
    return words;
}

TEST(Sh2Decode, EveryWordDecodesAsTheDisassemblerReadsIt)
{
    const auto words = read_listing();
    // Keys are distinct opcodes, so this size means that each 16-bit word is present; a shorter
    // listing would leave words unchecked.
    ASSERT_EQ(words.size(), 65536u) << "listing " << SH2_ALL_WORDS_LISTING;
    int undefined = 0, shown = 0;
    for (const auto& [opcode, text] : words) {
        const Family f = sh2::classify(opcode);
        const std::string expected = f == Family::Illegal ? ".word n" : std::string(sh2::row_of(f)->syntax);
        if (text == ".word n") ++undefined;
        // The count goes up on each mismatch but only the first ten are printed, so one wrong row
        // doesn't flood the output.
        if (text != expected && shown++ < 10) ADD_FAILURE() << std::hex << opcode << ": " << text << " vs " << expected;
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(undefined, 11784);
}

TEST(Sh2Decode, RowsCoverTheirFormatsOnceButForTheIdleLoops)
{
    // Values filled per format: none 1, n and m 16, nm md nd4 d8 i8 256, nmd d12 nd8 ni 4096.
    const int expected_fill[] = {1, 16, 16, 256, 256, 256, 4096, 256, 4096, 4096, 256, 4096};
    // A format with k varying bits covers 2^k words: nmd has 12, hence 4096. The array must stay
    // in the order of the Format values.
    for (int f = 0; f < 12; ++f) EXPECT_EQ(1 << std::popcount(sh2::varying_bits(sh2::Format(f))), expected_fill[f]);

    // A word matches two rows only where an idle-loop row narrows its general instruction.
    const std::set<std::pair<Family, Family>> meant = {{Family::Bf, Family::Bf_Dt_Loop},
                                                       {Family::Bf_S, Family::Bf_S_Dt_Loop},
                                                       {Family::Bra, Family::Bra_Idle},
                                                       {Family::Bra, Family::Bra_Idle_Nops}};
    // Hits are gathered in row order, so each pair has the general instruction first. Equality
    // with the expected set also fails if one of the four overlaps no longer occurs.
    std::set<std::pair<Family, Family>> overlaps;
    for (uint32_t op = 0; op < 65536; ++op) {
        std::vector<Family> hits;
        for (const sh2::Row& row : sh2::Rows)
            if (sh2::matches(row, op)) hits.push_back(row.family);
        ASSERT_LE(hits.size(), 2u) << std::hex << op;
        if (hits.size() == 2) overlaps.insert({hits[0], hits[1]});
    }
    EXPECT_EQ(overlaps, meant);
}

TEST(Sh2Decode, SharedTablesFollowTheRowsInOrder)
{
    Sh2Context c;
    Init_Sh2_Context(c, 0);

    // The pattern lists: 146 and 129 rows, each ended by a null handler.
    EXPECT_EQ(Sh2_Opcode_Patterns[146].Handler, nullptr);
    EXPECT_EQ(Sh2_Delay_Slot_Patterns[129].Handler, nullptr);
    // Pattern i must belong to row i, because the table check below takes handler i whenever row i
    // matches.
    for (int i = 0; i < 146; ++i) {
        ASSERT_NE(Sh2_Opcode_Patterns[i].Handler, nullptr) << i;
        EXPECT_EQ(Sh2_Opcode_Patterns[i].Pattern, sh2::Rows[i].pattern);
        EXPECT_EQ(Sh2_Opcode_Patterns[i].Format, uint32_t(sh2::Rows[i].format));
    }
    // No null may come before the end, since the slot loop below stops at the first one.
    for (int i = 0; i < 129; ++i) ASSERT_NE(Sh2_Delay_Slot_Patterns[i].Handler, nullptr) << i;

    // Every word holds the handler of its last matching row, or the table's default.
    Sh2OpHandler illegal = Sh2_Opcode_Table[table_index(0x0000)];
    // The defaults are read from word 0x0000, which must stay undefined; the last two loops
    // confirm that no instruction shares these handlers.
    Sh2OpHandler illegal_slot = Sh2_Delay_Slot_Table[table_index(0x0000)];
    int illegal_words = 0, illegal_slot_words = 0, branch_class_words = 0;
    for (uint32_t op = 0; op < 65536; ++op) {
        Sh2OpHandler normal = illegal, slot = illegal_slot;
        // There is no break, so a later match replaces an earlier one and an idle-loop row wins
        // over its general branch.
        for (int i = 0; i < 146; ++i)
            if (sh2::matches(sh2::Rows[i], op)) normal = Sh2_Opcode_Patterns[i].Handler;
        for (int i = 0; Sh2_Delay_Slot_Patterns[i].Handler; ++i) {
            const Sh2OpcodePattern& p = Sh2_Delay_Slot_Patterns[i];
            // Slot patterns have no matching index in Rows, so the varying bits are cleared here:
            // 0x7101 loses its low 12 bits and equals the ADD #imm pattern 0x7000.
            if ((op & ~uint32_t{sh2::varying_bits(sh2::Format(p.Format))} & 0xFFFF) == p.Pattern) slot = p.Handler;
        }
        ASSERT_EQ(Sh2_Opcode_Table[table_index(op)], normal) << std::hex << op;
        ASSERT_EQ(Sh2_Delay_Slot_Table[table_index(op)], slot) << std::hex << op;
        illegal_words += normal == illegal;
        illegal_slot_words += slot == illegal_slot;
        // Illegal is ruled out first, so has_no_slot_form is asked only about real instructions.
        branch_class_words += sh2::classify(op) != Family::Illegal && sh2::has_no_slot_form(sh2::classify(op));
    }
    EXPECT_EQ(illegal_words, 11784);
    // Four conditional branches and TRAPA take 256 words each, BRA and BSR 4096 each, JMP, JSR,
    // BRAF and BSRF 16 each, RTS and RTE one each: 1280 + 8192 + 64 + 2 = 9538.
    EXPECT_EQ(branch_class_words, 9538);  // the 13 branch-class instructions
    EXPECT_EQ(illegal_slot_words, 11784 + 9538);

    // The illegal handlers serve no instruction.
    for (int i = 0; i < 146; ++i) EXPECT_NE(Sh2_Opcode_Patterns[i].Handler, illegal);
    for (int i = 0; i < 129; ++i) EXPECT_NE(Sh2_Delay_Slot_Patterns[i].Handler, illegal_slot);
}

TEST(Sh2Decode, SrTableUnpacksEachField)
{
    Sh2Context c;
    Init_Sh2_Context(c, 0);
    struct Case {
        uint32_t packed;
        Sh2SrBytes unpacked;
    } cases[] = {
        {0x000, {0, 0, 0, 0}}, {0x001, {1, 0, 0, 0}}, {0x002, {0, 1, 0, 0}},  {0x0F0, {0, 0, 15, 0}},
        {0x100, {0, 0, 0, 1}}, {0x200, {0, 0, 0, 2}}, {0x3F3, {1, 1, 15, 3}}, {0x0AC, {0, 0, 10, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.packed);
        // T is bit 0, S bit 1, Imask bits 4-7 and M_Q bits 8-9, so 0x3F3 unpacks to 1, 1, 15, 3.
        const Sh2SrBytes& e = Sh2_Sr_Table[k.packed];
        EXPECT_EQ(e.T, k.unpacked.T);
        EXPECT_EQ(e.S, k.unpacked.S);
        EXPECT_EQ(e.Imask, k.unpacked.Imask);
        EXPECT_EQ(e.M_Q, k.unpacked.M_Q);
        Sh2_Set_Sr(c, k.packed);
        // Bits 2 and 3 have no field and are lost on the way: 0x0AC comes back as 0x0A0.
        EXPECT_EQ(Sh2_Get_Sr(c), k.packed & 0x3F3);
    }
}

}  // namespace
