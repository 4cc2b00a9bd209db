// The SH2s' map: the boot ROMs and the cache-through mirror, the wait cycles of each area, the
// frame buffer that whoever owns the 32X VDP reaches (FM, FS), the overwrite image, the palette.
#include "tests/sega32x/sega32x_fixture.h"

#include "core/main_bus.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <cstring>

namespace {

// Every test here begins with a started game. A refused start is a fatal failure in SetUp, so the
// test body is then skipped.
class Sega32xSh2Map : public Sega32xTest {
protected:
    void SetUp() override
    {
        Sega32xTest::SetUp();
        ASSERT_EQ(Start(), 1);
    }
    // Sets FM and FS directly instead of through the bus, so the frame select does not wait for
    // V-blank. The access update must come last, since it works from both values. fs has to be 0
    // or 1 because it is ORed in whole.
    static void set_owner_and_select(bool sh2s, uint32_t fs)
    {
        Sys_Regs_32X.Fm = sh2s ? 0x80 : 0;
        Vdp_Regs_32X.Fb_Control = (Vdp_Regs_32X.Fb_Control & ~1u) | fs;
        Update_32X_Frame_Buffer_Access();
    }
};

TEST_F(Sega32xSh2Map, BootRomsRepeatAndPage0x20MirrorsPage0)
{
    // The master's boot ROM is checked for a repeat at 2 KB, the slave's at 1 KB.
    EXPECT_EQ(Sh2_Read_Long(Master_Sh2, 0x800), Sh2_Read_Long(Master_Sh2, 0));
    EXPECT_EQ(Sh2_Read_Long(Slave_Sh2, 0x400), Sh2_Read_Long(Slave_Sh2, 0));
    Sys_Regs_32X.Comm[0] = 0x5C;
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x20004020), 0x5Cu);
    EXPECT_EQ(Sh2_Read_Byte(Slave_Sh2, 0x00004020), 0x5Cu);
    Sdram_32X[0x123] = 0x77;
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x26000123), 0x77u);
    // Offset 0x40123 less 0x40000 is 0x123, the byte set above.
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x06040123), 0x77u);  // 256 KB repeating
    EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x00005000), 0u);     // nothing decodes there
    EXPECT_EQ(Sh2_Read_Long(Master_Sh2, 0x08000000), 0u);
}

