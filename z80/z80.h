// The Z80 sound processor: its one context record, the per-page memory tables that the
// console's Z80 map fills, and the calls that set up, reset, run, interrupt and inspect it.
//
// In this system the Z80 runs the game's sound driver from its 8 KB of RAM and reaches the FM
// chip, the bank register, the VDP and PSG ports and a 32 KB window on the 68000's memory through
// its page handlers. The I/O space is not connected.
//
// Set-up (the console's Z80 map, core/): Z80_Clear_Context, then Z80_Map_Fetch for the RAM pages
// and Z80_Map_Read_* / Z80_Map_Write_* for every page; a console start then calls
// Z80_Reset_Registers, which keeps the cycle count.
//
// A frame drives it line by line: Z80_Clear_Cycle_Count at frame start, then per line
// Z80_Run(Z80_Context, line target), which runs whole instructions until Cycle_Count reaches the
// target (the last one may overshoot; the overshoot counts, so the next line asks for less).
// While the 68000 holds the Z80's bus or its reset, the frame sets the count to the target
// instead (Z80_Set_Cycle_Count), and the bus-request write catches it up with Z80_Run. The
// V-blank line raises the frame's interrupt with Z80_Raise_Irq(Z80_Context, 0xFF); a request is
// taken at the start of the next slice, or after the current instruction when it is raised from
// inside the slice.
//
// What it calls back: the page handlers of Read_Byte / Read_Word / Write_Byte / Write_Word for
// every data access at 0x4000 and above (RAM below it is reached directly, and instruction bytes
// always through Fetch_Base). From inside a handler the only calls allowed are
// Z80_Read_Cycle_Count, Z80_Add_To_Cycle_Count, Z80_Raise_Irq, Z80_Raise_Nmi and
// Z80_Reset_Registers (applied at the slice's end); Z80_Run called again from there does nothing.
#pragma once

#include <cstdint>

// 8 KB of Z80 RAM in plain byte order. The interpreter reaches Z80 addresses 0x0000-0x3FFF
// straight in it at address & 0x1FFF, bypassing the page handlers; the console's Z80 map
// shows it to the 68000 and to the page handlers.
extern uint8_t Z80_Ram[0x2000];

// Page handlers. Addresses are the 16-bit Z80 address; a word's low byte belongs to the
// address, its high byte to the address + 1. Byte and word writes share one form so that one
// handler can serve both (the console's bank register does).
using Z80ReadByteHandler = uint8_t (*)(uint32_t address);
using Z80ReadWordHandler = uint16_t (*)(uint32_t address);
using Z80WriteHandler = void (*)(uint32_t address, uint32_t data);

// Status bits.
inline constexpr uint32_t Z80_RUNNING = 1;  // inside Z80_Run
inline constexpr uint32_t Z80_HALTED = 2;   // after HALT, until an interrupt is accepted

// Pending-request bits of ILine.
inline constexpr uint8_t Z80_ILINE_NMI = 0x80;
inline constexpr uint8_t Z80_ILINE_IRQ = 0x04;

// Every 16-bit register pair is a 32-bit word whose upper half stays 0; its low byte is the
// pair's second register (C, E, L, IXL, IYL). F holds S Z H P/V N C at their Z80 positions;
// the architectural bits 3 and 5 live in F_XY.
struct Z80Context {
    uint8_t A;
    uint8_t F;
    uint8_t F_XY;
    uint32_t Bc, De, Hl, Ix, Iy;
    // The program counter (16 bits used). Instruction bytes are read through Fetch_Base page by
    // page, so a PC that runs over a page or over 0xFFFF never leaves mapped host memory.
    uint32_t Pc;
    uint32_t Sp;
    uint8_t A2, F2, F2_XY;
    uint32_t Bc2, De2, Hl2;
    // 4 = on, 0 = off. Iff2 is the interrupt enable (IRQs are gated by it, LD A,I/R copy it to
    // P/V, NMI acceptance clears it); Iff1 is the copy kept through an NMI (RETN/RETI restore
    // Iff2 from it).
    uint8_t Iff1, Iff2;
    uint8_t R;  // base of the refresh register; LD A,R adds the cycle position / 4
    uint8_t I;
    uint8_t Im;     // 0, 1, or anything else for mode 2
    uint8_t IVect;  // data byte of the last interrupt request
    uint8_t ILine;  // pending requests: Z80_ILINE_NMI, Z80_ILINE_IRQ
    uint32_t Status;
    uint32_t Cycle_Count;               // Z80 cycles since it was last cleared or set
    int32_t Cycles_Asked;               // budget the running slice started with
    int32_t Cycles_Left;                // budget left in the running slice (handlers may cut it)
    int32_t Held_Back_Cycles;           // budget set aside so the current instruction ends the slice
    Z80ReadByteHandler Read_Byte[256];  // per page: address bits 8-15
    Z80WriteHandler Write_Byte[256];
    // Per page: the host memory holding that page's 256 bytes (Z80 address a reads
    // Fetch_Base[a >> 8][a & 0xFF]).
    const uint8_t* Fetch_Base[256];
    Z80ReadWordHandler Read_Word[256];
    Z80WriteHandler Write_Word[256];
    Z80ReadByteHandler In_Handler;  // installed, never called: the I/O space is not connected
    Z80WriteHandler Out_Handler;
};

