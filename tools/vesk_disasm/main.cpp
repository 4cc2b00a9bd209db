// vesk-disasm --cpu 68000|z80|sh2 FILE [--org ADDR] [--count N]: the listing of a flat binary
// through the debugger's own disassemblers, one instruction a line. The 68000 and SH2 read
// big-endian words; a Z80 file is placed in the 8 KB of Z80 RAM at the origin.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "debugger/disasm.h"

namespace {

constexpr const char* USAGE = "usage: vesk-disasm --cpu 68000|z80|sh2 FILE [--org ADDR] [--count N]\n";

// With the default count, a listing runs to the end of the file.
struct Options {
    std::string cpu;
    std::string file;
    uint32_t org = 0;
    uint64_t count = UINT64_MAX;
};

// Base 0 takes the radix from the prefix: "0x10" is 16, "010" is 8 and "10" is 10. errno is
// cleared first because strtoull sets it on overflow but never resets it. The minus test is needed
// because strtoull accepts "-1" and returns it wrapped to a huge positive value.
bool parse_number(const char* text, uint64_t limit, uint64_t& value)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 0);
    if (errno || end == text || *end || text[0] == '-' || parsed > limit) return false;
    value = parsed;
    return true;
}

bool parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool has_value = i + 1 < argc;
        uint64_t value = 0;
        if (argument == "--cpu" && has_value) {
            options.cpu = argv[++i];
        } else if (argument == "--org" && has_value) {
            if (!parse_number(argv[++i], 0xFFFFFFFFu, value)) return false;
            options.org = static_cast<uint32_t>(value);
        } else if (argument == "--count" && has_value) {
            if (!parse_number(argv[++i], UINT64_MAX, value)) return false;
            options.count = value;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // An option given last without its value fails the has_value tests above and lands
            // here too. A lone "-" passes by and is taken as a file name.
            return false;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            return false;
        }
    }
    return !options.file.empty() && (options.cpu == "68000" || options.cpu == "z80" || options.cpu == "sh2");
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error, so ferror tells them apart; it must be
    // asked before fclose ends the stream.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// The 68000 cursor: big-endian words of the file, zeros past its end.
const std::vector<uint8_t>* M68k_Bytes;
// A byte offset, kept at file scope because the fetch functions handed to the disassembler take no
// arguments. list_68000 must set both variables before the first fetch.
size_t M68k_Cursor;
uint32_t m68k_word()
{
    const std::vector<uint8_t>& bytes = *M68k_Bytes;
    const uint32_t high = M68k_Cursor < bytes.size() ? bytes[M68k_Cursor] : 0;
    const uint32_t low = M68k_Cursor + 1 < bytes.size() ? bytes[M68k_Cursor + 1] : 0;
    M68k_Cursor += 2;
    return high << 8 | low;
}
uint32_t m68k_long()
{
    // The high word is fetched in its own statement because the operands of | have no fixed
    // evaluation order. Bytes 12 34 56 78 give 0x12345678.
    const uint32_t high = m68k_word();
    return high << 16 | m68k_word();
}

void list_68000(const std::vector<uint8_t>& bytes, const Options& options)
{
    M68k_Bytes = &bytes;
    M68k_Cursor = 0;
    // Only the disassembler's own fetches move the cursor, so each pass starts where the last
    // instruction ended.
    for (uint64_t n = 0; n < options.count && M68k_Cursor < bytes.size(); ++n) {
        const size_t start = M68k_Cursor;
        const std::string text = Disassemble_68000(m68k_word, m68k_long);
        std::string words;
        // Shows the words the disassembler consumed, from start to the moved cursor. An
        // instruction cut off by the end of the file shows the same zeros that m68k_word supplied.
        // Five words, the longest 68000 instruction, fill the 24 columns exactly.
        for (size_t at = start; at < M68k_Cursor; at += 2) {
            char word[6];
            const uint32_t high = at < bytes.size() ? bytes[at] : 0;
            const uint32_t low = at + 1 < bytes.size() ? bytes[at + 1] : 0;
            std::snprintf(word, sizeof word, "%s%02X%02X", at == start ? "" : " ", high, low);
            words += word;
        }
        // The address wraps at the 68000's 24 bits: origin 0xFFFFFE plus offset 4 prints as
        // 000002.
        std::printf("%06X  %-24s %s\n", (options.org + static_cast<uint32_t>(start)) & 0xFFFFFF, words.c_str(),
                    text.c_str());
    }
}

bool list_z80(const std::vector<uint8_t>& bytes, const Options& options)
{
    if (bytes.size() > 0x2000) {
        std::fprintf(stderr, "vesk-disasm: %s: a Z80 listing covers the 8 KB of Z80 RAM; the file holds %zu bytes\n",
                     options.file.c_str(), bytes.size());
        return false;
    }
    uint8_t memory[0x2000] = {};
    // Placement wraps inside the 8 KB: with origin 0x1FFF the first byte goes to 0x1FFF and the
    // second to 0. The size check above keeps bytes from overwriting each other.
    for (size_t i = 0; i < bytes.size(); ++i) memory[(options.org + i) & 0x1FFF] = bytes[i];
    uint32_t address = options.org & 0xFFFF;
    size_t consumed = 0;
    for (uint64_t n = 0; n < options.count && consumed < bytes.size(); ++n) {
        char text[Z80_DISASM_TEXT_SIZE];
        const uint32_t before = address;
        Disassemble_Z80(memory, address, text, sizeof text);
        // The disassembler advances address; the mask keeps the length right across the 64 KB
        // wrap. From 0xFFFE to 0x0001 is 3 bytes.
        consumed += (address - before) & 0xFFFF;
        // Cuts the text at its first newline, so the printf below ends the line exactly once.
        text[std::strcspn(text, "\n")] = 0;
        std::printf("%s\n", text);
    }
    return true;
}

void list_sh2(const std::vector<uint8_t>& bytes, const Options& options)
{
    for (size_t at = 0, n = 0; at < bytes.size() && n < options.count; at += 2, ++n) {
        // An odd last byte becomes the high half of a word with a zero low half: E3 alone is
        // listed as E300.
        const uint16_t opcode = static_cast<uint16_t>(bytes[at] << 8 | (at + 1 < bytes.size() ? bytes[at + 1] : 0));
        char text[SH2_DISASM_TEXT_SIZE];
        Disassemble_Sh2(text, sizeof text, options.org + static_cast<uint32_t>(at), opcode, 0);
        std::printf("%s\n", text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!read_file(options.file, bytes)) {
        std::fprintf(stderr, "vesk-disasm: cannot read %s: %s\n", options.file.c_str(), std::strerror(errno));
        return 1;
    }
    if (options.cpu == "68000")
        list_68000(bytes, options);
    else if (options.cpu == "sh2")
        list_sh2(bytes, options);
    else if (!list_z80(bytes, options))
        return 1;
    // The listing may still sit in stdio's buffer, so a failed write can first show up here and
    // must change the exit status.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
