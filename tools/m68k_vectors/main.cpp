// m68k_vectors [-v] [--pin COUNTS] FILE-OR-FOLDER...: runs 68000 single-step vector files
// (xz-compressed, the binary format of the shared test data) against both instances and compares
// registers, SR, PC, RAM and the cycle count. The sub instance runs over a flat 16 MB bus; the
// main instance over the same bus below 0xE00000 and its 64 KB of work RAM, mirrored, above.
// Prints one line per file, the counts of every rule and a total; exits non-zero when a test
// failed or when the counts of the rules differ from those pinned with --pin (see
// tools/vector_tally). -v prints the first failures of each file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "m68k/m68k.h"
#include "vector_archive.h"
#include "vector_tally.h"

namespace {

uint8_t Memory[0x1000000];      // host word order, like every memory the 68000 fetches from
std::vector<uint32_t> Written;  // addresses written, cleared after each test

uint32_t bus_word(uint32_t a)
{
    uint16_t w;
    std::memcpy(&w, &Memory[a & 0xFFFFFE], 2);
    return w;
}
void set_bus_word(uint32_t a, uint32_t v)
{
    Written.push_back(a);
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(&Memory[a & 0xFFFFFE], &w, 2);
}

uint8_t flat_read_byte(uint32_t a) { return Memory[(a & 0xFFFFFF) ^ 1]; }
uint16_t flat_read_word(uint32_t a) { return static_cast<uint16_t>(bus_word(a)); }
void flat_write_byte(uint32_t a, uint32_t d)
{
    Written.push_back(a);
    Memory[(a & 0xFFFFFF) ^ 1] = static_cast<uint8_t>(d);
}
void flat_write_word(uint32_t a, uint32_t d) { set_bus_word(a, d); }

}  // namespace

