// The project's BIOS boots hand-made discs through the real start and frames: the sub program
// lands in PRG RAM, runs, has the drive read a sector into the controller, moves it into PRG
// RAM by the controller's transfer and answers through the comm words.
#include "tests/segacd/segacd_fixture.h"

#include "core/core.h"
#include "m68k/m68k.h"
#include "segacd/segacd.h"

namespace {

class SegaCdBoot : public SegaCdTest {};

TEST_F(SegaCdBoot, TheProjectBiosReadsTheDiscsSectorInEitherImageAndSchedule)
{
    const std::vector<uint8_t> bios = Project_Bios();
    ASSERT_GT(bios.size(), 0x1100u);
    struct Case {
        const char* why;
        uint32_t sector_size;
        int synchro;
    } cases[] = {
        {"ISO, normal schedule", 2048, 0},
        {"BIN, normal schedule", 2352, 0},
        {"ISO, perfect synchro", 2048, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Perfect_Synchro = c.synchro;
        DiscSpec spec;
        spec.sector_size = c.sector_size;
        const std::string disc = Scratch(c.sector_size == 2048 ? "disc.iso" : "disc.bin");
        ASSERT_TRUE(Write_File(disc, Make_Disc(spec)));
        ASSERT_EQ(Start_With_Bios(bios, disc), 1);
        int frames = 0;
        while (Sega_Cd_Regs.Comm_Flag_Sub != 1 && frames < 120) {
            Frame_Fn_Render();
            ++frames;
        }
        ASSERT_EQ(Sega_Cd_Regs.Comm_Flag_Sub, 1) << "no answer after " << frames << " frames";
        // The drive waits 20 ticks for its seek, then reads one sector a tick.
        EXPECT_GE(frames, 16);
        for (uint32_t i = 0; i < 0x100; ++i)
            ASSERT_EQ(Prg_Ram[i ^ 1], bios[0x1000 + i]) << "the sub program in PRG RAM, byte " << i;
        const uint16_t* status = Sega_Cd_Regs.Comm_Status;
        EXPECT_EQ(status[0], 0x600D);
        EXPECT_EQ(status[1], 0xC0DE);
        EXPECT_EQ(status[2], Disc_Sector_Sum(2));
        EXPECT_EQ(status[3], 2352) << "the first sector placed after the controller's reset";
        EXPECT_EQ(status[4], 0x1235) << "the main CPU's comm word, + 1";
        // Both keep busy afterwards: the sub CPU's count moves and the main CPU reads it.
        const uint16_t count = status[7];
        Frame_Fn_Render();
        EXPECT_NE(status[7], count);
        EXPECT_EQ(Sub68k_Run_Control, 1);
        Unload_Test_Disc();
    }
}

}  // namespace
