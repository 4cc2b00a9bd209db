// Runs a session of the link it is given (against a port where nothing listens) and then
// looks for the link's password in its own argument list as the system shows it: exit 0 when
// it is gone, 1 when it is still there, 2 when the list does not show the link at all.
#include "online/online.h"
#include "platform/platform.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const std::string link = argv[1];
    const size_t colon = link.find(':', 8), at = link.find('@');
    if (colon == std::string::npos || at == std::string::npos) return 2;
    std::string password = link.substr(colon + 1, at - colon - 1);
    Platform_Set_Message_Box_Recording(true);
    static std::vector<uint8_t> buffer(0x600000);
    ServiceOptions options;
    options.Port = 1;
    options.Timeout_Ms = 500;
    Start_Service_Session(argv[1], buffer.data(), nullptr, options);
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string shown((std::istreambuf_iterator<char>(in)), {});
    if (shown.find("NMBRL://") == std::string::npos) return 2;
    for (const RecordedMessageBox& box : Platform_Recorded_Message_Boxes())
        if (box.text.find(password) != std::string::npos) return 1;
    return shown.find(password) == std::string::npos ? 0 : 1;
}
