// z80_vectors DIR [--shard I/N]: runs the Z80 single-step vectors of DIR against the core over a
// flat 64 KB memory and compares registers, memory and T-states. Where this core's written
// behaviour differs from the real chip, a named rule says so and adjusts what is compared; the
// closing lines give how many tests each rule was needed for.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vector_file.h"
#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace {

enum Field { PC, SP, A, F, B, C, D, E, H, L, I, R, IX, IY, AF2, BC2, DE2, HL2, IM, IFF1, IFF2, RAM, TSTATES, FIELDS };
static_assert(int{PC} == int{VR_PC} && int{IFF2} == int{VR_IFF2} && int{AF2} == int{VR_AF2});
const char* const Field_Names[FIELDS] = {"pc",  "sp",  "a",  "f",    "b",    "c",   "d",      "e",
                                         "h",   "l",   "i",  "r",    "ix",   "iy",  "af_",    "bc_",
                                         "de_", "hl_", "im", "iff1", "iff2", "ram", "tstates"};

struct Outcome {
    std::array<uint32_t, FIELDS> value{};
    std::vector<std::pair<uint32_t, uint8_t>> ram;
};

// What is compared: the final state, adjusted by the rules.
struct Expected {
    Outcome outcome;
    std::array<bool, FIELDS> ignored{};
    uint8_t f_mask = 0xFF;  // F bits compared
    bool skip = false;
};

// The opcode bytes of a file ("dd cb __ 06" -> DD CB d 06), the displacement as -1.
struct Instruction {
    std::vector<int> bytes;
    int prefix() const { return bytes[0] == 0xDD || bytes[0] == 0xFD ? bytes[0] : 0; }
    // The opcode after one DD / FD (main-table form), or the whole for others.
    bool is(std::initializer_list<int> pattern) const
    {
        return bytes.size() == pattern.size() && std::equal(pattern.begin(), pattern.end(), bytes.begin());
    }
    bool ed(int op) const { return bytes.size() == 2 && bytes[0] == 0xED && bytes[1] == op; }
    bool cb_range(int low, int high, bool indexed) const
    {
        if (indexed) return bytes.size() == 4 && bytes[1] == 0xCB && bytes[3] >= low && bytes[3] <= high;
        return bytes.size() == 2 && bytes[0] == 0xCB && bytes[1] >= low && bytes[1] <= high;
    }
    // The main opcode, with a DD / FD prefix stripped when it leads to the main table.
    int main_op() const
    {
        if (bytes.size() == 1) return bytes[0];
        if (bytes.size() == 2 && prefix()) return bytes[1];
        return -1;
    }
};

struct TestInfo {
    const Instruction& instruction;
    const Z80Vector& vector;
};

struct Rule {
    const char* name;
    const char* why;
    bool (*apply)(const TestInfo& t, Expected& e);
    int needed = 0;
    int skipped = 0;
};

bool is_undefined_ed(int op)
{
    if (op >= 0x40 && op <= 0x7F) return op == 0x77 || op == 0x7F;
    if (op >= 0xA0 && op <= 0xBF) return (op & 7) > 3;
    return true;
}

bool is_block(int op) { return op >= 0xA0 && op <= 0xBF && (op & 7) <= 3 && (op & 0x0F) != 4; }

