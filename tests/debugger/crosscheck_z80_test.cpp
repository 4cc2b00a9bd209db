// The Z80 disassembler against z80dasm over every opcode with its prefixes: the main table,
// CB, ED, DD and FD, and DD CB / FD CB. Each instruction sits in a 4-byte slot whose operand
// bytes are 05 14: one-byte instructions themselves (DEC B, INC D), so both listings fall back
// into step at every slot whatever length either decoder takes.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "crosscheck.h"

namespace {

// Builds one four-byte slot for each opcode of each prefix table, lists the binary with both
// disassemblers and compares the results. Both parsers pass through make_meaning, which turns
// every number into "$" and hexadecimal and drops an implied A. The rules then rewrite the
// spellings particular to either listing. Slot numbers are not opcodes here, so the test keeps
// each slot's bytes in a separate vector, and the rules read the prefix from the top byte of
// Slot::opcode.
constexpr uint32_t SLOT_BYTES = 4;

// The cast is needed because isxdigit is undefined for negative char values.
bool is_hex_digit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Rewrites every number of the listing ("5h", "01234h", and the bare "05" of an indexed CB
// operand) as "$" and lower-case hexadecimal without leading zeros.
std::string canonical_numbers(const std::string& text, bool bare_hex_after_plus)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // A letter or digit just before rules out the middle of a word, such as the d of "ld". A
        // word like "add" still begins with hexadecimal letters, so one of the three number forms
        // below is required as well.
        const bool starts_number =
            is_hex_digit(text[i]) && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        size_t end = i;
        while (end < text.size() && is_hex_digit(text[end])) ++end;
        uint64_t value = 0;
        const bool suffixed = end < text.size() && (text[end] == 'h' || text[end] == 'H');
        const bool bare = bare_hex_after_plus && i > 0 && text[i - 1] == '+' && end < text.size() && text[end] == ')';
        // Plain digits without an h are decimal, as bit numbers are. "bit 7,(ix+05)" uses this
        // form for the 7 and the bare form for the 05, giving "bit $7,(ix+$5)".
        const bool decimal = !suffixed && !bare && end > i && std::isdigit(static_cast<unsigned char>(text[i])) &&
                             (end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end])));
        if (starts_number && (suffixed || bare || decimal) &&
            Parse_Number(text.substr(i, end - i), decimal ? 10 : 16, value) &&
            (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end + (suffixed ? 1 : 0)])) ||
             end + 1 == text.size())) {
            out += "$" + Hex(value);
            // Steps over the h as well, which would otherwise be left behind the rewritten number.
            i = end + (suffixed ? 1 : 0);
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Numbers are rewritten before the text is split, so operands from both listings can be compared
// as plain strings. The size stays empty.
Meaning make_meaning(const std::string& instruction, bool bare_hex_after_plus)
{
    Meaning m;
    m.valid = true;
    const std::string text = Lower(canonical_numbers(Trim(instruction), bare_hex_after_plus));
    const size_t space = text.find(' ');
    m.mnemonic = text.substr(0, space);
    if (space != std::string::npos) m.operands = Split_Operands(text.substr(space + 1));
    // The eight 8-bit ALU operations named with or without their implied A.
    static const std::set<std::string> alu = {"add", "adc", "sub", "sbc", "and", "xor", "or", "cp"};
    // "add a,b" becomes "add b", while "add hl,bc" keeps both operands because its first is not A.
    if (alu.count(m.mnemonic) && m.operands.size() == 2 && m.operands[0] == "a") m.operands.erase(m.operands.begin());
    return m;
}

Meaning parse_ours(const std::string& line, uint32_t& address)
{
    address = static_cast<uint32_t>(std::stoul(line.substr(0, 4), nullptr, 16));
    const std::string bytes = Trim(line.substr(6, 12));
    const std::string instruction = line.size() > 18 ? line.substr(18) : "";
    Meaning m;
    if (instruction.rfind("??", 0) == 0) {
        m.text = instruction;
    } else {
        m = make_meaning(instruction, true);
        m.text = instruction;
    }
    m.length = static_cast<uint32_t>((bytes.find(' ') == std::string::npos ? bytes.size() : bytes.find(' ')) / 2);
    return m;
}

Meaning parse_reference(const std::string& instruction, uint32_t address)
{
    std::string text = instruction.substr(0, instruction.find(';'));
    Meaning m;
    // A data byte means that z80dasm found no instruction. As in the other returns, the length is
    // left for Meanings_At_Slots.
    if (Trim(text).rfind("defb", 0) == 0) {
        m.text = Trim(instruction);
        return m;
    }
    // Relative jumps as "$+7": the target from the instruction's own address.
    const size_t dollar = text.find("$+") != std::string::npos ? text.find("$+") : text.find("$-");
    if (dollar != std::string::npos) {
        // "$+7" at address 0x40 becomes "47h", which make_meaning then reads like any other
        // number. A backward jump past 0 wraps to 16 bits. Everything after the dollar sign is
        // replaced, so the target must be the last operand.
        const long offset = std::stol(text.substr(dollar + 1));
        text = text.substr(0, dollar) + Hex((address + static_cast<uint64_t>(offset)) & 0xFFFF) + "h";
    }
    m = make_meaning(text, false);
    // "rlc (ix+5) & ld b,(ix+5)": the indexed operation that also stores into B.
    for (size_t i = 0; i < m.operands.size(); ++i) {
        // The comma has split the text into "(ix+$5) & ld b" and a second "(ix+$5)". Both are
        // replaced by the indexed operand and the register, in that order; a bit number in front
        // stays. The rule for indexed CB forms builds the same order.
        const size_t also = m.operands[i].find(" & ld ");
        if (also == std::string::npos) continue;
        const std::string indexed = m.operands[i].substr(0, also);
        const std::string reg = m.operands[i].substr(also + 6);
        m.operands.resize(i);
        m.operands.push_back(indexed);
        m.operands.push_back(reg);
        break;
    }
    m.text = Trim(instruction);
    return m;
}

// The conversion to int8_t gives the byte its sign, so 0xFE becomes -2.
int64_t signed_byte(uint64_t value) { return static_cast<int8_t>(value & 0xFF); }

// Changes the first equal operand only. The result tells the rules whether they applied, and lets
// them chain several attempts with ||.
bool replace_in(std::vector<std::string>& operands, const std::string& from, const std::string& to)
{
    for (std::string& op : operands)
        if (op == from) {
            op = to;
            return true;
        }
    return false;
}

// One slot may need more than one rule: DD CB 05 30 needs both the SLL spelling and the indexed
// form. Each therefore changes only its own part, except the last two, which accept the reference
// as a whole.
std::vector<QuirkRule> quirk_rules()
{
    return {
        {"relative jumps show their displacement byte", "JR and DJNZ print the byte as it stands, not the target",
         [](Slot& s) {
             if ((s.ours.mnemonic != "jr" && s.ours.mnemonic != "djnz") || s.ours.operands.empty()) return false;
             uint64_t raw = 0;
             Parse_Number(s.ours.operands.back().substr(1), 16, raw);
             // Counted from the end of the two-byte instruction: byte 05 at address 0x40 gives
             // 0x40 + 2 + 5 = 0x47.
             s.ours.operands.back() = "$" + Hex((s.address + 2 + static_cast<uint64_t>(signed_byte(raw))) & 0xFFFF);
             return true;
         }},
        {"ADC A,A written ADC,A", "row 0x8F of the main table",
         [](Slot& s) {
             // With no blank inside, "adc,a" became the whole mnemonic. A single "a" is enough
             // because make_meaning removes the implied A from the reference's "adc a,a".
             if (s.ours.mnemonic != "adc,a") return false;
             s.ours.mnemonic = "adc";
             s.ours.operands = {"a"};
             return true;
         }},
        {"OUT (n),A and IN A,(n) written OUTA and INA", "rows 0xD3 and 0xDB of the main table",
         [](Slot& s) {
             if (s.ours.mnemonic == "outa")
                 s.ours = {true, "out", "", {s.ours.operands[0], "a"}, s.ours.length, s.ours.text};
             else if (s.ours.mnemonic == "ina")
                 s.ours = {true, "in", "", {"a", s.ours.operands[0]}, s.ours.length, s.ours.text};
             else
                 return false;
             return true;
         }},
        {"EX (SP),HL written EX HL,(SP)", "row 0xE3 of the main and index tables",
         [](Slot& s) {
             // The check for "(sp)" leaves "ex de,hl" alone, and the swap serves HL, IX and IY
             // alike.
             if (s.ours.mnemonic != "ex" || s.ours.operands.size() != 2 || s.ours.operands[1] != "(sp)") return false;
             std::swap(s.ours.operands[0], s.ours.operands[1]);
             return true;
         }},
        {"JP (HL) written LD PC,HL", "row 0xE9 of the main and index tables",
         [](Slot& s) {
             if (s.ours.mnemonic != "ld" || s.ours.operands.empty() || s.ours.operands[0] != "pc") return false;
             s.ours.mnemonic = "jp";
             // The register moves into parentheses, so "ld pc,ix" becomes "jp (ix)".
             s.ours.operands = {"(" + s.ours.operands[1] + ")"};
             return true;
         }},
        {"the CB shifts write their memory operand xHL", "rows 0x00-0x3F of the CB table",
         [](Slot& s) { return replace_in(s.ours.operands, "xhl", "(hl)"); }},
        {"the undocumented shift spelled SLL", "z80dasm spells CB 0x30-0x37 SLI",
         [](Slot& s) {
             if (s.reference.mnemonic != "sli") return false;
             s.reference.mnemonic = "sll";
             return true;
         }},
        {"indexed CB forms: the CB text, then the indexed operand",
         "DD CB d op prints the CB table's text for op followed by \", (IX+d)\"",
         [](Slot& s) {
             if (s.ours.operands.size() < 2) return false;
             const std::string indexed = s.ours.operands.back();
             if (indexed.rfind("(ix+", 0) != 0 && indexed.rfind("(iy+", 0) != 0) return false;
             // "rlc b, (ix+05)" leaves "b" here and ends as "(ix+$5)", "b". Both memory spellings
             // are tried, so the rule works whether or not the CB shift rule has already turned
             // xhl into (hl).
             s.ours.operands.pop_back();
             // The memory form names the operand; the register forms also store to the register.
             if (!replace_in(s.ours.operands, "xhl", indexed) && !replace_in(s.ours.operands, "(hl)", indexed))
                 s.ours.operands.insert(s.ours.operands.end() - 1, indexed);
             return true;
         }},
        {"LD IXh,n written LD IXXh,n", "row 0x26 of the index table",
         [](Slot& s) {
             return replace_in(s.ours.operands, "ixxh", "ixh") || replace_in(s.ours.operands, "iyxh", "iyh");
         }},
        {"an index prefix taken with an instruction that has no HL",
         "after DD / FD the index table repeats the main text (EX DE,I% included), over two bytes; z80dasm calls the "
         "prefix illegal",
         [](Slot& s) {
             const uint32_t prefix = s.opcode >> 24;
             if ((prefix != 0xDD && prefix != 0xFD) || !s.ours.valid) return false;
             // If z80dasm decodes the pair as an instruction, our line must match it by itself; EX
             // DE,HL is the only exception. The printed text is compared here, not the parsed
             // operands.
             if (s.reference.valid && s.reference.text.rfind("ex de,hl", 0) != 0) return false;
             s.ours = s.reference;
             return true;
         }},
        {"ED instructions the table does not name",
         "the 206 unnamed ED entries print ??XX and take two bytes, their operand bytes unread",
         [](Slot& s) {
             if (s.ours.valid || s.ours.text.rfind("??", 0) != 0 || (s.opcode >> 24) != 0xED) return false;
             s.ours = s.reference;
             return true;
         }},
    };
}

TEST(CrosscheckZ80, EveryOpcodeWithItsPrefixesAgreesWithZ80dasmOrAWrittenQuirk)
{
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> opcodes;  // each slot's four bytes, first byte highest
    // Appends a slot and packs the same bytes into one number, so CB 00 05 14 is kept as
    // 0xCB000514. Each call must pass SLOT_BYTES bytes, or every later slot would lie at the wrong
    // address.
    auto add = [&](std::initializer_list<uint8_t> slot) {
        uint32_t word = 0;
        for (uint8_t b : slot) {
            bytes.push_back(b);
            word = word << 8 | b;
        }
        opcodes.push_back(word);
    };
    // The four prefix bytes are left out because they open tables of their own. The closing 0x00
    // is a NOP, again a single byte.
    for (int op = 0; op < 256; ++op)
        if (op != 0xCB && op != 0xDD && op != 0xED && op != 0xFD) add({uint8_t(op), 0x05, 0x14, 0x00});
    for (uint8_t prefix : {0xCB, 0xED})
        for (int op = 0; op < 256; ++op) add({prefix, uint8_t(op), 0x05, 0x14});
    for (uint8_t prefix : {0xDD, 0xFD})
        for (int op = 0; op < 256; ++op)
            if (op != 0xCB) add({prefix, uint8_t(op), 0x05, 0x14});
    // In these forms the displacement comes before the opcode, so 05 is third and the opcode last.
    for (uint8_t prefix : {0xDD, 0xFD})
        for (int op = 0; op < 256; ++op) add({prefix, 0xCB, 0x05, uint8_t(op)});
    // The loops make 252 + 512 + 510 + 512 = 1786 slots, or 7144 bytes, which is within the limit
    // of 8192.
    ASSERT_LE(bytes.size(), 0x2000u) << "the listing covers the 8 KB of Z80 RAM";
    const std::string path = Test_File("z80_opcodes.bin");
    Write_Binary(path, bytes);

    const std::map<uint32_t, Meaning> ours =
        Read_Our_Listing(std::string(VESK_DISASM) + " --cpu z80 " + path, SLOT_BYTES, parse_ours);
    std::string line;
    std::vector<std::pair<uint32_t, std::string>> instructions;
    // Origin 0 puts slot i at address 4 * i, as the lookup below expects. Error output is dropped
    // so that it cannot mix with the listing.
    std::istringstream listing(Run_Command(std::string(VESK_Z80DASM) + " -a -t -u -g 0 " + path + " 2>/dev/null"));
    while (std::getline(listing, line)) {
        // "<instruction>\t\t;AAAA\t<bytes> \t<characters>"
        for (size_t at = line.find("\t;"); at != std::string::npos; at = line.find("\t;", at + 1)) {
            uint64_t address = 0;
            // The length is checked before the character at at + 6 is read. A tab and semicolon
            // that are not followed by four hexadecimal digits and a tab are passed over, and the
            // search goes on along the line.
            if (at + 7 <= line.size() && line[at + 6] == '\t' && Parse_Number(line.substr(at + 2, 4), 16, address)) {
                instructions.emplace_back(static_cast<uint32_t>(address), line.substr(0, at));
                break;
            }
        }
    }
    std::map<uint32_t, Meaning> reference = Meanings_At_Slots(instructions, SLOT_BYTES, parse_reference);
    // Both maps must hold every slot before the loop looks them up by address; a shortfall ends
    // the test here.
    ASSERT_EQ(ours.size(), opcodes.size());
    ASSERT_EQ(reference.size(), opcodes.size());

    std::vector<Slot> slots;
    for (size_t i = 0; i < opcodes.size(); ++i) {
        const uint32_t address = static_cast<uint32_t>(i) * SLOT_BYTES;
        slots.push_back({address, opcodes[i], ours.at(address), reference[address]});
    }
    std::vector<QuirkRule> rules = quirk_rules();
    Compare_Slots(slots, rules);
}

}  // namespace
