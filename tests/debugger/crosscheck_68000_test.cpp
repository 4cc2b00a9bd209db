// The 68000 disassembler against binutils' over all 65536 first words. Each word sits in a
// 12-byte slot with five fixed extension words 0x7012; 0x7012 is itself a one-word MOVEQ, so
// both listings fall back into step at every slot, whatever length either decoder takes.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "crosscheck.h"

namespace {

// Lays every first word out in one binary, runs both disassemblers over it and compares them slot
// by slot. The two listings spell operands differently, so parse_ours and parse_reference each
// reduce a line to a Meaning with shared operand spellings such as "#12", "abs:7012" or
// "ind:a0:7012". Whatever still differs goes to the rules from quirk_rules, which rewrite one side
// of a Slot until the two agree. The two operand functions depend on each other: a spelling
// changed in one must be changed in the other and in the rules that look for it.
constexpr uint32_t SLOT_BYTES = 12;
constexpr uint32_t EXTENSION = 0x7012;

// The fourteen conditions spelled alike in Bcc, DBcc and Scc. Always and never are left out
// because their names differ by instruction: bra, dbt and dbf, st and sf.
const std::set<std::string> Conditions = {"hi", "ls", "cc", "cs", "ne", "eq", "vc",
                                          "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// Expects a canonical name without its size, so "dbt" and not "dbtr". "dbne" passes through its
// last two letters, while "bclr" fails because a four-letter name must begin with "db".
bool is_branch(const std::string& m)
{
    if (m == "bra" || m == "bsr") return true;
    if (m.size() == 3 && m[0] == 'b' && Conditions.count(m.substr(1))) return true;
    return m == "dbt" || m == "dbf" || (m.size() == 4 && m.substr(0, 2) == "db" && Conditions.count(m.substr(2)));
}

// Brings a lower-case mnemonic to the reference's spelling; a name with no special case comes back
// unchanged.
std::string canonical_condition_word(const std::string& base)
{
    // The listing's own spellings of the always and never conditions.
    if (base.size() == 4 && base.substr(0, 2) == "st") {
        // "sttr" becomes "st" and "stne" becomes "sne". STOP also has four letters beginning with
        // "st", but "op" is no condition, so it falls through unchanged.
        const std::string condition = base.substr(2);
        if (condition == "tr") return "st";
        if (condition == "fa") return "sf";
        if (Conditions.count(condition)) return "s" + condition;
    }
    if (base == "dbtr") return "dbt";
    if (base == "dbfa") return "dbf";
    if (base == "ulnk") return "unlk";
    return base;
}

// Tries the operand forms from the most specific to the loosest and tags each kind, so that an
// address never equals an immediate of the same value. Text that fits no form is returned trimmed
// but otherwise untouched, which makes it show up as a difference. The semicolon rule relies on
// this and calls the function again on each half.
std::string canonical_ours_operand(const std::string& text)
{
    uint64_t value = 0;
    const std::string t = Trim(text);
    if (t.size() == 2 && (t[0] == 'D' || t[0] == 'A') && std::isdigit(static_cast<unsigned char>(t[1])))
        return Lower(t);
    // Reg-List keeps its capitals because the register list rule looks for exactly that spelling.
    if (t == "SR" || t == "CCR" || t == "USP" || t == "Reg-List") return t == "Reg-List" ? t : Lower(t);
    // Register numbers have one digit, so fixed lengths are enough to recognise "(A0)", "(A0)+"
    // and "-(A0)".
    if (t.size() == 4 && t[0] == '(' && t[1] == 'A' && t[3] == ')') return Lower(t);
    if (t.size() == 5 && t[0] == '(' && t[1] == 'A' && t[4] == '+') return Lower(t);
    if (t.size() == 5 && t[0] == '-' && t[2] == 'A') return Lower(t);
    const size_t paren = t.find('(');
    // A "#$" operand with a parenthesis is a displacement and not an immediate: "#$7012(A0)"
    // becomes "ind:a0:7012", the same as "$7012(A0)" does further down.
    if (t.rfind("#$", 0) == 0) {
        if (paren != std::string::npos && Parse_Number(t.substr(2, paren - 2), 16, value))  // MOVEP
            return "ind:" + Lower(t.substr(paren + 1, 2)) + ":" + Hex(value);
        if (Parse_Number(t.substr(2), 16, value)) return "#" + Hex(value);
    }
    // Without the dollar sign the number is decimal, so "#15" becomes "#f".
    if (t[0] == '#' && Parse_Number(t.substr(1), 10, value)) return "#" + Hex(value);
    if (t.rfind("($", 0) == 0 && t.back() == ')' && Parse_Number(t.substr(2, t.size() - 3), 16, value)) {
        // Seven characters are "($", four digits and ")", so the printed width alone tells a short
        // address from a long one. "($8000)" would become "abs:ffff8000", while "($00008000)"
        // stays "abs:8000".
        if (t.size() == 7 && value >= 0x8000) value |= 0xFFFF0000u;  // absolute short is sign-extended
        return "abs:" + Hex(value);
    }
    // "$7012(A0)" gives "ind:a0:7012" and "$12(A0,D7)" gives "idx:a0:d7:12". With PC as base the
    // tag is "pcd:" or "pcx:" and the base is not repeated.
    if (t[0] == '$' && paren != std::string::npos && Parse_Number(t.substr(1, paren - 1), 16, value)) {
        const std::string inside = t.substr(paren + 1, t.size() - paren - 2);
        const size_t comma = inside.find(',');
        const std::string base = Lower(inside.substr(0, comma));
        if (comma == std::string::npos) return (base == "pc" ? "pcd:" : "ind:" + base + ":") + Hex(value);
        const std::string index = Lower(inside.substr(comma + 1));
        return (base == "pc" ? "pcx:" : "idx:" + base + ":") + index + ":" + Hex(value);
    }
    return t;
}

// Reads fixed columns: six address digits, the instruction words from column 8 and the text from
// column 33. Each blank-separated group of the middle field counts as two bytes. A line shorter
// than 33 characters makes substr throw.
Meaning parse_ours(const std::string& line, uint32_t& address)
{
    Meaning m;
    address = static_cast<uint32_t>(std::stoul(line.substr(0, 6), nullptr, 16));
    std::istringstream words(line.substr(8, 24));
    std::string word;
    while (words >> word) m.length += 2;
    m.text = line.substr(33);
    // The length is already set here, but valid stays false and the mnemonic empty.
    if (m.text == "Unknow Opcode" || m.text == "Bad Opcode") return m;
    m.valid = true;
    const size_t space = m.text.find(' ');
    std::string mnemonic = Lower(m.text.substr(0, space));
    const size_t dot = mnemonic.find('.');
    if (dot != std::string::npos) {
        m.size = mnemonic.substr(dot + 1);
        mnemonic = mnemonic.substr(0, dot);
    }
    // The size has to be cut off first, because canonical_condition_word compares whole names:
    // "dbtr.w" would match nothing.
    m.mnemonic = canonical_condition_word(mnemonic);
    if (space != std::string::npos)
        for (const std::string& op : Split_Operands(Trim(m.text.substr(space))))
            m.operands.push_back(canonical_ours_operand(op));
    // An exchange means the same in either order, so both parsers sort its operands.
    if (m.mnemonic == "exg") std::sort(m.operands.begin(), m.operands.end());
    return m;
}

// The names from which parse_reference may strip a size letter. A final b, w, l or s is often part
// of the name itself: "asl" stays whole because "as" is not listed, while "asll" becomes "asl"
// with size "l".
const std::set<std::string> Sized_Bases = {
    "ori",  "andi", "subi", "addi",  "eori", "cmpi", "movep", "move", "movea", "negx", "clr",  "neg",
    "not",  "tst",  "ext",  "movem", "chk",  "link", "addq",  "subq", "divu",  "divs", "or",   "sub",
    "suba", "subx", "add",  "adda",  "addx", "cmp",  "cmpa",  "cmpm", "eor",   "mulu", "muls", "and",
    "asr",  "asl",  "lsr",  "lsl",   "roxr", "roxl", "ror",   "rol",  "bra",   "bsr",  "bhi",  "bls",
    "bcc",  "bcs",  "bne",  "beq",   "bvc",  "bvs",  "bpl",   "bmi",  "bge",   "blt",  "bgt",  "ble"};

// Expects binutils' percent sign and drops the first character whatever it is, so "%d0" becomes
// "d0" and "%ccr" becomes "ccr". The aliases for A6 and A7 are resolved to match the numbered
// names of the other listing.
std::string register_name(const std::string& t)
{
    if (t == "%fp") return "a6";
    if (t == "%sp") return "a7";
    return t.size() > 1 ? t.substr(1) : t;
}

// A PC-relative target back to the raw displacement: the extension word is one of the first
// words after the opcode, and every extension word is EXTENSION.
std::string pc_displacement(uint64_t target, uint32_t address, uint32_t mask, uint32_t raw)
{
    // The processor counts from the address of the extension word itself, which is address + 2
    // when it follows the opcode directly. For an instruction at 0, target 0x7014 minus 2 gives
    // 0x7012 at k = 0. The mask removes the carry of a wrapped subtraction. A target that fits
    // none of the five positions gets a "?" and so cannot match by chance.
    for (uint32_t k = 0; k < 5; ++k)
        if (((target - (address + 2 + 2 * k)) & mask) == raw) return Hex(raw);
    return "?" + Hex(target);
}

// Reads binutils' "register@(...)" syntax. The size_mask applies to immediates only; displacements
// are cut to the width of their own field.
std::string canonical_reference_operand(const std::string& t, uint64_t size_mask, uint32_t address)
{
    uint64_t value = 0;
    if (t[0] == '#') {
        int64_t number = 0;
        try {
            number = std::stoll(t.substr(1), nullptr, 0);
        } catch (...) {
            // An immediate that stoll cannot read is kept as text, so it ends as a reported
            // difference and not as an exception that stops the test.
            return t;
        }
        // Negative immediates are printed with a minus sign, while the other listing shows the
        // bits: "#-1" at byte size becomes "#ff".
        return "#" + Hex(static_cast<uint64_t>(number) & size_mask);
    }
    // Branch targets are printed this way too, which is why the raw displacement rule rewrites its
    // operand to "abs:".
    if (t.rfind("0x", 0) == 0 && Parse_Number(t, 16, value)) return "abs:" + Hex(value);
    // The test for "@" keeps the predecrement form "%a0@-" out, and immediates with a minus sign
    // have already returned. A list of a single register would contain neither separator, but the
    // mask 0x7012 names five.
    if (t.find('@') == std::string::npos && (t.find('/') != std::string::npos || t.find('-') != std::string::npos))
        return "reglist:" + t;
    const size_t at = t.find('@');
    if (at == std::string::npos) return register_name(t);
    const std::string base = register_name(t.substr(0, at));
    const std::string rest = t.substr(at + 1);
    if (rest.empty()) return "(" + base + ")";
    if (rest == "+") return "(" + base + ")+";
    if (rest == "-") return "-(" + base + ")";
    const std::string inside = rest.substr(1, rest.size() - 2);
    const size_t comma = inside.find(',');
    // binutils prints a brief extension's byte displacement in hexadecimal without a prefix.
    int64_t number = std::stoll(inside.substr(0, comma), nullptr, comma == std::string::npos ? 0 : 16);
    if (comma == std::string::npos) {
        // For PC the reference prints the target address, so the displacement has to be recovered
        // before it can equal the other side's.
        if (base == "pc") return "pcd:" + pc_displacement(static_cast<uint64_t>(number), address, 0xFFFF, EXTENSION);
        return "ind:" + base + ":" + Hex(static_cast<uint64_t>(number) & 0xFFFF);
    }
    std::string index = inside.substr(comma + 1);
    // "%d7:w" becomes "d7.w", giving for example "idx:a0:d7.w:12". The dot marks the part that the
    // index size rule removes.
    const size_t colon = index.find(':');
    index = register_name(index.substr(0, colon)) + "." + index.substr(colon + 1);
    if (base == "pc")
        return "pcx:" + index + ":" + pc_displacement(static_cast<uint64_t>(number), address, 0xFF, EXTENSION & 0xFF);
    return "idx:" + base + ":" + index + ":" + Hex(static_cast<uint64_t>(number) & 0xFF);
}

// Leaves length at 0, because Meanings_At_Slots derives it from the address of the next
// instruction.
Meaning parse_reference(const std::string& instruction, uint32_t address)
{
    Meaning m;
    m.text = instruction;
    const size_t space = instruction.find(' ');
    std::string mnemonic = instruction.substr(0, space);
    if (mnemonic == ".short") return m;
    m.valid = true;
    const char last = mnemonic.back();
    if (mnemonic.size() > 2 && std::string("bwls").find(last) != std::string::npos &&
        Sized_Bases.count(mnemonic.substr(0, mnemonic.size() - 1))) {
        // The s marks a short branch and is dropped; the length still tells the two branch forms
        // apart.
        m.size = last == 's' ? "" : std::string(1, last);
        mnemonic.pop_back();
    }
    // Only MOVEA loses its own name. The names adda, suba and cmpa stay, and the rule for their
    // word immediates depends on that.
    if (mnemonic == "movea") mnemonic = "move";
    m.mnemonic = mnemonic;
    // MOVEQ carries no size letter, yet its immediate is a signed byte, so it needs the byte mask
    // as well.
    const uint64_t size_mask = m.mnemonic == "moveq" ? 0xFF
                               : m.size == "b"       ? 0xFF
                               : m.size == "w"       ? 0xFFFF
                                                     : 0xFFFFFFFFu;
    if (space != std::string::npos) {
        // Register lists hold '/' and '-' but no parentheses: split them out before the commas.
        for (const std::string& op : Split_Operands(instruction.substr(space + 1)))
            m.operands.push_back(canonical_reference_operand(op, size_mask, address));
    }
    static const std::set<std::string> shifts = {"asr", "asl", "lsr", "lsl", "roxr", "roxl", "ror", "rol"};
    // A shift with one operand is the memory form, which shifts by one place. The implied count is
    // written out so that the operands line up.
    if (shifts.count(m.mnemonic) && m.operands.size() == 1) m.operands.insert(m.operands.begin(), "#1");
    if (m.mnemonic == "exg") std::sort(m.operands.begin(), m.operands.end());
    return m;
}

// Flips the sign bit and subtracts it again: for 0xFE and 8 bits, 0x7E - 0x80 = -2. The value must
// have no bits set above the given width.
int64_t sign_extend(uint64_t value, int bits)
{
    const uint64_t sign = 1ull << (bits - 1);
    return static_cast<int64_t>((value ^ sign) - sign);
}

bool starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Each rule must test that it applies before it touches the slot, and return false otherwise. Some
// rewrite our side to what the chip means, others remove from the reference a detail our listing
// lacks. Those that copy the whole reference accept the slot outright, so their conditions are the
// only check left.
std::vector<QuirkRule> quirk_rules()
{
    // Static, so the lambdas can use it without a capture. Entries must be spelled as
    // parse_reference leaves them: "extbl" keeps its l because "extb" is not in Sized_Bases.
    static const std::set<std::string> later_cpus = {"rtd",   "movec",  "moves",  "bkpt",  "mulsl", "mulul", "divsl",
                                                     "divul", "divsll", "divull", "chk2b", "chk2w", "chk2l", "cmp2b",
                                                     "cmp2w", "cmp2l",  "extbl",  "linkl", "cas",   "cas2",  "pack",
                                                     "unpk",  "trapcc", "callm",  "rtm"};
    return {
        {"raw branch displacements", "Bcc, BSR and DBcc show the displacement field as it stands, not the target",
         [](Slot& s) {
             Meaning& o = s.ours;
             // After the rewrite the operand begins with "abs:", so a second call would return
             // false.
             if (!o.valid || !is_branch(o.mnemonic) || o.operands.empty() || o.operands.back()[0] != '#') return false;
             uint64_t raw = 0;
             Parse_Number(o.operands.back().substr(1), 16, raw);
             // A two-byte branch holds its displacement in the opcode's low byte; longer ones and
             // DBcc use a 16-bit word. At address 0x100 a two-byte branch showing fe means -2, and
             // 0x100 + 2 - 2 gives "abs:100".
             const bool byte_form = o.mnemonic.substr(0, 2) != "db" && o.length == 2;
             const int64_t displacement = sign_extend(raw, byte_form ? 8 : 16);
             o.operands.back() = "abs:" + Hex((s.address + 2 + static_cast<uint64_t>(displacement)) & 0xFFFFFFFFu);
             return true;
         }},
        {"register lists not decoded", "MOVEM reads its mask word and prints Reg-List",
         [](Slot& s) {
             bool changed = false;
             for (size_t i = 0; i < s.ours.operands.size() && i < s.reference.operands.size(); ++i)
                 if (s.ours.operands[i] == "Reg-List" && starts(s.reference.operands[i], "reglist:")) {
                     // The registers themselves are not compared after this; only the place of the
                     // list among the operands is.
                     s.reference.operands[i] = "Reg-List";
                     changed = true;
                 }
             return changed;
         }},
        {"index size not shown", "indexed operands name the index register without .W or .L",
         [](Slot& s) {
             bool changed = false;
             for (std::string& op : s.reference.operands)
                 if (starts(op, "idx:") || starts(op, "pcx:")) {
                     const size_t dot = op.find('.');
                     // The search starts at the dot to pass over the earlier colons:
                     // "idx:a0:d7.w:12" loses ".w" and becomes "idx:a0:d7:12".
                     const size_t colon = op.find(':', dot);
                     if (dot != std::string::npos && colon != std::string::npos) {
                         op.erase(dot, colon - dot);
                         changed = true;
                     }
                 }
             return changed;
         }},
        {"quick count 0 shown as 0", "ADDQ, SUBQ and the immediate shifts print the count field 0 as 0, not 8",
         [](Slot& s) {
             // A three-bit count field encodes 8 as 0. The mnemonic is not looked at, so the
             // demand for "#0" on one side and "#8" on the other is what keeps unrelated
             // immediates out.
             if (s.ours.operands.empty() || s.ours.operands[0] != "#0" || s.reference.operands.empty() ||
                 s.reference.operands[0] != "#8")
                 return false;
             s.ours.operands[0] = "#8";
             return true;
         }},
        {"ADDA.W, SUBA.W, CMPA.W immediates show their low byte",
         "the .W forms format their operand at byte size, so an immediate prints word & 0xFF",
         [](Slot& s) {
             const std::string& m = s.ours.mnemonic;
             if ((m != "adda" && m != "suba" && m != "cmpa") || s.ours.size != "w" || s.reference.operands.empty() ||
                 s.reference.operands[0][0] != '#')
                 return false;
             uint64_t value = 0;
             Parse_Number(s.reference.operands[0].substr(1), 16, value);
             // The reference is cut down to what the listing can show: "#7012" becomes "#12".
             s.reference.operands[0] = "#" + Hex(value & 0xFF);
             return true;
         }},
        {"BTST Dn,#imm reads a long immediate", "the register bit forms format their operand at long size",
         [](Slot& s) {
             if (s.ours.mnemonic != "btst" || s.ours.operands.size() != 2 || s.ours.operands[1][0] != '#' ||
                 s.ours.length != s.reference.length + 2)
                 return false;
             // A long immediate takes one word more than BTST's byte immediate, hence the two
             // extra bytes required above. If the reference does not have two operands, the empty
             // string keeps the slot failing.
             s.ours.operands[1] = s.reference.operands.size() == 2 ? s.reference.operands[1] : "";
             s.ours.length = s.reference.length;
             return true;
         }},
        {"CCR and SR forms read as a second immediate",
         "ORI, ANDI, EORI to CCR / SR decode mode 7/4 as an immediate destination and fetch it",
         [](Slot& s) {
             if (s.ours.operands.size() != 2 || s.reference.operands.size() != 2 ||
                 (s.reference.operands[1] != "ccr" && s.reference.operands[1] != "sr") || s.ours.operands[1][0] != '#')
                 return false;
             s.ours.operands[1] = s.reference.operands[1];
             // Takes off exactly the one word fetched in excess, instead of copying the
             // reference's length, so that any other length error still fails.
             s.ours.length -= 2;
             return true;
         }},
        {"OR Dn,<ea> written with a semicolon", "the listing's OR-to-memory form separates its operands with ';'",
         [](Slot& s) {
             if (s.ours.mnemonic != "or" || s.ours.operands.size() != 1) return false;
             const size_t semicolon = s.ours.operands[0].find(';');
             if (semicolon == std::string::npos) return false;
             const std::string first = s.ours.operands[0].substr(0, semicolon);
             const std::string second = s.ours.operands[0].substr(semicolon + 1);
             // Split_Operands cuts at commas only, so "D0;(A0)" arrived as one unrecognised
             // operand, still in the listing's own capitals. Each half can therefore go through
             // the normal conversion now.
             s.ours.operands = {canonical_ours_operand(first), canonical_ours_operand(second)};
             return true;
         }},
        {"addressing modes not checked",
         "every line decodes its fields whatever mode they name (MOVE to An, a stale MOVE destination for mode 7/5-7, "
         "ADDQ.B to An ...); the chip has no such instruction",
         [](Slot& s) {
             // Works in one direction only: a word the reference decodes and our listing rejects
             // is not excused here.
             if (s.reference.valid || !s.ours.valid) return false;
             s.ours = s.reference;
             return true;
         }},
        {"ILLEGAL and SWBEG decoded by their fields", "0x4AFA-0x4AFC print as the TAS form their bits spell",
         [](Slot& s) {
             if (s.reference.mnemonic != "illegal" && !starts(s.reference.mnemonic, "swbeg")) return false;
             s.ours = s.reference;
             return true;
         }},
        {"instructions of later family members",
         "the reference knows 68010+ and coprocessor encodings; the listing decodes them by their 68000 fields "
         "or as Bad / Unknow Opcode",
         [](Slot& s) {
             const std::string& m = s.reference.mnemonic;
             // The slot's opcode is a single 16-bit word here, so the shift leaves its top digit.
             // Such a word is excused only if our text is exactly "Bad Opcode".
             const bool coprocessor = (s.opcode >> 12) == 0xF && s.ours.text == "Bad Opcode";
             if (!later_cpus.count(m) && !coprocessor) return false;
             s.ours = s.reference;
             return true;
         }},
    };
}

TEST(Crosscheck68000, EveryFirstWordAgreesWithBinutilsOrAWrittenQuirk)
{
    std::vector<uint8_t> bytes;
    // 786432 bytes in all; the last slot starts at 0xBFFF4, which still fits the six address
    // digits parse_ours reads.
    bytes.reserve(65536 * SLOT_BYTES);
    for (uint32_t op = 0; op < 65536; ++op) {
        bytes.push_back(static_cast<uint8_t>(op >> 8));
        bytes.push_back(static_cast<uint8_t>(op));
        for (uint32_t i = 0; i < SLOT_BYTES / 2 - 1; ++i) {
            bytes.push_back(EXTENSION >> 8);
            bytes.push_back(EXTENSION & 0xFF);
        }
    }
    const std::string path = Test_File("m68k_words.bin");
    Write_Binary(path, bytes);

    const std::map<uint32_t, Meaning> ours =
        Read_Our_Listing(std::string(VESK_DISASM) + " --cpu 68000 " + path, SLOT_BYTES, parse_ours);
    std::istringstream listing(Run_Command(std::string(VESK_M68K_OBJDUMP) + " -b binary -m m68k:68000 -D " + path));
    std::string line;
    std::vector<std::pair<uint32_t, std::string>> instructions;
    while (std::getline(listing, line)) {
        // Instruction lines read address, ":", tab, words, tab, text. Titles and blank lines have
        // no such colon and are skipped, as is a line whose part before the colon is no number.
        const size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        uint64_t address = 0;
        if (!Parse_Number(Trim(line.substr(0, colon)), 16, address)) continue;
        const size_t tab = line.find('\t', colon + 2);
        if (tab == std::string::npos) continue;  // a continuation line of hexadecimal words only
        instructions.emplace_back(static_cast<uint32_t>(address), Trim(line.substr(tab + 1)));
    }
    std::map<uint32_t, Meaning> reference = Meanings_At_Slots(instructions, SLOT_BYTES, parse_reference);
    // These end the test before the slots are built. Otherwise a missing address would make
    // ours.at throw, while reference[] would quietly insert an empty Meaning.
    ASSERT_EQ(ours.size(), 65536u);
    ASSERT_EQ(reference.size(), 65536u);

    std::vector<Slot> slots;
    for (uint32_t op = 0; op < 65536; ++op) {
        const uint32_t address = op * SLOT_BYTES;
        slots.push_back({address, op, ours.at(address), reference[address]});
    }
    // Built anew for this run, so that every rule's needed count starts at 0.
    std::vector<QuirkRule> rules = quirk_rules();
    Compare_Slots(slots, rules);
}

}  // namespace
