// A state saved after N frames and loaded into a fresh start continues frame for frame as
// the uninterrupted run does.
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <cstring>

namespace {

constexpr int FRAMES_BEFORE_SAVE = 12;
constexpr int FRAMES_AFTER_LOAD = 20;

struct Snapshot {
    Bytes screen, work_ram, z80_ram, vram;
};

Snapshot Take_Snapshot()
{
    auto bytes_of = [](const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        return Bytes(b, b + n);
    };
    return {bytes_of(Screen_Buffer, sizeof Screen_Buffer), bytes_of(Main_Ram, sizeof Main_Ram),
            bytes_of(Z80_Ram, sizeof Z80_Ram), bytes_of(Vram, sizeof Vram)};
}

// A fresh start of the test cartridge, with the Z80 given its own program and released, as a
// game's 68000 code would do. The cartridge sets the VDP up itself.
void Start_Test_Machine()
{
    ASSERT_EQ(Open_Game_File(CONTINUATION_ROM), 1);
    Bytes z80_program = Read_Bytes(Z80_STIR_PROGRAM);
    ASSERT_FALSE(z80_program.empty());
    std::memcpy(Z80_Ram, z80_program.data(), z80_program.size());
    Z80_State = 1 | 2;  // enabled, owns its bus, out of reset
}

void Run_Frames(int count)
{
    for (int i = 0; i < count; ++i) Frame_Fn_Render();
}

}  // namespace

TEST_F(MediaTest, LoadedStateContinuesLikeTheUninterruptedRun)
{
    Start_Test_Machine();
    Run_Frames(FRAMES_BEFORE_SAVE);
    ASSERT_EQ(Write_State_File("run.gs0"), 1);
    Run_Frames(FRAMES_AFTER_LOAD);
    const Snapshot uninterrupted = Take_Snapshot();
    EXPECT_NE(Z80_Ram[0x1000], 0) << "the Z80 program ran";
    EXPECT_NE(uninterrupted.vram, Bytes(uninterrupted.vram.size(), 0)) << "VRAM was written";

    Start_Test_Machine();
    Run_Frames(3);  // a different machine state before the load
    ASSERT_EQ(Read_State_File("run.gs0"), 1);
    Run_Frames(FRAMES_AFTER_LOAD);
    const Snapshot continued = Take_Snapshot();

    EXPECT_TRUE(continued.work_ram == uninterrupted.work_ram);
    EXPECT_TRUE(continued.z80_ram == uninterrupted.z80_ram);
    EXPECT_TRUE(continued.vram == uninterrupted.vram);
    EXPECT_TRUE(continued.screen == uninterrupted.screen);
}
