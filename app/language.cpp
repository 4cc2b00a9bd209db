// The language file: the languages it lists, and every text shown to the user looked up in the
// current language's section with the English text as its key.
#include "app/app.h"

#include "core/console_hooks.h"
#include "host/host.h"
#include "platform/platform.h"
#include "platform/profile.h"

#include <cstdio>

char Language_File_Path[SETTINGS_PATH_SIZE];
std::vector<std::string> Language_Names;
int Language_Index = 0;

namespace {

constexpr const char* DEFAULT_LANGUAGE = "English";

// The section of the current language; an index past the list (a hand-edited setting, a
// command of a language that is gone) reads the first.
const std::string* current_language()
{
    if (Language_Names.empty()) return nullptr;
    const size_t index =
        Language_Index >= 0 && size_t(Language_Index) < Language_Names.size() ? size_t(Language_Index) : 0;
    return &Language_Names[index];
}

// Windows-1252's letters in 0x80-0x9F (0 where it has none).
constexpr uint16_t WINDOWS_1252_HIGH[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void append_utf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

// A text of the file as UTF-8: kept when it is UTF-8 already, else read as Windows-1252.
std::string as_utf8(const std::string& text)
{
    if (Platform_Title_To_Utf8(text) == text) return text;
    std::string out;
    for (unsigned char c : text) {
        if (c == 0) break;
        const uint32_t code = c >= 0x80 && c < 0xA0 ? WINDOWS_1252_HIGH[c - 0x80] : c;
        append_utf8(out, code ? code : 0xFFFD);
    }
    return out;
}

std::string Hook_Translation;
const char* translate_for_console(const char* english)
{
    Hook_Translation = Translate_Text(english);
    return Hook_Translation.c_str();
}

}  // namespace

void Load_Language_List()
{
    Language_Names.clear();
    // The file is opened as it would be created: a missing one is made empty.
    std::FILE* file = std::fopen(Language_File_Path, "ab+");
    if (file) {
        std::rewind(file);
        enum { LINE_START, NAME, SKIP } state = LINE_START;
        for (int c; (c = std::fgetc(file)) != EOF;) {
            switch (state) {
                case LINE_START:
                    if (c == '[') {
                        Language_Names.emplace_back();
                        state = NAME;
                    } else if (c != '\n') {
                        state = SKIP;
                    }
                    break;
                case NAME:
                    if (c == ']')
                        state = LINE_START;
                    else if (Language_Names.back().size() < LANGUAGE_NAME_LENGTH)
                        Language_Names.back().push_back(char(c));
                    break;
                case SKIP:
                    if (c == '\n') state = LINE_START;
                    break;
            }
        }
        std::fclose(file);
    }
    if (Language_Names.empty()) {
        Language_Names.push_back(DEFAULT_LANGUAGE);
        Profile_Write_String(DEFAULT_LANGUAGE, "Menu Language", "&English menu", Language_File_Path);
    }
}

std::string Translate_Text(std::string_view key) { return Translate_Text(key, key); }

std::string Translate_Text(std::string_view key, std::string_view fallback)
{
    const std::string* language = current_language();
    if (!language) return std::string(fallback);
    return as_utf8(Profile_Get_String(*language, key, fallback, Language_File_Path));
}

std::string Translate_Label(std::string_view key, std::string_view fallback)
{
    std::string label, shortcut;
    Split_Menu_Text(Translate_Text(key, fallback), label, shortcut);
    return label;
}

std::string Translate_Label(std::string_view key) { return Translate_Label(key, key); }

std::string Translate_With_Number(const char* key, int number)
{
    char text[1024];
    Fill_In_Number(Translate_Text(key).c_str(), key, number, text, sizeof text);
    return text;
}

void Show_Translated_Message(const char* key, int duration_ms)
{
    Show_Screen_Message(Translate_Text(key).c_str(), duration_ms);
}

void Install_Translation_Hooks()
{
    Console_Hooks.Build_Menus = Build_Menus;
    Console_Hooks.Translate_Text = translate_for_console;
}
