// The 32X part of a save state, over the project's own 32X test cartridge with both SH2s under
// way: a state comes back whole, the frame buffers by the restored frame select, the SH2s' run
// state by their PCs' regions, and a damaged or cut file leaves the machine in range or as it was.
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "platform/platform.h"
#include "sega32x/sega32x.h"
#include "sh2/sh2.h"
#include "vdp/vdp.h"

#include <cstring>
#include <random>

namespace {

constexpr uint32_t PART = GST_32X_PART_OFFSET;

struct Sh2Registers {
    uint32_t r[16], sr, gbr, vbr, pr, mach, macl, pc, status;
    bool operator==(const Sh2Registers&) const = default;
};

Sh2Registers registers_of(const Sh2Context& c)
{
    Sh2Registers s{};
    for (uint32_t i = 0; i < 16; ++i) s.r[i] = Sh2_Get_Reg(c, i);
    s.sr = Sh2_Get_Sr(c);
    s.gbr = Sh2_Get_Gbr(c);
    s.vbr = Sh2_Get_Vbr(c);
    s.pr = Sh2_Get_Pr(c);
    s.mach = Sh2_Get_Mach(c);
    s.macl = Sh2_Get_Macl(c);
    s.pc = Sh2_Get_Pc(c);
    s.status = c.Status;
    return s;
}

void put_le32(Bytes& file, uint32_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class State32xTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        Connect_32X();
        std::snprintf(Bios_32X_68000_Path, SETTINGS_PATH_SIZE, "%s", SEGA32X_BIOS_68000);
        std::snprintf(Bios_32X_Master_Path, SETTINGS_PATH_SIZE, "%s", SEGA32X_BIOS_MASTER);
        std::snprintf(Bios_32X_Slave_Path, SETTINGS_PATH_SIZE, "%s", SEGA32X_BIOS_SLAVE);
        Write_Bytes(dir + "game.32x", Read_Bytes(SEGA32X_CARTRIDGE));
        ASSERT_EQ(Open_Game_File("game.32x"), 1);
        ASSERT_EQ(Console_32X_On, 1);
        for (int frame = 0; frame < 12; ++frame) Frame_Fn_Render();
    }
    void TearDown() override
    {
        for (char* path : {Bios_32X_68000_Path, Bios_32X_Master_Path, Bios_32X_Slave_Path}) path[0] = 0;
        MediaTest::TearDown();
    }
};

TEST_F(State32xTest, AStateComesBackWhole)
{
    ASSERT_EQ(Write_State_File("a.gs0"), 1);
    const Bytes saved = Read_Bytes(dir + "a.gs0");
    ASSERT_EQ(saved.size(), GST_32X_SIZE);
    const Sh2Registers master = registers_of(Master_Sh2), slave = registers_of(Slave_Sh2);
    std::vector<uint8_t> sdram(Sdram_32X, Sdram_32X + sizeof Sdram_32X);
    std::vector<uint16_t> buffers(&Frame_Buffers_32X[0][0], &Frame_Buffers_32X[0][0] + 0x20000);
    std::vector<uint16_t> palette(Palette_32X, Palette_32X + 256);
    const VdpRegs32X video = Vdp_Regs_32X;
    const SysRegs32X system = Sys_Regs_32X;
    for (int frame = 0; frame < 7; ++frame) Frame_Fn_Render();
    ASSERT_NE(registers_of(Master_Sh2), master);
    // Waits of a transfer the running machine had yet to idle through are not the state's.
    Master_Sh2.Onchip.Dma_Carried_Cycles = 1ull << 40;

    ASSERT_EQ(Read_State_File("a.gs0"), 1);
    EXPECT_EQ(Master_Sh2.Onchip.Dma_Carried_Cycles, 0u);
    EXPECT_EQ(registers_of(Master_Sh2), master);
    EXPECT_EQ(registers_of(Slave_Sh2), slave);
    EXPECT_TRUE(std::equal(sdram.begin(), sdram.end(), Sdram_32X));
    EXPECT_TRUE(std::equal(buffers.begin(), buffers.end(), &Frame_Buffers_32X[0][0]));
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), Palette_32X));
    EXPECT_EQ(Vdp_Regs_32X.Bitmap_Mode, video.Bitmap_Mode);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 0xFFFF, video.Fb_Control & 0xFFFF);
    EXPECT_EQ(Sys_Regs_32X.Fm, system.Fm);
    EXPECT_EQ(Sys_Regs_32X.Adapter_Enable, 1);
    EXPECT_EQ(0, std::memcmp(Sys_Regs_32X.Comm, system.Comm, sizeof system.Comm));
    EXPECT_EQ(Sys_Regs_32X.Slave_Int_Mask, system.Slave_Int_Mask);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(Palette_Colors_32X[i], Color_Table_32X[Palette_32X[i]]) << i;
    // The 68000's map follows ADEN: the vector ROM at 0, the cartridge through its window.
    EXPECT_EQ(Main_Bus_Read_Word(0x000004), 0x0088u);
    EXPECT_EQ(Main68k_Fetch_Word(0x880200), Main_Bus_Read_Word(0x880200));
    // Saved again, it is the same file.
    ASSERT_EQ(Write_State_File("b.gs0"), 1);
    EXPECT_TRUE(Read_Bytes(dir + "b.gs0") == saved);
}

