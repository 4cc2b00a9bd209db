#include "platform/scsi.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int open_system_unit(int unit)
{
    if (unit < 0 || unit >= PLATFORM_SCSI_UNITS) return PLATFORM_SCSI_NO_HANDLE;
    char path[16];
    std::snprintf(path, sizeof path, "/dev/sr%d", unit);
    // Non-blocking: a drive without a disc still opens, and nothing waits on its tray. The
    // kernel passes the tray's commands (START STOP, PREVENT/ALLOW) only to a handle open for
    // writing; reading alone still plays a disc.
    int fd = ::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd < 0 ? PLATFORM_SCSI_NO_HANDLE : fd;
}

void close_system(int handle)
{
    if (handle >= 0) ::close(handle);
}

int execute_system(int handle, const ScsiCommand& command, uint8_t* target_status)
{
    if (handle < 0 || command.Cdb_Length == 0 || command.Cdb_Length > sizeof command.Cdb) return 0;
    uint8_t cdb[sizeof command.Cdb];
    for (size_t i = 0; i < sizeof cdb; ++i) cdb[i] = command.Cdb[i];
    uint8_t sense[32] = {};
    sg_io_hdr_t header{};
    header.interface_id = 'S';
    header.cmd_len = command.Cdb_Length;
    header.cmdp = cdb;
    header.mx_sb_len = sizeof sense;
    header.sbp = sense;
    header.timeout = command.Timeout_Ms;
    if (command.Data && command.Data_Length) {
        header.dxfer_direction = SG_DXFER_FROM_DEV;
        header.dxferp = command.Data;
        header.dxfer_len = command.Data_Length;
    } else {
        header.dxfer_direction = SG_DXFER_NONE;
    }
    int result;
    do {
        result = ::ioctl(handle, SG_IO, &header);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return 0;
    // The host adapter or the driver gave up (a time-out, a reset): the command did not
    // complete. A sense report alone is the drive's answer and completes it.
    constexpr unsigned DRIVER_SENSE = 0x08;
    if (header.host_status != 0 || (header.driver_status & ~DRIVER_SENSE) != 0) return 0;
    if (target_status) *target_status = header.status;
    return 1;
}

constexpr ScsiTransport SYSTEM_TRANSPORT = {open_system_unit, close_system, execute_system};
std::atomic<const ScsiTransport*> Transport{&SYSTEM_TRANSPORT};

}  // namespace

void Platform_Use_Scsi_Transport(const ScsiTransport* transport)
{
    Transport.store(transport ? transport : &SYSTEM_TRANSPORT);
}

int Platform_Scsi_Open_Unit(int unit) { return Transport.load()->Open_Unit(unit); }
void Platform_Scsi_Close(int handle) { Transport.load()->Close(handle); }
int Platform_Scsi_Execute(int handle, const ScsiCommand& command, uint8_t* target_status)
{
    return Transport.load()->Execute(handle, command, target_status);
}
