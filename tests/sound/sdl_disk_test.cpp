// The real SDL path: the disk audio driver plays a second of the sound test cartridge into a
// file, which must hold what the ring held, segment for segment.
#include "tests/sound/sound_fixture.h"

#include "core/main_bus.h"
#include "core/z80_map.h"
#include "media/media.h"
#include "platform/audio.h"
#include "platform/platform.h"

#include <cstring>
#include <map>

TEST(SdlDiskAudio, PlaysWhatTheRingHeld)
{
    Platform_Use_Sdl_Backends();
    Connect_Sound();
    Install_Media_Hooks();
    Platform_Audio_Use_Headless(false);
    Init_Main68k();
    Init_Z80_System();
    Build_Lookup_Tables();
    Sound_Rate = 44100;
    Sound_Enabled = 1;
    ASSERT_EQ(Open_Game_File(SOUND_TEST_ROM), 1);
    ASSERT_EQ(Sound_Playing, 1) << Platform_Audio_Error();
    const uint32_t segment = static_cast<uint32_t>(Bytes_Per_Sample_Frame * Samples_Per_Frame);

    // The pacing's automatic frame skip with sound: fill every segment up to the one playing.
    std::map<int, std::vector<std::vector<uint8_t>>> written;  // every content each slot held
    written[-1];
    int frames = 0;
    const uint32_t start = Platform_Get_Tick_Ms();
    while (Platform_Get_Tick_Ms() - start < 1000) {
        while (Get_Play_Segment() == Write_Segment) Platform_Sleep_Ms(1);
        Play_Segment = Get_Play_Segment();
        while (Write_Segment != Play_Segment) {
            Write_Sound_Segment(nullptr);
            const std::vector<uint8_t> ring = Platform_Audio_Ring_Copy();
            written[Write_Segment].emplace_back(ring.begin() + Write_Segment * segment,
                                                ring.begin() + (Write_Segment + 1) * segment);
            Write_Segment = (Write_Segment + 1) & (Sound_Segments - 1);
            Frame_Fn_Render();
            ++frames;
        }
    }
    Close_Sound_Output();
    EXPECT_GT(frames, 40);

    const std::vector<uint8_t> file = Read_File_Bytes(SDL_DISK_FILE);
    ASSERT_GT(file.size(), 40u * segment) << "about a second was played";
    // Each segment-sized stretch of the file, at its place in the ring, is one of the contents
    // that ring slot held (silence included); a stretch cut by a write in mid-copy is allowed
    // to be rare.
    const std::vector<uint8_t> silence(segment, 0);
    size_t matched = 0, sounding = 0, stretches = 0;
    for (size_t at = 0; at + segment <= file.size(); at += segment, ++stretches) {
        const int slot = static_cast<int>((at / segment) % static_cast<size_t>(Sound_Segments));
        const std::vector<uint8_t> stretch(file.begin() + static_cast<long>(at),
                                           file.begin() + static_cast<long>(at + segment));
        bool found = stretch == silence;
        for (const auto& content : written[slot]) found |= stretch == content;
        matched += found;
        sounding += found && stretch != silence;
    }
    EXPECT_GE(matched * 10, stretches * 9);
    EXPECT_GT(sounding, 20u) << "the cartridge's sound, not only silence";
}
