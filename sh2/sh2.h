// The SH-2 interpreter of the 32-bit add-on: one design, two instances (Master_Sh2 and
// Slave_Sh2). A context holds the whole state of one SH-2: the cache data array, registers,
// interrupt bookkeeping, cycle counters, its six page-handler tables, its fetch regions and
// its on-chip peripherals. Both instances share one pair of opcode tables and one copy of the
// handlers: they run interleaved every slice, and their instruction sets are the same.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sh2Context;

// ---- Page handlers ------------------------------------------------------------------------
// Indexed by address bits 24-31. Reads return the value already assembled from big-endian
// memory; writes take the value in the low 8, 16 or 32 bits. A handler may subtract its wait
// cycles from the context's Cycles_Left.
using Sh2ReadByteHandler = uint8_t (*)(Sh2Context& context, uint32_t address);
using Sh2ReadWordHandler = uint16_t (*)(Sh2Context& context, uint32_t address);
using Sh2ReadLongHandler = uint32_t (*)(Sh2Context& context, uint32_t address);
using Sh2WriteHandler = void (*)(Sh2Context& context, uint32_t address, uint32_t value);

uint8_t Return_Zero_Byte(Sh2Context& context, uint32_t address);
uint16_t Return_Zero_Word(Sh2Context& context, uint32_t address);
uint32_t Return_Zero_Long(Sh2Context& context, uint32_t address);
void Do_Nothing(Sh2Context& context, uint32_t address, uint32_t value);

// The cache data array as plain RAM (page 0xC0, address & 0xFFF).
uint8_t Sh2_Read_Cache_Array_Byte(Sh2Context& context, uint32_t address);
uint16_t Sh2_Read_Cache_Array_Word(Sh2Context& context, uint32_t address);
uint32_t Sh2_Read_Cache_Array_Long(Sh2Context& context, uint32_t address);
void Sh2_Write_Cache_Array_Byte(Sh2Context& context, uint32_t address, uint32_t value);
void Sh2_Write_Cache_Array_Word(Sh2Context& context, uint32_t address, uint32_t value);
void Sh2_Write_Cache_Array_Long(Sh2Context& context, uint32_t address, uint32_t value);

// The on-chip registers 0xFFFFFE00-0xFFFFFFFF (page 0xFF, mirrored from 0xFF000200 up).
uint8_t Sh2_Read_Onchip_Byte(Sh2Context& context, uint32_t address);
uint16_t Sh2_Read_Onchip_Word(Sh2Context& context, uint32_t address);
uint32_t Sh2_Read_Onchip_Long(Sh2Context& context, uint32_t address);
void Sh2_Write_Onchip_Byte(Sh2Context& context, uint32_t address, uint32_t value);
void Sh2_Write_Onchip_Word(Sh2Context& context, uint32_t address, uint32_t value);
void Sh2_Write_Onchip_Long(Sh2Context& context, uint32_t address, uint32_t value);

// ---- Opcode handlers ----------------------------------------------------------------------
// What a handler hands back to the execution loop: the program pointer to go on from and the
// cycles left in the slice. Packed into one 128-bit integer where the compiler has one: it comes
// back in two registers like a pair would, and, being a scalar, lets the compiler make a
// handler's call of the next one a jump through any number of inlined helpers.
#if defined(__SIZEOF_INT128__)
using Sh2Step = unsigned __int128;
constexpr Sh2Step Make_Sh2_Step(uintptr_t pc, int32_t cycles_left)
{
    return Sh2Step{static_cast<uint64_t>(static_cast<int64_t>(cycles_left))} << 64 | static_cast<uint64_t>(pc);
}
constexpr uintptr_t Sh2_Step_Pc(Sh2Step s) { return static_cast<uintptr_t>(static_cast<uint64_t>(s)); }
constexpr int32_t Sh2_Step_Cycles_Left(Sh2Step s) { return static_cast<int32_t>(static_cast<uint64_t>(s >> 64)); }
#else
struct Sh2Step {
    uintptr_t Pc;
    intptr_t Cycles_Left;
};
constexpr Sh2Step Make_Sh2_Step(uintptr_t pc, int32_t cycles_left) { return {pc, cycles_left}; }
constexpr uintptr_t Sh2_Step_Pc(Sh2Step s) { return s.Pc; }
constexpr int32_t Sh2_Step_Cycles_Left(Sh2Step s) { return static_cast<int32_t>(s.Cycles_Left); }
#endif
// Entered with the program pointer of the instruction (its host address + 4, the SH-2's PC),
// the cycles left in the running stretch of the slice, and the opcode word as read from host
// memory (its bytes in host order).
using Sh2OpHandler = Sh2Step (*)(Sh2Context& context, uintptr_t pc, int32_t cycles_left, uint32_t raw_opcode);

