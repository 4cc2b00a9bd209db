// libFuzzer target for GYM logs: any byte string is played through the GYM player, the
// emulated YM2612 and PSG and the headless sound sink until the player stops.
#include "platform/audio.h"
#include "sound/sound.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const std::string& log_path()
{
    static const std::string path = (std::filesystem::temp_directory_path() / "vesk_gym_fuzz.gym").string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        Platform_Audio_Use_Headless(true);
        Platform_Audio_Headless_Clock(HEADLESS_MANUAL);
        Sound_Rate = 22050;
        return true;
    }();
    (void)ready;
    if (std::FILE* out = std::fopen(log_path().c_str(), "wb")) {
        const size_t written = std::fwrite(data, 1, size, out);
        std::fclose(out);
        if (written != size) return 0;
    }
    Sound_Enabled = 1;
    if (!Start_Gym_Play_File(log_path())) return 0;
    // Every pass plays at least one frame or reaches the end: the log's size bounds the passes.
    for (size_t pass = 0; Gym_Playing && pass <= size + 1; ++pass) {
        Platform_Audio_Headless_Advance(static_cast<uint32_t>(2 * Samples_Per_Frame));
        Update_Gym_Play();
    }
    if (Gym_Playing) Stop_Gym_Play();
    Close_Sound_Output();
    return 0;
}
