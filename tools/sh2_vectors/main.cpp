// sh2_vectors DIR [-v] [--pin COUNTS] [FILE-PREFIX]: runs the shared SH-2 single-step vectors
// against the master instance. Each test is four instructions (a NOP, the instruction of the file, a probe
// that lands in a delay slot, a NOP or the branch target's first instruction) from code placed
// where the test fetched it, with every data access answered from the test's own record.
// Compared: R0-R15, PC, GBR, VBR, MACH, MACL, PR, SR & 0x3F3, and the writes made. Where this
// core's written behaviour differs from the real chip, a named rule waives the one field it
// concerns (or skips the test); the closing lines give how many tests each rule was needed for,
// and the run fails when they differ from those pinned with --pin (see tools/vector_tally).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sh2/sh2.h"
#include "vector_archive.h"
#include "vector_file.h"
#include "vector_tally.h"

namespace {

// ---- What a file's instruction is (from its name: the encoding with operand letters) ------

struct FileKind {
    bool delayed = false;           // a delayed branch, always taken
    int delayed_when_t = -1;        // BT/S (1) and BF/S (0): delayed when T has this value
    unsigned pc_relative_load = 0;  // MOV.W / MOV.L @(disp,PC): the operand's size
};

FileKind kind_of(const std::string& pattern)
{
    FileKind k;
    const char* delayed[] = {"1010dddddddddddd", "1011dddddddddddd", "0000mmmm00100011", "0000mmmm00000011",
                             "0100mmmm00101011", "0100mmmm00001011", "0000000000001011"};
    for (const char* p : delayed) k.delayed |= pattern == p;
    if (pattern == "10001101dddddddd") k.delayed_when_t = 1;
    if (pattern == "10001111dddddddd") k.delayed_when_t = 0;
    if (pattern == "1001nnnndddddddd") k.pc_relative_load = 2;
    if (pattern == "1101nnnndddddddd") k.pc_relative_load = 4;
    return k;
}

// ---- The machine: fetchable blocks where the test fetched, data from the record ----------

constexpr uint32_t Block_Bytes = 0x2000;
constexpr size_t Max_Blocks = 8;

struct Block {
    uint32_t base;
    std::array<uint8_t, Block_Bytes> bytes;
};
std::vector<Block> Blocks;

struct Access {
    uint32_t address;
    uint64_t value;
    unsigned bytes;
};
std::vector<Access> Expected_Reads, Reads_Made, Writes_Made;

Sh2Context& Cpu = Master_Sh2;

template <unsigned Bytes> uint32_t read_access(Sh2Context&, uint32_t address)
{
    for (Access& a : Expected_Reads) {
        if (a.address == address && a.bytes == 0) {
            a.bytes = Bytes;  // answered
            Reads_Made.push_back({address, a.value, Bytes});
            return static_cast<uint32_t>(a.value & (Bytes == 4 ? 0xFFFFFFFFu : (1u << 8 * Bytes) - 1));
        }
    }
    Reads_Made.push_back({address, ~uint64_t{0}, Bytes});  // unexpected
    return 0;
}
uint8_t read_byte(Sh2Context& c, uint32_t a) { return static_cast<uint8_t>(read_access<1>(c, a)); }
uint16_t read_word(Sh2Context& c, uint32_t a) { return static_cast<uint16_t>(read_access<2>(c, a)); }
template <unsigned Bytes> void write_access(Sh2Context&, uint32_t address, uint32_t value)
{
    Writes_Made.push_back({address, value, Bytes});
}

Block& block_at(uint32_t address)
{
    const uint32_t base = address & ~(Block_Bytes - 1);
    for (Block& b : Blocks)
        if (b.base == base) return b;
    Blocks.push_back({base, {}});
    return Blocks.back();
}

void put(uint32_t address, uint64_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i) {
        const uint32_t a = address + i;
        block_at(a).bytes[a & (Block_Bytes - 1)] = static_cast<uint8_t>(value >> 8 * (bytes - 1 - i));
    }
}