// Both tables are indexed by the opcode word as a host-order read of big-endian memory.
extern Sh2OpHandler Sh2_Opcode_Table[65536];
extern Sh2OpHandler Sh2_Delay_Slot_Table[65536];

// One row of a pattern list: the opcode with its operand fields 0, which fields vary
// (Sh2Format), and the handler. A list ends with a row whose handler is null.
struct Sh2OpcodePattern {
    uint32_t Format;
    uint32_t Pattern;
    Sh2OpHandler Handler;
};
extern Sh2OpcodePattern Sh2_Opcode_Patterns[147];      // 146 rows and the end
extern Sh2OpcodePattern Sh2_Delay_Slot_Patterns[130];  // 129 rows and the end

// ---- The context --------------------------------------------------------------------------

// The status register kept unpacked: T, S (0/1), IMASK (0-15), M_Q (bit 1 = M, bit 0 = Q).
struct Sh2SrBytes {
    uint8_t T;
    uint8_t S;
    uint8_t Imask;
    uint8_t M_Q;
};
// Entry i unpacks the packed SR value i (bits 2-3 play no part).
extern Sh2SrBytes Sh2_Sr_Table[1024];

// SH-2 program-pointer values (instruction address + 4) Low..High are plain memory at host
// address value + Host_Offset. The host buffer behind a region is readable up to Host_End
// (exclusive), which may lie beyond High: fetches and PC-relative loads are checked against
// it, never against High. A list ends at the first entry whose Host_Offset is all ones.
struct Sh2FetchRegion {
    uint32_t Low;
    uint32_t High;
    uintptr_t Host_Offset;
    uintptr_t Host_End;
};
inline constexpr uintptr_t SH2_END_OF_FETCH_REGIONS = ~uintptr_t{0};

struct Sh2DmaChannel {
    uint32_t Sar;
    uint32_t Dar;
    int32_t Tcr;  // 24 bits when written; an external-request transfer can leave it below 0
    uint32_t Chcr;
    uint8_t In_Transfer;  // set while this channel transfers, so that a nested request starts nothing
};

