// GST save states: the layout written, the versions read, the checks and the masks.
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "core/z80_map.h"
#include "m68k/m68k.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <cstring>

namespace {

uint32_t Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

uint32_t Get32(const Bytes& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A machine whose every saved value differs from its neighbours, so that a field written
// to or read from the wrong place shows.
void Fill_Machine(uint32_t seed)
{
    uint32_t x = seed;
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (auto& b : Main_Ram) b = static_cast<uint8_t>(next() >> 24);
    for (auto& w : Vram) w = static_cast<uint16_t>(next() >> 16);
    for (auto& w : Cram) w = static_cast<uint16_t>(next() >> 16) & 0xEEE;
    for (int i = 0; i < 40; ++i) Vsram[i] = static_cast<uint16_t>(next() >> 16) & 0x7FF;
    for (auto& b : Z80_Ram) b = static_cast<uint8_t>(next() >> 24);
    uint8_t ym[512];
    for (auto& b : ym) b = static_cast<uint8_t>(next() >> 24);
    Ym_Restore_Regs(ym);
    for (auto& r : Psg_Saved_Regs) r = static_cast<int>(next() >> 22);
    Psg_Restore_State();
    M68kContext& cpu = M68k_Staging_Context;
    for (int i = 0; i < 8; ++i) {
        cpu.Dreg[i] = next();
        cpu.Areg[i] = next();
    }
    cpu.Pc = next() & 0xFFFFFE;
    cpu.Sr = 0x2704;
    cpu.Inactive_Sp = next();
    Z80Context& z = Z80_Context;
    Z80_Write_Af(z, next() & 0xFFFF);
    z.Bc = next() & 0xFFFF, z.De = next() & 0xFFFF, z.Hl = next() & 0xFFFF;
    z.Ix = next() & 0xFFFF, z.Iy = next() & 0xFFFF, z.Sp = next() & 0xFFFF;
    Z80_Write_Pc(z, next() & 0xFFFF);
    Z80_Write_Alt_Af(z, next() & 0xFFFF);
    z.Bc2 = next() & 0xFFFF, z.De2 = next() & 0xFFFF, z.Hl2 = next() & 0xFFFF;
    z.I = static_cast<uint8_t>(next());
    z.Iff1 = z.Iff2 = 4;
    Z80_State = 1 | 2;
    Z80_Bank_Base = next() & 0xFF8000;
    Vdp_State.Data[0] = 0x4000;
    Vdp_State.Data[1] = 0x0010;
    Vdp_State.Address = 0x1234;
}

Bytes Exported()
{
    Bytes image(GST_GENESIS_READ_SIZE, 0);
    Main68k_Set_Context(&M68k_Staging_Context);  // the export reads the live main context
    Export_Genesis_State(image.data());
    return image;
}

class StateTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        Console_Genesis_On = 1;
        std::strcpy(Rom_Name, "game");
        Vdp_State = VdpState{};
        Fill_Machine(1);
    }
};

}  // namespace