extern Z80Context Z80_Context;

// 64 KB (plus a guard byte) behind the default handlers and the default fetch mapping.
extern uint8_t Z80_Scratch_Page[0x10001];
uint8_t Z80_Default_Read_Byte(uint32_t address);
uint16_t Z80_Default_Read_Word(uint32_t address);
void Z80_Default_Write_Byte(uint32_t address, uint32_t data);
void Z80_Default_Write_Word(uint32_t address, uint32_t data);

// Set-up. Page numbers are taken & 0xFF; nothing is stored when first > last.
void Z80_Clear_Context(Z80Context& z);
void Z80_Map_Read_Byte(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80ReadByteHandler handler);
void Z80_Map_Read_Word(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80ReadWordHandler handler);
void Z80_Map_Write_Byte(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80WriteHandler handler);
void Z80_Map_Write_Word(Z80Context& z, uint32_t first_page, uint32_t last_page, Z80WriteHandler handler);
// Maps the pages linearly onto host memory: address first_page * 256 reaches memory[0]. The
// memory must hold (last_page - first_page + 1) * 256 bytes.
void Z80_Map_Fetch(Z80Context& z, uint32_t first_page, uint32_t last_page, const uint8_t* memory);
void Z80_Set_In_Handler(Z80Context& z, Z80ReadByteHandler handler);
void Z80_Set_Out_Handler(Z80Context& z, Z80WriteHandler handler);

// Registers and run state to their reset values; the cycle count, the tables and the scratch
// page are kept. Asked for while the Z80 runs (from one of its own handlers), the reset is
// applied when the running slice ends.
void Z80_Reset_Registers(Z80Context& z);

// Cycle count. While running, Read includes the cycles used so far in the slice and Add
// shortens the slice by the cycles instead.
uint32_t Z80_Read_Cycle_Count(const Z80Context& z);
void Z80_Clear_Cycle_Count(Z80Context& z);
void Z80_Set_Cycle_Count(Z80Context& z, uint32_t value);
void Z80_Add_To_Cycle_Count(Z80Context& z, uint32_t cycles);

// Runs the Z80 through the console's page map until Cycle_Count reaches the target (the last
// instruction may overshoot; the overshoot is counted). Returns -1 without running when the
// target is not above Cycle_Count, else 0. A call from inside a running slice does nothing.
int Z80_Run(Z80Context& z, uint32_t target);

// Interrupt requests; the request stays pending until accepted, replaced by the other kind, or
// cleared by a reset. Raised while running, they end the slice after the current instruction.
void Z80_Raise_Irq(Z80Context& z, uint32_t data);
void Z80_Raise_Nmi(Z80Context& z);

// Register accessors: reads give 0xFFFFFFFF and writes are ignored while the Z80 runs.
uint32_t Z80_Read_Pc(const Z80Context& z);
void Z80_Write_Pc(Z80Context& z, uint32_t pc);
uint32_t Z80_Read_Af(const Z80Context& z);
void Z80_Write_Af(Z80Context& z, uint32_t af);
uint32_t Z80_Read_Alt_Af(const Z80Context& z);
void Z80_Write_Alt_Af(Z80Context& z, uint32_t af);
