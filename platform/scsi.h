// SCSI commands to the machine's CD-ROM drives, through the kernel's pass-through (SG_IO on
// /dev/sr0 to /dev/sr7). A command block goes to the drive unchanged; what comes back is
// whether the command completed and the drive's own status byte. Tests put a transport of
// their own in the system's place.
#pragma once

#include <cstddef>
#include <cstdint>

// The drive units tried, /dev/sr0 to /dev/sr7.
inline constexpr int PLATFORM_SCSI_UNITS = 8;
inline constexpr int PLATFORM_SCSI_NO_HANDLE = -1;

struct ScsiCommand {
    uint8_t Cdb[16];
    uint8_t Cdb_Length;    // 6, 10 or 12
    uint8_t* Data;         // read from the drive (null: no data phase)
    uint32_t Data_Length;  // bytes of room at Data
    uint32_t Timeout_Ms;
};

struct ScsiTransport {
    // A handle of the unit (0-7), PLATFORM_SCSI_NO_HANDLE when it cannot be opened (no such
    // device, or no permission). Opening never waits on the medium.
    int (*Open_Unit)(int unit);
    void (*Close)(int handle);
    // 1 when the command completed, with the drive's status byte in *target_status (0 good,
    // 2 check condition, ...); 0 when it could not be delivered or the transport gave up.
    int (*Execute)(int handle, const ScsiCommand& command, uint8_t* target_status);
};

// The transport the calls below use: null puts the system's back. The test transport's
// Execute may be called from a thread of the caller's.
void Platform_Use_Scsi_Transport(const ScsiTransport* transport);
int Platform_Scsi_Open_Unit(int unit);
void Platform_Scsi_Close(int handle);
int Platform_Scsi_Execute(int handle, const ScsiCommand& command, uint8_t* target_status);