namespace {

struct State {
    uint32_t d[8], a[7], usp, ssp, sr, pc;
    std::vector<std::pair<uint32_t, uint16_t>> ram;
};

struct Test {
    std::string name;
    State initial, final;
    uint32_t cycles = 0;
    bool address_error = false;
    uint16_t opcode = 0;
};

// Work RAM of the main instance: 0xE00000-0xFFFFFF, 64 KB mirrored.
constexpr uint32_t Work_Ram_Start = 0xE00000;
bool in_work_ram(uint32_t address) { return (address & 0xFFFFFF) >= Work_Ram_Start; }

// ---- The deliberate differences from a real 68000, each a named rule with its reason --------

// What a rule sets aside. A covered test that waives only some fields still runs and must
// match in all the others (it fails otherwise); one that waives everything is not run.
constexpr unsigned Waive_Everything = 0;
constexpr unsigned Waive_Cycles = 1;
constexpr unsigned Waive_N = 2;
constexpr unsigned Waive_V = 4;
// The main instance: memory is expected as it was before the instruction (TAS's byte).
constexpr unsigned Waive_Main_Memory_Write = 8;
// SBCD's destination byte and flags are expected as the written steps give them.
constexpr unsigned Waive_Decimal_Result = 16;

// What the written behaviour gives where a rule waives the chip's value: a waived field must
// then hold exactly this, computed here from the written rules (never by the core's own code).
struct WrittenOutcome {
    uint32_t cycles = 0;
    // SBCD: the destination (a data register, else a byte address), its byte and the SR.
    int data_register = -1;
    uint32_t address = 0;
    uint8_t byte = 0;
    uint32_t sr = 0;
};

// A test may be covered by several rules; their waivers add up. A rule for the main instance
// only leaves the sub instance compared in full. A rule that waives cycles or the decimal
// result says what the written behaviour gives instead.
struct Rule {
    const char* name;
    const char* reason;
    bool (*covers)(const Test&);
    unsigned waives = Waive_Everything;
    bool main_only = false;
    void (*written)(const Test&, WrittenOutcome&) = nullptr;
};

bool is(const Test& t, uint16_t mask, uint16_t match) { return (t.opcode & mask) == match; }

uint32_t word_of(const State& s, uint32_t address)
{
    for (const auto& [a, w] : s.ram)
        if (a == address) return w;
    return 0;
}
uint32_t initial_word(const Test& t, uint32_t address) { return word_of(t.initial, address); }

// The test's instruction entered the exception of this vector: it ends at the vector's target.
bool took_exception(const Test& t, uint32_t vector)
{
    const uint32_t target = (initial_word(t, vector * 4) << 16) | initial_word(t, vector * 4 + 2);
    return ((t.final.pc - 4) & 0xFFFFFF) == (target & 0xFFFFFF);
}

bool is_divide(const Test& t) { return is(t, 0xF0C0, 0x80C0); }
bool is_decimal(const Test& t) { return is(t, 0xF1F0, 0xC100) || is(t, 0xF1F0, 0x8100); }

// The published time of a word operand by EA kind (Dn An (An) (An)+ -(An) d16 d8x abs.W abs.L
// d16(PC) d8(PC,x) #imm).
uint32_t word_operand_time(const Test& t)
{
    static constexpr uint32_t ea_word_time[] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    const unsigned mode = (t.opcode >> 3) & 7;
    const unsigned kind = mode < 7 ? mode : 7 + (t.opcode & 7);
    return kind < 12 ? ea_word_time[kind] : 0;
}

// The written charge of a DIVU or DIVS that does not divide by zero: fixed, plus the word
// operand time of its source.
uint32_t written_divide_cycles(const Test& t) { return (is(t, 0xF1C0, 0x81C0) ? 150 : 133) + word_operand_time(t); }
// The written charge of a trapping CHK: fixed, plus the word operand time of its bound.
uint32_t written_chk_trap_cycles(const Test& t) { return 40 + word_operand_time(t); }

uint8_t byte_of(const State& s, uint32_t address)
{
    address &= 0xFFFFFF;
    const uint32_t w = word_of(s, address & ~1u);
    return static_cast<uint8_t>(address & 1 ? w : w >> 8);
}

// An SBCD test's operands, from its initial state, and where its result goes.
struct Decimal_Operands {
    uint8_t d, s, x;
    int data_register;     // the register form's Dx, else -1
    uint32_t destination;  // the memory form's destination byte
};
Decimal_Operands decimal_operands(const Test& t)
{
    const unsigned rx = (t.opcode >> 9) & 7, ry = t.opcode & 7;
    const uint8_t x = (t.initial.sr >> 4) & 1;
    if (!(t.opcode & 8))
        return {static_cast<uint8_t>(t.initial.d[rx]), static_cast<uint8_t>(t.initial.d[ry]), x, static_cast<int>(rx),
                0};
    auto areg = [&t](unsigned r) {
        if (r < 7) return t.initial.a[r];
        return (t.initial.sr & 0x2000) ? t.initial.ssp : t.initial.usp;
    };
    const uint32_t source = areg(ry) - (ry == 7 ? 2 : 1);
    const uint32_t destination = (rx == ry ? source : areg(rx)) - (rx == 7 ? 2 : 1);
    return {byte_of(t.initial, destination), byte_of(t.initial, source), x, -1, destination & 0xFFFFFF};
}

// The written decimal subtraction, step by step: the byte difference with its byte and digit
// borrows; the units correction (units above 9 or a digit borrow), whose carry is the byte
// borrow or a byte below 6; the tens correction, tested on the uncorrected byte.
struct Decimal_Result {
    uint8_t value;
    bool carry;
};
Decimal_Result written_sbcd(uint8_t d, uint8_t s, uint8_t x)
{
    const int difference = d - s - x;
    const uint8_t byte = static_cast<uint8_t>(difference);
    const bool byte_borrow = difference < 0;
    const bool digit_borrow = (d & 0x0F) < (s & 0x0F) + x;
    uint8_t result = byte;
    bool carry = false;
    if ((byte & 0x0F) > 9 || digit_borrow) {
        result = static_cast<uint8_t>(result - 6);
        carry = byte_borrow || byte < 6;
    }
    if (byte > 0x99 || byte_borrow) {
        result = static_cast<uint8_t>(result - 0x60);
        carry = true;
    }
    return {result, carry};
}

bool is_sbcd(const Test& t) { return is(t, 0xF1F0, 0x8100); }

// The written SBCD outcome: the result byte, X = C = the carry, N its bit 7, Z cleared by a
// non-zero result and kept by a zero one, V cleared.
void write_sbcd(const Test& t, WrittenOutcome& w)
{
    const Decimal_Operands o = decimal_operands(t);
    const Decimal_Result r = written_sbcd(o.d, o.s, o.x);
    w.data_register = o.data_register;
    w.address = o.destination;
    w.byte = r.value;
    w.sr = (t.initial.sr & ~0x1Fu) | (r.carry ? 0x11u : 0u) | (r.value & 0x80 ? 8u : 0u) |
           (r.value ? 0u : t.initial.sr & 4u);
}

// The chip's SBCD result differs from the written one: another byte or another carry.
bool sbcd_differs(const Test& t)
{
    if (!is_sbcd(t)) return false;
    WrittenOutcome w;
    write_sbcd(t, w);
    const uint8_t chip =
        w.data_register >= 0 ? static_cast<uint8_t>(t.final.d[w.data_register]) : byte_of(t.final, w.address);
    return chip != w.byte || (t.final.sr & 1) != (w.sr & 1);
}

// The published maximum of BCHG, BCLR and BSET on a data register (bits 7-6 of the opcode: 1,
// 2, 3), the static form 4 more.
uint32_t bit_register_maximum(const Test& t)
{
    static constexpr uint32_t dynamic_time[4] = {0, 8, 10, 8};
    return dynamic_time[(t.opcode >> 6) & 3] + (is(t, 0xFF00, 0x0800) ? 4 : 0);
}

const Rule rules[] = {
    {"no_address_error",
     "this core has no address errors: word and long accesses at odd addresses, and odd jump "
     "targets, are carried out instead of raising vector 3",
     [](const Test& t) { return t.address_error; }},
    {"nbcd_clears_v", "NBCD clears V as written; the chip leaves V undefined and these tests saw it set",
     [](const Test& t) { return is(t, 0xFFC0, 0x4800) && (t.final.sr & 2); }, Waive_V},
    {"tas_memory_cycles", "TAS on memory is charged 14 + EA as written (4 more than the chip), in both instances",
     [](const Test& t) { return is(t, 0xFFC0, 0x4AC0) && ((t.opcode >> 3) & 7) >= 2; }, Waive_Cycles, false,
     [](const Test& t, WrittenOutcome& w) { w.cycles = 14 + word_operand_time(t); }},
    {"main_tas_no_write",
     "the main instance's TAS on memory does not write its operand back, as written: the byte "
     "keeps its value, where the chip sets bit 7",
     [](const Test& t) { return is(t, 0xFFC0, 0x4AC0) && ((t.opcode >> 3) & 7) >= 2; }, Waive_Main_Memory_Write, true},
    {"chk_trap_cycles",
     "a trapping CHK is charged 40 + operand time as written; the chip takes 2 fewer when Dn is "
     "above the bound and for some negative Dn (the cycles are waived for those tests only, the "
     "others are compared whole)",
     [](const Test& t) {
         return is(t, 0xF1C0, 0x4180) && took_exception(t, 6) && t.cycles + 2 == written_chk_trap_cycles(t);
     },
     Waive_Cycles, false, [](const Test& t, WrittenOutcome& w) { w.cycles = written_chk_trap_cycles(t); }},
    {"trapv_trap_cycles", "a trapping TRAPV is charged 38 cycles as written; the chip takes 34",
     [](const Test& t) { return t.opcode == 0x4E76 && took_exception(t, 7); }, Waive_Cycles, false,
     [](const Test&, WrittenOutcome& w) { w.cycles = 38; }},
    {"bit_register_maximum_cycles",
     "BCHG, BCLR and BSET on a data register charge the published maximum whatever the bit "
     "number; the chip takes 2 fewer for bits 0-15",
     [](const Test& t) {
         const bool dynamic = is(t, 0xF100, 0x0100), on_dn = ((t.opcode >> 3) & 7) == 0;
         if (!on_dn || (t.opcode & 0x00C0) == 0 || !(dynamic || is(t, 0xFF00, 0x0800))) return false;
         const uint32_t bit =
             dynamic ? t.initial.d[(t.opcode >> 9) & 7] : initial_word(t, (t.initial.pc - 2) & 0xFFFFFF);
         return (bit & 31) < 16;
     },
     Waive_Cycles, false, [](const Test& t, WrittenOutcome& w) { w.cycles = bit_register_maximum(t); }},
    {"btst_register_immediate_cycles",
     "BTST Dn,#imm is charged 8 cycles as written (4 + the immediate's 4); the chip takes 10",
     [](const Test& t) { return is(t, 0xF1FF, 0x013C); }, Waive_Cycles, false,
     [](const Test&, WrittenOutcome& w) { w.cycles = 4 + 4; }},
    {"andi_long_register_cycles", "ANDI.L #imm,Dn is charged the published 14 cycles; the chip takes 16",
     [](const Test& t) { return is(t, 0xFFF8, 0x0280); }, Waive_Cycles, false,
     [](const Test&, WrittenOutcome& w) { w.cycles = 14; }},
    {"sbcd_written_correction",
     "SBCD corrects bytes that are not valid BCD by the written steps (units also when they "
     "exceed 9, carry also from the units correction); the chip gives another result for some, "
     "and those are compared with the written result",
     sbcd_differs, Waive_Decimal_Result, false, write_sbcd},
    {"decimal_clears_v", "ABCD and SBCD clear V as written; the chip leaves V undefined and these tests saw it set",
     [](const Test& t) { return is_decimal(t) && (t.final.sr & 2); }, Waive_V},
    {"divide_overflow_clears_n",
     "a DIVU or DIVS that overflows leaves N = 0 as written; the chip sets N from its partial "
     "quotient",
     [](const Test& t) { return is_divide(t) && (t.final.sr & 2) && (t.final.sr & 8); }, Waive_N},
    {"divide_fixed_cycles",
     "DIVU and DIVS charge a fixed 133 + EA and 150 + EA as written, whatever the operands; the "
     "chip's time depends on them (an early overflow takes far fewer)",
     [](const Test& t) { return is_divide(t) && !took_exception(t, 5) && t.cycles != written_divide_cycles(t); },
     Waive_Cycles, false, [](const Test& t, WrittenOutcome& w) { w.cycles = written_divide_cycles(t); }},
    {"zero_divide_keeps_flags", "a zero divisor leaves N, Z, V and C as written; the chip changes them (C cleared)",
     [](const Test& t) { return is_divide(t) && took_exception(t, 5) && ((t.final.sr ^ t.initial.sr) & 0x0F); }},
};

// ---- Reading the files ---------------------------------------------------------------------

struct Reader {
    const std::vector<uint8_t>& b;
    size_t p = 0;
    bool ok = true;
    uint32_t u32()
    {
        if (p + 4 > b.size()) {
            ok = false;
            return 0;
        }
        uint32_t v = b[p] | (b[p + 1] << 8) | (b[p + 2] << 16) | (uint32_t{b[p + 3]} << 24);
        p += 4;
        return v;
    }
    uint16_t u16()
    {
        if (p + 2 > b.size()) {
            ok = false;
            return 0;
        }
        uint16_t v = static_cast<uint16_t>(b[p] | (b[p + 1] << 8));
        p += 2;
        return v;
    }
    uint8_t u8()
    {
        if (p + 1 > b.size()) {
            ok = false;
            return 0;
        }
        return b[p++];
    }
};

bool read_state(Reader& r, State& s, uint16_t* opcode)
{
    r.u32();
    if (r.u32() != 0x01234567) return false;
    for (auto& v : s.d) v = r.u32();
    for (auto& v : s.a) v = r.u32();
    s.usp = r.u32();
    s.ssp = r.u32();
    s.sr = r.u32();
    s.pc = r.u32();
    const uint32_t prefetch0 = r.u32();
    r.u32();
    if (opcode) *opcode = static_cast<uint16_t>(prefetch0);
    const uint32_t n = r.u32();
    if (n > 0x100000) return false;
    s.ram.clear();
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        const uint32_t address = r.u32();
        s.ram.emplace_back(address, r.u16());
    }
    return r.ok;
}

