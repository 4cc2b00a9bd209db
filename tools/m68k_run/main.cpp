// m68k_run: runs a raw 68000 program on the main instance, through its real jump table, over a
// flat 16 MB memory. The binary is loaded at address 0 and the CPU resets from its vectors.
//
//   m68k_run BIN [--until-pc ADDR] [--max-cycles N] [--repeat K]
//
// A first run counts the instructions (each jump-table entry wrapped by a counter). Then the
// program runs K times from a fresh load with the table as it is, only the opcode at ADDR
// watched, for the wall time. The last line gives the figures of one run and the fastest run's
// wall time: "instructions: I, cycles: C, seconds: S".
//
// The main instance reaches 0xE00000-0xFFFFFF as its 64 KB work RAM (mirrored), so that part of
// the space is not flat; a binary that reaches into it is loaded there through the mirror.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "m68k/m68k.h"

namespace {

constexpr uint32_t Memory_Bytes = 0x1000000;
constexpr uint32_t Flat_End = 0xE00000;  // the work RAM window starts here
constexpr uint32_t Slice_Cycles = 1u << 20;

// The 24-bit space in host word order (the byte at 68000 address a is element a ^ 1), with
// guard bytes after it.
std::vector<uint8_t> Flat_Memory(Memory_Bytes + 16);
std::vector<uint8_t> Program;

// The flat part, then the work RAM at each of its 32 mirrors, then the end mark.
M68kFetchRegion Fetch_List[1 + 32 + 1];
M68kDataRegion No_Data_Regions[1] = {{0xFFFFFFFFu, 0, 0, 0}};

struct Options {
    const char* path = nullptr;
    bool have_until_pc = false;
    uint32_t until_pc = 0;
    uint64_t max_cycles = 1000000000;
    unsigned repeat = 1;
};
Options Opt;

bool Reached_Until_Pc = false;
uint64_t Instructions = 0;
M68kOpcodeHandler Real_Table[65536];
M68kOpcodeHandler Watched_Real_Handler = nullptr;

// The instruction at ADDR does not run: the slice is cut before it and the PC set back to it
// when Execute returns.
bool at_until_pc()
{
    if (!Opt.have_until_pc || ((Main68k_Read_Pc() - 2) & 0xFFFFFFu) != Opt.until_pc) return false;
    Reached_Until_Pc = true;
    Main68k_Cut_Slice();
    return true;
}

void counting_handler(uint32_t opcode)
{
    if (at_until_pc()) return;
    ++Instructions;
    Real_Table[opcode](opcode);
}

void watching_handler(uint32_t opcode)
{
    if (at_until_pc()) return;
    Watched_Real_Handler(opcode);
}

uint32_t parse_number(const char* text, const char* what)
{
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (!end || *end || v > 0xFFFFFFFFull) {
        std::fprintf(stderr, "m68k_run: bad %s \"%s\"\n", what, text);
        std::exit(2);
    }
    return static_cast<uint32_t>(v);
}

bool parse_options(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--until-pc" || a == "--max-cycles" || a == "--repeat") && i + 1 < argc) {
            const char* value = argv[++i];
            if (a == "--until-pc") {
                Opt.have_until_pc = true;
                Opt.until_pc = parse_number(value, "address") & 0xFFFFFFu;
            } else if (a == "--max-cycles") {
                char* end = nullptr;
                Opt.max_cycles = std::strtoull(value, &end, 0);
                if (!end || *end) return false;
            } else {
                Opt.repeat = parse_number(value, "repeat count");
                if (Opt.repeat == 0) return false;
            }
        } else if (!Opt.path && a.size() && a[0] != '-') {
            Opt.path = argv[i];
        } else {
            return false;
        }
    }
    return Opt.path != nullptr;
}

bool read_program()
{
    FILE* f = std::fopen(Opt.path, "rb");
    if (!f) {
        std::fprintf(stderr, "m68k_run: cannot open \"%s\"\n", Opt.path);
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        Program.insert(Program.end(), buffer, buffer + n);
        if (Program.size() > Memory_Bytes) break;
    }
    std::fclose(f);
    if (Program.size() > Memory_Bytes) {
        std::fprintf(stderr, "m68k_run: \"%s\" is larger than 16 MB\n", Opt.path);
        return false;
    }
    if (Program.size() < 8) {
        std::fprintf(stderr, "m68k_run: \"%s\" holds no reset vectors\n", Opt.path);
        return false;
    }
    return true;
}

