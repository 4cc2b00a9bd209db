// The SH2 disassembler against binutils' over all 65536 opcode words.
#include <gtest/gtest.h>

#include <sstream>

#include "crosscheck.h"

namespace {

// Feeds all opcode words to both disassemblers from this address on and compares them word by
// word. Every SH2 instruction is two bytes long, so slots need no padding and lengths are
// constants. Both parsers write operands in binutils' style with hexadecimal numbers, and a single
// rule covers what remains, the PC-relative operands. The address must equal the one written out
// in both command lines, since the slots are looked up by it.
constexpr uint32_t ORIGIN = 0x06000000;

// "(004, r1)" -> "@(4,r1)", "(r1)+" -> "@r1+", "-(r1)" -> "@-r1", numbers in hexadecimal.
std::string canonical_ours_operand(const std::string& text)
{
    std::string t = Trim(text);
    uint64_t value = 0;
    // Cut to eight bits on both sides, so that a signed and an unsigned spelling of the same byte
    // agree.
    if (t[0] == '#' && Parse_Number(t.substr(1), 16, value)) return "#" + Hex(value & 0xFF);
    // Eight hexadecimal digits are a full address: "06000010" becomes "abs:6000010". The fixed
    // length keeps shorter operands out.
    if (t.size() == 8 && Parse_Number(t, 16, value)) return "abs:" + Hex(value);
    if (t.rfind("-(", 0) == 0) return "@-" + t.substr(2, t.size() - 3);
    if (t[0] != '(') return t;
    const bool increment = t.back() == '+';
    // Drops the opening parenthesis and either ")" or ")+", hence two or three characters: "(r1)+"
    // leaves "r1".
    std::string inside = t.substr(1, t.size() - (increment ? 3 : 2));
    const size_t comma = inside.find(',');
    if (comma == std::string::npos) return "@" + inside + (increment ? "+" : "");
    std::string first = Trim(inside.substr(0, comma));
    const std::string second = Trim(inside.substr(comma + 1));
    // With r0 in front this is the indexed form, and the name stays. Otherwise it is a
    // displacement whose leading zeros must go: "010" becomes "10".
    if (first != "r0" && Parse_Number(first, 16, value)) first = Hex(value);
    return "@(" + first + "," + second + ")";
}

// The address fills the first eight columns and the text starts at column 16. The length is set
// before the check for "unrecognized", so words without an instruction carry it too.
Meaning parse_ours(const std::string& line, uint32_t& address)
{
    Meaning m;
    address = static_cast<uint32_t>(std::stoul(line.substr(0, 8), nullptr, 16));
    m.length = 2;
    m.text = line.substr(16);
    if (m.text == "unrecognized") return m;
    m.valid = true;
    const size_t space = m.text.find(' ');
    m.mnemonic = m.text.substr(0, space);
    // The reference writes the delayed branches with a dot, "bf.s" and "bt.s".
    if (m.mnemonic == "bf/s" || m.mnemonic == "bt/s") m.mnemonic[2] = '.';
    if (space != std::string::npos)
        for (const std::string& op : Split_Operands(m.text.substr(space + 1)))
            m.operands.push_back(canonical_ours_operand(op));
    return m;
}

std::string canonical_reference_operand(const std::string& t)
{
    uint64_t value = 0;
    if (t[0] == '#') {
        const int64_t number = std::stoll(t.substr(1), nullptr, 0);
        return "#" + Hex(static_cast<uint64_t>(number) & 0xFF);
    }
    if (t.rfind("0x", 0) == 0 && Parse_Number(t, 16, value)) return "abs:" + Hex(value);
    if (t.rfind("@(", 0) == 0) {
        const size_t comma = t.find(',');
        std::string first = t.substr(2, comma - 2);
        // Base 0 accepts decimal and 0x numbers alike, so "@(60,r1)" becomes "@(3c,r1)". The rest
        // after the comma is copied with its closing parenthesis.
        if (first != "r0") first = Hex(static_cast<uint64_t>(std::stoll(first, nullptr, 0)));
        return "@(" + first + "," + t.substr(comma + 1);
    }
    return t;
}

Meaning parse_reference(const std::string& instruction)
{
    Meaning m;
    m.length = 2;
    m.text = instruction;
    // Cuts off the remark binutils adds after an exclamation mark. Without one, find returns npos
    // and the whole line is kept.
    std::string text = instruction.substr(0, instruction.find("\t!"));
    const size_t tab = text.find_first_of("\t ");
    m.mnemonic = text.substr(0, tab);
    // The reference prints a word it cannot decode as data.
    if (m.mnemonic == ".word") return m;
    m.valid = true;
    if (tab != std::string::npos)
        for (const std::string& op : Split_Operands(text.substr(tab + 1)))
            m.operands.push_back(canonical_reference_operand(op));
    return m;
}

std::vector<QuirkRule> quirk_rules()
{
    return {
        {"PC-relative operands show the displacement + 4",
         "MOV.W / MOV.L @(disp,PC) and MOVA print scale x disp + 4, not the (long-aligned) target address",
         [](Slot& s) {
             for (std::string& op : s.ours.operands) {
                 if (op.rfind("@(", 0) != 0 || op.find(",pc)") == std::string::npos) continue;
                 uint64_t value = 0;
                 Parse_Number(op.substr(2, op.find(',') - 2), 16, value);
                 const bool word = s.ours.mnemonic == "mov.w";
                 // The 4 is already part of the printed number, so only the instruction's own
                 // address is added. Long operands count from an aligned address: "@(8,pc)" at
                 // 0x06000102 gives 0x06000100 + 8 = 0x06000108. For mov.w the address is used as
                 // it is, and "@(6,pc)" there gives the same target.
                 op = "abs:" + Hex((word ? s.address : s.address & ~3u) + value);
                 return true;
             }
             return false;
         }},
    };
}

TEST(CrosscheckSh2, EveryOpcodeWordAgreesWithBinutilsOrAWrittenQuirk)
{
    std::vector<uint8_t> bytes;
    for (uint32_t op = 0; op < 65536; ++op) {
        // High byte first, as the -EB option tells the reference to read it.
        bytes.push_back(static_cast<uint8_t>(op >> 8));
        bytes.push_back(static_cast<uint8_t>(op));
    }
    const std::string path = Test_File("sh2_words.bin");
    Write_Binary(path, bytes);

    const std::map<uint32_t, Meaning> ours =
        Read_Our_Listing(std::string(VESK_DISASM) + " --cpu sh2 --org 0x06000000 " + path, 2, parse_ours);
    std::string line;
    std::map<uint32_t, Meaning> reference;
    std::istringstream listing(
        Run_Command(std::string(VESK_SH_OBJDUMP) + " -b binary -m sh2 -EB --adjust-vma=0x06000000 -D " + path));
    while (std::getline(listing, line)) {
        const size_t colon = line.find(":\t");
        uint64_t address = 0;
        // The colon is tested first, because the number is cut out by its position.
        if (colon == std::string::npos || !Parse_Number(Trim(line.substr(0, colon)), 16, address)) continue;
        const size_t tab = line.find('\t', colon + 2);
        if (tab == std::string::npos) continue;
        // Every line is a complete instruction of known length, so the map is filled directly,
        // without Meanings_At_Slots.
        reference[static_cast<uint32_t>(address)] = parse_reference(line.substr(tab + 1));
    }
    // Guards the lookups below: reference[] would insert an empty Meaning for an address that was
    // not listed.
    ASSERT_EQ(ours.size(), 65536u);
    ASSERT_EQ(reference.size(), 65536u);

    std::vector<Slot> slots;
    for (uint32_t op = 0; op < 65536; ++op) {
        // Runs from 0x06000000 to 0x0601FFFE.
        const uint32_t address = ORIGIN + 2 * op;
        slots.push_back({address, op, ours.at(address), reference[address]});
    }
    std::vector<QuirkRule> rules = quirk_rules();
    Compare_Slots(slots, rules);
}

}  // namespace
