#include "vector_file.h"

#include "vector_archive.h"

namespace {

// Little-endian fields, every read checked against the end.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    bool ok = true;

    uint64_t take(unsigned n)
    {
        if (!ok || bytes.size() - at < n) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) v |= uint64_t{bytes[at + i]} << 8 * i;
        at += n;
        return v;
    }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    void skip(size_t n)
    {
        if (bytes.size() - at < n)
            ok = false;
        else
            at += n;
    }
};

// i32 size, 4 pad bytes, 69 x u32: R0-R15, R0-R7 of the other bank, two banks of 16 FP
// registers, PC, GBR, SR, SSR, SPC, VBR, SGR, DBR, MACL, MACH, PR, FPSCR, FPUL.
void read_state(Reader& r, Sh2VectorState& s)
{
    const size_t start = r.at;
    const uint32_t size = r.u32();
    r.skip(4);
    uint32_t words[69];
    for (uint32_t& w : words) w = r.u32();
    for (int i = 0; i < 16; ++i) s.registers[SV_R0 + i] = words[i];
    s.registers[SV_PC] = words[56];
    s.registers[SV_GBR] = words[57];
    s.registers[SV_SR] = words[58];
    s.registers[SV_VBR] = words[61];
    s.registers[SV_MACL] = words[64];
    s.registers[SV_MACH] = words[65];
    s.registers[SV_PR] = words[66];
    if (r.ok && size != r.at - start) r.ok = false;
}

}  // namespace

bool Read_Sh2_Vector_File(const std::string& path, std::vector<Sh2Vector>& tests, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!Read_Xz_File(path, bytes, error)) return false;
    Reader r{bytes};
    while (r.ok && r.at < bytes.size()) {
        const size_t start = r.at;
        const uint32_t size = r.u32();
        Sh2Vector v;
        read_state(r, v.initial);
        read_state(r, v.final_state);
        // Cycles: i32 size, 8 pad bytes, 4 x {actions, fetch address, fetch value, write
        // address, u64 write value, read address, u64 read value}.
        r.u32();
        r.skip(8);
        for (Sh2VectorCycle& c : v.cycles) {
            const uint32_t actions = r.u32();
            c.reads = actions & 1;
            c.writes = actions & 2;
            c.fetches = actions & 4;
            c.fetch_address = r.u32();
            c.fetch_value = r.u32();
            c.write_address = r.u32();
            c.write_value = r.take(8);
            c.read_address = r.u32();
            c.read_value = r.take(8);
        }
        // Opcodes: i32 size, 4 pad bytes, 5 x u32.
        r.u32();
        r.skip(4);
        for (uint32_t& op : v.opcodes) op = r.u32();
        if (!r.ok || size != r.at - start) {
            error = "malformed test record " + std::to_string(tests.size());
            return false;
        }
        tests.push_back(v);
    }
    if (tests.empty()) {
        error = "no tests";
        return false;
    }
    return true;
}
