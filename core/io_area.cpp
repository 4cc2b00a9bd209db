// 0xA00000-0xAFFFFF on the Genesis: the Z80 area, the version and controller registers, the
// Z80 bus request and reset lines, the cartridge SRAM control and the ROM bank registers.
#include "core/core.h"
#include "core/main_bus.h"
#include "core/pad_ports.h"
#include "core/z80_map.h"

#include "m68k/m68k.h"
#include "sound/sound.h"
#include "z80/z80.h"

uint32_t Z80_State = Z80_STATE_ENABLED;
uint32_t Bus_Request_Cycle;
uint8_t Bus_Request_Was_Running;
uint8_t Bus_Read_Toggle;

namespace {

bool z80_area_closed() { return (Z80_State & (Z80_STATE_OWNS_BUS | Z80_STATE_IN_RESET)) != 0; }

// The Z80's cycle position matching the 68000's position in the current line.
uint32_t z80_cycle_now(uint32_t main_cycle_now)
{
    int64_t left = static_cast<int64_t>(Main68k_Line_Target) - main_cycle_now;
    if (left < 0) left = 0;  // the 68000 is already past its line (a Z80 window or debugger access)
    if (left > 511) left = 511;
    return Z80_Line_Target - static_cast<uint32_t>(Main_To_Z80_Cycles[left]);
}

void write_bus_request(uint32_t request)
{
    Clear_Pad_Counts(Pad_Port_1);
    Clear_Pad_Counts(Pad_Port_2);
    Pad_Port_1.Age = 0;
    Pad_Port_2.Age = 0;
    const uint32_t now = Main68k_Read_Cycle_Count();
    if (!request) {
        if (Z80_State & Z80_STATE_OWNS_BUS) return;
        Z80_State |= Z80_STATE_OWNS_BUS;
        Z80_Set_Cycle_Count(Z80_Context, z80_cycle_now(now));
        return;
    }
    const uint32_t before = Z80_State;
    Bus_Request_Cycle = now;
    Bus_Request_Was_Running = (before & Z80_STATE_OWNS_BUS) ? 1 : 0;
    if (!(before & Z80_STATE_OWNS_BUS)) return;
    Z80_State &= ~Z80_STATE_OWNS_BUS;
    // Catch up only a Z80 that was really running: one held in reset or switched off stays still.
    if (before == Z80_STATE_RUNNING) Z80_Run(Z80_Context, z80_cycle_now(now));
}

void write_z80_reset(uint32_t released)
{
    if (released) {
        Z80_State &= ~Z80_STATE_IN_RESET;
        return;
    }
    Z80_Reset_Registers(Z80_Context);
    Z80_State |= Z80_STATE_IN_RESET;
    Ym_Reset();
}

void write_sram_control(uint32_t value)
{
    Sram_Enabled = value & 1;
    Sram_Writable = (value & 2) ? 0 : 1;  // bit 1 is write-protect
}

// Brings the Genesis set's read handlers of slot `bank` into read slot 1-7. Writes and the
// 68000's fetch regions stay as they are.
void write_bank_register(uint32_t address, uint32_t bank)
{
    const uint32_t slot = (address & 0xF) >> 1;
    bank &= 0x1F;
    Active_Handler_Set.Read_Byte[slot] = Handler_Set_Genesis.Read_Byte[bank];
    Active_Handler_Set.Read_Word[slot] = Handler_Set_Genesis.Read_Word[bank];
}

bool is_bank_register(uint32_t address) { return address >= 0xA130F2 && address <= 0xA130FF; }

}  // namespace

uint8_t Bus_Request_Status(uint32_t window_cycles)
{
    if (Z80_State & Z80_STATE_OWNS_BUS) return 0x81;
    const uint32_t elapsed = Main68k_Read_Cycle_Count() - Bus_Request_Cycle;
    return elapsed <= window_cycles ? static_cast<uint8_t>(0x80 | Bus_Request_Was_Running) : 0x80;
}

uint16_t Bus_Request_Word(uint32_t window_cycles, bool peek)
{
    if (!peek) Bus_Read_Toggle = static_cast<uint8_t>(~Bus_Read_Toggle);
    const uint8_t toggle = peek ? static_cast<uint8_t>(~Bus_Read_Toggle) : Bus_Read_Toggle;
    return static_cast<uint16_t>(Bus_Request_Status(window_cycles) << 8 | toggle);
}

uint8_t Version_Register()
{
    return static_cast<uint8_t>((Region_Overseas ? 0x80 : 0) | (Region_Pal ? 0x40 : 0) | Version_Low_Bits);
}

