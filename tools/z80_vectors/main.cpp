// z80_vectors DIR [--shard I/N] [--pin COUNTS] [FILE-PREFIX]: runs the Z80 single-step vectors
// of DIR against the core over a flat 64 KB memory and compares registers, memory and T-states.
// Where this core's written behaviour differs from the real chip, a named rule says so and
// adjusts what is compared; a test that matches only so passed with waivers, and each rule is
// counted where a field it changed was one that differed. Exits non-zero when a test failed or
// the rules' counts differ from those pinned with --pin (see tools/vector_tally).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "vector_archive.h"
#include "vector_file.h"
#include "vector_tally.h"
#include "z80/z80.h"
#include "z80/z80_flat.h"

namespace {

// The order is shared by three places that must change together: the vector registers VR_PC to
// VR_IFF2, which expected_outcome casts by index, the initializer list in actual_outcome, and
// Field_Names. RAM and TSTATES follow the registers because they have no VR_ counterpart.
enum Field { PC, SP, A, F, B, C, D, E, H, L, I, R, IX, IY, AF2, BC2, DE2, HL2, IM, IFF1, IFF2, RAM, TSTATES, FIELDS };
static_assert(int{PC} == int{VR_PC} && int{IFF2} == int{VR_IFF2} && int{AF2} == int{VR_AF2});
const char* const Field_Names[FIELDS] = {"pc",  "sp",  "a",  "f",    "b",    "c",   "d",      "e",
                                         "h",   "l",   "i",  "r",    "ix",   "iy",  "af_",    "bc_",
                                         "de_", "hl_", "im", "iff1", "iff2", "ram", "tstates"};

// One machine state in comparable form. value[RAM] stays 0, since memory is compared through the
// ram list of address and byte pairs.
struct Outcome {
    std::array<uint32_t, FIELDS> value{};
    std::vector<std::pair<uint32_t, uint8_t>> ram;
};

// What is compared: the final state, adjusted by the rules.
struct Expected {
    Outcome outcome;
    std::array<bool, FIELDS> ignored{};
    // Rules clear bits with &=, so the masks of several rules add up and their order does not
    // matter for F.
    uint8_t f_mask = 0xFF;              // F bits compared
    std::vector<uint32_t> ram_ignored;  // addresses whose final byte is not compared
    bool skip = false;                  // not run at all
};

// The opcode bytes of a file ("dd cb __ 06" -> DD CB d 06), the displacement as -1.
struct Instruction {
    std::vector<int> bytes;
    // The DD or FD byte itself, or 0 when there is none. It reads bytes[0], so the list must not
    // be empty.
    int prefix() const { return bytes[0] == 0xDD || bytes[0] == 0xFD ? bytes[0] : 0; }
    // The opcode after one DD / FD (main-table form), or the whole for others.
    bool is(std::initializer_list<int> pattern) const
    {
        return bytes.size() == pattern.size() && std::equal(pattern.begin(), pattern.end(), bytes.begin());
    }
    bool ed(int op) const { return bytes.size() == 2 && bytes[0] == 0xED && bytes[1] == op; }
    // Tests the CB opcode against an inclusive range. The plain form is CB op, with the opcode in
    // bytes[1]; the indexed form is DD CB d op, where the displacement sits before the opcode and
    // so moves it to bytes[3].
    bool cb_range(int low, int high, bool indexed) const
    {
        if (indexed) return bytes.size() == 4 && bytes[1] == 0xCB && bytes[3] >= low && bytes[3] <= high;
        return bytes.size() == 2 && bytes[0] == 0xCB && bytes[1] >= low && bytes[1] <= high;
    }
    // The main opcode, with a DD / FD prefix stripped when it leads to the main table.
    int main_op() const
    {
        // DD 34 gives 0x34, the same as plain 34. CB, ED and four-byte DD CB forms give -1, so a
        // rule that compares with a main-table opcode cannot hit them by chance.
        if (bytes.size() == 1) return bytes[0];
        if (bytes.size() == 2 && prefix()) return bytes[1];
        return -1;
    }
};

// Holds references only, so it must not outlive the instruction and vector that run_test was
// given.
struct TestInfo {
    const Instruction& instruction;
    const Z80Vector& vector;
};

// One known difference of the core. The name is the key for the tally and the pinned counts, and
// the text in why is printed beside the counts. A true result from apply says only that the rule
// concerns the test; run_test decides through changes_any whether it was needed.
struct Rule {
    const char* name;
    const char* why;
    bool (*apply)(const TestInfo& t, Expected& e);
};

// Each test runs one step from this cycle count; T-states are counted from it. It is not 0, so
// that the cycle position in LD A,R's value is seen.
constexpr uint32_t Step_Start_Cycle = 0x1234;

// Between 0x40 and 0x7F just 77 and 7F count as undefined. Between 0xA0 and 0xBF the low three
// bits 0 to 3 are the block instructions, so A3 is defined and A4 is not. Every other ED opcode is
// undefined.
bool is_undefined_ed(int op)
{
    if (op >= 0x40 && op <= 0x7F) return op == 0x77 || op == 0x7F;
    if (op >= 0xA0 && op <= 0xBF) return (op & 7) > 3;
    return true;
}

// LDI, CPI, INI and OUTI with their decrementing and repeating forms: the low three bits pick the
// operation, 0 to 3 in that order.
bool is_block(int op) { return op >= 0xA0 && op <= 0xBF && (op & 7) <= 3 && (op & 0x0F) != 4; }

// Applied from top to bottom to the same Expected, so a later rule sees what the earlier ones
// changed. A rule that assigns a value outright, as the last one does with the T-states, replaces
// any earlier adjustment of it.
Rule Rules[] = {
    {"refresh_register",
     "the refresh register is a base that only LD R,A changes, not stepped per opcode fetch; LD A,R reads the "
     "base plus the cycle position over 4, bit 7 clear (LD R,A is compared as it stands: it sets the base)",
     [](const TestInfo& t, Expected& e) {
         // LD R,A is the one instruction whose final R is taken from the vector; for the others
         // the expected R is the initial one.
         if (t.instruction.ed(0x4F)) return false;
         const uint32_t base = t.vector.initial.get(VR_R);
         e.outcome.value[R] = base;
         if (t.instruction.ed(0x5F)) {
             // The ED prefix charges nothing, so LD A,R reads at the step's first cycle. S, Z and
             // bits 3 and 5 come from the value; H, N, P/V and C are as the chip leaves them.
             const uint32_t value = (base + (Step_Start_Cycle >> 2)) & 0x7F;
             // With R = 0x10: 0x1234 >> 2 is 0x48D, the sum is 0x49D, and bit 7 and above are cut,
             // leaving 0x1D.
             e.outcome.value[A] = value;
             // 0xE8 covers S, Z and bits 5 and 3, which are rebuilt from the value; for 0x1D just
             // bit 3 is set. S comes out 0 each time because the value has bit 7 clear. P/V is
             // left to the iff_roles rule.
             e.outcome.value[F] = (e.outcome.value[F] & ~0xE8u) | (value & 0xA8) | (value ? 0 : 0x40);
         }
         return true;
     }},
    {"no_memptr", "no internal MEMPTR: BIT on (HL) and (IX+d) give 0 in bits 3 and 5",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         // Register code 6 in the low three bits stands for the memory operand. The indexed test
         // therefore leaves the other DDCB BIT codes to ddcb_register_forms.
         bool bit_memory = (i.cb_range(0x40, 0x7F, false) && (i.bytes[1] & 7) == 6) ||
                           (i.cb_range(0x40, 0x7F, true) && (i.bytes[3] & 7) == 6);
         if (bit_memory) e.f_mask &= ~0x28;
         return bit_memory;
     }},
    {"bit_and_block_xy", "BIT b,r and the block instructions leave bits 3 and 5 as written",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         bool hit = (i.cb_range(0x40, 0x7F, false) && (i.bytes[1] & 7) != 6) ||
                    (i.bytes.size() == 2 && i.bytes[0] == 0xED && is_block(i.bytes[1]));
         if (hit) e.f_mask &= ~0x28;
         return hit;
     }},
    {"block_repeat_pv", "LDIR and LDDR leave P/V = 0 also when they stop to repeat",
     [](const TestInfo& t, Expected& e) {
         // A final BC other than 0 means the instruction still has bytes to move. Starting from BC
         // = 2 the step ends at 1 and P/V is dropped from the comparison; starting from 1 it ends
         // at 0, where P/V stays compared.
         bool hit = (t.instruction.ed(0xB0) || t.instruction.ed(0xB8)) &&
                    (t.vector.final_state.get(VR_B) | t.vector.final_state.get(VR_C)) != 0;
         if (hit) e.f_mask &= ~0x04;
         return hit;
     }},
    {"scf_ccf_xy", "SCF takes bits 3 and 5 from A, CCF keeps them (no Q latch)",
     [](const TestInfo& t, Expected& e) {
         int op = t.instruction.main_op();
         bool hit = op == 0x37 || op == 0x3F;
         if (hit) e.f_mask &= ~0x28;
         return hit;
     }},
    {"sll_flags", "SLL's Z and P/V describe the shift before bit 0 is set, P/V then forced on",
     [](const TestInfo& t, Expected& e) {
         // Shifting 0x80 shows the difference: before bit 0 is set the result is 0, so Z would be
         // set, while the finished result 0x01 has Z clear. S, H, N and C are still compared.
         bool hit = t.instruction.cb_range(0x30, 0x37, false) || t.instruction.cb_range(0x30, 0x37, true);
         if (hit) e.f_mask &= ~(0x40 | 0x04);
         return hit;
     }},
    {"undefined_ed", "an undefined ED opcode is a 4-cycle NOP on the ED byte; the next byte runs as an instruction",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         bool hit = i.bytes.size() == 2 && i.bytes[0] == 0xED && is_undefined_ed(i.bytes[1]);
         if (hit) {
             // The vector's own final PC lies past both bytes. The step here ends after the ED
             // byte alone, so from 0x1000 the expected PC is 0x1001.
             e.outcome.value[PC] = (t.vector.initial.get(VR_PC) + 1) & 0xFFFF;
             e.outcome.value[TSTATES] = 4;
         }
         return hit;
     }},
    {"ddcb_register_forms", "DDCB/FDCB BIT forms whose low bits are not 6 test the named register, in 12 cycles",
     [](const TestInfo& t, Expected& e) {
         // For DD CB d 40 the low bits are 0, so the core tests B where the chip tests the byte at
         // IX+d. The flags that depend on the tested value are masked; H, N and C do not depend on
         // it and stay compared.
         bool hit = t.instruction.cb_range(0x40, 0x7F, true) && (t.instruction.bytes[3] & 7) != 6;
         if (hit) {
             e.f_mask &= ~(0x80 | 0x40 | 0x04 | 0x28);
             e.outcome.value[TSTATES] = 12;
         }
         return hit;
     }},
    {"cycle_exceptions", "DJNZ not taken 10, RET cc taken 17, CPIR/CPDR final 18, INC/DEC (IX+d) 26, DDCB rotates 27",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         const Z80VectorState& in = t.vector.initial;
         int op = i.main_op();
         // The cases below add the difference to the vector's own T-states instead of setting a
         // total, and the reference writes straight into the expectation.
         uint32_t& ts = e.outcome.value[TSTATES];
         uint32_t before = ts;
         // B = 1 counts down to 0, so the jump is not taken: 8 + 2 = 10.
         if (op == 0x10 && ((in.get(VR_B) - 1) & 0xFF) == 0) ts += 2;
         // The mask 0xC7 drops the condition bits, so it matches all eight RET cc opcodes. The
         // return counts as taken when the final PC is not the address after the instruction: 11 +
         // 6 = 17.
         if (op >= 0 && (op & 0xC7) == 0xC0 &&
             t.vector.final_state.get(VR_PC) != ((in.get(VR_PC) + i.bytes.size()) & 0xFFFF))
             ts += 6;
         // A repeating CPIR or CPDR leaves PC on itself. A PC that has moved marks the final pass:
         // 16 + 2 = 18.
         if ((i.ed(0xB1) || i.ed(0xB9)) && t.vector.final_state.get(VR_PC) != in.get(VR_PC)) ts += 2;
         // INC and DEC (IX+d) go from 23 to 26. The size test keeps out the four-byte DD CB forms,
         // and the prefix test keeps out plain INC and DEC (HL).
         if (i.prefix() && i.bytes.size() == 2 && (i.bytes[1] == 0x34 || i.bytes[1] == 0x35)) ts += 3;
         // DDCB rotates and shifts, SLL among them, go from 23 to 27.
         if (i.cb_range(0x00, 0x3F, true)) ts += 4;
         return ts != before;
     }},
    {"unconnected_io",
     "the I/O space is not connected: reads give 0 (the destination register, the byte INI-type instructions "
     "store and the flags taken from the value are not compared), writes go nowhere, and OUTI-type P/V is the "
     "parity of B",
     [](const TestInfo& t, Expected& e) {
         const Instruction& i = t.instruction;
         bool reads = false;
         // The vector's port list tells whether the chip read a port in this test. Reads and
         // writes need different treatment below.
         for (const auto& p : t.vector.ports) reads |= p.direction == 'r';
         if (reads) {
             if (i.main_op() == 0xDB) {
                 e.ignored[A] = true;  // IN A,(n) changes no flag
             } else if (i.bytes.size() == 2 && i.bytes[0] == 0xED && (i.bytes[1] & 0xC7) == 0x40) {
                 // IN r,(C) and IN F,(C): S, Z, P/V and bits 3 and 5 come from the value.
                 static constexpr Field destination[8] = {B, C, D, E, H, L, FIELDS, A};
                 // Bits 3 to 5 of the opcode name the register: ED 50 gives 2, which is D. Code 6
                 // is IN F,(C), which changes flags alone, so FIELDS stands there for no register.
                 if (Field r = destination[(i.bytes[1] >> 3) & 7]; r != FIELDS) e.ignored[r] = true;
                 e.f_mask &= static_cast<uint8_t>(~(0x80 | 0x40 | 0x04 | 0x28));
             } else {
                 // INI, IND, INIR, INDR: the byte read goes to (HL); N, H, C and P/V come from it.
                 e.ram_ignored.push_back(t.vector.initial.get(VR_H) << 8 | t.vector.initial.get(VR_L));
                 e.f_mask &= static_cast<uint8_t>(~(0x02 | 0x10 | 0x01 | 0x04));
             }
             return true;
         }
         // Low bits 3 select OUTI, OUTD, OTIR and OTDR.
         bool out_block = i.bytes.size() == 2 && i.bytes[0] == 0xED && is_block(i.bytes[1]) && (i.bytes[1] & 3) == 3;
         if (out_block) e.f_mask &= ~0x04;
         if (out_block && (i.ed(0xB3) || i.ed(0xBB)) && t.vector.final_state.get(VR_PC) == t.vector.initial.get(VR_PC))
             e.f_mask &= ~(0x10 | 0x01);  // a repeating OTIR/OTDR keeps the flags of its step
         // True also for OUT (n),A and OUT (C),r, where nothing was changed. Such a hit is
         // harmless to the counts, as changes_any then finds no difference.
         return out_block || !t.vector.ports.empty();
     }},
    {"iff_roles", "Iff2 is the enable and Iff1 the copy kept through an NMI: LD A,I/R copy the enable into P/V",
     [](const TestInfo& t, Expected& e) {
         bool hit = (t.instruction.ed(0x57) || t.instruction.ed(0x5F)) &&
                    t.vector.initial.get(VR_IFF1) != t.vector.initial.get(VR_IFF2);
         if (hit) e.f_mask &= ~0x04;
         return hit;
     }},
    {"ei_di_pairing", "EI and DI run the following instruction (here a NOP) in the same step",
     [](const TestInfo& t, Expected& e) {
         int op = t.instruction.main_op();
         bool hit = op == 0xFB || op == 0xF3;
         if (hit) {
             // Both changes build on the vector's values: one more byte fetched and the 4 cycles
             // of a NOP. The following byte is a NOP because run_file zeroes memory between tests.
             e.outcome.value[PC] = (e.outcome.value[PC] + 1) & 0xFFFF;
             e.outcome.value[TSTATES] += 4;
         }
         return hit;
     }},
    {"halt", "HALT ends the slice with the count one short of the target (0 for a one-cycle step)",
     [](const TestInfo& t, Expected& e) {
         bool hit = t.instruction.main_op() == 0x76;
         if (hit) e.outcome.value[TSTATES] = 0;
         return hit;
     }},
};