// Builds the master context for one test: every page answered by the record, and a fetch
// region over every block that holds fetched code.
void set_up(const Sh2Vector& v, const FileKind& kind)
{
    Blocks.clear();
    Blocks.reserve(Max_Blocks * 2);
    Expected_Reads.clear();
    Reads_Made.clear();
    Writes_Made.clear();
    for (const Sh2VectorCycle& c : v.cycles)
        if (c.reads) Expected_Reads.push_back({c.read_address, c.read_value, 0});
    // A PC-relative operand is read from the fetch region's memory: it goes there first, the
    // code over it.
    if (kind.pc_relative_load && v.cycles[1].reads)
        put(v.cycles[1].read_address, v.cycles[1].read_value, kind.pc_relative_load);
    for (const Sh2VectorCycle& c : v.cycles)
        if (c.fetches) put(c.fetch_address, c.fetch_value, 2);

    Init_Sh2_Context(Cpu, 0);
    Set_Sh2_Read_Byte_Handler(Cpu, 0, 255, &read_byte);
    Set_Sh2_Read_Word_Handler(Cpu, 0, 255, &read_word);
    Set_Sh2_Read_Long_Handler(Cpu, 0, 255, &read_access<4>);
    Set_Sh2_Write_Byte_Handler(Cpu, 0, 255, &write_access<1>);
    Set_Sh2_Write_Word_Handler(Cpu, 0, 255, &write_access<2>);
    Set_Sh2_Write_Long_Handler(Cpu, 0, 255, &write_access<4>);
    uint32_t index = 0;
    for (Block& b : Blocks) {
        // Program-pointer values run 4 above the instruction addresses.
        Set_Sh2_Fetch_Region(Cpu, index++, b.base, b.base + Block_Bytes + 3,
                             reinterpret_cast<uintptr_t>(b.bytes.data()), Block_Bytes);
    }
    Set_Sh2_Fetch_Region(Cpu, index, 0, 0, SH2_END_OF_FETCH_REGIONS);

    const Sh2VectorState& s = v.initial;
    for (uint32_t n = 0; n < 16; ++n) Cpu.R[n] = s.get(Sh2VectorRegister(SV_R0 + n));
    Sh2_Set_Sr(Cpu, s.get(SV_SR));
    Sh2_Set_Gbr(Cpu, s.get(SV_GBR));
    Sh2_Set_Vbr(Cpu, s.get(SV_VBR));
    Sh2_Set_Mach(Cpu, s.get(SV_MACH));
    Sh2_Set_Macl(Cpu, s.get(SV_MACL));
    Sh2_Set_Pr(Cpu, s.get(SV_PR));
    Sh2_Set_Pc(Cpu, s.get(SV_PC) + 4);
}

// Four instructions, one slice of one cycle each; a delayed branch and its slot are one.
void run(const Sh2Vector& v, const FileKind& kind)
{
    const bool t = v.initial.get(SV_SR) & 1;
    const bool joined = kind.delayed || (kind.delayed_when_t >= 0 && t == (kind.delayed_when_t == 1));
    for (int calls = joined ? 3 : 4; calls > 0; --calls) Sh2_Execute(Cpu, Cpu.Cycle_Count + 1);
}

// ---- Comparing, and the rules -------------------------------------------------------------

enum Field { F_R0 = 0, F_PC = 16, F_GBR, F_VBR, F_MACH, F_MACL, F_PR, F_SR, F_WRITES, F_READS, FIELDS };
std::string field_name(int f)
{
    static const char* const names[] = {"pc", "gbr", "vbr", "mach", "macl", "pr", "sr", "writes", "reads"};
    return f < 16 ? "r" + std::to_string(f) : names[f - 16];
}

struct Outcome {
    std::array<uint32_t, F_SR + 1> value{};
    std::vector<Access> writes;
};

