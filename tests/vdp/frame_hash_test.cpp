// Whole frames of random scenes against checked-in hashes: every drawn pixel (margins
// included), the sprite state and the status bits the renderer sets on each line. The hashes
// were taken from the renderer as its pictures were checked by hand, so a change to the line
// renderer that changes any of it shows here with the scene's number; a change that is meant
// gives new hashes, printed by the failing test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

namespace {

// A small generator of our own, so the scenes are the same with every standard library.
struct SceneRandom {
    uint64_t state;
    uint32_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
};

struct FrameHash {
    uint64_t value = 0xCBF29CE484222325ull;  // FNV-1a
    void Add(uint32_t word, int bytes = 4)
    {
        for (int i = 0; i < bytes; ++i) {
            value ^= (word >> (8 * i)) & 0xFF;
            value *= 0x100000001B3ull;
        }
    }
};

// Pattern tiles of every kind the renderer tells apart: empty, opaque, sparse and noise,
// with whole empty rows among them.
void Fill_Patterns(SceneRandom& random)
{
    for (uint32_t tile = 0; tile < 2048; ++tile) {
        const uint32_t kind = random.Below(4);
        for (uint32_t word = 0; word < 16; ++word) {
            uint32_t w = 0;
            for (int nibble = 0; nibble < 4; ++nibble) {
                uint32_t pixel = 0;
                switch (kind) {
                    case 1: pixel = 1 + random.Below(15); break;
                    case 2: pixel = random.Chance(60) ? 0 : random.Below(16); break;
                    case 3: pixel = random.Below(16); break;
                    default: break;
                }
                w = (w << 4) | pixel;
            }
            Vram[tile * 16 + word] = static_cast<uint16_t>(w);
        }
        if (random.Chance(20)) Vram[tile * 16 + 2 * random.Below(8)] = Vram[tile * 16 + 2 * random.Below(8) + 1] = 0;
    }
}

void Write_Vram_Word(uint32_t byte_address, uint16_t w) { Vram[(byte_address & 0xFFFF) >> 1] = w; }

uint32_t Random_Register_12(SceneRandom& random)
{
    constexpr uint32_t WIDTHS[4] = {0x00, 0x81, 0x01, 0x80};
    uint32_t v = WIDTHS[random.Below(4)] | (random.Next() & 0x72);
    if (random.Chance(50)) v |= 0x08;  // shadow/highlight
    if (random.Chance(25)) v |= 0x04;  // interlace double
    return v;
}

void Build_Scene(SceneRandom& random)
{
    Reset_Vdp_Fixture();
    // What a reset keeps (palette banks, VSRAM's last words) would tie a scene to the one before.
    for (auto& p : Vdp_Palette) p = 0;
    for (auto& w : Vsram) w = 0;
    Pixel_Format = static_cast<int>(random.Below(2));
    Rebuild_Color_Tables();
    Sprite_Limit = random.Chance(75) ? 1 : 0;
    Fill_Patterns(random);
    for (auto& w : Cram) w = static_cast<uint16_t>(random.Next());
    for (uint32_t r = 0; r < 24; ++r) Vdp_Write_Register(r, random.Next() & 0xFF);
    Vdp_Write_Register(1, (random.Chance(92) ? 0x40 : 0) | (random.Next() & 0xBF));
    Vdp_Write_Register(12, Random_Register_12(random));
    if (random.Chance(70)) Vdp_Write_Register(16, random.Next() & 0x33);
    if (random.Chance(30)) Vdp_Write_Register(18, 0);
    if (random.Chance(30)) Vdp_Write_Register(17, random.Chance(50) ? 0 : 0x80 | random.Below(24));
    if (random.Chance(50)) Vdp_Write_Register(11, random.Below(8));
    if (random.Chance(25)) {  // no window at all
        Vdp_Write_Register(17, 0);
        Vdp_Write_Register(18, 0);
    }
    const VdpState& s = Vdp_State;

    // Name tables of random entries; plane and window tables may overlap patterns and each other.
    for (uint32_t i = 0; i < 0x1000; ++i) {
        Write_Vram_Word(s.Scroll_A_Base + 2 * i, static_cast<uint16_t>(random.Next()));
        Write_Vram_Word(s.Scroll_B_Base + 2 * i, static_cast<uint16_t>(random.Next()));
    }
    for (uint32_t i = 0; i < 0x800; ++i) Write_Vram_Word(s.Window_Base + 2 * i, static_cast<uint16_t>(random.Next()));
    const bool small_scroll = random.Chance(60);
    for (uint32_t line = 0; line < 256; ++line)
        for (uint32_t plane = 0; plane < 2; ++plane)
            Write_Vram_Word(s.H_Scroll_Base + line * 4 + plane * 2,
                            static_cast<uint16_t>(small_scroll ? random.Below(64) : random.Next()));
    for (uint32_t i = 0; i < 40; ++i)
        Vsram[i] = static_cast<uint16_t>(small_scroll ? random.Below(32) : random.Next() & 0x7FF);

    // A sprite chain with sprites on and around the picture, some masking, some looping.
    const uint32_t sprites = 1 + random.Below(80);
    const bool doubled = (Vdp_State.Registers[12] & 0x04) != 0;
    for (uint32_t n = 0; n < sprites; ++n) {
        const uint32_t a = s.Sprite_Table_Base + n * 8;
        uint32_t y = 128 - 32 + random.Below(300);
        if (doubled) y = (y << 1) | random.Below(2);
        uint32_t x = random.Chance(4) ? 0 : 128 - 40 + random.Below(400);
        if (random.Chance(5)) x = random.Next() & 0x1FF;
        uint32_t link = n + 1 < sprites ? n + 1 : 0;
        if (random.Chance(3)) link = random.Below(128);
        Write_Vram_Word(a, static_cast<uint16_t>(y | (random.Next() & 0xFC00)));
        Write_Vram_Word(a + 2, static_cast<uint16_t>((random.Below(16) << 8) | (random.Next() & 0xF080) | link));
        Write_Vram_Word(a + 4, static_cast<uint16_t>(random.Next()));
        Write_Vram_Word(a + 6, static_cast<uint16_t>(x | (random.Next() & 0xFE00)));
    }
}

// What a game does to the VDP between lines, now and then.
void Change_Something(SceneRandom& random)
{
    switch (random.Below(9)) {
        case 0: Vdp_Write_Register(5, random.Next() & 0xFF); break;  // the sprite table moves
        case 1:
            Cram[random.Below(64)] = static_cast<uint16_t>(random.Next());
            Vdp_State.Cram_Dirty = 1;
            break;
        case 2: Vdp_Write_Register(12, Vdp_State.Registers[12] ^ 0x08); break;
        case 3: Vdp_Write_Register(1, Vdp_State.Registers[1] ^ 0x40); break;
        case 4: Vdp_Write_Register(7, random.Next() & 0xFF); break;
        case 5:
            Vram[random.Below(0x8000)] = static_cast<uint16_t>(random.Next());
            Vdp_State.Vram_Dirty = 1;
            break;
        case 6: Vdp_Write_Register(11, random.Below(8)); break;
        case 7: Vdp_Write_Register(17 + random.Below(2), random.Next() & 0xFF); break;
        default: Vsram[random.Below(40)] = static_cast<uint16_t>(random.Next()); break;
    }
}

void Add_Sprite_State(FrameHash& h)
{
    h.Add(Sprite_Cache_Count);
    for (const SpriteCacheEntry& e : Sprite_Cache) {
        h.Add(static_cast<uint32_t>(e.X));
        h.Add(static_cast<uint32_t>(e.Y));
        h.Add(e.Width | e.Height_Code << 8 | static_cast<uint32_t>(e.Attr) << 16);
        h.Add(static_cast<uint32_t>(e.Last_X));
        h.Add(static_cast<uint32_t>(e.Last_Y));
    }
}

uint64_t Hash_Of_Scene(uint32_t number)
{
    SceneRandom random{0x5EED0000ull + number};
    Build_Scene(random);
    FrameHash h;
    const uint32_t lines = random.Chance(25) ? 240 : 224;
    for (int frame = 0; frame < 2; ++frame) {
        Vdp_State.Vram_Dirty = 1;  // as every frame start does
        for (uint32_t line = 0; line < lines; ++line) {
            if (random.Chance(3)) Change_Something(random);
            Vdp_State.Scan_Line = line;
            Draw_Genesis_Line();
            // The collision and overflow bits of this line, then cleared as a status read would.
            h.Add(Vdp_State.Status & 0x60, 1);
            Vdp_State.Status &= ~0x60u;
            h.Add(Visible_Sprite_Count, 1);
            for (uint32_t i = 0; i < Visible_Sprite_Count; ++i) h.Add(Visible_Sprites[i], 1);
        }
        for (uint16_t p : Screen_Buffer) h.Add(p, 2);
        Add_Sprite_State(h);
        for (uint16_t p : Vdp_Palette) h.Add(p, 2);
        h.Add(Vdp_State.Vram_Dirty | Vdp_State.Cram_Dirty << 8);
        Change_Something(random);
    }
    return h.value;
}

constexpr uint32_t SCENE_COUNT = 128;
constexpr uint64_t SCENE_HASHES[SCENE_COUNT] = {
    0xBF4C81C2D8535F6Aull, 0x259A4114241E480Cull, 0xD93FDF66E72AB318ull, 0x2B81420CCB07D885ull, 0x178AC6CA6E674238ull,
    0xFCE30E4B390AC27Full, 0xF05B5CB031C4990Eull, 0xA2ABDB834A1E008Full, 0x3EF4AF49C16002DCull, 0xE416140DA8BB26F7ull,
    0x4832F72B68B84467ull, 0xFE58B3D05B194EE4ull, 0xCCC287E60F6D15F8ull, 0xE63785D951EA9B05ull, 0x9EE4C953FB53307Eull,
    0xDD6CC16EBE4EA056ull, 0x9CDEBC3862800390ull, 0x3E0BE782A43200B1ull, 0x90363C26F16C955Bull, 0x63E3134B87DB704Eull,
    0x5C48AE9FA04B42F5ull, 0xCF6F551CB7B380D5ull, 0x7B6E8DC255F0C9EBull, 0x77561057B9FBC1AFull, 0xECCC43AC5E8D792Eull,
    0xA91BFAB811F0293Dull, 0x417E5FEE60346117ull, 0x1C71EE728E54E329ull, 0xE50928FF51F2D704ull, 0x5722C13D63C949E2ull,
    0x9E5AD6347DD7EB84ull, 0xE962EC1C60B08733ull, 0xC6DBB0778C21FDABull, 0x43B76E1EAEF0EF03ull, 0x2C9CB0B277E6271Eull,
    0xA0F6F8EE360363ACull, 0x1C6C1C9573212ACDull, 0xDF248B196BFCD9AAull, 0x46EE8D139C26CC8Cull, 0xAA032BE18655C0F3ull,
    0xCDED75D37BA00945ull, 0xD24CCC5304DE8823ull, 0x6D2CA2712F0B96D1ull, 0xA0D2A91C69E78E67ull, 0xF20F6C7BA6DD5E02ull,
    0x781668E8CF6AF64Bull, 0x496B9641CC930722ull, 0xD0A534F90894790Bull, 0xAAC2D71057288320ull, 0xFCD7820A1108713Cull,
    0x4BF377E0F3258716ull, 0x8D53A21A43C6E057ull, 0xC9669E00FEE814D6ull, 0x33C6D1A166CF932Aull, 0x60A9E56C7B5FF0B5ull,
    0xDDBAB571C9329907ull, 0x45BF1EEE3F74BB8Dull, 0xBFFB6055870FEFD2ull, 0xA2A6D37A8BB93EB1ull, 0x95691DDE696666B7ull,
    0x9AE5C0BC1E72E3D2ull, 0x955372BCA2E64E89ull, 0xD2C9EE855BDD89F2ull, 0xE187A7AABA552E6Eull, 0x70DE0151CD1132C9ull,
    0xB7E3C33DFCAE8BCDull, 0x2E32C8C89256C21Aull, 0xDE2C7BE5432AF073ull, 0x105F2B98683D7F35ull, 0xA2ED1EE0F43C0DA1ull,
    0x5D1E1BD5EC356ED0ull, 0xF8394B73ABA5B245ull, 0x33778188E2428924ull, 0x02B0DCAC3F07ABE0ull, 0x5B7B5BAA04F843BCull,
    0xBB9FF21A2FF068DBull, 0x049646832098E692ull, 0x03C8E2CD2A783545ull, 0x4F8045EDD0371767ull, 0xA15BE3F5132BF7A8ull,
    0xDE8C01527F3103D8ull, 0x488AF9B5DE5C6D40ull, 0xDC7B89BCF0C65554ull, 0xE7577001569F50E0ull, 0xE9AB641D06224DD6ull,
    0x16647016121AED38ull, 0x83F5696054717EDEull, 0xA99F6ADCFF85F08Full, 0xB9EF2E5AD38812F5ull, 0x1EE43060B26AF666ull,
    0xC4F3C6CF72A594C1ull, 0x27841470AD9A9AC6ull, 0x87869AA8A79C7A22ull, 0x1E30F0BCD33E8DE7ull, 0x7E1563F7B13F77AAull,
    0x6B61B80156ADC8ABull, 0x21B6C1973253B76Dull, 0x4B6F94DF716234F8ull, 0x623A66814236AE16ull, 0x78C388F714FD529Eull,
    0xC2D29C6ADAACE2B4ull, 0x18592FC9DC139CBDull, 0xFF17937D4311824Full, 0x096DAD10340890CBull, 0xB92E0CA0400BF671ull,
    0xF53F67AB4B696458ull, 0x1FAC4678893EFDE6ull, 0x185A56BC3E507BE9ull, 0xDA3300BFDBF9C85Full, 0x7111FC41BD025BBFull,
    0xEF70B21938B087F6ull, 0xFBDC61E1E7B8F39Full, 0x2949614220C9248Full, 0xAA37E4223EE79068ull, 0x87902856FBC2F01Cull,
    0x9D75FFE10595E1E4ull, 0x5171782BD7245F94ull, 0xD7D856394D6A348Cull, 0x233E4455518571A1ull, 0xE2A56203D57BBBFBull,
    0xEAB89CD51AF8D920ull, 0xB38D04C11632AFBAull, 0xCA02BCB442DFC3ADull, 0x8EEA71FA4344331Bull, 0x7CB8B0E821050DF1ull,
    0xDD0DDE3CAB90A7B6ull, 0x7969817D6532B5A2ull, 0x3EFB9E4B7605C01Aull,
};

TEST(VdpFrameHash, RandomScenesDrawAsBefore)
{
    std::string actual;
    for (uint32_t n = 0; n < SCENE_COUNT; ++n) {
        const uint64_t h = Hash_Of_Scene(n);
        char text[32];
        std::snprintf(text, sizeof text, "0x%016llXull,%s", static_cast<unsigned long long>(h),
                      n % 3 == 2 ? "\n" : " ");
        actual += text;
        EXPECT_EQ(h, SCENE_HASHES[n]) << "scene " << n;
    }
    if (HasFailure()) std::printf("The hashes as drawn now:\n%s\n", actual.c_str());
    Sprite_Limit = 1;
    Pixel_Format = 0;
}

}  // namespace