struct Sh2Onchip {
    // 0xFFFFFE00-0xFFFFFFFF in SH-2 byte order: what software last wrote.
    uint8_t Onchip_Image[512];
    // Division unit.
    uint32_t Dvcr;   // bit 0 OVF
    int32_t Dvsr;    // divisor
    int32_t Dvdnth;  // high dividend, then the remainder
    int32_t Dvdntl;  // low dividend (or the 32-bit DVDNT), then the quotient
    // DMA controller.
    uint8_t Dreq0_Level;
    uint8_t Dreq1_Level;
    uint8_t Dreq_Data_Taken;  // set by Sh2_Note_Dreq_Data_Taken during a request-mode unit
    uint32_t Dmaor;           // bit 0 DME, 1 NMIF, 2 AE, 3 PR
    Sh2DmaChannel Dma[2];
    // Waits an auto-request transfer charged beyond the slice that started it: the SH-2 idles
    // through them in the next slices. A reset and a restored state drop them.
    uint64_t Dma_Carried_Cycles;
    // Vectors and priorities.
    uint32_t Vcrdiv;
    uint32_t Vcrdma0;
    uint32_t Vcrdma1;
    uint8_t Wdt_Vector;
    uint8_t Divu_Priority;
    uint8_t Dmac_Priority;
    uint8_t Wdt_Priority;
    // User break controller: stored only.
    uint32_t Bara;
    uint32_t Bamra;
    // Watchdog timer: Wtcnt holds the 8-bit count in bits 16-23 above a fraction.
    uint8_t Wdt_Clock_Shifts[8];
    uint32_t Wtcnt;
    uint8_t Wdt_Shift;
    uint8_t Wtcsr;   // bits 0-2 CKS, 5 TME, 6 WT/IT, 7 OVF
    uint8_t Rstcsr;  // bit 5 RSTS, 6 RSTE, 7 WOVF
    // Free-running timer: Frc, Ocra, Ocrb and Icr hold 16 bits in bits 8-23 above a fraction.
    uint8_t Frt_Clock_Shifts[4];
    uint32_t Frc;
    uint32_t Ocra;
    uint32_t Ocrb;
    uint8_t Tier;   // bit 1 OVIE, 2 OCIBE, 3 OCIAE, 7 ICIE
    uint8_t Ftcsr;  // bit 0 CCLRA, 1 OVF, 2 OCFB, 3 OCFA, 7 ICF
    uint8_t Frt_Tcr;
    uint8_t Tocr;  // bit 4 OCRS: OCRB at the OCR addresses
    uint32_t Icr;
    uint8_t Frt_Shift;
    // Bus controller.
    uint32_t Bcr1;  // bit 15 set on the slave
};

struct Sh2Context {
    uint8_t Cache_Data[4096];  // first, so that the cache-array fetch region's host base is the context
    uint32_t R[16];
    Sh2SrBytes Sr_Bytes;
    uint8_t Pending_Vector;
    uint8_t Pending_Level;  // 0: nothing pending
    uint32_t Gbr;
    uint32_t Vbr;
    uint8_t Level_Vectors[32];  // per level, the vector of the request waiting there (0 none)
    uint32_t Mach;
    uint32_t Macl;
    uint32_t Pr;
    // Host address of SH-2 address (next instruction + 4) in the current fetch region. Kept as
    // an integer: it may point beyond the region's buffer while the SH-2 is stopped.
    uintptr_t Pc_Pointer;
    uint32_t Status;         // SH2_RUNNING ... SH2_NO_FETCH, all in the low byte
    uintptr_t Fetch_Offset;  // host address - SH-2 address in the current region
    uint32_t Region_Low;     // the current region's bounds (Low > High: none)
    uint32_t Region_High;
    uintptr_t Fetch_Host_Low;   // the current region's host buffer: its first byte ...
    uintptr_t Fetch_Limit;      // ... and the last program pointer whose instruction lies inside it
    uintptr_t Branch_Target;    // program pointer of a delayed branch's target
    uint32_t Cycle_Count;       // cycles executed since it was last cleared
    int32_t Cycles_Asked;       // the running slice's length
    int32_t Cycles_Left;        // cycles left in the slice, as the handlers see them
    int32_t Held_Back_Cycles;   // cycles set aside to end the slice early
    int32_t Cycles_In_Reserve;  // cycles of the slice not yet handed to the running stretch
    Sh2ReadByteHandler Read_Byte[256];
    Sh2ReadWordHandler Read_Word[256];
    Sh2ReadLongHandler Read_Long[256];
    Sh2WriteHandler Write_Byte[256];
    Sh2WriteHandler Write_Word[256];
    Sh2WriteHandler Write_Long[256];
    Sh2FetchRegion Fetch_Regions[256];
    Sh2Onchip Onchip;
};

