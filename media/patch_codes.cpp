// Game Genie and raw address:value codes, their per-game .pat list, and their application
// at the start of every frame.
#include "media/media.h"
#include "media/media_files.h"

#include "core/main_bus.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

PatchCode Code_List[PATCH_CODE_COUNT];

namespace {

// A character's value is its position / 2: each value has two spellings.
constexpr char Game_Genie_Alphabet[] = "AaBbCcDdEeFfGgHhJjKkLlMmNnPpRrSsTtVvWwXxYyZz0O1I2233445566778899";
constexpr char Hex_Alphabet[] = "00112233445566778899AaBbCcDdEeFf";

// -1 when c is not in the alphabet.
int Alphabet_Value(const char* alphabet, char c)
{
    if (c == 0) return -1;
    const char* at = std::strchr(alphabet, c);
    return at ? static_cast<int>((at - alphabet) / 2) : -1;
}

}  // namespace

void Decode_Game_Genie_Code(const char* eight_characters, DecodedPatch& out)
{
    int x[8];
    for (int i = 0; i < 8; ++i) {
        x[i] = Alphabet_Value(Game_Genie_Alphabet, eight_characters[i]);
        if (x[i] < 0) {
            out = {-1, -1};
            return;
        }
    }
    int address = 0, data = 0;
    data |= x[0] << 3;
    data |= x[1] >> 2;
    address |= (x[1] & 3) << 14;
    address |= x[2] << 9;
    address |= (x[3] & 0xF) << 20 | (x[3] & 0x10) << 4;
    data |= (x[4] & 1) << 12;
    address |= (x[4] & 0x1E) << 15;
    data |= (x[5] & 1) << 15 | (x[5] & 0x1E) << 7;
    data |= (x[6] & 0x18) << 10;
    address |= (x[6] & 7) << 5;
    address |= x[7];
    out = {address, data};
}

void Decode_Raw_Patch_Code(const char* ten_characters, DecodedPatch& out)
{
    int address = 0, data = 0;
    for (int i = 0; i < 10; ++i) {
        int value = Alphabet_Value(Hex_Alphabet, ten_characters[i]);
        if (value < 0) {
            out = {-1, -1};
            return;
        }
        if (i < 6)
            address = address << 4 | value;
        else
            data = data << 4 | value;
    }
    out = {address, data};
}

void Decode_Patch_Code(const char* text, DecodedPatch& out)
{
    out = {0, 0};
    size_t length = std::strlen(text);
    if (length == 9 && text[4] == '-') {
        char letters[8];
        std::memcpy(letters, text, 4);
        std::memcpy(letters + 4, text + 5, 4);
        Decode_Game_Genie_Code(letters, out);
        return;
    }
    const char* colon = std::strchr(text, ':');
    if (colon) {
        size_t n = static_cast<size_t>(colon - text);
        size_t after = length - n - 1;
        if (n >= 1 && n <= 6 && after >= 1 && after <= 4) {
            char digits[11] = "0000000000";
            std::memcpy(digits + 6 - n, text, n);
            std::memcpy(digits + 10 - after, colon + 1, after);
            Decode_Raw_Patch_Code(digits, out);
            return;
        }
    }
    out = {-1, -1};
}

namespace {

// The code as shown: eight characters get their dash, ten their colon; nine and eleven stand
// as they are. False (code untouched) for any other length.
bool format_patch_code(const char* text, char (&code)[16])
{
    size_t length = std::strlen(text);
    if (length < 8 || length > 11) return false;
    if (length == 8) {
        std::memcpy(code, text, 4);
        code[4] = '-';
        std::memcpy(code + 5, text + 4, 4);
        code[9] = 0;
    } else if (length == 10) {
        std::memcpy(code, text, 6);
        code[6] = ':';
        std::memcpy(code + 7, text + 6, 4);
        code[11] = 0;
    } else {
        std::memcpy(code, text, length + 1);
    }
    return true;
}

constexpr PatchCode EMPTY_PATCH_CODE{{}, {}, 0, -1, -1, 0};

}  // namespace

int Store_Patch_Code(const char* text, int entry_index)
{
    if (entry_index < 0 || entry_index >= PATCH_CODE_COUNT) return 0;
    return format_patch_code(text, Code_List[entry_index].Code) ? 1 : 0;
}

