// The ROMEO card: every YM2612 write of the game queued with a time stamp and replayed to the
// card's YMF288 about 150 ms later, with the F-numbers rescaled to the card's 8 MHz clock.
#include "sound/romeo.h"

#include "platform/pci.h"
#include "platform/platform.h"
#include "sound/sound.h"

#include <cstring>

// Carries YM2612 register writes through a ring buffer to a card on the PCI bus. The queueing
// calls stamp and store a write, Flush_Romeo_Queue takes out those old enough, and the port
// writers pass them through the F-number conversion to Write_Romeo_Opn, which waits for the chip
// and touches the bus. Load_Romeo_Driver must succeed first, as it copies in the bus functions
// used from then on; Detect_Romeo then finds the base address and sets the chip bits that the port
// writers test. Romeo_Driver also remembers levels and carriers, so that a reset can mute the
// card.
uint8_t Romeo_Present = 0;
RomeoDriver Romeo_Driver;
int Romeo_Clock = 7670453;
int Romeo_Fnum_Table[8][2048];
uint32_t Romeo_Queue_Count;

namespace {

constexpr uint32_t ROMEO_VENDOR = 0x6809;
constexpr uint32_t ROMEO_DEVICES[2] = {0x2151, 0x8121};
constexpr uint32_t ROMEO_REGISTER_SPAN = 0x200;
// Tested with > before storing, so the queue can hold one entry more than this, 131071.
constexpr uint32_t ROMEO_QUEUE_LIMIT = 131070;
// A card that never leaves busy must not hang the main loop.
constexpr int ROMEO_BUSY_POLLS = 100000;
// Bit n of an entry makes Reset_Romeo_Opn mute slot n: 8 selects slot 3 alone, 15 all four.
constexpr uint8_t ROMEO_CARRIER_TABLE[8] = {8, 8, 8, 8, 12, 14, 14, 15};

RomeoQueueEntry Romeo_Queue[ROMEO_QUEUE_SIZE];
// Romeo_Queue_Count, not a comparison of these two indexes, tells whether entries are waiting.
uint32_t queue_read, queue_write;
struct FnumLatch {
    uint8_t pending;
    uint8_t value;
};
// By port, then by half: 0 to 2 hold a channel's waiting low byte, 4 to 6 its waiting high byte.
FnumLatch Romeo_Fnum_Latch[2][8];

// Filled by position, so the order here must follow the members of RomeoBus.
const RomeoBus PLATFORM_BUS = {
    Platform_Pci_Find_Device, Platform_Pci_Config_Read_Long, Platform_Pci_Write_Char, Platform_Pci_Write_Short,
    Platform_Pci_Write_Long,  Platform_Pci_Read_Char,        Platform_Pci_Read_Short, Platform_Pci_Read_Long,
    Platform_Pci_Map_Memory,  Platform_Get_Tick_Ms,          Platform_Sleep_Ms,
};
const RomeoBus* chosen_bus = &PLATFORM_BUS;

RomeoBus& bus() { return Romeo_Driver.Bus; }
uint32_t base() { return Romeo_Driver.Romeo_Base; }

void clear_caches()
{
    std::memset(Romeo_Driver.Total_Level, 127, sizeof Romeo_Driver.Total_Level);
    Romeo_Driver.Ssg_Mixer = 63;
}

void empty_queue() { queue_read = queue_write = Romeo_Queue_Count = 0; }

void queue_write_entry(uint8_t port, int reg, int value)
{
    if (Romeo_Queue_Count > ROMEO_QUEUE_LIMIT) return;  // a burst beyond the queue is dropped
    if (!Romeo_Driver.Loaded) return;
    Romeo_Queue[queue_write] = {bus().Now_Ms(), port, static_cast<uint8_t>(reg), static_cast<uint8_t>(value)};
    queue_write = (queue_write + 1) % ROMEO_QUEUE_SIZE;
    ++Romeo_Queue_Count;
}

// Sends the high byte first, because the chip latches it until the low byte arrives. With the
// default clock, high 0x22 and low 0x69 mean block 4 and F-number 617; the table gives 4 << 11 |
// 591 = 0x224F, sent as 0x22 and 0x4F.
void send_fnum_pair(int port, int channel, int high, int low)
{
    // The table is int[8][2048]: block and F-number are masked to it.
    const int converted = Romeo_Fnum_Table[(high >> 3) & 7][((high & 7) << 8 | low) & 0x7FF];
    Write_Romeo_Opn(port, 0xA4 + channel, (converted >> 8) & 0xFF);
    Write_Romeo_Opn(port, 0xA0 + channel, converted & 0xFF);
}

}  // namespace