void load_program()
{
    std::memset(Flat_Memory.data(), 0, Flat_Memory.size());
    std::memset(Main_Ram, 0, sizeof Main_Ram);
    for (uint32_t a = 0; a < Program.size(); ++a) {
        if (a < Flat_End)
            Flat_Memory[a ^ 1] = Program[a];
        else
            Main_Ram[(a & 0xFFFFu) ^ 1] = Program[a];
    }
}

bool reset_cpu()
{
    const uintptr_t flat = reinterpret_cast<uintptr_t>(Flat_Memory.data());
    Fetch_List[0] = {0, Flat_End - 1, flat};
    for (uint32_t m = 0; m < 32; ++m) {
        const uint32_t low = Flat_End + m * 0x10000;
        Fetch_List[1 + m] = {low, low + 0xFFFF, reinterpret_cast<uintptr_t>(Main_Ram) - low};
    }
    Fetch_List[33] = {0xFFFFFFFFu, 0, 0};
    M68kContext& s = M68k_Staging_Context;
    std::memset(&s, 0, sizeof s);
    s.Fetch_Regions = s.Supervisor_Fetch_Regions = s.User_Fetch_Regions = Fetch_List;
    for (M68kDataRegion** list :
         {&s.Read_Byte_Regions, &s.Read_Word_Regions, &s.Write_Byte_Regions, &s.Write_Word_Regions,
          &s.Supervisor_Read_Byte_Regions, &s.Supervisor_Read_Word_Regions, &s.Supervisor_Write_Byte_Regions,
          &s.Supervisor_Write_Word_Regions, &s.User_Read_Byte_Regions, &s.User_Read_Word_Regions,
          &s.User_Write_Byte_Regions, &s.User_Write_Word_Regions})
        *list = No_Data_Regions;
    Main68k_Set_Context(&s);
    Main68k_Context.Interrupts[0] = 0;
    Main68k_Take_Cycle_Count();
    return Main68k_Reset() == 0;
}

struct Run {
    uint64_t cycles = 0;
    uint32_t code = M68K_EXEC_OK;
    double seconds = 0;
};

