// A real drive's answer to READ TOC, through a fake SCSI transport: the disc's opening takes
// it (or clears the TOC), and every track's start and every position's track are asked of it.
#include "fuzz/harness.h"

#include "platform/scsi.h"
#include "segacd/segacd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

const uint8_t* Answer;
size_t Answer_Size;

int open_unit(int unit) { return unit == 0 ? 1 : PLATFORM_SCSI_NO_HANDLE; }
void close_unit(int) {}
// A CD-ROM drive with a disc whose TOC is the input; every other command succeeds with
// zeroed data.
int execute(int, const ScsiCommand& command, uint8_t* status)
{
    *status = 0;
    if (command.Data) std::memset(command.Data, 0, command.Data_Length);
    if (command.Cdb[0] == 0x12 && command.Data_Length) command.Data[0] = 5;
    if (command.Cdb[0] == 0x43 && command.Data)
        std::memcpy(command.Data, Answer, std::min<size_t>(Answer_Size, command.Data_Length));
    return 1;
}
constexpr ScsiTransport TRANSPORT = {open_unit, close_unit, execute};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Answer = data;
    Answer_Size = size;
    Platform_Use_Scsi_Transport(&TRANSPORT);
    Cd_Drive_Index = 0;
    if (Init_Aspi() == 1) {
        const int mode = Cd_Source_Mode;
        Cd_Source_Mode = CD_SOURCE_DRIVE;
        uint8_t header[sizeof Cd_Disc_Header];
        Open_Aspi_Drive(header);
        // A TOC that was taken holds what it says.
        if (Cd_Disc_Present &&
            (Cd_Toc.First_Track < 1 || Cd_Toc.First_Track > Cd_Toc.Last_Track || Cd_Toc.Last_Track > CD_MAX_TRACK))
            __builtin_trap();
        for (int track = 0; track <= 101; ++track) {
            int minute, second, frame;
            Get_Track_Start_Msf(track, minute, second, frame);
            Find_Track_By_Lba(Get_Track_Start_Lba(track));
        }
        Cd_Source_Mode = mode;
    }
    End_Aspi();
    Platform_Use_Scsi_Transport(nullptr);
    Cd_Toc = CdToc{};
    Cd_Disc_Present = 0;
    return 0;
}