bool read_tests(const std::vector<uint8_t>& data, std::vector<Test>& tests)
{
    Reader r{data};
    if (r.u32() != 0x1A3F5D71) return false;
    const uint32_t count = r.u32();
    for (uint32_t i = 0; i < count && r.ok; ++i) {
        Test t;
        const size_t start = r.p;
        const uint32_t size = r.u32();
        if (r.u32() != 0xABC12367) return false;
        r.u32();
        if (r.u32() != 0x89ABCDEF) return false;
        const uint32_t length = r.u32();
        if (r.p + length > data.size()) return false;
        t.name.assign(reinterpret_cast<const char*>(&data[r.p]), length);
        r.p += length;
        if (!read_state(r, t.initial, &t.opcode) || !read_state(r, t.final, nullptr)) return false;
        r.u32();
        if (r.u32() != 0x456789AB) return false;
        t.cycles = r.u32();
        const uint32_t n = r.u32();
        for (uint32_t k = 0; k < n && r.ok; ++k) {
            const uint8_t kind = r.u8();
            r.u32();
            if (kind != 0) {
                for (int j = 0; j < 5; ++j) r.u32();
            }
            if (kind == 4 || kind == 5) t.address_error = true;
        }
        if (!r.ok || r.p != start + size) return false;
        tests.push_back(std::move(t));
    }
    return r.ok;
}