// Status bits.
inline constexpr uint32_t SH2_RUNNING = 0x01;   // inside Sh2_Execute
inline constexpr uint32_t SH2_SLEEPING = 0x02;  // SLEEP, an idle loop or an illegal slot; an accepted interrupt wakes
inline constexpr uint32_t SH2_HALTED = 0x04;    // an undefined opcode or Sh2_Set_Halt; only Sh2_Clear_Halt clears it
inline constexpr uint32_t SH2_NO_FETCH = 0x10;  // a jump found no fetch region; Sh2_Set_Pc or a reset clears it

extern Sh2Context Master_Sh2;
extern Sh2Context Slave_Sh2;

// ---- Set-up -------------------------------------------------------------------------------

// Builds the shared tables once; clears the context; installs the default handlers, the cache
// array on page 0xC0 and the on-chip registers on page 0xFF; BCR1 0x03F0, or 0x83F0 for a slave.
void Init_Sh2_Context(Sh2Context& context, int slave);
// Entry index (& 0xFF) = SH-2 values low..high at host_base (host_base is the host address of
// low & ~1). host_bytes is how far the buffer is readable from host_base (0: the region's own
// span). host_base SH2_END_OF_FETCH_REGIONS with low 0 ends the list.
void Set_Sh2_Fetch_Region(Sh2Context& context, uint32_t index, uint32_t low, uint32_t high, uintptr_t host_base,
                          uint32_t host_bytes = 0);
// Install a handler on pages first..last (& 0xFF; nothing when last < first).
void Set_Sh2_Read_Byte_Handler(Sh2Context& context, uint32_t first, uint32_t last, Sh2ReadByteHandler handler);
void Set_Sh2_Read_Word_Handler(Sh2Context& context, uint32_t first, uint32_t last, Sh2ReadWordHandler handler);
void Set_Sh2_Read_Long_Handler(Sh2Context& context, uint32_t first, uint32_t last, Sh2ReadLongHandler handler);
void Set_Sh2_Write_Byte_Handler(Sh2Context& context, uint32_t first, uint32_t last, Sh2WriteHandler handler);
void Set_Sh2_Write_Word_Handler(Sh2Context& context, uint32_t first, uint32_t last, Sh2WriteHandler handler);
void Set_Sh2_Write_Long_Handler(Sh2Context& context, uint32_t first, uint32_t last, Sh2WriteHandler handler);
// All six handlers of a page, installed together on pages first..last as the setters above do.
struct Sh2PageHandlers {
    Sh2ReadByteHandler Read_Byte;
    Sh2ReadWordHandler Read_Word;
    Sh2ReadLongHandler Read_Long;
    Sh2WriteHandler Write_Byte;
    Sh2WriteHandler Write_Word;
    Sh2WriteHandler Write_Long;
};
void Set_Sh2_Page_Handlers(Sh2Context& context, uint32_t first, uint32_t last, const Sh2PageHandlers& handlers);
// Pages 0x00-0x0F copied to 0x20-0x2F in all six tables (the cache-through space).
void Mirror_Sh2_Cache_Through(Sh2Context& context);

// ---- Control ------------------------------------------------------------------------------

// kind bit 0 clear: power-on (PC and R15 from 0 and 4), set: manual (8 and 12). Keeps
// SH2_HALTED, the on-chip image, the handler tables, the fetch regions and Cycle_Count.
void Sh2_Reset(Sh2Context& context, int kind);
// Runs until Cycle_Count reaches the target (the last instruction may overshoot). -1 when
// nothing was done (target not beyond the count, already running, or SH2_NO_FETCH), else 0.
int Sh2_Execute(Sh2Context& context, uint32_t target_cycle_count);
void Sh2_Set_Halt(Sh2Context& context);
void Sh2_Clear_Halt(Sh2Context& context);
uint32_t Sh2_Read_Cycle_Count(const Sh2Context& context);
void Sh2_Set_Cycle_Count(Sh2Context& context, uint32_t value);
void Sh2_Clear_Cycle_Count(Sh2Context& context);
void Sh2_Add_To_Cycle_Count(Sh2Context& context, uint32_t cycles);