// Takes effect at the next Load_Romeo_Driver, which copies the chosen table into the driver; null
// selects the platform's own.
void Set_Romeo_Bus(const RomeoBus* bus_given) { chosen_bus = bus_given ? bus_given : &PLATFORM_BUS; }

// Returns 0 on success and 1 on failure. The old driver is unloaded before the checks, so a failed
// load leaves none loaded. Map_Memory and Sleep_Ms are not required here, which is why their
// callers test them.
int Load_Romeo_Driver()
{
    Unload_Romeo_Driver();
    if (!chosen_bus->Pci_Config_Read_Long || !chosen_bus->Mem_Read_Char || !chosen_bus->Mem_Write_Char ||
        !chosen_bus->Mem_Read_Long || !chosen_bus->Mem_Write_Long || !chosen_bus->Now_Ms)
        return 1;
    if (chosen_bus == &PLATFORM_BUS && !Platform_Pci_Available()) return 1;
    Romeo_Driver.Bus = *chosen_bus;
    Romeo_Driver.Loaded = true;
    return 0;
}

void Unload_Romeo_Driver()
{
    Romeo_Driver = RomeoDriver{};
    // Must follow the assignment above, which would overwrite these values.
    clear_caches();
}

int Scan_Pci_For_Romeo()
{
    for (uint32_t bus_number = 0; bus_number < 256; ++bus_number)
        for (uint32_t device = 0; device < 32; ++device)
            for (uint32_t function = 0; function < 8; ++function) {
                // Bus 1, device 4, function 0 gives 0x120. Address 0 is a valid result, so only a
                // negative one means that no card was found.
                const uint32_t address = bus_number << 8 | device << 3 | function;
                const uint32_t id = bus().Pci_Config_Read_Long(address, 0);
                if ((id & 0xFFFF) == ROMEO_VENDOR && ((id >> 16) == ROMEO_DEVICES[0] || (id >> 16) == ROMEO_DEVICES[1]))
                    return static_cast<int>(address);
            }
    return -1;
}

int Detect_Romeo()
{
    if (!Romeo_Driver.Loaded) return 1;
    const int address = Scan_Pci_For_Romeo();
    if (address < 0) return 1;
    const uint32_t pci = static_cast<uint32_t>(address);
    // The low four bits of a PCI memory base register are flags, not address.
    Romeo_Driver.Romeo_Base = bus().Pci_Config_Read_Long(pci, 0x14) & ~0xFu;
    Romeo_Driver.Romeo_Irq = bus().Pci_Config_Read_Long(pci, 0x3C) & 0xFF;
    if (Romeo_Driver.Romeo_Base != 0) {
        // The registers must be reachable, or every write would go nowhere while the FM is muted.
        if (bus().Map_Memory && !bus().Map_Memory(pci, Romeo_Driver.Romeo_Base, ROMEO_REGISTER_SPAN)) return 1;
        // Set before the two resets, since each does its hardware work only if its own bit is
        // present.
        Romeo_Driver.Romeo_Chips = 3;
        Reset_Romeo_Opm();
        Reset_Romeo_Opn();
    }
    return 0;
}