TEST_F(Sega32xSh2Map, WaitCyclesByArea)
{
    // The SH2s must own the VDP here, or the palette and frame buffer rows would time accesses
    // that are refused.
    set_owner_and_select(true, 0);
    enum Kind { Byte, Word, Long, Write_Word };
    const struct {
        const char* what;
        bool slave;
        Kind kind;
        uint32_t address;
        int32_t waits;
    } cases[] = {
        {"boot ROM", false, Long, 0x00000000, 0},
        {"system byte", false, Byte, 0x00004020, 10},
        {"system word, master", false, Word, 0x00004020, 16},
        {"system word, slave", true, Word, 0x00004020, 14},
        {"system long, master", false, Long, 0x00004020, 32},
        {"system write, slave", true, Write_Word, 0x00004020, 14},
        {"VDP byte", false, Byte, 0x00004100, 3},
        {"VDP word", false, Word, 0x00004100, 5},
        {"palette", false, Word, 0x00004200, 0},
        {"ROM byte", false, Byte, 0x02000000, 6},
        {"ROM word", false, Word, 0x02000000, 8},
        {"ROM long", true, Long, 0x22000000, 8},
        {"frame buffer byte", false, Byte, 0x04000000, 4},
        {"frame buffer long", false, Long, 0x24000000, 5},
        {"frame buffer write", false, Write_Word, 0x04000000, 0},
        {"SDRAM", false, Long, 0x06000000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sh2Context& sh2 = c.slave ? Slave_Sh2 : Master_Sh2;
        // Refilled for each case, so that the difference from 1000 is the wait of one access
        // alone. A system long on the master costs 32, twice its word's 16, while a ROM long costs
        // the same 8 as a ROM word.
        sh2.Cycles_Left = 1000;
        switch (c.kind) {
            case Byte: Sh2_Read_Byte(sh2, c.address); break;
            case Word: Sh2_Read_Word(sh2, c.address); break;
            case Long: Sh2_Read_Long(sh2, c.address); break;
            case Write_Word: Sh2_Write_Word(sh2, c.address, 0); break;
        }
        EXPECT_EQ(1000 - sh2.Cycles_Left, c.waits);
    }
}

// Byte offset 0x10 is word 8, which holds a different value in each buffer, so a read tells which
// buffer answered. With FS 0 buffer 0 is shown and the owner reads 0x1B1B from buffer 1; the side
// without the VDP reads 0.
TEST_F(Sega32xSh2Map, TheBufferNotShownGoesToTheVdpsOwner)
{
    Frame_Buffers_32X[0][8] = 0x0A0A;
    Frame_Buffers_32X[1][8] = 0x1B1B;
    const struct {
        bool sh2s_own;
        uint32_t fs;
        uint32_t sh2_sees, main68k_sees;
    } cases[] = {
        {true, 0, 0x1B1B, 0},
        {true, 1, 0x0A0A, 0},
        {false, 0, 0, 0x1B1B},
        {false, 1, 0, 0x0A0A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "FM " << c.sh2s_own << " FS " << c.fs);
        set_owner_and_select(c.sh2s_own, c.fs);
        EXPECT_EQ(Sh2_Read_Word(Master_Sh2, 0x04000010), c.sh2_sees);
        EXPECT_EQ(Sh2_Read_Word(Slave_Sh2, 0x24020010), c.sh2_sees);  // the overwrite image reads the same
        EXPECT_EQ(Main_Bus_Read_Word(0x800010), c.main68k_sees);
        EXPECT_EQ(Main_Bus_Read_Word(0x860010), c.main68k_sees);
        EXPECT_EQ(Main_Bus_Read_Word(0x780010), 0u);  // the set's buffer-0 source slot is not a window
        // Writes reach only what the reads show.
        Sh2_Write_Word(Master_Sh2, 0x04000012, 0x1111);
        Main_Bus_Write_Word(0x800014, 0x2222);
        // This aims at the same word 10 as the write before it, so a window at 0x700000 would show
        // up as 0x3333 in the checks below.
        Main_Bus_Write_Word(0x700014, 0x3333);
        const uint16_t* drawn = Frame_Buffers_32X[c.fs ^ 1];
        EXPECT_EQ(drawn[9], c.sh2s_own ? 0x1111 : 0);
        EXPECT_EQ(drawn[10], c.sh2s_own ? 0 : 0x2222);
        // The OR is zero only if both words are, so one check proves that neither side wrote into
        // the buffer being shown.
        EXPECT_EQ(Frame_Buffers_32X[c.fs][9] | Frame_Buffers_32X[c.fs][10], 0);
        // The next case swaps the buffers' roles. Without the clearing, the 0x1111 that the first
        // case leaves in buffer 1 would look like a write to the shown buffer in the second.
        std::memset(Frame_Buffers_32X, 0, sizeof Frame_Buffers_32X);
        Frame_Buffers_32X[0][8] = 0x0A0A;
        Frame_Buffers_32X[1][8] = 0x1B1B;
    }
}

// The rule works byte by byte, not on whole words: 0x00FF over 0xAAAA leaves 0xAAFF, because the
// zero high byte is skipped and the low byte stored. The normal window stores zeros like any other
// value.
TEST_F(Sega32xSh2Map, TheOverwriteImageKeepsWhatIsUnderAZeroByte)
{
    set_owner_and_select(true, 0);  // the SH2s draw into buffer 1
    uint16_t* buffer = Frame_Buffers_32X[1];
    const struct {
        const char* what;
        int size;  // 1 byte, 2 word, 4 long
        uint32_t address, value;
        uint32_t word;
        uint16_t expected_first, expected_second;
    } cases[] = {
        {"word through the image", 2, 0x04020010, 0x00FF, 8, 0xAAFF, 0xAAAA},
        {"word in the normal window", 2, 0x04000010, 0x00FF, 8, 0x00FF, 0xAAAA},
        {"zero byte in the normal window", 1, 0x04000011, 0x00, 8, 0xAA00, 0xAAAA},
        {"zero byte through the image", 1, 0x04020011, 0x00, 8, 0xAAAA, 0xAAAA},
        {"long through the image", 4, 0x24020010, 0x12003400, 8, 0x12AA, 0x34AA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second word is filled too, so that a byte or word write spilling into its neighbour
        // is caught. Only the long case is meant to change it, with 0x3400 becoming 0x34AA.
        buffer[c.word] = buffer[c.word + 1] = 0xAAAA;
        if (c.size == 1) Sh2_Write_Byte(Master_Sh2, c.address, c.value);
        if (c.size == 2) Sh2_Write_Word(Master_Sh2, c.address, c.value);
        if (c.size == 4) Sh2_Write_Long(Master_Sh2, c.address, c.value);
        EXPECT_EQ(buffer[c.word], c.expected_first);
        EXPECT_EQ(buffer[c.word + 1], c.expected_second);
    }
    // The 68000's window, with the same rule (it draws into buffer 1 too once it owns the VDP).
    set_owner_and_select(false, 0);
    buffer[0] = 0xAAAA;
    Main_Bus_Write_Word(0x860000, 0x1200);
    EXPECT_EQ(buffer[0], 0x12AA);
    buffer[0] = 0xAAAA;
    // 0x840001 lies in the normal window, so here the zero is stored. The odd address is the low
    // byte of the word, which gives 0xAA00.
    Main_Bus_Write_Byte(0x840001, 0x00);
    EXPECT_EQ(buffer[0], 0xAA00);
    EXPECT_EQ(Main_Bus_Read_Byte(0x800001), 0x00u);
    EXPECT_EQ(Main_Bus_Read_Byte(0x800000), 0xAAu);
}

// Ownership is tried both ways round: the side without the VDP has its writes dropped, and the
// 68000 then also reads 0.
TEST_F(Sega32xSh2Map, ThePaletteTakesWordsWhileTheSh2sOwnTheVdp)
{
    // Starts from a known 0, so that the refused SH2 write below can be told from one that landed.
    Palette_32X[0] = 0;
    set_owner_and_select(false, 0);
    Sh2_Write_Word(Master_Sh2, 0x4200, 0x801F);
    EXPECT_EQ(Palette_32X[0], 0);
    Main_Bus_Write_Word(0xA15200, 0x0123);
    EXPECT_EQ(Palette_32X[0], 0x0123);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15200), 0x0123u);
    // Byte reads give 0 even to the owner; the entry's low byte is 0x23 at this point.
    EXPECT_EQ(Main_Bus_Read_Byte(0xA15201), 0u);
    set_owner_and_select(true, 0);
    EXPECT_EQ(Main_Bus_Read_Word(0xA15200), 0u);
    Main_Bus_Write_Word(0xA15200, 0x4567);  // the 68000 no longer reaches it
    EXPECT_EQ(Palette_32X[0], 0x0123);
    Sh2_Write_Word(Master_Sh2, 0x4200, 0x801F);
    EXPECT_EQ(Palette_32X[0], 0x801F);
    // The converted colour has to follow each palette write, because it is stored apart from the
    // raw entry.
    EXPECT_EQ(Palette_Colors_32X[0], Color_Table_32X[0x801F]);
    EXPECT_EQ(Sh2_Read_Byte(Master_Sh2, 0x4200), 0u);
    // A byte write is ignored even though the SH2s own the VDP, so the entry keeps its whole
    // value.
    Sh2_Write_Byte(Master_Sh2, 0x4201, 0x55);
    EXPECT_EQ(Palette_32X[0], 0x801F);
    // A long is two word writes, high half first: offset 4 is entry 2, which takes 0x1111, and
    // entry 3 takes 0x2222.
    Sh2_Write_Long(Master_Sh2, 0x4204, 0x11112222);
    EXPECT_EQ(Palette_32X[2], 0x1111);
    EXPECT_EQ(Palette_32X[3], 0x2222);
    EXPECT_EQ(Sh2_Read_Long(Slave_Sh2, 0x20004204), 0x11112222u);
}

}  // namespace