uint8_t Genesis_Read_Io(uint32_t address)
{
    if (address <= 0xA0FFFF) {
        if (z80_area_closed()) return 0;
        return Z80_Read_Byte_Slots[(address & 0x7000) >> 12](address & 0x7FFF);
    }
    if (address == 0xA11100) return Bus_Request_Status(BUS_REQUEST_WINDOW_CYCLES);
    if (address > 0xA1000D) return 0;
    switch (address & 0xE) {
        case 0x0: return Version_Register();
        case 0x2: return Read_Pad_Port_1();
        case 0x4: return Read_Pad_Port_2();
        case 0x6: return 0xFF;
        case 0x8: return static_cast<uint8_t>(Pad_Port_1.Control);
        case 0xA: return static_cast<uint8_t>(Pad_Port_2.Control);
        default: return 0;
    }
}

uint16_t Genesis_Read_Io_Word(uint32_t address)
{
    if (address <= 0xA0FFFF) {
        if (z80_area_closed()) return 0;
        return Z80_Read_Byte_Slots[(address & 0x7000) >> 12](address & 0x7FFF);
    }
    if (address == 0xA11100) return Bus_Request_Word(BUS_REQUEST_WINDOW_CYCLES, false);
    if (address > 0xA1000D) return 0;
    switch (address & 0xE) {
        case 0x0: return Version_Register();
        case 0x2: return Read_Pad_Port_1();
        case 0x4: return Read_Pad_Port_2();
        case 0x6: return 0xFF00;
        case 0x8: return static_cast<uint16_t>(Pad_Port_1.Control);
        case 0xA: return static_cast<uint16_t>(Pad_Port_2.Control);
        default: return 0;
    }
}

// Reads above the Z80 area have no effect but the bus-request toggle; below it the Z80's own
// peek keeps the VDP status and the 68000 window untouched.
uint8_t Genesis_Peek_Io(uint32_t address)
{
    if (address > 0xA0FFFF) return Genesis_Read_Io(address);
    return z80_area_closed() ? 0 : Z80_Bus_Peek_Byte(address & 0x7FFF);
}

uint16_t Genesis_Peek_Io_Word(uint32_t address)
{
    if (address == 0xA11100) return Bus_Request_Word(BUS_REQUEST_WINDOW_CYCLES, true);
    if (address > 0xA0FFFF) return Genesis_Read_Io_Word(address);
    return z80_area_closed() ? 0 : Z80_Bus_Peek_Byte(address & 0x7FFF);
}

void Genesis_Write_Io(uint32_t address, uint32_t data)
{
    data &= 0xFF;
    if (address <= 0xA0FFFF) {
        if (!z80_area_closed()) Z80_Write_Byte_Slots[(address & 0x7000) >> 12](address & 0x7FFF, data);
        return;
    }
    if (address == 0xA11100) return write_bus_request(data & 1);
    if (address == 0xA11200) return write_z80_reset(data & 1);
    if (address > 0xA1000D) {
        if (address == 0xA130F1)
            write_sram_control(data);
        else if (is_bank_register(address))
            write_bank_register(address, data);
        return;
    }
    switch (address & 0xE) {
        case 0x2: Write_Pad_Port_1(data); break;
        case 0x4: Write_Pad_Port_2(data); break;
        case 0x8: Pad_Port_1.Control = (Pad_Port_1.Control & ~0xFFu) | data; break;
        case 0xA: Pad_Port_2.Control = (Pad_Port_2.Control & ~0xFFu) | data; break;
        default: break;
    }
}

void Genesis_Write_Io_Word(uint32_t address, uint32_t data)
{
    data &= 0xFFFF;
    if (address <= 0xA0FFFF) {
        // The Z80 area is 8 bits wide: the word's low byte lands at its (even) address.
        if (!z80_area_closed()) Z80_Write_Byte_Slots[(address & 0x7000) >> 12](address & 0x7FFF, data & 0xFF);
        return;
    }
    if (address == 0xA11100) return write_bus_request((data >> 8) & 1);
    if (address == 0xA11200) return write_z80_reset((data >> 8) & 1);
    if (address > 0xA1000D) {
        if (address == 0xA130F0)
            write_sram_control(data & 0xFF);
        else if (is_bank_register(address))
            write_bank_register(address, data >> 8);
        return;
    }
    switch (address & 0xE) {
        case 0x2: Write_Pad_Port_1(data & 0xFF); break;
        case 0x4: Write_Pad_Port_2(data & 0xFF); break;
        case 0x8: Pad_Port_1.Control = (Pad_Port_1.Control & ~0xFFFFu) | data; break;
        case 0xA: Pad_Port_2.Control = (Pad_Port_2.Control & ~0xFFFFu) | data; break;
        default: break;
    }
}