void Set_Romeo_Clock(int clock) { Romeo_Clock = clock; }

void Write_Romeo_Opn(int port, int reg, int value)
{
    // The busy flag is read at the port 0 address for both ports. When the polls run out, the
    // write goes ahead anyway.
    for (int polls = 0; polls < ROMEO_BUSY_POLLS && (bus().Mem_Read_Char(base() + ROMEO_OPN_ADDRESS_0) & 0x80);
         ++polls) {}
    bus().Mem_Write_Char(base() + (port ? ROMEO_OPN_ADDRESS_1 : ROMEO_OPN_ADDRESS_0), static_cast<uint8_t>(reg));
    const uint32_t data = base() + (port ? ROMEO_OPN_DATA_1 : ROMEO_OPN_DATA_0);
    bus().Mem_Read_Char(data);  // the card needs a read between address and data
    bus().Mem_Write_Char(data, static_cast<uint8_t>(value));
}

void Write_Romeo_Opn_Converted(int port, int reg, int value)
{
    FnumLatch* latch = Romeo_Fnum_Latch[port & 1];
    // Reset_Romeo_Opn writes this register directly; dropping it here keeps queued writes from
    // replacing that value.
    if (reg == 0x29) return;
    if (reg >= 0xA0 && reg <= 0xA2) {
        const int channel = reg - 0xA0;
        // The halves may come in either order: the first one waits in its latch and the second
        // sends both. A repeat of the waiting half just replaces it.
        if (latch[4 + channel].pending) {
            send_fnum_pair(port, channel, latch[4 + channel].value, value);
            latch[4 + channel].pending = 0;
        } else {
            latch[channel] = {1, static_cast<uint8_t>(value)};
        }
        return;
    }
    if (reg >= 0xA4 && reg <= 0xA6) {
        const int channel = reg - 0xA4;
        if (latch[channel].pending) {
            send_fnum_pair(port, channel, value, latch[channel].value);
            latch[channel].pending = 0;
        } else {
            latch[4 + channel] = {1, static_cast<uint8_t>(value)};
        }
        return;
    }
    Write_Romeo_Opn(port, reg, value);
}

void Romeo_Write_Port0(int reg, int value)
{
    if (!(Romeo_Driver.Romeo_Chips & 2)) return;
    Write_Romeo_Opn_Converted(0, reg, value);
    if (reg == 7) Romeo_Driver.Ssg_Mixer = static_cast<uint8_t>(value);
    // Remembered for the muting in Reset_Romeo_Opn; port 1 uses the same arrays from index 16 for
    // levels and 4 for carriers.
    if (reg >= 0x40 && reg <= 0x4F) Romeo_Driver.Total_Level[1][reg & 0xF] = value & 0x7F;
    if (reg >= 0xB0 && reg <= 0xB3) Romeo_Driver.Carrier_Mask[1][reg & 3] = ROMEO_CARRIER_TABLE[value & 7];
}

void Romeo_Write_Port1(int reg, int value)
{
    if (!(Romeo_Driver.Romeo_Chips & 2)) return;
    Write_Romeo_Opn_Converted(1, reg, value);
    if (reg >= 0x40 && reg <= 0x4F) Romeo_Driver.Total_Level[1][16 + (reg & 0xF)] = value & 0x7F;
    if (reg >= 0xB0 && reg <= 0xB3) Romeo_Driver.Carrier_Mask[1][4 + (reg & 3)] = ROMEO_CARRIER_TABLE[value & 7];
}

void Queue_Romeo_Write_Port0(int reg, int value) { queue_write_entry(0, reg, value); }
void Queue_Romeo_Write_Port1(int reg, int value) { queue_write_entry(1, reg, value); }

