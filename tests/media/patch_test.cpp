// Game Genie and raw code decoding, the .pat list and applying codes each frame.
#include "tests/media/media_fixture.h"

#include "core/core.h"
#include "core/main_bus.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A refused text must give -1 in both fields. Short numbers are filled with zeros on the left, as
// "1234:5" giving 0x001234 and 0x0005, while seven address digits or five data digits are refused.
TEST_F(MediaTest, PatchCodesDecode)
{
    struct Case {
        const char* text;
        int address;
        int data;
    } cases[] = {
        {"AAAA-AAAA", 0, 0},
        {"aaaa-aaaa", 0, 0},
        // Every character's value is 31 (9): all address and data bits that the code reaches.
        {"9999-9999", 0xFFFFFF, 0xFFFF},
        {"SCRA-BJX0", 0x009C76, 0x5478},
        {"FF12345:12", -1, -1},
        {"1234:5", 0x001234, 0x0005},
        {"FFFFFF:FFFF", 0xFFFFFF, 0xFFFF},
        {"ff0000:00aB", 0xFF0000, 0x00AB},
        {":1234", -1, -1},
        {"12:", -1, -1},
        {"12:34567", -1, -1},
        {"12G4:0001", -1, -1},
        {"ABCD-EFGU", -1, -1},  // U is not in the alphabet
        {"", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 7 shows a decoder that returns without writing its result, since no case
        // expects 7.
        DecodedPatch out{7, 7};
        Decode_Patch_Code(c.text, out);
        EXPECT_EQ(out.Address, c.address);
        EXPECT_EQ(out.Data, c.data);
    }
    // O and I spell 0 and 1: the same code either way.
    DecodedPatch letters{}, digits{};
    Decode_Game_Genie_Code("0O1I2345", letters);
    Decode_Game_Genie_Code("00112345", digits);
    EXPECT_EQ(letters.Address, digits.Address);
    EXPECT_EQ(letters.Data, digits.Data);
    // Without this check, two refused codes would also compare equal, both being -1.
    EXPECT_NE(letters.Address, -1);
}

// The length decides the separator: 8 characters get a dash after the fourth, 10 get a colon after
// the sixth. Texts of 9 and 11 characters that have their separator are stored as they are, and
// lengths 7 and 12 are refused.
TEST_F(MediaTest, StoringCodesAddsTheirSeparator)
{
    struct Case {
        const char* text;
        int result;
        const char* stored;
    } cases[] = {
        {"ABCDEFGH", 1, "ABCD-EFGH"},
        {"FF0000ABCD", 1, "FF0000:ABCD"},
        {"ABCD-EFGH", 1, "ABCD-EFGH"},
        {"FF0000:ABCD", 1, "FF0000:ABCD"},
        {"ABCDEFG", 0, ""},
        {"ABCDEFGHIJKL", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied before each case, so that a refusal has to leave the entry empty and no earlier
        // code can pass for a stored one.
        Code_List[5].Code[0] = 0;
        EXPECT_EQ(Store_Patch_Code(c.text, 5), c.result);
        EXPECT_STREQ(Code_List[5].Code, c.stored);
    }
    // Valid entries end at PATCH_CODE_COUNT - 1, so even a good code is refused at this index.
    EXPECT_EQ(Store_Patch_Code("ABCDEFGH", PATCH_CODE_COUNT), 0);
}

// The parser takes a string and returns a vector, so this test needs neither the fixture's
// directory nor the global list.
TEST(PatchCodeParser, TextInCodesOut)
{
    using Codes = std::vector<std::pair<std::string, std::string>>;
    // The NUL case gives its length, 23, because construction from a plain literal would stop at
    // the NUL. The first code then reads as "ABCD", which is refused with its line, and only the
    // second line gives an entry.
    struct Case {
        const char* why;
        std::string text;
        Codes codes;
    } cases[] = {
        {"nothing", "", {}},
        {"blank lines only", " \t\r\n\n", {}},
        {"a code open at the end", "ABCD-EFGH", {{"ABCD-EFGH", ""}}},
        {"separators added", "ABCDEFGH Name\r\nFF00001234\tRaw\n", {{"ABCD-EFGH", "Name"}, {"FF0000:1234", "Raw"}}},
        {"the name keeps its inner tabs and trailing blanks, drops CR",
         "  FF0000:0001\t  Lives \tx  \r\n",
         {{"FF0000:0001", "Lives \tx  "}}},
        {"a refused code skips its line", "ABC name\nABCDEFGHIJKLMNOP long\nAAAAAAAA\n", {{"AAAA-AAAA", ""}}},
        {"a NUL inside a code shortens it", std::string("ABCD\0EFGH x\nAAAA-AAAA y", 23), {{"AAAA-AAAA", "y"}}},
        {"a name open at the end", "AAAA-AAAA last one", {{"AAAA-AAAA", "last one"}}},
        {"a code then only blanks", "AAAA-AAAA   \n", {{"AAAA-AAAA", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<PatchCode> parsed = Parse_Patch_Codes(c.text);
        Codes got;
        for (const PatchCode& code : parsed) {
            got.emplace_back(code.Code, code.Name);
            EXPECT_EQ(code.Active, 0);
            EXPECT_EQ(code.Saved_Word, -1);
            EXPECT_EQ(code.Address, -1);
        }
        EXPECT_EQ(got, c.codes);
    }

    // The list holds 256: later lines are not read, but the last entry's name is.
    std::string many;
    // Entries 0 to 255 take the first 256 lines, so the last name is "name255" and 44 lines are
    // left over.
    for (int i = 0; i < 300; ++i) many += "AAAA-AAAA name" + std::to_string(i) + "\n";
    const std::vector<PatchCode> parsed = Parse_Patch_Codes(many);
    ASSERT_EQ(parsed.size(), size_t{PATCH_CODE_COUNT});
    EXPECT_STREQ(parsed.back().Name, "name255");
}

TEST_F(MediaTest, PatchFileParsesAndRoundTrips)
{
    // The patch file's name comes from Rom_Name, hence game.pat in the program directory.
    std::strcpy(Rom_Name, "game");
    const char* text = "ABCD-EFGH\n"
                       "  \tFF0000:0001 \t Infinite lives\r\n"
                       "ABCDEFGHIJKL this line is skipped\n"
                       "1234567890\tRaw without colon\n"
                       "ABCDEFGH\r\n"
                       "ABCD-EFGH   \n"
                       "last:1 open at the end";
    Write_Bytes(dir + "game.pat", Bytes(text, text + std::strlen(text)));
    ASSERT_EQ(Load_Patch_File(), 1);
    // Seven lines give five entries: the 12-character code and "last:1" are refused, and
    // "1234567890" gains its colon as "123456:7890".
    const char* codes[] = {"ABCD-EFGH", "FF0000:0001", "123456:7890", "ABCD-EFGH", "ABCD-EFGH"};
    const char* names[] = {"", "Infinite lives", "Raw without colon", "", ""};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(Code_List[i].Code, codes[i]);
        EXPECT_STREQ(Code_List[i].Name, names[i]);
        EXPECT_EQ(Code_List[i].Active, 0);
        EXPECT_EQ(Code_List[i].Address, -1);
    }
    EXPECT_STREQ(Code_List[5].Code, "") << "\"last:1\" is 6 characters: refused";

    ASSERT_EQ(Save_Patch_File(), 1);
    // The vector behind data() is a temporary, but it lives until the end of this whole
    // declaration, by which time the string has copied the bytes.
    std::string saved(reinterpret_cast<const char*>(Read_Bytes(dir + "game.pat").data()),
                      Read_Bytes(dir + "game.pat").size());
    // The tab is written even for an empty name: 9 characters of code, a tab, CR and LF make 12.
    // The second line is 11 + 1 + 14 + 2 = 28.
    EXPECT_EQ(saved.substr(0, 12), "ABCD-EFGH\t\r\n");
    EXPECT_EQ(saved.substr(12, 28), "FF0000:0001\tInfinite lives\r\n");
    ASSERT_EQ(Load_Patch_File(), 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(Code_List[i].Code, codes[i]);
        EXPECT_STREQ(Code_List[i].Name, names[i]);
    }

    // With no first entry the old file stays as it is.
    Code_List[0].Code[0] = 0;
    // The first entry alone decides this: entries 1 to 4 still hold codes, yet nothing is saved.
    EXPECT_EQ(Save_Patch_File(), 0);
    EXPECT_EQ(Read_Bytes(dir + "game.pat").size(), saved.size());
    std::remove((dir + "game.pat").c_str());
    EXPECT_EQ(Load_Patch_File(), 0);
    // Entry 1 held a code until this load, so a missing file still empties the list.
    EXPECT_STREQ(Code_List[1].Code, "");
}

TEST_F(MediaTest, PatchFileStopsAtTheLastEntryAndCutsLongNames)
{
    std::strcpy(Rom_Name, "many");
    std::string text;
    // Only the first name is long, 400 characters against the 239 that are kept. The 300 lines
    // again outnumber the entries.
    for (int i = 0; i < 300; ++i) text += "AAAA-AAAA " + std::string(i == 0 ? 400 : 3, 'x') + "\n";
    Write_Bytes(dir + "many.pat", Bytes(text.begin(), text.end()));
    ASSERT_EQ(Load_Patch_File(), 1);
    EXPECT_EQ(std::strlen(Code_List[0].Name), 239u);
    EXPECT_STREQ(Code_List[PATCH_CODE_COUNT - 1].Code, "AAAA-AAAA");
}

TEST_F(MediaTest, ActiveCodesPatchTheImageAndWorkRam)
{
    // Zeroed so that each byte checked below can only come from a patch, and so that the inactive
    // entry's target must still read 0.
    std::memset(Rom_Buffer, 0, 0x10);
    std::memset(Main_Ram, 0, sizeof Main_Ram);
    Rom_Size = ROM_BUFFER_SIZE;
    // Address and data are set directly, so the text "x" is never decoded here and the test covers
    // the applying alone.
    auto set = [](int i, int address, int data, int active) {
        std::strcpy(Code_List[i].Code, "x");
        Code_List[i].Address = address;
        Code_List[i].Data = data;
        Code_List[i].Active = active;
    };
    set(0, 0x000004, 0xBEEF, 1);
    set(1, 0x5FFFFF, 0x1234, 1);  // odd and last: the word of 0x5FFFFE
    set(2, 0xFF0100, 0xCAFE, 1);  // work RAM
    set(3, 0xE0FFFF, 0x5678, 1);  // a mirror, odd, at the RAM's end
    set(4, 0x600010, 0xABCD, 1);  // past the image: the bus, here the SRAM window
    Active_Handler_Set = Handler_Set_Genesis;
    // This window maps 0x600010 to Sram[0x10], which makes a write through the bus visible.
    Sram_Start = 0x600000, Sram_End = 0x60FFFF, Sram_Enabled = Sram_Writable = 1;
    set(5, 0x000008, 0x9999, 0);  // inactive
    set(6, -1, 0x9999, 1);        // not decoded
    Apply_Patch_Codes();
    // The image and work RAM hold each word low byte first, so 0xBEEF at 4 is stored as EF, BE.
    // The SRAM below keeps the bus order, AB before CD.
    EXPECT_EQ(Rom_Buffer[4], 0xEF);
    EXPECT_EQ(Rom_Buffer[5], 0xBE);
    EXPECT_EQ(Rom_Buffer[0x5FFFFE], 0x34);
    EXPECT_EQ(Rom_Buffer[0x5FFFFF], 0x12);
    EXPECT_EQ(Rom_Buffer[8], 0);
    EXPECT_EQ(Main_Ram[0x100], 0xFE);
    EXPECT_EQ(Main_Ram[0x101], 0xCA);
    // 0xE0FFFF is offset 0xFFFF of the 64 KB RAM, and dropping the odd bit gives the word at
    // 0xFFFE. Writing from 0xFFFF itself would run past the end of the array.
    EXPECT_EQ(Main_Ram[0xFFFE], 0x78);
    EXPECT_EQ(Main_Ram[0xFFFF], 0x56);
    EXPECT_EQ(Sram[0x10], 0xAB) << "the write went through the bus";
    EXPECT_EQ(Sram[0x11], 0xCD);
}
