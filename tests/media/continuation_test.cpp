// A state saved between two frames and loaded into another machine continues frame for frame
// as the uninterrupted run does.
#include "tests/media/media_fixture.h"

#include "core/main_bus.h"
#include "m68k/m68k.h"
#include "vdp/vdp.h"
#include "z80/z80.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int FRAMES_AFTER_LOAD = 12;
// Frames after which the cartridge is saved; together they catch the 68000 stopped, inside a
// masked stretch and running, and the Z80 halted and under way (the test checks that they do).
constexpr int SAVE_FRAMES[] = {8, 9, 10, 16, 24};

struct Snapshot {
    Bytes work_ram, z80_ram, vram, cram, vsram, picture;
};

Bytes Bytes_Of(const void* p, size_t n)
{
    auto* b = static_cast<const uint8_t*>(p);
    return Bytes(b, b + n);
}

Snapshot Take_Snapshot()
{
    // The picture only: the buffer's margins keep whatever earlier lines left there.
    Bytes picture;
    for (uint32_t line = 0; line < Vdp_State.Visible_Lines; ++line) {
        const Bytes row = Bytes_Of(Screen_Buffer + line * SCREEN_BUFFER_WIDTH + SCREEN_PICTURE_START,
                                   Vdp_State.Line_Pixels * sizeof Screen_Buffer[0]);
        picture.insert(picture.end(), row.begin(), row.end());
    }
    return {Bytes_Of(Main_Ram, sizeof Main_Ram), Bytes_Of(Z80_Ram, sizeof Z80_Ram),     Bytes_Of(Vram, sizeof Vram),
            Bytes_Of(Cram, sizeof Cram),         Bytes_Of(Vsram, 40 * sizeof Vsram[0]), picture};
}

// A fresh start of the test cartridge, with the Z80 given its own program and released, as a
// game's 68000 code would do. The cartridge sets the VDP up itself.
void Start_Test_Machine()
{
    ASSERT_EQ(Open_Game_File(CONTINUATION_ROM), 1);
    Bytes z80_program = Read_Bytes(Z80_STIR_PROGRAM);
    ASSERT_FALSE(z80_program.empty());
    std::memcpy(Z80_Ram, z80_program.data(), z80_program.size());
    Z80_State = Z80_STATE_RUNNING;
}

void Run_Frames(int count)
{
    for (int i = 0; i < count; ++i) Frame_Fn_Render();
}

std::string State_Name(int frame) { return "frame" + std::to_string(frame) + ".gs0"; }

}  // namespace

TEST_F(MediaTest, LoadedStateContinuesLikeTheUninterruptedRun)
{
    // The uninterrupted run: saved after each save frame, looked at FRAMES_AFTER_LOAD later.
    Start_Test_Machine();
    std::vector<Snapshot> uninterrupted;
    bool stopped = false, masked = false, running = false, z80_halted = false, z80_busy = false;
    const int last_frame = SAVE_FRAMES[std::size(SAVE_FRAMES) - 1] + FRAMES_AFTER_LOAD;
    for (int frame = 1; frame <= last_frame; ++frame) {
        Run_Frames(1);
        for (int save : SAVE_FRAMES) {
            if (frame == save + FRAMES_AFTER_LOAD) uninterrupted.push_back(Take_Snapshot());
            if (frame != save) continue;
            // The layout has no place for an interrupt that the mask still holds back: the
            // cartridge never leaves one at a frame's end.
            ASSERT_EQ(Vdp_State.Pending_Interrupts, 0u) << "frame " << save;
            const bool cpu_stopped = Main68k_Context.Interrupts[0] & MAIN68K_STOPPED_FLAG;
            const bool cpu_masked = (Main68k_Context.Sr & 0x0700) == 0x0700;
            stopped |= cpu_stopped;
            masked |= cpu_masked;
            running |= !cpu_stopped && !cpu_masked;
            z80_halted |= (Z80_Context.Status & Z80_HALTED) != 0;
            z80_busy |= (Z80_Context.Status & Z80_HALTED) == 0;
            ASSERT_EQ(Write_State_File(State_Name(save).c_str()), 1);
        }
    }
    ASSERT_EQ(uninterrupted.size(), std::size(SAVE_FRAMES));
    EXPECT_TRUE(stopped && masked && running && z80_halted && z80_busy)
        << "the save frames no longer catch every kind of moment";
    EXPECT_NE(Z80_Ram[0x1800], 0) << "the Z80 took its interrupts";
    EXPECT_NE(Main_Ram[0x0003] | Main_Ram[0x0002], 0) << "the 68000 took H-interrupts";

    // Each state loaded into a fresh start (as the headless tool loads one) and into a machine
    // that ran on for a while.
    for (int frames_before_load : {0, 2}) {
        for (size_t i = 0; i < std::size(SAVE_FRAMES); ++i) {
            SCOPED_TRACE("saved after frame " + std::to_string(SAVE_FRAMES[i]) + ", loaded after " +
                         std::to_string(frames_before_load) + " frames of another run");
            Start_Test_Machine();
            Run_Frames(frames_before_load);
            ASSERT_EQ(Read_State_File(State_Name(SAVE_FRAMES[i]).c_str()), 1);
            Run_Frames(FRAMES_AFTER_LOAD);
            const Snapshot continued = Take_Snapshot();
            EXPECT_TRUE(continued.work_ram == uninterrupted[i].work_ram);
            EXPECT_TRUE(continued.z80_ram == uninterrupted[i].z80_ram);
            EXPECT_TRUE(continued.vram == uninterrupted[i].vram);
            EXPECT_TRUE(continued.cram == uninterrupted[i].cram && continued.vsram == uninterrupted[i].vsram);
            EXPECT_TRUE(continued.picture == uninterrupted[i].picture);
        }
    }
}
