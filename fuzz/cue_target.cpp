// Cue sheets: the input is the sheet, in a folder made per input with an ISO and a BIN of a
// hand-made disc (the BIN named in another case) and an MP3 track beside them; the sheet is
// opened as a game, and a disc it starts is booted by the project's CD BIOS.
#include "fuzz/harness.h"

#include "core/core.h"
#include "media/media.h"
#include "tests/segacd/disc_builder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> iso = Make_Disc(DiscSpec{});
    static const std::vector<uint8_t> bin = Make_Disc(DiscSpec{2352});
    static const std::vector<uint8_t> mp3 = Make_Mp3(600);
    const std::string folder = Fuzz_Fresh_Folder("cue");
    Fuzz_Write_File("cue/disc.iso", iso.data(), iso.size());
    Fuzz_Write_File("cue/Disc.BIN", bin.data(), bin.size());
    Fuzz_Write_File("cue/disc02.mp3", mp3.data(), mp3.size());
    Fuzz_Write_File("cue/sheet.cue", data, size);
    if (Open_Game_File((folder + "sheet.cue").c_str()) == 1)
        for (int frame = 0; frame < FUZZ_DISC_FRAMES; ++frame) Frame_Fn_Render();
    Fuzz_Finish();
    return 0;
}
