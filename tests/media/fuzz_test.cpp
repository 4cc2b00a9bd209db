// Random, truncated and mutated files through every loader: under the sanitizers none may
// read or write outside a buffer, and each either loads or refuses cleanly.
#include "tests/media/media_fixture.h"

#include "core/z80_map.h"
#include "platform/platform.h"
#include "vdp/vdp.h"

#include <cstring>
#include <random>

namespace {

// Source of random test data. A fixed seed repeats the same sequence with the same standard
// library, so a failing iteration can be run again; adding or removing a draw changes all the data
// after it.
class Fuzz {
public:
    explicit Fuzz(uint32_t seed) : engine(seed) {}

    // Gives 0 to n - 1. For n = 0 the upper bound would wrap to the largest size_t, so that case
    // returns 0 without a draw.
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(engine); }

    Bytes Random(size_t max_size)
    {
        Bytes b(Below(max_size + 1));
        for (auto& x : b) x = static_cast<uint8_t>(Below(256));
        return b;
    }

    // Truncated at a random point, a few bytes flipped.
    Bytes Damaged(const Bytes& good)
    {
        // The cut may fall anywhere from 0 to the full size, so both an empty file and an uncut
        // one can come out.
        Bytes b(good.begin(), good.begin() + static_cast<long>(Below(good.size() + 1)));
        // Makes up to three flips. The XOR value is 1 to 255, never 0, so each flip changes its
        // byte; an empty file has no byte to index and ends the loop.
        for (size_t n = Below(4); n > 0 && !b.empty(); --n) b[Below(b.size())] ^= static_cast<uint8_t>(1 + Below(255));
        return b;
    }

private:
    std::mt19937 engine;
};

// A game is running throughout: a refused file must leave it as it is.
class FuzzTest : public MediaTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the lines below already use its directory.
        MediaTest::SetUp();
        Write_Bytes(dir + "running.bin", Make_Cartridge(0x8000, 5));
        ASSERT_EQ(Open_Game_File("running.bin"), 1);
    }
};

}  // namespace

TEST_F(FuzzTest, ImagesAndArchives)
{
    Fuzz fuzz(1);
    Bytes plain = Make_Cartridge(2 * 16384 + 7);
    Write_Zip(dir + "good.zip", {{"a.txt", Bytes(40, 'a')}, {"game.smd", Make_Interleaved(plain)}});
    Write_Zip(dir + "stored.zip", {{"game.bin", plain, true}});
    const Bytes zips[] = {Read_Bytes(dir + "good.zip"), Read_Bytes(dir + "stored.zip")};
    const Bytes smd = Make_Interleaved(plain);
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        const char* name = i % 4 == 0 ? "f.bin" : i % 4 == 1 ? "f.smd" : i % 4 == 2 ? "f.zip" : "f.32x";
        // Zip turns are i = 2, 6, 10 and so on; i % 8 / 4 alternates between the two archives: 2
        // gives 0, 6 gives 1.
        Bytes file = i % 4 == 2 ? fuzz.Damaged(zips[i % 8 / 4]) : i % 4 == 1 ? fuzz.Damaged(smd) : fuzz.Random(3000);
        // Set after the damage, so no flip can undo these header bytes; the size test keeps the
        // writes inside a truncated file.
        if (i % 4 == 1 && file.size() > 10) file[8] = 0xAA, file[9] = 0xBB, file[10] = 0x06;
        Write_Bytes(dir + name, file);
        Platform_Clear_Recorded_Message_Boxes();
        RomHeader* before = Current_Rom;
        const std::string name_before = Rom_Name;
        // A copy, since a load may overwrite Rom_Buffer in place.
        const Bytes image_before(Rom_Buffer, Rom_Buffer + Rom_Size);
        int result = Open_Game_File(name);
        if (result == 1) {
            EXPECT_NE(Current_Rom, nullptr);
            EXPECT_LE(Rom_Size, ROM_BUFFER_SIZE);
            EXPECT_GT(Rom_Size, 0u);
        } else if (Current_Rom == before) {
            // Refused: the running game is still there, as loaded.
            EXPECT_EQ(Rom_Name, name_before);
            // Has to stop the test on a mismatch: the memcmp below relies on equal sizes.
            ASSERT_EQ(Rom_Size, image_before.size());
            EXPECT_EQ(0, std::memcmp(Rom_Buffer, image_before.data(), image_before.size()));
        }
        // The results are not compared; the point is that both calls cope with whatever image is
        // now loaded.
        Calc_Rom_Crc32();
        Calc_Rom_Checksum();
    }
}