// The opcode exists only in the file name: "dd cb __ 06.json.xz" is cut at ".json", split at
// spaces and read as hex, giving DD, CB, -1, 06. All tests of a file therefore share one
// Instruction.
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

// The vector's final state as it stands, before any rule. run_test compares with this first.
Outcome expected_outcome(const Z80Vector& v)
{
    Outcome o;
    // The first fields share their order with the vector registers.
    for (int f = 0; f < RAM; ++f) o.value[f] = v.final_state.get(static_cast<Z80VectorRegister>(f));
    o.value[TSTATES] = v.tstates;
    o.ram = v.final_state.ram;
    return o;
}

// Puts the core into the vector's initial state. Only the addresses the vector lists are written,
// so the rest of memory must already be zero, which main and then run_file see to.
void load_state(const Z80VectorState& s)
{
    Z80Context& z = Z80_Context;
    auto pair = [&](Z80VectorRegister hi, Z80VectorRegister lo) {
        return (s.get(hi) & 0xFF) << 8 | (s.get(lo) & 0xFF);
    };
    // Clears Z80_HALTED, which an earlier HALT test would otherwise leave set for the next step.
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

// Reads the core back in Field order. The exchange of Iff1 and Iff2 made by load_state is undone
// here, and their stored 4 becomes 1 to match the vectors. The plain 0 holds the place of RAM, and
// the cycle count is made relative to the start of the step.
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
               z.Cycle_Count - Step_Start_Cycle};
    // Walks the addresses of the final state in their own order, which lets mismatches pair the
    // two lists by index.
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
        // Both sides are masked, so a bit excluded by a rule can never count as a difference.
        if (f == F) a &= e.f_mask, x &= e.f_mask;
        if (a != x) out.push_back(f);
    }
    // Both lists hold the addresses of the final state, in its order.
    for (size_t n = 0; n < actual.ram.size(); ++n) {
        const auto& [address, byte] = actual.ram[n];
        if (byte == e.outcome.ram[n].second) continue;
        if (std::find(e.ram_ignored.begin(), e.ram_ignored.end(), address) != e.ram_ignored.end()) continue;
        // RAM is reported once however many bytes differ; callers need only the field, not the
        // address.
        out.push_back(RAM);
        break;
    }
    return out;
}