// ---- Running one test ----------------------------------------------------------------------

M68kFetchRegion sub_regions[2];
// The bus below work RAM, then each 64 KB mirror of work RAM, then the end of the list.
M68kFetchRegion main_regions[2 + (0x1000000 - Work_Ram_Start) / 0x10000];

void build_fetch_regions()
{
    sub_regions[0] = {0, 0xFFFFFF, reinterpret_cast<uintptr_t>(Memory)};
    sub_regions[1] = {0xFFFFFFFFu, 0, 0};
    size_t n = 0;
    main_regions[n++] = {0, Work_Ram_Start - 1, reinterpret_cast<uintptr_t>(Memory)};
    for (uint32_t low = Work_Ram_Start; low < 0x1000000; low += 0x10000)
        main_regions[n++] = {low, low + 0xFFFF, reinterpret_cast<uintptr_t>(Main_Ram) - low};
    main_regions[n] = {0xFFFFFFFFu, 0, 0};
}

// The main instance can run a test whose work RAM words each have a word of their own: two
// addresses of the test that mirror onto one word could not hold their two values.
bool main_map_holds(const Test& t)
{
    std::map<uint32_t, uint32_t> owner;  // work RAM offset -> the address using it
    for (const State* s : {&t.initial, &t.final})
        for (const auto& [address, word] : s->ram) {
            const uint32_t a = address & 0xFFFFFF;
            if (!in_work_ram(a)) continue;
            const auto [it, fresh] = owner.emplace(a & 0xFFFE, a);
            if (!fresh && it->second != a) return false;
        }
    return true;
}

