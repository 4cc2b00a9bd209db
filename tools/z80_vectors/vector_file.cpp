/*
 * Turns a compressed vector file into a list of Z80Vector. The text is unpacked into one buffer,
 * and a recursive set of parser methods walks it once from tests down to single numbers, filling
 * the caller's vectors in place. The parser methods return false on failure, and the callers pass
 * that up at once, so the first error ends the parse. The parser is strict: unknown keys, unknown
 * registers and values out of range are errors, not skipped.
 */
#include "vector_file.h"

#include "vector_archive.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// A small pull parser for exactly the shapes of this format: arrays, objects, unsigned numbers,
// strings without escapes beyond \" and \\.
class Parser {
public:
    // Keeps a reference, so the text must outlive the parser and stay unchanged while it runs.
    explicit Parser(const std::string& text) : text_(text) {}

    // Returns false so that callers can write return fail(...). Only the first message is kept,
    // with the offset where it arose.
    bool fail(const char* what)
    {
        if (error_.empty()) error_ = std::string(what) + " at offset " + std::to_string(pos_);
        return false;
    }
    const std::string& error() const { return error_; }

    void skip_space()
    {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Moves past white space but not past the character, so a failed peek costs nothing.
    bool peek(char c)
    {
        skip_space();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool expect(char c)
    {
        if (!peek(c)) return fail("unexpected character");
        ++pos_;
        return true;
    }
    // The optional counterpart of expect: a missing character is an answer, not an error. Lists
    // use it for the comma that continues them and for an early closing bracket.
    bool accept(char c)
    {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    // A backslash is dropped and the character after it copied as it stands. If the text ends
    // inside the string, the loop stops and the final expect reports it.
    bool string(std::string& out)
    {
        if (!expect('"')) return false;
        out.clear();
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\\') {
                if (++pos_ >= text_.size()) break;
            }
            out += text_[pos_++];
        }
        return expect('"');
    }
    bool number(uint32_t& out)
    {
        skip_space();
        uint64_t v = 0;
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            v = v * 10 + static_cast<uint64_t>(text_[pos_++] - '0');
            // Checked after each digit, so v is at most 0xFFFFFFFF before the next multiplication
            // and cannot overflow 64 bits. A minus sign fails as no number at all.
            if (v > 0xFFFFFFFFu) return fail("number too large");
        }
        if (pos_ == start) return fail("number expected");
        out = static_cast<uint32_t>(v);
        return true;
    }

    // [[a, b], ...] with each pair as numbers.
    bool ram(std::vector<std::pair<uint32_t, uint8_t>>& out)
    {
        if (!expect('[')) return false;
        if (accept(']')) return true;
        do {
            uint32_t address = 0, value = 0;
            if (!expect('[') || !number(address) || !expect(',') || !number(value) || !expect(']')) return false;
            // load_state uses these addresses directly as indexes into the 64 KB memory, so the
            // range has to be enforced here.
            if (address > 0xFFFF || value > 0xFF) return fail("RAM entry out of range");
            out.emplace_back(address, static_cast<uint8_t>(value));
        } while (accept(','));
        return expect(']');
    }

    // A key without escapes, as a view into the text.
    bool key(std::string_view& out)
    {
        if (!expect('"')) return false;
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\\') return fail("escape in a key");
            ++pos_;
        }
        out = std::string_view(text_).substr(start, pos_ - start);
        return expect('"');
    }

    // Keys come in a fixed order, so the one after the last match is tried first.
    int register_index(std::string_view name)
    {
        for (int tries = 0; tries < VR_COUNT; ++tries) {
            int r = (last_register_ + 1 + tries) % VR_COUNT;
            if (name == Z80_Vector_Register_Names[r]) return last_register_ = r;
        }
        return -1;
    }

    // Fills one machine state. Register values are checked for 32 bits only; load_state narrows
    // them to the width the core uses.
    bool state(Z80VectorState& out)
    {
        if (!expect('{')) return false;
        if (accept('}')) return true;
        std::string_view name;
        do {
            if (!key(name) || !expect(':')) return false;
            if (name == "ram") {
                if (!ram(out.ram)) return false;
            } else {
                uint32_t v = 0;
                int r = register_index(name);
                if (r < 0) return fail("unknown register");
                if (!number(v)) return false;
                out.registers[r] = v;
            }
        } while (accept(','));
        return expect('}');
    }

    bool ports(std::vector<Z80VectorPort>& out)
    {
        if (!expect('[')) return false;
        if (accept(']')) return true;
        std::string dir;
        do {
            uint32_t port = 0, value = 0;
            if (!expect('[') || !number(port) || !expect(',') || !number(value) || !expect(',') || !string(dir) ||
                !expect(']'))
                return false;
            // Checks the length of the direction but not its letter; the unconnected_io rule looks
            // for 'r'.
            if (port > 0xFFFF || value > 0xFF || dir.size() != 1) return fail("port entry out of range");
            out.push_back({port, static_cast<uint8_t>(value), dir[0]});
        } while (accept(','));
        return expect(']');
    }

    // Keys may come in any order, as each is matched by name. An empty object fails, because a key
    // is expected right after the brace.
    bool test(Z80Vector& out)
    {
        if (!expect('{')) return false;
        std::string key;
        do {
            if (!string(key) || !expect(':')) return false;
            if (key == "name") {
                if (!string(out.name)) return false;
            } else if (key == "initial") {
                if (!state(out.initial)) return false;
            } else if (key == "final") {
                if (!state(out.final_state)) return false;
            } else if (key == "tstates") {
                if (!number(out.tstates)) return false;
            } else if (key == "ports") {
                if (!ports(out.ports)) return false;
            } else {
                return fail("unknown key");
            }
        } while (accept(','));
        return expect('}');
    }

    bool tests(std::vector<Z80Vector>& out)
    {
        if (!expect('[')) return false;
        if (accept(']')) return true;
        do {
            // The element is added first and filled in place, which saves copying a whole vector.
            // After an error the last element may be half filled.
            out.emplace_back();
            if (!test(out.back())) return false;
        } while (accept(','));
        if (!expect(']')) return false;
        skip_space();
        if (pos_ != text_.size()) return fail("trailing data");
        return true;
    }

private:
    const std::string& text_;
    size_t pos_ = 0;
    // The last index, so that the first lookup starts at register 0.
    int last_register_ = VR_COUNT - 1;
    std::string error_;
};

}  // namespace

// Adds to tests without clearing it, and on failure leaves there what was parsed so far. The
// reserve merely saves regrowth.
bool Parse_Z80_Vectors(const std::string& text, std::vector<Z80Vector>& tests, std::string& error)
{
    Parser parser(text);
    tests.reserve(256);
    if (parser.tests(tests)) return true;
    error = parser.error();
    return false;
}

bool Read_Z80_Vector_File(const std::string& path, std::vector<Z80Vector>& tests, std::string& error)
{
    // One text buffer for every file: its capacity stays, so large blocks are not mapped again
    // for each file.
    static std::string text;
    // Reuse is possible because nothing in tests points into the text: names are copied and key
    // views end with the parser. The shared buffer also means that two threads must not call this
    // at once.
    text.clear();
    if (!Read_Xz_File(path, text, error)) return false;
    if (!Parse_Z80_Vectors(text, tests, error)) {
        // Parse errors carry only an offset, so the path is put in front here.
        error = path + ": " + error;
        return false;
    }
    return true;
}