std::vector<PatchCode> Parse_Patch_Codes(std::string_view text)
{
    std::vector<PatchCode> codes;
    enum class State { Between, InCode, BeforeName, InName, Skipping } state = State::Between;
    // Up to 14 characters are kept; a 15th marks the code too long, so that it is refused.
    char code[16] = {};
    size_t code_length = 0;
    char name[240];
    size_t name_length = 0;
    auto store_name = [&] {
        name[name_length] = 0;
        std::memcpy(codes.back().Name, name, name_length + 1);
    };
    // A code ends: an accepted one opens its entry and goes on to its name; a refused one
    // skips the rest of its line.
    auto end_code = [&](bool line_ends) {
        code[code_length] = 0;
        PatchCode entry = EMPTY_PATCH_CODE;
        bool accepted = format_patch_code(code, entry.Code);
        if (accepted) codes.push_back(entry);
        if (line_ends) return State::Between;
        return accepted ? State::BeforeName : State::Skipping;
    };
    // An entry still open (its name to come) does not count as full yet.
    auto list_full = [&] {
        return codes.size() == PATCH_CODE_COUNT && state != State::BeforeName && state != State::InName;
    };
    for (size_t i = 0; i < text.size() && !list_full(); ++i) {
        char c = text[i];
        switch (state) {
            case State::Between:
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    std::memset(code, 0, sizeof code);
                    code_length = 0;
                    code[code_length++] = c;
                    state = State::InCode;
                }
                break;
            case State::InCode:
                if (c == ' ' || c == '\t')
                    state = end_code(false);
                else if (c == '\r' || c == '\n')
                    state = end_code(true);
                else if (code_length < 14)
                    code[code_length++] = c;
                else
                    code_length = 15;
                break;
            case State::BeforeName:
                if (c == '\n') {
                    state = State::Between;
                } else if (c != ' ' && c != '\t' && c != '\r') {
                    name_length = 0;
                    name[name_length++] = c;
                    state = State::InName;
                }
                break;
            case State::InName:
                if (c == '\n') {
                    store_name();
                    state = State::Between;
                } else if (c != '\r' && name_length < 239) {
                    name[name_length++] = c;
                }
                break;
            case State::Skipping:
                if (c == '\n') state = State::Between;
                break;
        }
    }
    // A code or a name still open at the end stands as if its line had ended.
    if (state == State::InCode)
        end_code(true);
    else if (state == State::InName)
        store_name();
    return codes;
}

int Load_Patch_File()
{
    std::fill(std::begin(Code_List), std::end(Code_List), EMPTY_PATCH_CODE);
    Enter_Program_Dir();
    std::string path = Game_File_Path(Patch_Path, ".pat");
    std::vector<uint8_t> data;
    // A list of 256 codes and names is far below this; a larger file is not a code list.
    if (path.empty() || !Platform_Read_File(path, data, 1 << 20)) return 0;
    const std::vector<PatchCode> codes =
        Parse_Patch_Codes(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    std::copy(codes.begin(), codes.end(), Code_List);
    return 1;
}

int Save_Patch_File()
{
    if (Code_List[0].Code[0] == 0) return 0;
    std::string text;
    for (const auto& entry : Code_List) {
        if (entry.Code[0] == 0) continue;
        // The list was written in text mode on Windows: every line ends with CR LF.
        text += std::string_view(entry.Code, strnlen(entry.Code, sizeof entry.Code));
        text += '\t';
        text += std::string_view(entry.Name, strnlen(entry.Name, sizeof entry.Name));
        text += "\r\n";
    }
    Enter_Program_Dir();
    const std::string path = Game_Save_Path(Patch_Path, ".pat");
    if (path.empty()) return 0;
    return Write_Save_File(path, text.data(), text.size()) ? 1 : 0;
}

void Apply_Patch_Codes()
{
    for (const auto& entry : Code_List) {
        if (entry.Code[0] == 0 || entry.Address == -1 || !entry.Active) continue;
        uint32_t address = static_cast<uint32_t>(entry.Address) & 0xFFFFFF;
        uint16_t data = static_cast<uint16_t>(entry.Data);
        if (address < Rom_Size) {
            // A word at an odd address is the word of its even address: both bytes stay
            // inside the image's buffer.
            uint32_t even = address & ~1u;
            Rom_Buffer[even] = static_cast<uint8_t>(data);
            Rom_Buffer[even + 1] = static_cast<uint8_t>(data >> 8);
        } else if (address >= 0xE00000) {
            // Work RAM and its mirrors: the 68000 reaches them directly, not through the
            // bus's handler set. Host word order: the low byte at the even element.
            uint32_t even = address & 0xFFFE;
            Main_Ram[even] = static_cast<uint8_t>(data);
            Main_Ram[even + 1] = static_cast<uint8_t>(data >> 8);
        } else {
            Main_Bus_Write_Word(address, data);
        }
    }
}
