// Whole frames of random scenes against checked-in hashes: the picture of every drawn line,
// the sprite state and the status bits the renderer sets on each line. The hashes were taken
// from the renderer as its pictures were checked by hand, so a change to the line renderer
// that changes any of it shows here with the scene's number; a change that is meant gives new
// hashes, printed by the failing test. The cells beside the picture are not shown and are
// left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/vdp/fakes.h"
#include "vdp/vdp.h"

namespace {

// A small generator of our own, so the scenes are the same with every standard library.
struct SceneRandom {
    // This counter is the whole state, so the seed fixes the sequence of numbers. A draw added or
    // removed in the scene code shifts all later ones, and the checked-in hashes no longer fit.
    uint64_t state;
    // Steps the counter by an odd constant, which passes through all 2^64 states before repeating,
    // then mixes it with shifts and multiplications. The result is bits 16 to 47 of the mix.
    uint32_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    // The remainder of one draw, from 0 to bound - 1; bound must not be 0.
    uint32_t Below(uint32_t bound) { return Next() % bound; }
    // Spends one draw: Chance(25) holds when it gives 0 to 24 out of 0 to 99.
    bool Chance(uint32_t percent) { return Below(100) < percent; }
};

// Folds in one byte at a time, so the order of the values counts as well as the values.
struct FrameHash {
    uint64_t value = 0xCBF29CE484222325ull;  // FNV-1a
    // Takes the low byte first whatever the host's byte order, and drops what lies above `bytes`:
    // Add(0x1234, 2) takes 0x34 then 0x12, Add(0x1234, 1) only 0x34. More than 4 bytes would shift
    // a 32-bit word too far.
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
    // 2048 tiles of 16 words fill all 64 KB of VRAM; the tables Build_Scene writes later replace
    // some of these patterns.
    for (uint32_t tile = 0; tile < 2048; ++tile) {
        const uint32_t kind = random.Below(4);
        for (uint32_t word = 0; word < 16; ++word) {
            uint32_t w = 0;
            for (int nibble = 0; nibble < 4; ++nibble) {
                uint32_t pixel = 0;
                // Pixel 0 is the transparent one. Kind 1 draws 1 to 15 and so has none, kind 2 is
                // about 62% transparent (60% plus a sixteenth of the rest), kind 3 about 6%, and
                // kind 0 stays empty without spending a draw.
                switch (kind) {
                    case 1: pixel = 1 + random.Below(15); break;
                    case 2: pixel = random.Chance(60) ? 0 : random.Below(16); break;
                    case 3: pixel = random.Below(16); break;
                    default: break;
                }
                // The first pixel drawn ends in the top nibble, the leftmost on screen: 1, 2, 3, 4
                // give 0x1234. Two such words make a row of 8 pixels.
                w = (w << 4) | pixel;
            }
            Vram[tile * 16 + word] = static_cast<uint16_t>(w);
        }
        if (random.Chance(20)) Vram[tile * 16 + 2 * random.Below(8)] = Vram[tile * 16 + 2 * random.Below(8) + 1] = 0;
    }
}

// Addresses wrap at 64 KB, so a table based near the end of VRAM runs on at its start: 0x10002
// lands in Vram[1].
void Write_Vram_Word(uint32_t byte_address, uint16_t w) { Vram[(byte_address & 0xFFFF) >> 1] = w; }

uint32_t Random_Register_12(SceneRandom& random)
{
    // Bits 0 and 7 together choose the width; the last two entries set only one of them, so the
    // mixed settings are drawn too.
    constexpr uint32_t WIDTHS[4] = {0x00, 0x81, 0x01, 0x80};
    // The mask 0x72 leaves out the two width bits and bits 2 and 3, which have their own odds
    // below.
    uint32_t v = WIDTHS[random.Below(4)] | (random.Next() & 0x72);
    if (random.Chance(50)) v |= 0x08;  // shadow/highlight
    if (random.Chance(25)) v |= 0x04;  // interlace double
    return v;
}

void Build_Scene(SceneRandom& random)
{
    // Comes first, since it resets the VDP and would undo whatever was set up before it.
    Reset_Vdp_Fixture();
    // What a reset keeps (palette banks, VSRAM's last words) would tie a scene to the one before.
    for (auto& p : Vdp_Palette) p = 0;
    for (auto& w : Vsram) w = 0;
    Pixel_Format = static_cast<int>(random.Below(2));
    Rebuild_Color_Tables();
    Sprite_Limit = random.Chance(75) ? 1 : 0;
    Fill_Patterns(random);
    for (auto& w : Cram) w = static_cast<uint16_t>(random.Next());
    // All 24 registers get any byte at all; the writes below then replace some of them, so that
    // fewer scenes come out blank or odd in the same way.
    for (uint32_t r = 0; r < 24; ++r) Vdp_Write_Register(r, random.Next() & 0xFF);
    // Bit 6 turns the display on. The mask 0xBF keeps the random byte away from it, so about 92%
    // of the scenes have a picture.
    Vdp_Write_Register(1, (random.Chance(92) ? 0x40 : 0) | (random.Next() & 0xBF));
    Vdp_Write_Register(12, Random_Register_12(random));
    // Keeps just the two plane size fields, bits 0-1 and 4-5, each with any of its four codes.
    if (random.Chance(70)) Vdp_Write_Register(16, random.Next() & 0x33);
    if (random.Chance(30)) Vdp_Write_Register(18, 0);
    // Half of these put 0 here, the other half a window on the right. Its edge counts in pairs of
    // cells: 0x85 starts at cell 10, and values from 20 up lie past a 40-cell picture.
    if (random.Chance(30)) Vdp_Write_Register(17, random.Chance(50) ? 0 : 0x80 | random.Below(24));
    if (random.Chance(50)) Vdp_Write_Register(11, random.Below(8));
    if (random.Chance(25)) {  // no window at all
        Vdp_Write_Register(17, 0);
        Vdp_Write_Register(18, 0);
    }
    // A reference, so the table bases read below are those the register writes above have just
    // set.
    const VdpState& s = Vdp_State;

    // Name tables of random entries; plane and window tables may overlap patterns and each other.
    for (uint32_t i = 0; i < 0x1000; ++i) {
        Write_Vram_Word(s.Scroll_A_Base + 2 * i, static_cast<uint16_t>(random.Next()));
        Write_Vram_Word(s.Scroll_B_Base + 2 * i, static_cast<uint16_t>(random.Next()));
    }
    for (uint32_t i = 0; i < 0x800; ++i) Write_Vram_Word(s.Window_Base + 2 * i, static_cast<uint16_t>(random.Next()));
    // Small offsets keep both planes near their first cells, while the other scenes use full
    // random words that also reach the bits above the plane size.
    const bool small_scroll = random.Chance(60);
    for (uint32_t line = 0; line < 256; ++line)
        for (uint32_t plane = 0; plane < 2; ++plane)
            Write_Vram_Word(s.H_Scroll_Base + line * 4 + plane * 2,
                            static_cast<uint16_t>(small_scroll ? random.Below(64) : random.Next()));
    // 40 words are 20 pairs, one word for each plane in each 16-pixel column.
    for (uint32_t i = 0; i < 40; ++i)
        Vsram[i] = static_cast<uint16_t>(small_scroll ? random.Below(32) : random.Next() & 0x7FF);

    // A sprite chain with sprites on and around the picture, some masking, some looping.
    const uint32_t sprites = 1 + random.Below(80);
    const bool doubled = (Vdp_State.Registers[12] & 0x04) != 0;
    for (uint32_t n = 0; n < sprites; ++n) {
        const uint32_t a = s.Sprite_Table_Base + n * 8;
        uint32_t y = 128 - 32 + random.Below(300);
        // Interlace double counts Y in half lines, so the value is doubled with a random low bit.
        // The largest, 395 * 2 + 1 = 791, still fits the 10 bits of the field.
        if (doubled) y = (y << 1) | random.Below(2);
        // X position 0 is the masking case; otherwise x is 88 to 487, from 40 pixels left of the
        // picture to past its right edge.
        uint32_t x = random.Chance(4) ? 0 : 128 - 40 + random.Below(400);
        if (random.Chance(5)) x = random.Next() & 0x1FF;
        // Link 0 ends the chain, so the last sprite closes it unless the random link below
        // replaces it.
        uint32_t link = n + 1 < sprites ? n + 1 : 0;
        if (random.Chance(3)) link = random.Below(128);
        Write_Vram_Word(a, static_cast<uint16_t>(y | (random.Next() & 0xFC00)));
        // Bits 8 to 11 hold the size and bits 0 to 6 the link; the mask 0xF080 puts noise only in
        // the bits around them.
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
        // Flips bit 3 alone, so width and interlace stay as built and the sprites' Y values keep
        // their scale.
        case 2: Vdp_Write_Register(12, Vdp_State.Registers[12] ^ 0x08); break;
        case 3: Vdp_Write_Register(1, Vdp_State.Registers[1] ^ 0x40); break;
        case 4: Vdp_Write_Register(7, random.Next() & 0xFF); break;
        case 5:
            // Written straight into the array and not through the data port, so the dirty flag is
            // set by hand, as for CRAM above.
            Vram[random.Below(0x8000)] = static_cast<uint16_t>(random.Next());
            Vdp_State.Vram_Dirty = 1;
            break;
        case 6: Vdp_Write_Register(11, random.Below(8)); break;
        case 7: Vdp_Write_Register(17 + random.Below(2), random.Next() & 0xFF); break;
        default: Vsram[random.Below(40)] = static_cast<uint16_t>(random.Next()); break;
    }
}

// Covers the whole cache array, not just the first Sprite_Cache_Count entries, so what remains in
// the others counts too. Adding field by field keeps padding bytes out of the hash.
void Add_Sprite_State(FrameHash& h)
{
    h.Add(Sprite_Cache_Count);
    for (const SpriteCacheEntry& e : Sprite_Cache) {
        h.Add(static_cast<uint32_t>(e.X));
        h.Add(static_cast<uint32_t>(e.Y));
        // Packed into one word: Width 2, Height_Code 3 and Attr 0x8001 give 0x80010302.
        h.Add(e.Width | e.Height_Code << 8 | static_cast<uint32_t>(e.Attr) << 16);
        h.Add(static_cast<uint32_t>(e.Last_X));
        h.Add(static_cast<uint32_t>(e.Last_Y));
    }
}

// One generator runs from the scene's tables through to the changes between lines, so the scene
// number alone selects everything drawn at random.
uint64_t Hash_Of_Scene(uint32_t number)
{
    SceneRandom random{0x5EED0000ull + number};
    Build_Scene(random);
    FrameHash h;
    const uint32_t lines = random.Chance(25) ? 240 : 224;
    // The second frame starts from the sprite state the first one left, with at least one change
    // in between.
    for (int frame = 0; frame < 2; ++frame) {
        Vdp_State.Vram_Dirty = 1;  // as every frame start does
        for (uint32_t line = 0; line < lines; ++line) {
            // At 3% a line, a 224-line frame gets about 7 changes, each made before its line is
            // drawn.
            if (random.Chance(3)) Change_Something(random);
            Vdp_State.Scan_Line = line;
            Draw_Genesis_Line();
            const uint16_t* picture = Screen_Buffer + line * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START;
            for (uint32_t x = 0; x < Vdp_State.Line_Pixels; ++x) h.Add(picture[x], 2);
            // The collision and overflow bits of this line, then cleared as a status read would.
            h.Add(Vdp_State.Status & 0x60, 1);
            Vdp_State.Status &= ~0x60u;
            // The count goes in ahead of the list, so sprites 1 and 2 on one line differ from 1 on
            // this line and 2 on the next.
            h.Add(Visible_Sprite_Count, 1);
            for (uint32_t i = 0; i < Visible_Sprite_Count; ++i) h.Add(Visible_Sprites[i], 1);
        }
        Add_Sprite_State(h);
        for (uint16_t p : Vdp_Palette) h.Add(p, 2);
        // The flags as the frame leaves them, so a change in their handling shows even when the
        // pixels agree.
        h.Add(Vdp_State.Vram_Dirty | Vdp_State.Cram_Dirty << 8);
        Change_Something(random);
    }
    return h.value;
}

constexpr uint32_t SCENE_COUNT = 128;
// The index is the scene number and so part of the seed: the entries must stay in order. Raising
// SCENE_COUNT without adding hashes leaves zeros at the end, and those scenes fail.
constexpr uint64_t SCENE_HASHES[SCENE_COUNT] = {
    0xCC1706B6DFC7F48Full, 0xE9364F624E817614ull, 0x9BFFF547FEF98D7Bull, 0x9AA0F3E0FF1382DBull, 0xAE8EBCB6D6C459ECull,
    0x5334C3D66B6239AFull, 0x5B9AD3C04AB359F7ull, 0x6F7765CC1501AE4Eull, 0x577AF3A0A1A7C2EBull, 0x5A35F5D1F85BB5BAull,
    0x11EA26C72CEB9DD8ull, 0xD7AB5B5D5995A052ull, 0x3D8A8485BC34D85Dull, 0x0611BD9F6B140C9Eull, 0xBFBFB4E7AED57231ull,
    0xD41095E26C834E80ull, 0xD4047C97B5F54D92ull, 0xB1A7472FA2374657ull, 0x830F5C96B7B4783Cull, 0xE069BE2BB157AD1Eull,
    0x07ABB2A70D7EDFFCull, 0x8133D96F63FDFC4Eull, 0xE5F3395C9E4212E1ull, 0xA33DED6A9A166F73ull, 0x946B892E99636FC5ull,
    0xF66320910BD451BFull, 0x8643627550007243ull, 0xA7C92A7E8C9064CEull, 0xFB8A0630D40B93BBull, 0x21F961B25BDB7EDEull,
    0xE737E501512CDD6Full, 0x1C9A2DD2ADA4B89Eull, 0x5D40B9688471D2B9ull, 0x9A47358B235C4EA7ull, 0xC8BB65E44FDE5753ull,
    0xB79DB497B6D0C981ull, 0x93841061231211B7ull, 0xB49A43750CF665B8ull, 0x8DB130F59E5DEDECull, 0x60755D495AE30AEEull,
    0x3119824EDFB60BBAull, 0x5CBFB0B30E177D87ull, 0x2EFC597F4A33CE40ull, 0x16229D67A8CAAD69ull, 0xDBEC9F52AE4FD875ull,
    0x70D9EB3607B67865ull, 0xA6A9354E54345074ull, 0xBDE691982079B7E3ull, 0x229D9B38CC7C47A4ull, 0xE90C391442C52D41ull,
    0xED4F8C148E6534D4ull, 0x39967BD4492B927Eull, 0x65D8997122EDFADBull, 0xA6F034893D46F60Full, 0xAE0288868D17DA6Dull,
    0xEECC639D227C322Full, 0x7D2170BA5241F317ull, 0x82C08937E403A04Cull, 0xEAEEA20AF1182805ull, 0xAF3178E1FDB17F99ull,
    0xA0D34D25135F3015ull, 0xACA7C3804446B29Full, 0x3CA12D3DB29B3CE0ull, 0x5647269B570F28EEull, 0x6F6E118CD76E7AC2ull,
    0x75D3A1D9B59B1976ull, 0x67BB5468124C0550ull, 0xCB47CF14D0BAC0FDull, 0x4EB95F7D5997F4C7ull, 0xAF08353ED3B0AA2Bull,
    0xF4D699022FA33DB5ull, 0x445B6B50A341ECE5ull, 0xE54D847E41B6F9C4ull, 0x4BAC3A51ACE76998ull, 0x2583B08ECC5E6879ull,
    0x084ABE8DA5E3FFE8ull, 0x5869836507316C45ull, 0xAD87E18B0C9970F5ull, 0x1C29EC8F3D98EC80ull, 0x489F616AD51DDC2Bull,
    0x736D9BA6568F7407ull, 0xA25A428E5A316546ull, 0x0387852D8848765Cull, 0x04004A2D2E923243ull, 0xE885F08EF3D8D4C2ull,
    0xB7C1F163CF334FA2ull, 0xE276DD0F00A09B09ull, 0x15F92DA6FB904E6Cull, 0x9C2E46BC98981900ull, 0xE1653D8E52ACE546ull,
    0x93A3497618C279A5ull, 0x1A2C438FB8EB9E5Bull, 0x24AAA74680A006C3ull, 0x8E0230B23ECCB37Cull, 0x3D6D22B6B4A0428Cull,
    0xB056775102198952ull, 0x6EE06CAF7264C901ull, 0xA27DC63E79D263D9ull, 0x95539E925B4DB566ull, 0xE80A21D78A4BBCA4ull,
    0x6CF898B96FCB564Full, 0xBCB904599D1159CDull, 0xF0FEF8EAAF965B75ull, 0x3FE323AD1C58E69Dull, 0x21B2BF5BD507B452ull,
    0xE79AE7D4C4FFFF31ull, 0x2C6519C8B484B6D5ull, 0xC9DABAA7134D49E9ull, 0x0EDE47173A0A7415ull, 0x88F3A14400AAC086ull,
    0x382D21EC5112D264ull, 0x496C999615A6E1E4ull, 0x1AE40014E53A81FDull, 0x59B9B4ED6313D533ull, 0xE857AA07363D5381ull,
    0xD2E12AB38111C317ull, 0x96E6E782AE036650ull, 0x9014ED3E9736E880ull, 0xC61C2DF14BB120B8ull, 0x39BB1A33133FB5ABull,
    0xAC109730A277927Cull, 0xB4F89E356458FF47ull, 0x8AD2C9D9EA498BADull, 0xC1CB897076294C83ull, 0x7BA2246A4EB49E48ull,
    0x6FAE37A26F982C04ull, 0xA027B8A09C90858Full, 0x34CF76F55297D125ull,
};

// A mismatch does not stop the loop, so the list printed on failure holds all the scenes and can
// replace the table whole.
TEST(VdpFrameHash, RandomScenesDrawAsBefore)
{
    std::string actual;
    for (uint32_t n = 0; n < SCENE_COUNT; ++n) {
        const uint64_t h = Hash_Of_Scene(n);
        // The longest entry is 23 characters and the closing zero, so it fits.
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