TEST_F(StateTest, LayoutOfAVersion5Image)
{
    M68k_Staging_Context.Sr = 0x2700;
    Vdp_State.Dma_Length = 0xABCD;
    Vdp_State.Dma_Source = 0x7F1234;
    Vdp_State.DMA_Mode = 0x80;
    Z80_State = 1 | 4;  // held in reset, the 68000 holds its bus
    Bytes b = Exported();
    EXPECT_EQ(0, std::memcmp(b.data(), "GST\x40\xE0", 5));
    EXPECT_EQ(b[0x50], 5);
    EXPECT_EQ(Get32(b, 0x080), M68k_Staging_Context.Dreg[0]);
    EXPECT_EQ(Get32(b, 0x0BC), M68k_Staging_Context.Areg[7]);
    EXPECT_EQ(Get16(b, 0x0D0), 0x2700u);
    EXPECT_EQ(Get32(b, 0x0D2), M68k_Staging_Context.Inactive_Sp) << "supervisor: USP is the inactive one";
    EXPECT_EQ(Get32(b, 0x0D6), M68k_Staging_Context.Areg[7]);
    EXPECT_EQ(Get16(b, 0x040), 0x4000u);
    EXPECT_EQ(Get16(b, 0x048), 0x1234u);
    EXPECT_EQ(b[0x0FA + 19], 0xCD);
    EXPECT_EQ(b[0x0FA + 20], 0xAB);
    EXPECT_EQ(b[0x0FA + 21], 0x34);
    EXPECT_EQ(b[0x0FA + 22], 0x12);
    EXPECT_EQ(b[0x0FA + 23], 0xFF);
    EXPECT_EQ(Get16(b, 0x112 + 2 * 5), Cram[5]);
    uint8_t ym[512];
    Ym_Save_Regs(ym);
    EXPECT_EQ(b[0x1E4 + 0x1FF], ym[0x1FF]);
    EXPECT_EQ(Get16(b, 0x41C), Z80_Read_Pc(Z80_Context));
    EXPECT_EQ(b[0x436], 1);
    EXPECT_EQ(b[0x438], 0) << "held in reset";
    EXPECT_EQ(b[0x439], 1) << "the 68000 holds its bus";
    EXPECT_EQ(Get32(b, 0x43C), Z80_Bank_Base);
    EXPECT_EQ(b[0x474 + 0x1FFF], Z80_Ram[0x1FFF]);
    EXPECT_EQ(b[0x2478 + 0x10], Main_Ram[0x11]) << "68000 byte order";
    EXPECT_EQ(b[0x12478 + 0], Vram[0] >> 8);
    EXPECT_EQ(b[0x12478 + 1], Vram[0] & 0xFF);

    M68k_Staging_Context.Sr = 0x0000;
    b = Exported();
    EXPECT_EQ(Get32(b, 0x0D2), M68k_Staging_Context.Areg[7]) << "user mode: A7 is the USP";
    EXPECT_EQ(Get32(b, 0x0D6), M68k_Staging_Context.Inactive_Sp);
}