Outcome expected_outcome(const Sh2Vector& v)
{
    Outcome o;
    const Sh2VectorState& s = v.final_state;
    for (int n = 0; n < 16; ++n) o.value[F_R0 + n] = s.get(Sh2VectorRegister(SV_R0 + n));
    o.value[F_PC] = s.get(SV_PC);
    o.value[F_GBR] = s.get(SV_GBR);
    o.value[F_VBR] = s.get(SV_VBR);
    o.value[F_MACH] = s.get(SV_MACH);
    o.value[F_MACL] = s.get(SV_MACL);
    o.value[F_PR] = s.get(SV_PR);
    o.value[F_SR] = s.get(SV_SR) & 0x3F3;
    for (const Sh2VectorCycle& c : v.cycles)
        if (c.writes) o.writes.push_back({c.write_address, c.write_value, 0});
    return o;
}

Outcome actual_outcome()
{
    Outcome o;
    for (int n = 0; n < 16; ++n) o.value[F_R0 + n] = Cpu.R[n];
    o.value[F_PC] = Sh2_Get_Pc(Cpu) - 4;
    o.value[F_GBR] = Sh2_Get_Gbr(Cpu);
    o.value[F_VBR] = Sh2_Get_Vbr(Cpu);
    o.value[F_MACH] = Sh2_Get_Mach(Cpu);
    o.value[F_MACL] = Sh2_Get_Macl(Cpu);
    o.value[F_PR] = Sh2_Get_Pr(Cpu);
    o.value[F_SR] = Sh2_Get_Sr(Cpu) & 0x3F3;
    o.writes = Writes_Made;
    return o;
}

bool same_writes(const std::vector<Access>& actual, const std::vector<Access>& expected)
{
    if (actual.size() != expected.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        const uint64_t mask = actual[i].bytes == 4 ? 0xFFFFFFFFu : (uint64_t{1} << 8 * actual[i].bytes) - 1;
        if (actual[i].address != expected[i].address || actual[i].value != (expected[i].value & mask)) return false;
    }
    return true;
}

std::vector<int> mismatches(const Outcome& actual, const Outcome& expected)
{
    std::vector<int> out;
    for (int f = 0; f <= F_SR; ++f)
        if (actual.value[f] != expected.value[f]) out.push_back(f);
    if (!same_writes(actual.writes, expected.writes)) out.push_back(F_WRITES);
    for (const Access& r : Reads_Made)
        if (r.value == ~uint64_t{0}) {
            out.push_back(F_READS);
            break;
        }
    return out;
}

struct TestInfo {
    const std::string& pattern;
    const Sh2Vector& vector;
};

// A rule names one written deviation: for a test it concerns, the fields it waives, or skip.
struct Rule {
    const char* name;
    const char* why;
    bool (*applies)(const TestInfo& t, std::vector<int>& waived, bool& skip);
    int waived = 0;
    int skipped = 0;
};

// None is needed: every field of every test matches the written behaviour.
std::vector<Rule> Rules;

void report_failure(const std::string& file, int index, const Outcome& actual, const Outcome& expected,
                    const std::vector<int>& fields)
{
    std::printf("  FAIL %s #%d:", file.c_str(), index);
    for (int f : fields) {
        if (f == F_WRITES)
            std::printf(" writes(%zu, want %zu)", actual.writes.size(), expected.writes.size());
        else if (f == F_READS)
            std::printf(" reads(unexpected)");
        else
            std::printf(" %s=%08X(want %08X)", field_name(f).c_str(), actual.value[f], expected.value[f]);
    }
    std::printf("\n");
}

