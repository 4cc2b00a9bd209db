// The ROMEO card layer's record and the bus it reaches the card through. The platform's PCI
// access (sysfs) stands behind it normally; tests put a fake card in its place.
#pragma once

#include <cstdint>

// The driver library's entry points, in their order, plus what a Linux host needs besides:
// mapping the card's registers, the millisecond clock of the write queue and a sleep.
struct RomeoBus {
    int (*Pci_Find_Pci_Device)(uint32_t vendor, uint32_t device, uint32_t index);
    uint32_t (*Pci_Config_Read_Long)(uint32_t pci_address, uint32_t reg);
    void (*Mem_Write_Char)(uint32_t address, uint8_t value);
    void (*Mem_Write_Short)(uint32_t address, uint16_t value);
    void (*Mem_Write_Long)(uint32_t address, uint32_t value);
    uint8_t (*Mem_Read_Char)(uint32_t address);
    uint16_t (*Mem_Read_Short)(uint32_t address);
    uint32_t (*Mem_Read_Long)(uint32_t address);
    bool (*Map_Memory)(uint32_t pci_address, uint32_t base, uint32_t size);
    uint32_t (*Now_Ms)();
    void (*Sleep_Ms)(uint32_t ms);
};

struct RomeoDriver {
    bool Loaded;
    RomeoBus Bus;
    uint32_t Romeo_Base;
    uint32_t Romeo_Irq;
    uint32_t Romeo_Chips;  // bit 0 YM2151 usable, bit 1 YMF288 usable, bit 2 YM2151 answered
    uint32_t Romeo_Counter;
    uint8_t Carrier_Mask[2][8];
    uint8_t Total_Level[2][32];
    uint8_t Ssg_Mixer;
};
extern RomeoDriver Romeo_Driver;
extern int Romeo_Clock;
extern int Romeo_Fnum_Table[8][2048];

struct RomeoQueueEntry {
    uint32_t Time_Ms;
    uint8_t Port;
    uint8_t Reg;
    uint8_t Value;
};
inline constexpr uint32_t ROMEO_QUEUE_SIZE = 131072;
extern uint32_t Romeo_Queue_Count;

// Where Load_Romeo_Driver finds its "library": null restores the platform's PCI access.
void Set_Romeo_Bus(const RomeoBus* bus);
int Scan_Pci_For_Romeo();  // the PCI address, or -1
void Romeo_Write_Port0(int reg, int value);
void Romeo_Write_Port1(int reg, int value);
void Write_Romeo_Opn_Converted(int port, int reg, int value);
void Write_Romeo_Opn(int port, int reg, int value);

// Card registers, from the card's memory base.
enum : uint32_t {
    ROMEO_OPM_ADDRESS = 0x00,
    ROMEO_OPM_DATA = 0x04,
    ROMEO_COUNTER = 0x10,
    ROMEO_OPM_CONTROL = 0x1C,
    ROMEO_OPN_ADDRESS_0 = 0x100,
    ROMEO_OPN_DATA_0 = 0x104,
    ROMEO_OPN_ADDRESS_1 = 0x108,
    ROMEO_OPN_DATA_1 = 0x10C,
    ROMEO_OPN_CONTROL = 0x11C,
};