TEST_F(FuzzTest, PatchesCodesAndBatteryFiles)
{
    Fuzz fuzz(2);
    // The patch, code and battery files are looked up by this name, so the files written below
    // must share it.
    std::strcpy(Rom_Name, "running");
    Bytes ips = {'P', 'A', 'T', 'C', 'H', 0, 0, 0x10, 0, 4, 1, 2, 3, 4, 0x7F, 0xFF, 0xFE, 0xFF, 0xFF};
    std::string pat = "ABCD-EFGH Name one\nFF0000:0001\tTwo\n1234:5 three\n";
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        Bytes bytes = i % 2 ? fuzz.Random(600) : fuzz.Damaged(ips);
        Write_Bytes(dir + "running.ips", bytes);
        int result = Apply_Ips_Patch();
        EXPECT_GE(result, IPS_APPLIED);
        EXPECT_LE(result, IPS_TRUNCATED);
        // No patch, however damaged, may change the size of the 0x8000-byte cartridge from SetUp.
        EXPECT_EQ(Rom_Size, 0x8000u);

        Write_Bytes(dir + "running.pat", i % 2 ? fuzz.Random(3000) : fuzz.Damaged(Bytes(pat.begin(), pat.end())));
        EXPECT_EQ(Load_Patch_File(), 1);
        for (auto& entry : Code_List) {
            // A length below the field size proves there is a terminator inside it, which the
            // decoder needs to read Code as a string.
            ASSERT_LT(strnlen(entry.Code, sizeof entry.Code), sizeof entry.Code);
            ASSERT_LT(strnlen(entry.Name, sizeof entry.Name), sizeof entry.Name);
            DecodedPatch decoded;
            Decode_Patch_Code(entry.Code, decoded);
            entry.Address = decoded.Address;
            entry.Data = decoded.Data;
            // Entries are switched on whether or not their code decoded, so Apply_Patch_Codes also
            // meets the addresses that garbage yields.
            entry.Active = 1;
        }
        Apply_Patch_Codes();

        // Up to 0x11000 bytes, more than the 64 KB SRAM can hold.
        Write_Bytes(dir + "running.srm", fuzz.Random(0x11000));
        Read_Sram_File();
        // Ranges from -2 to 5: negative values mean no cartridge, and 4 and 5 lie beyond the
        // largest size code, 3.
        const int cart = static_cast<int>(fuzz.Below(8)) - 2;
        Set_Ram_Cart(cart >= 0, cart);
        Write_Bytes(dir + "running.brm", fuzz.Random(0x14000));
        Read_Bram_File();
    }
}

TEST_F(FuzzTest, SaveStates)
{
    Fuzz fuzz(3);
    ASSERT_EQ(Write_State_File("good.gs0"), 1);
    const Bytes good = Read_Bytes(dir + "good.gs0");
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Bytes file = fuzz.Damaged(good);
        if (i % 2 && file.size() > 0x100) {
            // Random values wherever the registers and port state live.
            for (size_t at = 0x30; at < 0x100; ++at) file[at] = static_cast<uint8_t>(fuzz.Below(256));
            // Unlike the loop above, this range can pass the end of a file just over 0x100 bytes,
            // hence the check on each step.
            for (size_t at = 0x404; at < 0x474 && at < file.size(); ++at)
                file[at] = static_cast<uint8_t>(fuzz.Below(256));
            // Comes after the loop that fills this range, which would otherwise overwrite it.
            file[0x50] = static_cast<uint8_t>(fuzz.Below(7));
        }
        // Every fifth file is brought to the full read size, cut or padded, so truncation cannot
        // keep it from being long enough.
        if (i % 5 == 0) file.resize(GST_GENESIS_READ_SIZE, 0x5A);
        Write_Bytes(dir + "f.gs0", file);
        // The result is ignored because the checks below must hold whether the state was loaded or
        // refused.
        Read_State_File("f.gs0");
        EXPECT_EQ(Vdp_State.DMA_Lenght, 0u);
        EXPECT_LE(Vdp_State.Address, 0xFFFFu);
        // The bank base may only have bits 15 to 23 set, a 32 KB step within 16 MB: 0x018000
        // passes, 0x018001 does not.
        EXPECT_EQ(Z80_Bank_Base & ~0xFF8000u, 0u);
        // The machine keeps running on whatever was loaded.
        Frame_Fn_Render();
    }
}