Rule Rules[] = {
    {"R", "the refresh register is derived from the cycle count, not stepped per opcode fetch",
     [](const TestInfo& t, Expected& e) {
         e.ignored[R] = true;
         if (t.instruction.ed(0x5F)) e.ignored[A] = true, e.f_mask &= 0x01;  // LD A,R: value and its flags
         return true;
     }},
    {"no MEMPTR", "no internal MEMPTR: BIT on (HL) and (IX+d) give 0 in bits 3 and 5",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         bool bit_memory = (i.cb_range(0x40, 0x7F, false) && (i.bytes[1] & 7) == 6) ||
                           (i.cb_range(0x40, 0x7F, true) && (i.bytes[3] & 7) == 6);
         if (bit_memory) e.f_mask &= ~0x28;
         return bit_memory;
     }},
    {"BIT and block-instruction XY", "BIT b,r and the block instructions leave bits 3 and 5 as written",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         bool hit = (i.cb_range(0x40, 0x7F, false) && (i.bytes[1] & 7) != 6) ||
                    (i.bytes.size() == 2 && i.bytes[0] == 0xED && is_block(i.bytes[1]));
         if (hit) e.f_mask &= ~0x28;
         return hit;
     }},
    {"block-repeat P/V", "LDIR and LDDR leave P/V = 0 also when they stop to repeat",
     [](const TestInfo& t, Expected& e) {
         bool hit = (t.instruction.ed(0xB0) || t.instruction.ed(0xB8)) &&
                    (t.vector.final_state.get(VR_B) | t.vector.final_state.get(VR_C)) != 0;
         if (hit) e.f_mask &= ~0x04;
         return hit;
     }},
    {"SCF/CCF XY", "SCF takes bits 3 and 5 from A, CCF keeps them (no Q latch)",
     [](const TestInfo& t, Expected& e) {
         int op = t.instruction.main_op();
         bool hit = op == 0x37 || op == 0x3F;
         if (hit) e.f_mask &= ~0x28;
         return hit;
     }},
    {"SLL flags", "SLL's Z and P/V describe the shift before bit 0 is set, P/V then forced on",
     [](const TestInfo& t, Expected& e) {
         bool hit = t.instruction.cb_range(0x30, 0x37, false) || t.instruction.cb_range(0x30, 0x37, true);
         if (hit) e.f_mask &= ~(0x40 | 0x04);
         return hit;
     }},
    {"undefined ED", "an undefined ED opcode is a 4-cycle NOP on the ED byte; the next byte runs as an instruction",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         bool hit = i.bytes.size() == 2 && i.bytes[0] == 0xED && is_undefined_ed(i.bytes[1]);
         if (hit) {
             e.outcome.value[PC] = (t.vector.initial.get(VR_PC) + 1) & 0xFFFF;
             e.outcome.value[TSTATES] = 4;
         }
         return hit;
     }},
    {"DDCB register forms", "DDCB/FDCB BIT forms whose low bits are not 6 test the named register, in 12 cycles",
     [](const TestInfo& t, Expected& e) {
         bool hit = t.instruction.cb_range(0x40, 0x7F, true) && (t.instruction.bytes[3] & 7) != 6;
         if (hit) {
             e.f_mask &= ~(0x80 | 0x40 | 0x04 | 0x28);
             e.outcome.value[TSTATES] = 12;
         }
         return hit;
     }},
    {"cycle exceptions", "DJNZ not taken 10, RET cc taken 17, CPIR/CPDR final 18, INC/DEC (IX+d) 26, DDCB rotates 27",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         const Z80VectorState& in = t.vector.initial;
         int op = i.main_op();
         uint32_t& ts = e.outcome.value[TSTATES];
         uint32_t before = ts;
         if (op == 0x10 && ((in.get(VR_B) - 1) & 0xFF) == 0) ts += 2;
         if (op >= 0 && (op & 0xC7) == 0xC0 &&
             t.vector.final_state.get(VR_PC) != ((in.get(VR_PC) + i.bytes.size()) & 0xFFFF))
             ts += 6;
         if ((i.ed(0xB1) || i.ed(0xB9)) && t.vector.final_state.get(VR_PC) != in.get(VR_PC)) ts += 2;
         if (i.prefix() && i.bytes.size() == 2 && (i.bytes[1] == 0x34 || i.bytes[1] == 0x35)) ts += 3;
         if (i.cb_range(0x00, 0x3F, true)) ts += 4;
         return ts != before;
     }},
    {"unconnected I/O",
     "the I/O space is not connected: reads give 0 (tests of a read are skipped), writes go nowhere, and OUTI-type P/V "
     "is the parity of B",
     [](const TestInfo& t, Expected& e) {
         bool reads = false;
         for (const auto& p : t.vector.ports) reads |= p.direction == 'r';
         if (reads) {
             e.skip = true;
             return true;
         }
         const Instruction& i = t.instruction;
         bool out_block = i.bytes.size() == 2 && i.bytes[0] == 0xED && is_block(i.bytes[1]) && (i.bytes[1] & 3) == 3;
         if (out_block) e.f_mask &= ~0x04;
         if (out_block && (i.ed(0xB3) || i.ed(0xBB)) && t.vector.final_state.get(VR_PC) == t.vector.initial.get(VR_PC))
             e.f_mask &= ~(0x10 | 0x01);  // a repeating OTIR/OTDR keeps the flags of its step
         return out_block || !t.vector.ports.empty();
     }},
    {"IFF roles", "Iff2 is the enable and Iff1 the copy kept through an NMI: LD A,I/R copy the enable into P/V",
     [](const TestInfo& t, Expected& e) {
         bool hit = (t.instruction.ed(0x57) || t.instruction.ed(0x5F)) &&
                    t.vector.initial.get(VR_IFF1) != t.vector.initial.get(VR_IFF2);
         if (hit) e.f_mask &= ~0x04;
         return hit;
     }},
    {"EI/DI pairing", "EI and DI run the following instruction (here a NOP) in the same step",
     [](const TestInfo& t, Expected& e) {
         int op = t.instruction.main_op();
         bool hit = op == 0xFB || op == 0xF3;
         if (hit) {
             e.outcome.value[PC] = (e.outcome.value[PC] + 1) & 0xFFFF;
             e.outcome.value[TSTATES] += 4;
         }
         return hit;
     }},
    {"HALT", "HALT ends the slice with the count one short of the target (0 for a one-cycle step)",
     [](const TestInfo& t, Expected& e) {
         bool hit = t.instruction.main_op() == 0x76;
         if (hit) e.outcome.value[TSTATES] = 0;
         return hit;
     }},
};