// A word as the instance sees it.
uint32_t word_at(bool main_instance, uint32_t address)
{
    if (main_instance && in_work_ram(address)) {
        uint16_t w;
        std::memcpy(&w, &Main_Ram[address & 0xFFFE], 2);
        return w;
    }
    return bus_word(address);
}
void set_word_at(bool main_instance, uint32_t address, uint32_t value)
{
    if (main_instance && in_work_ram(address)) {
        const uint16_t w = static_cast<uint16_t>(value);
        std::memcpy(&Main_Ram[address & 0xFFFE], &w, 2);
        return;
    }
    set_bus_word(address, value);
}

// What one run on one instance showed: the differences no waiver covers, and the waivers that
// covered a difference.
struct Verdict {
    std::string diff;
    unsigned waivers_used = 0;
};

Verdict run(const Test& t, bool main_instance, unsigned waives, const WrittenOutcome& written)
{
    for (const auto& [address, word] : t.initial.ram) set_word_at(main_instance, address, word);
    M68kContext& c = main_instance ? Main68k_Context : Sub68k_Context;
    M68kContext& s = M68k_Staging_Context;
    s = M68kContext{};
    M68kFetchRegion* regions = main_instance ? main_regions : sub_regions;
    s.Fetch_Regions = s.Supervisor_Fetch_Regions = s.User_Fetch_Regions = regions;
    s.Reset_Callback = [] {};  // as the console set-up installs: RESET costs its cycles only
    std::memcpy(s.Dreg, t.initial.d, sizeof s.Dreg);
    std::memcpy(s.Areg, t.initial.a, sizeof t.initial.a);
    const bool supervisor = t.initial.sr & 0x2000;
    s.Areg[7] = supervisor ? t.initial.ssp : t.initial.usp;
    s.Inactive_Sp = supervisor ? t.initial.usp : t.initial.ssp;
    s.Sr = static_cast<uint16_t>(t.initial.sr);
    s.Pc = t.initial.pc - 4;
    main_instance ? Main68k_Set_Context(&s) : Sub68k_Set_Context(&s);
    c.Saved_Cycles_Left = -1;
    // One instruction; the sub instance's trace is held off, since a real chip takes it only
    // after the instruction the test is about.
    main_instance ? Main68k_Execute(1) : Sub68k_Execute_Untraced(1);

    Verdict v;
    // A difference is waived when the waiver is given and the value matches what it expects.
    auto expect = [&v, waives](const char* what, uint32_t got, uint32_t want, unsigned waiver = 0,
                               uint32_t waived_want = 0) {
        if (got == want) return;
        if (waiver && (waives & waiver) && got == waived_want) {
            v.waivers_used |= waiver;
            return;
        }
        char line[96];
        std::snprintf(line, sizeof line, " %s=%08X (want %08X)", what, got, want);
        v.diff += line;
    };
    static const char* dn[] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
    static const char* an[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6"};
    const bool decimal = waives & Waive_Decimal_Result;
    for (int i = 0; i < 8; ++i) {
        if (decimal && i == written.data_register)
            expect(dn[i], c.Dreg[i], t.final.d[i], Waive_Decimal_Result, (t.final.d[i] & ~0xFFu) | written.byte);
        else
            expect(dn[i], c.Dreg[i], t.final.d[i]);
    }
    for (int i = 0; i < 7; ++i) expect(an[i], c.Areg[i], t.final.a[i]);
    const bool final_supervisor = c.Sr & 0x2000;
    expect("USP", final_supervisor ? c.Inactive_Sp : c.Areg[7], t.final.usp);
    expect("SSP", final_supervisor ? c.Areg[7] : c.Inactive_Sp, t.final.ssp);
    // N and V are waived each on its own; the rest of SR is always compared.
    const uint32_t sr_waived_bits = (waives & Waive_N ? 8u : 0u) | (waives & Waive_V ? 2u : 0u);
    const uint32_t sr_differs = c.Sr ^ t.final.sr;
    if (sr_differs && decimal && c.Sr == written.sr)
        v.waivers_used |= Waive_Decimal_Result;
    else if (sr_differs && !(sr_differs & ~sr_waived_bits))
        v.waivers_used |= (sr_differs & 8 ? Waive_N : 0) | (sr_differs & 2 ? Waive_V : 0);
    else
        expect("SR", c.Sr, t.final.sr);
    // A STOP in supervisor mode stops the chip before it refills its prefetch: the test's pc is
    // then the address right after the STOP, not 4 past the PC.
    const bool stopped = t.opcode == 0x4E72 && supervisor;
    expect("PC", c.Pc & 0xFFFFFF, (t.final.pc - (stopped ? 0 : 4)) & 0xFFFFFF);
    expect("cycles", c.Cycle_Count, t.cycles, Waive_Cycles, written.cycles);
    for (const auto& [address, word] : t.final.ram) {
        char what[32];
        std::snprintf(what, sizeof what, "[%06X]", address);
        if (decimal && written.data_register < 0 && (address & 0xFFFFFE) == (written.address & 0xFFFFFE)) {
            const uint32_t byte_shift = written.address & 1 ? 0 : 8;
            const uint32_t want = (word & ~(0xFFu << byte_shift)) | uint32_t{written.byte} << byte_shift;
            expect(what, word_at(main_instance, address), word, Waive_Decimal_Result, want);
            continue;
        }
        const unsigned memory_waiver = main_instance ? Waive_Main_Memory_Write : 0;
        expect(what, word_at(main_instance, address), word, memory_waiver, initial_word(t, address));
    }
    return v;
}

// Clears what the test touched, so the next one starts from zeroed memory.
void clear_memory()
{
    for (uint32_t a : Written) {
        Memory[a & 0xFFFFFE] = 0;
        Memory[(a & 0xFFFFFE) + 1] = 0;
    }
    Written.clear();
    std::memset(Main_Ram, 0, sizeof Main_Ram);
}

std::vector<std::string> rule_names()
{
    std::vector<std::string> names;
    for (const Rule& r : rules) names.push_back(r.name);
    return names;
}

void run_test(const Test& t, bool verbose, unsigned& shown, VectorTally& file, RuleTally& tally)
{
    std::vector<const Rule*> covering;
    for (const Rule& r : rules)
        if (r.covers(t)) covering.push_back(&r);
    unsigned sub_waives = 0, main_waives = 0;
    WrittenOutcome written;
    for (const Rule* r : covering) {
        if (r->waives == Waive_Everything) {
            ++file.skipped;
            tally.count_skipped(r->name);
            return;
        }
        main_waives |= r->waives;
        if (!r->main_only) sub_waives |= r->waives;
        if (r->written) r->written(t, written);
    }
    Verdict sub = run(t, false, sub_waives, written), main;
    clear_memory();
    const bool on_main = sub.diff.empty() && main_map_holds(t);
    if (on_main) {
        main = run(t, true, main_waives, written);
        clear_memory();
    }
    const std::string diff = !sub.diff.empty() ? "sub:" + sub.diff : !main.diff.empty() ? "main:" + main.diff : "";
    if (!diff.empty()) {
        ++file.failed;
        if (verbose && shown++ < 5) std::printf("  %s (%04X)%s\n", t.name.c_str(), t.opcode, diff.c_str());
        return;
    }
    if (!(sub.waivers_used | main.waivers_used)) {
        ++file.passed;
        return;
    }
    ++file.waived;
    for (const Rule* r : covering) {
        const unsigned used = r->main_only ? main.waivers_used : sub.waivers_used | main.waivers_used;
        if (r->waives & used) tally.count_waived(r->name);
    }
}

bool run_file(const std::string& path, bool verbose, VectorTally& totals, RuleTally& tally)
{
    std::vector<uint8_t> data;
    std::vector<Test> tests;
    const std::string name = std::filesystem::path(path).filename().string();
    if (!std::filesystem::is_regular_file(path)) {
        std::printf("%s: no such vector file (is the shared test data there? %s)\n", name.c_str(), path.c_str());
        ++totals.failed;
        return false;
    }
    std::string error;
    if (!Read_Xz_File(path, data, error) || !read_tests(data, tests)) {
        std::printf("%s: cannot read the vector file%s%s\n", name.c_str(), error.empty() ? "" : ": ", error.c_str());
        ++totals.failed;
        return false;
    }
    VectorTally file;
    unsigned shown = 0;
    for (const Test& t : tests) run_test(t, verbose, shown, file, tally);
    std::printf("%s: %s\n", name.c_str(), file.line().c_str());
    totals.add(file);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool verbose = false;
    std::string pin;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-v") {
            verbose = true;
        } else if (arg == "--pin" && i + 1 < argc) {
            pin = argv[++i];
        } else if (std::filesystem::is_directory(arg)) {
            for (const auto& e : std::filesystem::directory_iterator(arg))
                if (e.path().extension() == ".xz") files.push_back(e.path().string());
        } else {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "usage: m68k_vectors [-v] [--pin COUNTS] FILE-OR-FOLDER...\n");
        return 2;
    }
    RuleTally tally(rule_names());
    std::map<std::string, RuleCounts> pinned;
    std::string error;
    if (!pin.empty() && !Parse_Pinned_Counts(pin, tally, pinned, error)) {
        std::fprintf(stderr, "m68k_vectors: %s\n", error.c_str());
        return 2;
    }
    build_fetch_regions();
    Main68k_Build_Jump_Table();
    Sub68k_Build_Jump_Table();
    // Both instances over the one flat bus.
    Main68k_Use_Flat_Bus(flat_read_byte, flat_read_word, flat_write_byte, flat_write_word);
    Sub68k_Bus = {flat_read_byte, flat_read_word, flat_write_byte, flat_write_word};
    VectorTally totals;
    for (const std::string& f : files) run_file(f, verbose, totals, tally);
    std::vector<std::string> reasons;
    for (const Rule& r : rules) reasons.push_back(r.reason);
    std::printf("Rules:\n");
    tally.print(reasons);
    std::printf("Counts to pin: %s\n", tally.pin_text().c_str());
    const bool counts_agree = pin.empty() || Check_Pinned_Counts(tally, pinned);
    std::printf("%s\n", totals.line().c_str());
    return totals.failed || !counts_agree ? 1 : 0;
}