// Whether a rule's change of the expectation concerns one of the fields that differed.
bool changes_any(const Expected& before, const Expected& after, const std::vector<int>& fields)
{
    for (int f : fields)
        if (before.ignored[f] != after.ignored[f] || before.outcome.value[f] != after.outcome.value[f] ||
            (f == F && before.f_mask != after.f_mask) || (f == RAM && before.ram_ignored != after.ram_ignored))
            return true;
    return false;
}

// Prints the fields still differing after the rules. F is shown without its mask, so the two
// numbers may also differ in bits that were not compared.
void show_failure(const Z80Vector& v, const Outcome& actual, const Expected& e, const std::vector<int>& fields)
{
    std::printf("  FAIL %s:", v.name.c_str());
    for (int f : fields) {
        if (f == RAM)
            std::printf(" ram");
        else
            std::printf(" %s=%u(want %u)", Field_Names[f], actual.value[f], e.outcome.value[f]);
    }
    std::printf("\n");
}

// Runs one vector and files it under one result. The core is compared with the plain vector first,
// so an exact match passes without any rule. Otherwise all rules adjust a copy of the expectation
// and the same actual state is compared again: a match is waived, anything left is a failure.
void run_test(const Instruction& instruction, const Z80Vector& v, VectorTally& file, RuleTally& tally,
              int& failures_shown)
{
    load_state(v.initial);
    Z80_Set_Cycle_Count(Z80_Context, Step_Start_Cycle);
    // The target lies one cycle past the start, so the core stops after a single step, whatever
    // that step costs.
    Z80_Run_Flat(Z80_Context, Step_Start_Cycle + 1);
    const Outcome actual = actual_outcome(v);
    Expected plain;
    plain.outcome = expected_outcome(v);
    const std::vector<int> raw = mismatches(actual, plain);
    if (raw.empty()) {
        ++file.passed;
        return;
    }
    // Apply every rule that concerns this test.
    Expected e = plain;
    const TestInfo info{instruction, v};
    const Rule* skipping = nullptr;
    std::vector<const Rule*> needed;
    for (const Rule& rule : Rules) {
        const Expected before = e;
        // The raw differences are used here, not those left over, so each rule is judged by what
        // the core really got wrong against the vector.
        if (rule.apply(info, e) && changes_any(before, e, raw)) needed.push_back(&rule);
        if (e.skip && !skipping) skipping = &rule;
    }
    if (skipping) {
        ++file.skipped;
        tally.count_skipped(skipping->name);
        return;
    }
    const std::vector<int> left = mismatches(actual, e);
    if (!left.empty()) {
        ++file.failed;
        // The limit of 20 holds for the whole run, since the counter is passed down from main.
        // Later failures are still counted.
        if (failures_shown < 20) {
            ++failures_shown;
            show_failure(v, actual, e, left);
        }
        return;
    }
    ++file.waived;
    // One waived test can add to several rules, so the rule counts need not add up to the number
    // of waived tests. Failed tests reach no rule's count.
    for (const Rule* rule : needed) tally.count_waived(rule->name);
}