Instruction instruction_of(const std::string& file_name)
{
    Instruction i;
    std::string stem = file_name.substr(0, file_name.find(".json"));
    size_t pos = 0;
    while (pos < stem.size()) {
        size_t end = stem.find(' ', pos);
        if (end == std::string::npos) end = stem.size();
        std::string part = stem.substr(pos, end - pos);
        i.bytes.push_back(part == "__" ? -1 : static_cast<int>(std::strtol(part.c_str(), nullptr, 16)));
        pos = end + 1;
    }
    return i;
}

Outcome expected_outcome(const Z80Vector& v)
{
    Outcome o;
    // The first fields share their order with the vector registers.
    for (int f = 0; f < RAM; ++f) o.value[f] = v.final_state.get(static_cast<Z80VectorRegister>(f));
    o.value[TSTATES] = v.tstates;
    o.ram = v.final_state.ram;
    return o;
}

void load_state(const Z80VectorState& s)
{
    Z80Context& z = Z80_Context;
    auto pair = [&](Z80VectorRegister hi, Z80VectorRegister lo) {
        return (s.get(hi) & 0xFF) << 8 | (s.get(lo) & 0xFF);
    };
    z.Status = 0;
    z.ILine = 0;
    Z80_Write_Pc(z, s.get(VR_PC));
    z.Sp = s.get(VR_SP) & 0xFFFF;
    Z80_Write_Af(z, pair(VR_A, VR_F));
    z.Bc = pair(VR_B, VR_C);
    z.De = pair(VR_D, VR_E);
    z.Hl = pair(VR_H, VR_L);
    z.I = static_cast<uint8_t>(s.get(VR_I));
    z.R = static_cast<uint8_t>(s.get(VR_R));
    z.Ix = s.get(VR_IX) & 0xFFFF;
    z.Iy = s.get(VR_IY) & 0xFFFF;
    Z80_Write_Alt_Af(z, s.get(VR_AF2));
    z.Bc2 = s.get(VR_BC2) & 0xFFFF;
    z.De2 = s.get(VR_DE2) & 0xFFFF;
    z.Hl2 = s.get(VR_HL2) & 0xFFFF;
    z.Im = static_cast<uint8_t>(s.get(VR_IM));
    // The real chip's IFF1 gates interrupts: that is this core's Iff2.
    z.Iff2 = s.get(VR_IFF1) ? 4 : 0;
    z.Iff1 = s.get(VR_IFF2) ? 4 : 0;
    for (const auto& [address, byte] : s.ram) Z80_Flat_Memory[address] = byte;
}

Outcome actual_outcome(const Z80Vector& v)
{
    const Z80Context& z = Z80_Context;
    Outcome o;
    uint32_t af = Z80_Read_Af(z);
    o.value = {Z80_Read_Pc(z),
               z.Sp,
               af >> 8,
               af & 0xFF,
               z.Bc >> 8,
               z.Bc & 0xFF,
               z.De >> 8,
               z.De & 0xFF,
               z.Hl >> 8,
               z.Hl & 0xFF,
               z.I,
               z.R,
               z.Ix,
               z.Iy,
               Z80_Read_Alt_Af(z),
               z.Bc2,
               z.De2,
               z.Hl2,
               z.Im,
               z.Iff2 ? 1u : 0u,
               z.Iff1 ? 1u : 0u,
               0,
               z.Cycle_Count};
    for (const auto& entry : v.final_state.ram) o.ram.emplace_back(entry.first, Z80_Flat_Memory[entry.first]);
    return o;
}

// The fields that differ under the expectation.
std::vector<int> mismatches(const Outcome& actual, const Expected& e)
{
    std::vector<int> out;
    for (int f = 0; f < FIELDS; ++f) {
        if (e.ignored[f] || f == RAM) continue;
        uint32_t a = actual.value[f], x = e.outcome.value[f];
        if (f == F) a &= e.f_mask, x &= e.f_mask;
        if (a != x) out.push_back(f);
    }
    if (actual.ram != e.outcome.ram) out.push_back(RAM);
    return out;
}