TEST_F(StateTest, SavedStateLoadsBackIdentically)
{
    const std::string path = "game.gs3";
    State_Slot = 3;
    EXPECT_EQ(State_Slot_Occupied(), 0);
    ASSERT_EQ(Save_State_Slot(), 1);
    EXPECT_EQ(State_Slot_Occupied(), 1);
    EXPECT_EQ(Last_Message(), "STATE 3 SAVED");
    Bytes saved = Read_Bytes(dir + path);
    ASSERT_EQ(saved.size(), GST_GENESIS_WRITE_SIZE);

    Fill_Machine(99);
    Z80_State = 1 | 4;
    ASSERT_EQ(Load_State_Slot(), 1);
    EXPECT_EQ(Last_Message(), "STATE 3 LOADED");
    EXPECT_EQ(Cleared_Width_Mode, 1);
    EXPECT_EQ(Z80_State, 1u | 2u);
    Bytes again = Exported();
    again.resize(GST_GENESIS_WRITE_SIZE);
    for (size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(again[i], saved[i]) << "offset " << std::hex << i;
}

TEST_F(StateTest, OlderVersionsReadTheirOwnFields)
{
    Bytes base = Exported();
    const uint32_t old_inactive = 0x00C0FFEE;

    // Version 4: byte 0x439 set means the Z80 owns its bus; it is never left in reset.
    Bytes v4 = base;
    v4[0x50] = 4;
    v4[0x437] = 2;
    v4[0x438] = 0;
    v4[0x439] = 1;
    Z80_State = 1 | 4;
    Import_Genesis_State(v4.data());
    EXPECT_EQ(Z80_State, 1u | 2u);
    EXPECT_EQ(Z80_Context.Im, 2);
    EXPECT_EQ(Z80_Context.Iff1, 0);

    // Version 1: neither the PSG, the inactive stack pointer nor the Z80's bits change.
    Bytes v1 = base;
    v1[0x50] = 1;
    Put32(v1, 0x0D2, 0x11111111);
    Z80_State = 1 | 4;
    Psg_Saved_Regs[0] = 0x155;
    Main68k_Context.Inactive_Sp = M68k_Staging_Context.Inactive_Sp = old_inactive;
    Import_Genesis_State(v1.data());
    EXPECT_EQ(Z80_State, 1u | 4u);
    EXPECT_EQ(Psg_Saved_Regs[0], 0x155);
    EXPECT_EQ(M68k_Staging_Context.Inactive_Sp, old_inactive);
    EXPECT_EQ(M68k_Staging_Context.Areg[7], Get32(base, 0x0BC)) << "A7 is restored";

    // Versions 2 and 3: port fields, bus bits, bank and PSG at their old places.
    Bytes v3(GST_GENESIS_READ_SIZE, 0);
    std::memcpy(v3.data(), base.data(), GST_GENESIS_WRITE_SIZE);
    v3[0x50] = 3;
    Put32(v3, 0x030, 1);           // Flag
    Put32(v3, 0x03C, 0x1234);      // Access: no such code
    Put32(v3, 0x040, 0xFFFF5678);  // Address
    v3[0x440] = 1;
    v3[0x444] = 1;
    Put32(v3, 0x448, 0xFFFFFFFF);
    for (int i = 0; i < 8; ++i) Put32(v3, 0x224B8 + 4 * i, 0x100 + i);
    Import_Genesis_State(v3.data());
    EXPECT_EQ(Z80_State, 1u | 2u | 4u);
    EXPECT_EQ(Z80_Bank_Base, 0xFF8000u) << "bits 15-23 only";
    EXPECT_EQ(Psg_Saved_Regs[7], 0x107);
    EXPECT_EQ(Vdp_State.Flag, 1u);
    EXPECT_EQ(Vdp_State.Access, VDP_ACCESS_NONE);
    EXPECT_EQ(Vdp_State.Address, 0x5678u);
    EXPECT_EQ(M68k_Staging_Context.Inactive_Sp, Get32(base, 0x0D2)) << "version 3 restores it";
}

TEST_F(StateTest, ValuesFromTheFileAreMasked)
{
    Bytes b = Exported();
    b[0x0D0] = 0xFF, b[0x0D1] = 0xFF;
    Put32(b, 0x43C, 0x12345678);
    b[0x048] = 0xFF, b[0x049] = 0xFF;
    Vdp_State.DMA_Lenght = 77;
    Vdp_State.Pending_Interrupts = 0xC;
    Import_Genesis_State(b.data());
    EXPECT_EQ(M68k_Staging_Context.Sr, 0xA71F);
    EXPECT_EQ(Z80_Bank_Base, 0x340000u & 0xFF8000u);
    EXPECT_EQ(Vdp_State.Address, 0xFFFFu);
    EXPECT_EQ(Vdp_State.DMA_Lenght, 0u) << "no transfer runs after a load";
    EXPECT_EQ(Vdp_State.Pending_Interrupts, 0u);
}

TEST_F(StateTest, ReplayedCommandWordsStartNoTransfer)
{
    Bytes b = Exported();
    // The last command was a DMA to VRAM; the VDP the state lands in has DMA enabled with a
    // pending length and a work-RAM source, so a replayed word could start a transfer.
    b[0x040] = 0x00, b[0x041] = 0x40;
    b[0x042] = 0x80, b[0x043] = 0x00;
    Vdp_Write_Register(1, 0x14);
    Vdp_Write_Register(19, 0x40);
    Vdp_Write_Register(21, 0x00);
    Vdp_Write_Register(22, 0x80);
    Vdp_Write_Register(23, 0x7F);
    Import_Genesis_State(b.data());
    EXPECT_EQ(Vdp_State.DMA_Lenght, 0u);
    EXPECT_EQ(Vdp_State.Data[1], 0x0080) << "the words themselves are kept";
    EXPECT_EQ(Vdp_State.Access, VDP_ACCESS_VRAM_WRITE);
    for (uint32_t i = 0; i < 0x8000; ++i) ASSERT_EQ(Vram[i], b[0x12478 + 2 * i] << 8 | b[0x12478 + 2 * i + 1]) << i;
}

TEST_F(StateTest, UnusableFilesChangeNothing)
{
    Bytes image = Exported();
    struct Case {
        const char* why;
        size_t size;
        uint8_t version;
    } cases[] = {
        {"empty", 0, 5},
        {"cut before VRAM ends", GST_GENESIS_WRITE_SIZE - 1, 5},
        {"version 2 without its PSG", GST_GENESIS_WRITE_SIZE + 8, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Bytes file(image.begin(), image.begin() + static_cast<long>(c.size));
        if (file.size() > 0x50) file[0x50] = c.version;
        Write_Bytes(dir + "bad.gs0", file);
        uint8_t ram_before = Main_Ram[0x100];
        Main_Ram[0x100] ^= 0xFF;
        Clear_Message();
        EXPECT_EQ(Read_State_File("bad.gs0"), 0);
        EXPECT_EQ(Main_Ram[0x100], static_cast<uint8_t>(ram_before ^ 0xFF));
        EXPECT_EQ(Last_Message(), "STATE 0 NOT LOADED: FILE TOO SHORT");
    }
    EXPECT_EQ(Read_State_File("missing.gs0"), 0);

    Console_Genesis_On = 0;
    EXPECT_EQ(Write_State_File("none.gs0"), 0);
    EXPECT_FALSE(File_Exists(dir + "none.gs0"));
    Console_Genesis_On = 1;

    // A failed write leaves the previous file and says nothing.
    ASSERT_EQ(Write_State_File("keep.gs0"), 1);
    Clear_Message();
    EXPECT_EQ(Write_State_File("no/such/dir/keep.gs0"), 0);
    EXPECT_EQ(Last_Message(), "");
    EXPECT_EQ(Read_Bytes(dir + "keep.gs0").size(), GST_GENESIS_WRITE_SIZE);
}

TEST_F(StateTest, SizesFollowTheRunningConsole)
{
    Console_Genesis_On = 0;
    Console_Sega_Cd_On = 1;
    ASSERT_EQ(Write_State_File("cd.gs0"), 1);
    EXPECT_EQ(Read_Bytes(dir + "cd.gs0").size(), GST_SEGA_CD_SIZE);
    Console_Sega_Cd_On = 0;
    Console_32X_On = 1;
    ASSERT_EQ(Write_State_File("32x.gs0"), 1);
    EXPECT_EQ(Read_Bytes(dir + "32x.gs0").size(), GST_32X_SIZE);
}

TEST_F(StateTest, ReplayedCopyCommandKeepsItsMissingTarget)
{
    // The last command was a VRAM copy: it has no data-port target, and the replay must not
    // make one of it by dropping its DMA bit.
    Bytes b = Exported();
    b[0x040] = 0x00, b[0x041] = 0x00;
    b[0x042] = 0xC0, b[0x043] = 0x00;
    Import_Genesis_State(b.data());
    EXPECT_EQ(Vdp_State.Access, VDP_ACCESS_NONE);
    EXPECT_EQ(Vdp_State.Data[1], 0x00C0);
    EXPECT_EQ(Vdp_State.DMA_Lenght, 0u);
}

TEST_F(StateTest, StoppedAndHaltedProcessorsAreSavedAtTheirInstruction)
{
    // STOP #imm in work RAM at 0xFF1000 (host word order), the 68000 past it.
    Main_Ram[0x1001] = 0x4E, Main_Ram[0x1000] = 0x72;
    struct Case {
        const char* why;
        uint16_t sr, stop_immediate;
        bool stopped;
        uint32_t saved_pc;
    } cases[] = {
        {"stopped in supervisor mode: at its STOP", 0x2700, 0x2700, true, 0xFF1000},
        {"running past a STOP", 0x2700, 0x2700, false, 0xFF1004},
        {"stopped by a STOP that left supervisor mode", 0x0700, 0x0700, true, 0xFF1004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Main_Ram[0x1003] = static_cast<uint8_t>(c.stop_immediate >> 8), Main_Ram[0x1002] = c.stop_immediate & 0xFF;
        M68k_Staging_Context.Pc = 0xFF1004;
        M68k_Staging_Context.Sr = c.sr;
        M68k_Staging_Context.Interrupts[0] = c.stopped ? MAIN68K_STOPPED_FLAG : 0;
        Bytes b = Exported();
        EXPECT_EQ(Get32(b, 0x0C8), c.saved_pc);
        M68k_Staging_Context.Interrupts[0] = 0x16;  // the machine loaded into: stopped, level 6 pending
        Main68k_Set_Context(&M68k_Staging_Context);
        Import_Genesis_State(b.data());
        EXPECT_EQ(Main68k_Context.Interrupts[0], 0) << "nothing of the previous machine stays";
    }

    // HALT at 0x0100 of Z80 RAM, the Z80 halted past it.
    Z80_Ram[0x100] = 0x76;
    Z80_Write_Pc(Z80_Context, 0x101);
    Z80_Context.Status |= Z80_HALTED;
    EXPECT_EQ(Get16(Exported(), 0x41C), 0x100u);
    Z80_Context.Status &= ~Z80_HALTED;
    EXPECT_EQ(Get16(Exported(), 0x41C), 0x101u) << "running: as it stands";
}
