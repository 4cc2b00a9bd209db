// The PCI bus through sysfs: the devices listed once, configuration registers read from each
// device's "config" file, a memory window mapped from its "resourceN" file.
#include "platform/pci.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr const char* PCI_DEVICES = "/sys/bus/pci/devices";

// The bus is scanned on the first call only. The flag is set before the folder is opened, so a
// failed scan leaves an empty list that is not retried, and a device added later is not seen.
std::map<uint32_t, std::string>& devices()
{
    static std::map<uint32_t, std::string> listed;
    static bool scanned = false;
    if (scanned) return listed;
    scanned = true;
    if (DIR* dir = opendir(PCI_DEVICES)) {
        while (dirent* entry = readdir(dir)) {
            unsigned domain = 0, bus = 0, device = 0, function = 0;
            // The key has no place for a domain, so only domain 0 is kept. "0000:03:02.1" becomes
            // 0x300 | 0x10 | 1 = 0x311.
            if (std::sscanf(entry->d_name, "%x:%x:%x.%x", &domain, &bus, &device, &function) == 4 && domain == 0 &&
                bus < 256 && device < 32 && function < 8)
                listed[bus << 8 | device << 3 | function] = std::string(PCI_DEVICES) + "/" + entry->d_name;
        }
        closedir(dir);
    }
    return listed;
}

volatile uint8_t* window = nullptr;
uint32_t window_base = 0;
uint32_t window_size = 0;

// The lower bound is tested first because the unsigned subtraction would wrap below it. The whole
// access must fit: with a size of 0x1000, four bytes at offset 0xFFC pass and at 0xFFD give null.
volatile uint8_t* at(uint32_t address, uint32_t width)
{
    if (!window || address < window_base || address - window_base + width > window_size) return nullptr;
    return window + (address - window_base);
}

}  // namespace

bool Platform_Pci_Available() { return !devices().empty(); }

uint32_t Platform_Pci_Config_Read_Long(uint32_t pci_address, uint32_t reg)
{
    const auto found = devices().find(pci_address);
    if (found == devices().end() || reg > 0xFC) return 0xFFFFFFFFu;
    uint32_t value = 0xFFFFFFFFu;
    if (std::FILE* file = std::fopen((found->second + "/config").c_str(), "rb")) {
        uint8_t bytes[4];
        // The register is rounded down to its 32-bit word, so 0x3E reads 0x3C. A short read keeps
        // the all-ones value; the kernel gives an unprivileged process only the first 64 bytes.
        if (std::fseek(file, static_cast<long>(reg & ~3u), SEEK_SET) == 0 && std::fread(bytes, 1, 4, file) == 4)
            value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        std::fclose(file);
    }
    return value;
}

int Platform_Pci_Find_Device(uint32_t vendor, uint32_t device, uint32_t index)
{
    for (const auto& [address, path] : devices()) {
        const uint32_t id = Platform_Pci_Config_Read_Long(address, 0);
        // The index counts down only on a match, since && reaches it last. The map is ordered, so
        // index 1 is the match with the second lowest PCI address.
        if ((id & 0xFFFF) == vendor && (id >> 16) == device && index-- == 0) return static_cast<int>(address);
    }
    return -1;
}

bool Platform_Pci_Map_Memory(uint32_t pci_address, uint32_t base, uint32_t size)
{
    const auto found = devices().find(pci_address);
    if (found == devices().end() || size == 0) return false;
    // The window whose base register holds this address.
    for (int bar = 0; bar < 6; ++bar) {
        const uint32_t value = Platform_Pci_Config_Read_Long(pci_address, 0x10 + 4 * static_cast<uint32_t>(bar));
        // Bit 0 marks an I/O window, and a failed read has it set too. The low four bits of a
        // memory window are flags: 0xF0000008 matches base 0xF0000000.
        if ((value & 1) || (value & ~0xFu) != base) continue;
        const int fd = open((found->second + "/resource" + std::to_string(bar)).c_str(), O_RDWR | O_SYNC);
        if (fd < 0) return false;
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // The mapping outlives the descriptor.
        close(fd);
        if (mapped == MAP_FAILED) return false;
        // The three values change only once the mapping has succeeded, so a failed call leaves the
        // previous window in use.
        window = static_cast<volatile uint8_t*>(mapped);
        window_base = base;
        window_size = size;
        return true;
    }
    return false;
}

uint8_t Platform_Pci_Read_Char(uint32_t address)
{
    volatile uint8_t* p = at(address, 1);
    return p ? *p : 0xFF;
}
uint16_t Platform_Pci_Read_Short(uint32_t address)
{
    volatile uint8_t* p = at(address, 2);
    // One access of the full width, in the host's byte order; two byte reads could mean something
    // else to a device register.
    return p ? *reinterpret_cast<volatile uint16_t*>(p) : 0xFFFF;
}
uint32_t Platform_Pci_Read_Long(uint32_t address)
{
    volatile uint8_t* p = at(address, 4);
    return p ? *reinterpret_cast<volatile uint32_t*>(p) : 0xFFFFFFFFu;
}
void Platform_Pci_Write_Char(uint32_t address, uint8_t value)
{
    if (volatile uint8_t* p = at(address, 1)) *p = value;
}
void Platform_Pci_Write_Short(uint32_t address, uint16_t value)
{
    if (volatile uint8_t* p = at(address, 2)) *reinterpret_cast<volatile uint16_t*>(p) = value;
}
void Platform_Pci_Write_Long(uint32_t address, uint32_t value)
{
    if (volatile uint8_t* p = at(address, 4)) *reinterpret_cast<volatile uint32_t*>(p) = value;
}