TEST_F(State32xTest, TheBuffersFollowTheRestoredFrameSelect)
{
    std::memset(Frame_Buffers_32X, 0, sizeof Frame_Buffers_32X);
    Frame_Buffers_32X[0][0x40] = 0x0A0A;
    Frame_Buffers_32X[1][0x40] = 0x1B1B;
    Vdp_Regs_32X.Fb_Control |= 1;  // saved while buffer 1 is shown: the file has buffer 0 first
    ASSERT_EQ(Write_State_File("fs1.gs0"), 1);
    Bytes file = Read_Bytes(dir + "fs1.gs0");
    EXPECT_EQ(file[PART + 0x42A00 + 0x80], 0x0A);
    EXPECT_EQ(file[PART + 0x62A00 + 0x80], 0x1B);
    file[PART + 0x2760 + 0xB] &= 0xFE;  // the file's FS to 0
    Write_Bytes(dir + "fs0.gs0", file);
    ASSERT_EQ(Read_State_File("fs0.gs0"), 1);
    EXPECT_EQ(Vdp_Regs_32X.Fb_Control & 1, 0u);
    EXPECT_EQ(Frame_Buffers_32X[1][0x40], 0x0A0A);  // the first block is the buffer not shown
    EXPECT_EQ(Frame_Buffers_32X[0][0x40], 0x1B1B);
}

TEST_F(State32xTest, AnSh2sRunStateComesFromItsPcNeverFromTheFile)
{
    ASSERT_EQ(Write_State_File("a.gs0"), 1);
    Bytes file = Read_Bytes(dir + "a.gs0");
    const struct {
        const char* what;
        uint32_t pc, status;
        uint32_t expected_status;
    } cases[] = {
        {"running and no fetch dropped for a PC in SDRAM", 0x06000104, SH2_RUNNING | SH2_NO_FETCH, 0},
        {"sleeping and halted kept", 0x06000104, SH2_SLEEPING | SH2_HALTED | 0xFFFFFF00, SH2_SLEEPING | SH2_HALTED},
        {"a PC in no region stops it", 0x50000000, 0, SH2_NO_FETCH},
        {"a PC in the frame buffers, which are not fetchable", 0x04000104, 0, SH2_NO_FETCH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_le32(file, PART + 0x1258, c.pc);
        put_le32(file, PART + 0x125C, c.status);
        Write_Bytes(dir + "m.gs0", file);
        ASSERT_EQ(Read_State_File("m.gs0"), 1);
        EXPECT_EQ(Master_Sh2.Status, c.expected_status);
        EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), c.pc);
        Frame_Fn_Render();  // a stopped SH2 does not run from a stale pointer
        if (c.expected_status & SH2_NO_FETCH) {
            EXPECT_EQ(Sh2_Get_Pc(Master_Sh2), c.pc);
        }
    }
}

TEST_F(State32xTest, ACutFileIsRefusedAndChangesNothing)
{
    ASSERT_EQ(Write_State_File("a.gs0"), 1);
    Bytes file = Read_Bytes(dir + "a.gs0");
    file.resize(GST_32X_SIZE - 1);
    Write_Bytes(dir + "cut.gs0", file);
    const Sh2Registers master = registers_of(Master_Sh2);
    EXPECT_EQ(Read_State_File("cut.gs0"), 0);
    EXPECT_EQ(Last_Message(), "STATE 0 NOT LOADED: FILE TOO SHORT");
    EXPECT_EQ(registers_of(Master_Sh2), master);
}

// Random bytes over the registers, run states and the on-chip images: whatever the file holds,
// every value lands in range and the machine runs on (the sanitizers watch every access).
TEST_F(State32xTest, DamagedPartsLandInRange)
{
    ASSERT_EQ(Write_State_File("a.gs0"), 1);
    const Bytes good = Read_Bytes(dir + "a.gs0");
    std::mt19937 random(20);
    auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        Bytes file = good;
        for (uint32_t base : {PART, PART + 0x1400}) {
            for (uint32_t at = 0x1000; at < 0x1260; ++at)
                if (random() % 3 == 0) file[base + at] = byte();
        }
        for (uint32_t at = 0x2700; at < 0x2770; ++at) file[PART + at] = byte();
        for (int n = 0; n < 64; ++n) file[PART + 0x2A00 + random() % 0x80000] = byte();
        Write_Bytes(dir + "d.gs0", file);
        ASSERT_EQ(Read_State_File("d.gs0"), 1);
        for (const Sh2Context* c : {&Master_Sh2, &Slave_Sh2}) {
            EXPECT_EQ(c->Status & ~(SH2_SLEEPING | SH2_HALTED | SH2_NO_FETCH), 0u);
            EXPECT_EQ(c->Pending_Level, 0);
        }
        EXPECT_LE(Rom_Bank_32X, 3u);
        EXPECT_EQ(Sys_Regs_32X.Fm & 0x7F, 0);
        EXPECT_LE(Sys_Regs_32X.Adapter_Enable, 1);
        EXPECT_LE(Sys_Regs_32X.Rv, 1);
        EXPECT_EQ(Sys_Regs_32X.Fifo_68k_Count | Sys_Regs_32X.Fifo_Sh2_Count, 0u);
        for (int frame = 0; frame < 2; ++frame) Frame_Fn_Render();
    }
}

}  // namespace