void Flush_Romeo_Queue(uint32_t delay_ms)
{
    if (!Romeo_Driver.Loaded) return;
    const uint32_t now = bus().Now_Ms();
    // The unsigned difference stays right when the millisecond clock wraps. Entries are in time
    // order, so the first one too young ends the loop; a delay of 0 drains the queue.
    while (Romeo_Queue_Count > 0 && now - Romeo_Queue[queue_read].Time_Ms >= delay_ms) {
        const RomeoQueueEntry& e = Romeo_Queue[queue_read];
        if (e.Port == 1)
            Romeo_Write_Port1(e.Reg, e.Value);
        else
            Romeo_Write_Port0(e.Reg, e.Value);
        queue_read = (queue_read + 1) % ROMEO_QUEUE_SIZE;
        --Romeo_Queue_Count;
    }
}

void Reset_Romeo_Opn()
{
    RomeoDriver& d = Romeo_Driver;
    if (d.Romeo_Chips & 2) {
        // Muted first: the SSG mixer off and every carrier's level pushed to its maximum.
        Write_Romeo_Opn(0, 7, 63);
        for (int port = 0; port < 2; ++port)
            for (int channel = 0; channel < 3; ++channel) {
                const uint8_t mask = d.Carrier_Mask[1][port * 4 + channel];
                for (int slot = 0; slot < 4; ++slot) {
                    if (!(mask & (1 << slot))) continue;
                    const int offset = (slot & 1) * 8 + (slot >> 1) * 4;  // S1, S2, S3, S4 at +0, +8, +4, +0xC
                    // Remembered levels are 0 to 127, so the sum is at least 129 and 127 is what
                    // goes out.
                    const int level = d.Total_Level[1][port * 16 + offset + channel] + 0x81;
                    Write_Romeo_Opn(port, 0x40 + offset + channel, level > 127 ? 127 : level);
                }
            }
        bus().Mem_Write_Long(base() + ROMEO_OPN_CONTROL, 0);
        if (bus().Sleep_Ms) bus().Sleep_Ms(100);
        bus().Mem_Write_Long(base() + ROMEO_OPN_CONTROL, 0x80);
        if (bus().Sleep_Ms) bus().Sleep_Ms(100);
    }
    // Writes queued before the reset must not be replayed after it, nor may an old F-number half
    // pair up with a new one.
    empty_queue();
    std::memset(Romeo_Fnum_Latch, 0, sizeof Romeo_Fnum_Latch);
    // The clock is read only here, so Set_Romeo_Clock needs a reset to take effect. Up to 8 MHz
    // the factor is at most 1 and the scaled F-number stays within its 11 bits, clear of the block
    // above them.
    for (int block = 0; block < 8; ++block)
        for (int f = 0; f < 2048; ++f)
            Romeo_Fnum_Table[block][f] = block << 11 | static_cast<int>(Romeo_Clock * 1.25e-7 * f);
    if (d.Romeo_Chips & 2) Write_Romeo_Opn(0, 0x29, 0x83);
}

void Reset_Romeo_Opm()
{
    RomeoDriver& d = Romeo_Driver;
    if (d.Romeo_Chips & 1) {
        bus().Mem_Write_Long(base() + ROMEO_OPM_CONTROL, 0);
        const uint8_t before = bus().Mem_Read_Char(base() + ROMEO_OPM_DATA);
        if (bus().Sleep_Ms) bus().Sleep_Ms(10);
        bus().Mem_Write_Long(base() + ROMEO_OPM_CONTROL, 0x80);
        if (bus().Sleep_Ms) bus().Sleep_Ms(10);
        // Bit 4 is set only if the data register read 0xFF while the control was 0 and reads 0
        // now, so the earlier read has to stay between the two control writes.
        if (before == 0xFF && bus().Mem_Read_Char(base() + ROMEO_OPM_DATA) == 0) {
            d.Romeo_Chips |= 4;
            bus().Mem_Write_Long(base() + ROMEO_COUNTER, 0x80000000u);
            d.Romeo_Counter = 0xFFFFFFFFu;
        }
    }
    empty_queue();
}
