// The gate array as the main 68000 sees it (0xA12000-0xA1202F), in the Sega CD's I/O slot
// with the Genesis I/O registers it shares: the sub CPU's reset and bus request, the level-2
// interrupt, PRG-RAM write protection and bank, the memory mode, the controller's host port,
// the stopwatch and the communication words.
#include "segacd/segacd.h"

#include "core/cartridge.h"
#include "core/main_bus.h"
#include "m68k/m68k.h"

SegaCdRegs Sega_Cd_Regs;
GateArray Gate_Array;
uint8_t Gate_Array_Mode_Bits[4] = {1, 2, 4, 5};
uint8_t Sub68k_Run_Control;

namespace {

// The Sega CD set shows a bus request for twice as long as the Genesis set.
constexpr uint32_t SEGA_CD_BUS_REQUEST_WINDOW_CYCLES = 32;

bool in_gate_array(uint32_t address) { return address >= 0xA12000 && address <= 0xA1202F; }
// The Genesis I/O registers the Sega CD set keeps: the Z80 area, the version and controller
// ports, the Z80's bus request and reset. The SRAM and bank registers are not decoded here.
bool in_genesis_io(uint32_t address) { return address <= 0xA1000D || address == 0xA11100 || address == 0xA11200; }
bool is_port_3_data(uint32_t address) { return address == 0xA10006 || address == 0xA10007; }

uint8_t read_register(uint32_t address)
{
    const SegaCdRegs& r = Sega_Cd_Regs;
    const uint32_t offset = address - 0xA12000;
    if (offset >= 0x20) return Comm_Word_Byte(r.Comm_Status, offset - 0x20);
    if (offset >= 0x10) return Comm_Word_Byte(r.Comm_Command, offset - 0x10);
    switch (offset) {
        case 0x0: return (Gate_Array.Int_Mask & 0x4) ? 0x80 : 0;
        case 0x1: return Sub68k_Run_Control;
        case 0x2: return static_cast<uint8_t>(Gate_Array.Write_Protect);
        case 0x3:
            return static_cast<uint8_t>(((Prg_Ram_Bank_Offset & 0x60000) >> 11) |
                                        Gate_Array_Mode_Bits[Word_Ram_Mode & 3]);
        case 0x4: return static_cast<uint8_t>(r.Cdc_Mode >> 8);
        case 0x6: return Rom_Buffer[H_INTERRUPT_VECTOR_OFFSET ^ 1];
        case 0x7: return Rom_Buffer[(H_INTERRUPT_VECTOR_OFFSET + 1) ^ 1];
        case 0xC: return static_cast<uint8_t>(r.Stopwatch >> 24);
        case 0xD: return static_cast<uint8_t>(r.Stopwatch >> 16);
        case 0xE: return r.Comm_Flag_Main;
        case 0xF: return r.Comm_Flag_Sub;
        default: return 0;
    }
}

// A word covers its two bytes, but for the controller's host port, which reads a whole word.
uint16_t read_register_word(uint32_t address, bool peek)
{
    address &= ~1u;
    if (address == 0xA12008) {
        if (peek) return 0;
        return Read_Cdc_Host_Data_Main();
    }
    return static_cast<uint16_t>(read_register(address) << 8 | read_register(address + 1));
}

void write_run_control(uint32_t value)
{
    // Only a rising SRES resets the sub CPU.
    if ((value & 1) && !(Sub68k_Run_Control & 1)) Sub68k_Reset();
    Sub68k_Run_Control = static_cast<uint8_t>(value & 3);
}

void write_interrupt_request(uint32_t value)
{
    if ((value & 1) && (Gate_Array.Int_Mask & 0x4)) Sub68k_Raise_Interrupt(2, -1);
}

void write_register(uint32_t address, uint32_t value)
{
    value &= 0xFF;
    const uint32_t offset = address - 0xA12000;
    if (offset >= 0x20) return;
    if (offset >= 0x10) return Set_Comm_Word_Byte(Sega_Cd_Regs.Comm_Command, offset - 0x10, value);
    switch (offset) {
        case 0x0: write_interrupt_request(value); break;
        case 0x1: write_run_control(value); break;
        case 0x2: Gate_Array.Write_Protect = value; break;
        case 0x3: Write_Main_Memory_Mode(value); break;
        case 0x6: Rom_Buffer[H_INTERRUPT_VECTOR_OFFSET ^ 1] = static_cast<uint8_t>(value); break;
        case 0x7: Rom_Buffer[(H_INTERRUPT_VECTOR_OFFSET + 1) ^ 1] = static_cast<uint8_t>(value); break;
        case 0xE: Sega_Cd_Regs.Comm_Flag_Main = static_cast<uint8_t>(value); break;
        // The main CPU's byte write here lands in its own flag, rotated left by one bit.
        case 0xF: Sega_Cd_Regs.Comm_Flag_Main = static_cast<uint8_t>((value << 1 | value >> 7) & 0xFF); break;
        default: break;
    }
}

void write_register_word(uint32_t address, uint32_t value)
{
    address &= ~1u;
    value &= 0xFFFF;
    const uint32_t offset = address - 0xA12000;
    if (offset >= 0x20) return;
    if (offset >= 0x10) {
        Sega_Cd_Regs.Comm_Command[(offset >> 1) & 7] = static_cast<uint16_t>(value);
        return;
    }
    switch (offset) {
        case 0x0:
            write_run_control(value & 0xFF);
            write_interrupt_request(value >> 8);
            break;
        case 0x2:
            Gate_Array.Write_Protect = value >> 8;
            Write_Main_Memory_Mode(value & 0xFF);
            break;
        case 0x6: Write_Host_Word(Rom_Buffer, H_INTERRUPT_VECTOR_OFFSET, value); break;
        case 0xE: Sega_Cd_Regs.Comm_Flag_Main = static_cast<uint8_t>(value >> 8); break;
        default: break;
    }
}

// A read of the I/O slot, or its peek: the gate array's reads have no effects but the host
// port's; the Genesis registers peek as they do on the Genesis.
template <bool Peek> uint8_t read_io(uint32_t address)
{
    if (is_port_3_data(address)) return 0;
    if (address == 0xA11100) return Bus_Request_Status(SEGA_CD_BUS_REQUEST_WINDOW_CYCLES);
    if (in_genesis_io(address)) return Peek ? Genesis_Peek_Io(address) : Genesis_Read_Io(address);
    return in_gate_array(address) ? read_register(address) : 0;
}
template <bool Peek> uint16_t read_io_word(uint32_t address)
{
    if (is_port_3_data(address)) return 0;
    if (address == 0xA11100) return Bus_Request_Word(SEGA_CD_BUS_REQUEST_WINDOW_CYCLES, Peek);
    if (in_genesis_io(address)) return Peek ? Genesis_Peek_Io_Word(address) : Genesis_Read_Io_Word(address);
    return in_gate_array(address) ? read_register_word(address, Peek) : 0;
}

}  // namespace

uint8_t Sega_Cd_Read_Io(uint32_t address) { return read_io<false>(address); }
uint16_t Sega_Cd_Read_Io_Word(uint32_t address) { return read_io_word<false>(address); }
uint8_t Sega_Cd_Peek_Io(uint32_t address) { return read_io<true>(address); }
uint16_t Sega_Cd_Peek_Io_Word(uint32_t address) { return read_io_word<true>(address); }
void Sega_Cd_Write_Io(uint32_t address, uint32_t data)
{
    if (in_genesis_io(address))
        Genesis_Write_Io(address, data);
    else if (in_gate_array(address))
        write_register(address, data);
}
void Sega_Cd_Write_Io_Word(uint32_t address, uint32_t data)
{
    if (in_genesis_io(address))
        Genesis_Write_Io_Word(address, data);
    else if (in_gate_array(address))
        write_register_word(address, data);
}