// Runs from a fresh load until the PC reaches ADDR, the cycle limit is passed, or the CPU stops,
// halts, faults or meets a RESET it cannot hand on.
Run run_once()
{
    Run r;
    load_program();
    Reached_Until_Pc = false;
    if (!reset_cpu()) {
        r.code = M68K_EXEC_HALTED;
        return r;
    }
    const auto start = std::chrono::steady_clock::now();
    while (r.cycles < Opt.max_cycles && !Reached_Until_Pc) {
        const uint64_t left = Opt.max_cycles - r.cycles;
        const uint32_t target = left < Slice_Cycles ? static_cast<uint32_t>(left) : Slice_Cycles;
        r.code = Main68k_Execute(target);
        r.cycles += Main68k_Take_Cycle_Count();
        if (r.code != M68K_EXEC_OK) break;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (Reached_Until_Pc) Main68k_Context.Pc = Opt.until_pc;
    return r;
}

// The word the program holds at an address, as the CPU will fetch it.
uint32_t program_word_at(uint32_t a)
{
    load_program();
    if (a < Flat_End) return Main_Bus_Read_Word(a);
    const uint32_t o = a & 0xFFFFu;
    return uint32_t{Main_Ram[o ^ 1]} << 8 | Main_Ram[((o + 1) & 0xFFFFu) ^ 1];
}

const char* describe(uint32_t code)
{
    switch (code) {
        case M68K_EXEC_OK: return "ok";
        case M68K_EXEC_FETCH_FAULT: return "fetch fault";
        case M68K_EXEC_NOTHING_TO_DO: return "nothing to do";
        case M68K_EXEC_STOPPED: return "stopped";
        case M68K_EXEC_HALTED: return "halted";
        default: return "RESET without a callback";
    }
}

void print_registers()
{
    const M68kContext& c = Main68k_Context;
    for (int i = 0; i < 8; ++i) std::printf("D%d=%08" PRIX32 "%s", i, c.Dreg[i], i == 7 ? "\n" : " ");
    for (int i = 0; i < 8; ++i) std::printf("A%d=%08" PRIX32 "%s", i, c.Areg[i], i == 7 ? "\n" : " ");
    std::printf("PC=%06" PRIX32 " SR=%04X other SP=%08" PRIX32 "\n", c.Pc & 0xFFFFFFu, c.Sr, c.Inactive_Sp);
}

// The flat bus: every address the main instance does not keep in its work RAM.
uint8_t flat_read_byte(uint32_t a) { return Flat_Memory[(a & 0xFFFFFFu) ^ 1]; }
uint16_t flat_read_word(uint32_t a)
{
    const uint32_t even = a & 0xFFFFFEu;
    return static_cast<uint16_t>(Flat_Memory[even ^ 1] << 8 | Flat_Memory[even]);
}
void flat_write_byte(uint32_t a, uint32_t d) { Flat_Memory[(a & 0xFFFFFFu) ^ 1] = static_cast<uint8_t>(d); }
void flat_write_word(uint32_t a, uint32_t d)
{
    const uint32_t even = a & 0xFFFFFEu;
    Flat_Memory[even ^ 1] = static_cast<uint8_t>(d >> 8);
    Flat_Memory[even] = static_cast<uint8_t>(d);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!parse_options(argc, argv)) {
        std::fprintf(stderr, "usage: m68k_run BIN [--until-pc ADDR] [--max-cycles N] [--repeat K]\n");
        return 2;
    }
    if (!read_program()) return 1;
    Main68k_Use_Flat_Bus(flat_read_byte, flat_read_word, flat_write_byte, flat_write_word);
    Main68k_Build_Jump_Table();
    std::memcpy(Real_Table, Main68k_Jump_Table, sizeof Real_Table);

    // Counting run.
    for (M68kOpcodeHandler& h : Main68k_Jump_Table) h = &counting_handler;
    const Run counted = run_once();
    std::memcpy(Main68k_Jump_Table, Real_Table, sizeof Real_Table);
    if (counted.code == M68K_EXEC_HALTED && counted.cycles == 0) {
        std::fprintf(stderr, "m68k_run: the reset vectors give no even PC in memory\n");
        return 1;
    }
    std::printf("ended: %s%s after %" PRIu64 " instructions, %" PRIu64 " cycles\n",
                Reached_Until_Pc ? "reached the PC" : describe(counted.code),
                !Reached_Until_Pc && counted.cycles >= Opt.max_cycles ? " (cycle limit)" : "", Instructions,
                counted.cycles);
    print_registers();

    // Timed runs through the real table; only the opcode at ADDR is watched.
    if (Opt.have_until_pc) {
        const uint32_t opcode = program_word_at(Opt.until_pc);
        Watched_Real_Handler = Real_Table[opcode];
        Main68k_Jump_Table[opcode] = &watching_handler;
    }
    double fastest = 0, total = 0;
    uint64_t cycles = 0;
    for (unsigned k = 0; k < Opt.repeat; ++k) {
        const Run r = run_once();
        if (k == 0 || r.seconds < fastest) fastest = r.seconds;
        total += r.seconds;
        cycles = r.cycles;
    }
    if (cycles != counted.cycles)
        std::fprintf(stderr, "m68k_run: the timed runs took %" PRIu64 " cycles, the counted run %" PRIu64 "\n", cycles,
                     counted.cycles);
    if (fastest > 0)
        std::printf("fastest of %u runs: %.1f million instructions per second, %.1f times the "
                    "console's 7.67 MHz (mean %.6f s)\n",
                    Opt.repeat, Instructions / fastest / 1e6, counted.cycles / fastest / 7670453.0, total / Opt.repeat);
    std::printf("instructions: %" PRIu64 ", cycles: %" PRIu64 ", seconds: %.6f\n", Instructions, counted.cycles,
                fastest);
    return 0;
}