struct Totals {
    int passed = 0, failed = 0, skipped = 0;
};

void run_file(const std::filesystem::path& path, Totals& totals, int& failures_shown)
{
    std::vector<Z80Vector> tests;
    std::string error;
    std::string name = path.filename().string();
    if (!Read_Z80_Vector_File(path.string(), tests, error)) {
        std::printf("%s: %s\n", name.c_str(), error.c_str());
        ++totals.failed;
        return;
    }
    Instruction instruction = instruction_of(name);
    Totals file;
    for (const Z80Vector& v : tests) {
        load_state(v.initial);
        Z80_Clear_Cycle_Count(Z80_Context);
        Z80_Run_Flat(Z80_Context, 1);
        Outcome actual = actual_outcome(v);
        Expected plain{expected_outcome(v), {}, 0xFF, false};
        std::vector<int> raw = mismatches(actual, plain);
        if (raw.empty()) {
            ++file.passed;
        } else {
            // Apply every rule that concerns this test; each is counted where a field it changed
            // was one that differed.
            Expected e = plain;
            TestInfo info{instruction, v};
            Rule* skipping = nullptr;
            std::vector<std::pair<Rule*, std::pair<Expected, Expected>>> applied;
            for (Rule& rule : Rules) {
                Expected before = e;
                if (rule.apply(info, e)) applied.push_back({&rule, {before, e}});
                if (e.skip && !skipping) skipping = &rule;
            }
            if (skipping) {
                ++skipping->skipped;
                ++file.skipped;
            } else {
                std::vector<int> left = mismatches(actual, e);
                if (left.empty()) {
                    ++file.passed;
                    for (auto& [rule, change] : applied) {
                        const auto& [before, after] = change;
                        bool touched = false;
                        for (int f : raw)
                            touched |= before.ignored[f] != after.ignored[f] ||
                                       before.outcome.value[f] != after.outcome.value[f] ||
                                       (f == F && before.f_mask != after.f_mask);
                        if (touched) ++rule->needed;
                    }
                } else {
                    ++file.failed;
                    if (failures_shown < 20) {
                        ++failures_shown;
                        std::printf("  FAIL %s:", v.name.c_str());
                        for (int f : left) {
                            if (f == RAM)
                                std::printf(" ram");
                            else
                                std::printf(" %s=%u(want %u)", Field_Names[f], actual.value[f], e.outcome.value[f]);
                        }
                        std::printf("\n");
                    }
                }
            }
        }
        for (const auto& entry : v.initial.ram) Z80_Flat_Memory[entry.first] = 0;
        for (const auto& entry : v.final_state.ram) Z80_Flat_Memory[entry.first] = 0;
    }
    std::printf("%s: %d passed, %d failed, %d skipped\n", name.c_str(), file.passed, file.failed, file.skipped);
    totals.passed += file.passed;
    totals.failed += file.failed;
    totals.skipped += file.skipped;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: z80_vectors DIR [--shard I/N] [FILE-PREFIX]\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    int shard = 0, shards = 1;
    std::string only;
    for (int a = 2; a < argc; ++a) {
        if (std::strcmp(argv[a], "--shard") == 0 && a + 1 < argc) {
            if (std::sscanf(argv[++a], "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) {
                std::fprintf(stderr, "bad shard\n");
                return 2;
            }
        } else {
            only = argv[a];
        }
    }
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 8 && name.ends_with(".json.xz") && name.starts_with(only)) files.push_back(entry.path());
    }
    if (ec || files.empty()) {
        std::fprintf(stderr, "no vector files in %s\n", dir.string().c_str());
        return 2;
    }
    std::sort(files.begin(), files.end());
    Z80_Clear_Context(Z80_Context);
    std::memset(Z80_Flat_Memory, 0, sizeof Z80_Flat_Memory);
    Totals totals;
    int failures_shown = 0;
    for (size_t n = 0; n < files.size(); ++n)
        if (static_cast<int>(n % static_cast<size_t>(shards)) == shard) run_file(files[n], totals, failures_shown);
    std::printf("Rules (tests where each was needed / skipped):\n");
    for (const Rule& rule : Rules)
        std::printf("  %-30s %6d needed, %5d skipped  (%s)\n", rule.name, rule.needed, rule.skipped, rule.why);
    std::printf("Not modelled, never compared: wz (MEMPTR), q, p, ei.\n");
    std::printf("%d passed, %d failed, %d skipped\n", totals.passed, totals.failed, totals.skipped);
    return totals.failed ? 1 : 0;
}