// Runs a file's tests in order on the one shared core and memory. A file that cannot be read adds
// one failure to the totals, so the run exits non-zero instead of passing with fewer tests.
void run_file(const std::filesystem::path& path, VectorTally& totals, RuleTally& tally, int& failures_shown)
{
    std::vector<Z80Vector> tests;
    std::string error;
    std::string name = path.filename().string();
    if (!Read_Z80_Vector_File(path.string(), tests, error)) {
        std::printf("%s: %s\n", name.c_str(), error.c_str());
        ++totals.failed;
        return;
    }
    const Instruction instruction = instruction_of(name);
    VectorTally file;
    for (const Z80Vector& v : tests) {
        run_test(instruction, v, file, tally, failures_shown);
        // Both lists are cleared because the final state can hold addresses the initial one lacks.
        // A leftover byte would be run or read as data by a later test.
        for (const auto& entry : v.initial.ram) Z80_Flat_Memory[entry.first] = 0;
        for (const auto& entry : v.final_state.ram) Z80_Flat_Memory[entry.first] = 0;
    }
    std::printf("%s: %s\n", name.c_str(), file.line().c_str());
    totals.add(file);
}

}  // namespace

// Exit code 2 means the run never started (arguments, pinned counts or no files), 1 a failed test
// or differing counts, 0 success.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: z80_vectors DIR [--shard I/N] [--pin COUNTS] [FILE-PREFIX]\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    int shard = 0, shards = 1;
    std::string only, pin;
    for (int a = 2; a < argc; ++a) {
        if (std::strcmp(argv[a], "--shard") == 0 && a + 1 < argc) {
            if (std::sscanf(argv[++a], "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) {
                std::fprintf(stderr, "bad shard\n");
                return 2;
            }
        } else if (std::strcmp(argv[a], "--pin") == 0 && a + 1 < argc) {
            pin = argv[++a];
        } else {
            only = argv[a];
        }
    }
    std::vector<std::string> names, reasons;
    // The two lists run parallel in the order of Rules, so that print can set each reason beside
    // its rule's count.
    for (const Rule& rule : Rules) names.push_back(rule.name), reasons.push_back(rule.why);
    RuleTally tally(names);
    std::map<std::string, RuleCounts> pinned;
    std::string error;
    // Parsed before any test runs, so a bad list stops the run at once. The tally must exist
    // first, as it knows the rule names.
    if (!pin.empty() && !Parse_Pinned_Counts(pin, tally, pinned, error)) {
        std::fprintf(stderr, "z80_vectors: %s\n", error.c_str());
        return 2;
    }
    std::vector<std::filesystem::path> files;
    if (!List_Vector_Files(dir, only, ".json.xz", files)) {
        std::fprintf(stderr, "z80_vectors: no vector files in %s (is the shared test data there?)\n",
                     dir.string().c_str());
        return 2;
    }
    Z80_Clear_Context(Z80_Context);
    std::memset(Z80_Flat_Memory, 0, sizeof Z80_Flat_Memory);
    VectorTally totals;
    int failures_shown = 0;
    // Files are dealt out in turn: shard 1/3 takes files 1, 4, 7 and so on. The tally covers only
    // the files run here, so pinned counts belong to one combination of shard and prefix.
    for (size_t n = 0; n < files.size(); ++n)
        if (static_cast<int>(n % static_cast<size_t>(shards)) == shard)
            run_file(files[n], totals, tally, failures_shown);
    std::printf("Rules (tests where each was needed):\n");
    tally.print(reasons);
    std::printf("Not modelled, never compared: wz (MEMPTR), q, p, ei.\n");
    std::printf("Counts to pin: %s\n", tally.pin_text().c_str());
    const bool counts_agree = pin.empty() || Check_Pinned_Counts(tally, pinned);
    std::printf("%s\n", totals.line().c_str());
    // The condition joins both tests before the choice, so counts that differ fail the run even
    // when no test did.
    return totals.failed || !counts_agree ? 1 : 0;
}