// ---- Interrupt and DMA requests -----------------------------------------------------------

void Sh2_Raise_Interrupt(Sh2Context& context, uint32_t level);                    // auto-vector 0x40 + level / 2
void Sh2_Raise_Onchip_Interrupt(Sh2Context& context, uint32_t vector_and_level);  // vector << 8 | level
void Sh2_Raise_Nmi(Sh2Context& context);
void Sh2_Set_Dreq0(Sh2Context& context, uint32_t level);
void Sh2_Set_Dreq1(Sh2Context& context, uint32_t level);
// The read handler of a DMA request source (the 32X FIFO) calls this whenever its read takes a
// word: a request-mode transfer stops at the first unit whose read took nothing, so that a
// source that keeps its request line up without data cannot hold the host in a loop.
void Sh2_Note_Dreq_Data_Taken(Sh2Context& context);
void Sh2_Capture_Frt_Input(Sh2Context& context);
// After the 512 on-chip bytes were restored one by one (a save state), the live module state
// is derived from the image again. Starts no transfer and runs no division.
void Sh2_Rederive_Onchip_State(Sh2Context& context);

// ---- Registers (debugger and save states) -------------------------------------------------

uint32_t Sh2_Get_Reg(const Sh2Context& context, uint32_t n);
uint32_t Sh2_Get_Pc(const Sh2Context& context);  // next instruction + 4; 0xFFFFFFFF while running
uint32_t Sh2_Get_Sr(const Sh2Context& context);
uint32_t Sh2_Get_Gbr(const Sh2Context& context);
uint32_t Sh2_Get_Vbr(const Sh2Context& context);
uint32_t Sh2_Get_Pr(const Sh2Context& context);
uint32_t Sh2_Get_Mach(const Sh2Context& context);
uint32_t Sh2_Get_Macl(const Sh2Context& context);
void Sh2_Set_Pc(Sh2Context& context, uint32_t value);
void Sh2_Set_Sr(Sh2Context& context, uint32_t value);
void Sh2_Set_Gbr(Sh2Context& context, uint32_t value);
void Sh2_Set_Vbr(Sh2Context& context, uint32_t value);
void Sh2_Set_Pr(Sh2Context& context, uint32_t value);
void Sh2_Set_Mach(Sh2Context& context, uint32_t value);
void Sh2_Set_Macl(Sh2Context& context, uint32_t value);

// ---- Memory through the page handlers (side effects and all) ------------------------------

uint32_t Sh2_Read_Byte(Sh2Context& context, uint32_t address);
uint32_t Sh2_Read_Word(Sh2Context& context, uint32_t address);
uint32_t Sh2_Read_Long(Sh2Context& context, uint32_t address);
void Sh2_Write_Byte(Sh2Context& context, uint32_t address, uint32_t value);
void Sh2_Write_Word(Sh2Context& context, uint32_t address, uint32_t value);
void Sh2_Write_Long(Sh2Context& context, uint32_t address, uint32_t value);

// ---- Looking without touching (the debugger) ----------------------------------------------

// A page handler whose read has an effect beyond its wait cycles (a FIFO that pops, a register
// that toggles) has a peek form, which returns the same value and changes nothing; the map
// that installs the handler adds the pair once (adding it again does nothing).
struct Sh2PeekForm {
    Sh2ReadWordHandler Read_Word;
    Sh2ReadWordHandler Peek_Word;
};
void Add_Sh2_Peek_Form(const Sh2PeekForm& form);
// What Sh2_Read_Word would return, leaving the context and the machine as they were: through
// the page's peek form when its handler has one, else through the handler itself; either way
// the wait cycles it charges are given back.
uint32_t Sh2_Peek_Word(Sh2Context& context, uint32_t address);