void run_test(const std::string& name, size_t index, const std::string& pattern, const FileKind& kind,
              const Sh2Vector& v, VectorTally& file, RuleTally& tally, bool verbose, int& failures_shown)
{
    set_up(v, kind);
    run(v, kind);
    const Outcome actual = actual_outcome(), expected = expected_outcome(v);
    const std::vector<int> differ = mismatches(actual, expected);
    if (differ.empty()) {
        ++file.passed;
        return;
    }
    // Every rule that concerns the test waives its fields; those that waived a field that
    // differed are counted for it.
    const TestInfo info{pattern, v};
    std::vector<int> waived;
    std::vector<const Rule*> needed;
    const Rule* skipping = nullptr;
    for (const Rule& rule : Rules) {
        std::vector<int> fields;
        bool skip = false;
        if (!rule.applies(info, fields, skip)) continue;
        if (skip && !skipping) skipping = &rule;
        bool concerns = false;
        for (int f : fields) concerns |= std::find(differ.begin(), differ.end(), f) != differ.end();
        if (concerns) needed.push_back(&rule);
        waived.insert(waived.end(), fields.begin(), fields.end());
    }
    if (skipping) {
        ++file.skipped;
        tally.count_skipped(skipping->name);
        return;
    }
    std::vector<int> left;
    for (int f : differ)
        if (std::find(waived.begin(), waived.end(), f) == waived.end()) left.push_back(f);
    if (left.empty()) {
        ++file.waived;
        for (const Rule* rule : needed) tally.count_waived(rule->name);
        return;
    }
    ++file.failed;
    if (verbose || failures_shown < 20) {
        ++failures_shown;
        report_failure(name, static_cast<int>(index), actual, expected, left);
    }
}

void run_file(const std::filesystem::path& path, VectorTally& totals, RuleTally& tally, bool verbose,
              int& failures_shown)
{
    const std::string name = path.filename().string();
    const std::string pattern = name.substr(0, name.find('_'));
    std::vector<Sh2Vector> tests;
    std::string error;
    if (!Read_Sh2_Vector_File(path.string(), tests, error)) {
        std::printf("%s: %s\n", name.c_str(), error.c_str());
        ++totals.failed;
        return;
    }
    const FileKind kind = kind_of(pattern);
    VectorTally file;
    for (size_t i = 0; i < tests.size(); ++i)
        run_test(name, i, pattern, kind, tests[i], file, tally, verbose, failures_shown);
    if (verbose || file.failed) std::printf("%s: %s\n", name.c_str(), file.line().c_str());
    totals.add(file);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sh2_vectors DIR [-v] [--pin COUNTS] [FILE-PREFIX]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool verbose = false;
    std::string only, pin;
    for (int a = 2; a < argc; ++a) {
        if (std::strcmp(argv[a], "-v") == 0)
            verbose = true;
        else if (std::strcmp(argv[a], "--pin") == 0 && a + 1 < argc)
            pin = argv[++a];
        else
            only = argv[a];
    }
    std::vector<std::string> names, reasons;
    for (const Rule& rule : Rules) names.push_back(rule.name), reasons.push_back(rule.why);
    RuleTally tally(names);
    std::map<std::string, RuleCounts> pinned;
    std::string error;
    if (!pin.empty() && !Parse_Pinned_Counts(pin, tally, pinned, error)) {
        std::fprintf(stderr, "sh2_vectors: %s\n", error.c_str());
        return 2;
    }
    std::vector<std::filesystem::path> files;
    if (!List_Vector_Files(dir, only, ".json.bin.xz", files)) {
        std::printf("sh2_vectors: no SH-2 vector files in %s: the shared test data is missing\n", dir.string().c_str());
        return 2;
    }
    VectorTally totals;
    int failures_shown = 0;
    for (const auto& path : files) run_file(path, totals, tally, verbose, failures_shown);
    std::printf("%zu files\n", files.size());
    std::printf("Rules (tests where each was needed):%s\n", Rules.empty() ? " none" : "");
    tally.print(reasons);
    std::printf("Not compared: the other bank of R0-R7, the floating-point registers, SSR, SPC, SGR, DBR, "
                "FPSCR, FPUL, SR bits outside 0x3F3, cycle counts (the vectors carry none).\n");
    std::printf("Counts to pin: %s\n", tally.pin_text().c_str());
    const bool counts_agree = pin.empty() || Check_Pinned_Counts(tally, pinned);
    std::printf("%s\n", totals.line().c_str());
    return totals.failed || !counts_agree ? 1 : 0;
}
