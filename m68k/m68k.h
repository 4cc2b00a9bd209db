// The 68000 interpreter: one design built twice, the console's main CPU (Main68k_*) and the CD
// add-on's sub CPU (Sub68k_*). Each instance has its own context, its own 65536-entry jump table
// and its own copy of every routine.
//
// In this system the main 68000 runs the game from the cartridge: it reaches its 64 KB of work
// RAM (0xE00000-0xFFFFFF, mirrored) directly and everything else through the console's main bus.
// The sub 68000 runs the CD add-on's program and reaches everything through the CD add-on's bus.
//
// Set-up, once per instance: fill M68k_Staging_Context (zeroed, then the fetch and data region
// lists of its three modes and Reset_Callback), hand it over with *_Set_Context, then
// *_Build_Jump_Table. A console start calls *_Reset, which loads SSP and PC from the vectors at 0.
//
// A frame drives an instance line by line: *_Execute(target) runs whole instructions until the
// instance's Cycle_Count reaches the target (the last one may overshoot; the overshoot counts, so
// the next line asks for less). The main frame takes the count back to 0 at frame start
// (Main68k_Take_Cycle_Count), adds a DMA stall with Main68k_Add_To_Cycle_Count, and runs each
// line to its H-blank point and then to its end. Interrupts are raised with *_Raise_Interrupt (the
// main instance holds the one level the VDP asks for, the sub instance a request per level) and
// are taken at the end of the current instruction. A save state reads and writes the main context through M68k_Staging_Context
// (Main68k_Get_Context / Main68k_Set_Context).
//
// What it calls back, all of it installed by the host (below): the main instance's bus accesses
// outside work RAM go through Active_Handler_Set (Main_Bus_Read_Byte / _Word, Main_Bus_Write_Byte
// / _Word), and taking an interrupt asks Main68k_Interrupt_Acknowledge (the VDP's) for the next
// pending level; the sub instance's every access goes to Sub68k_Bus; RESET calls Reset_Callback. From inside those callbacks a handler may read
// the running count (*_Read_Cycle_Count), charge cycles (Main68k_Consume_Cycles), raise an
// interrupt or cut the slice (*_Cut_Slice); *_Execute called again from there does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of a fetch list: 68000 addresses Low..High (inclusive, 24-bit) are backed by host
// memory, the host address of a being a + Offset (wrapping pointer-sized arithmetic). A list
// ends with an entry whose Low is 0xFFFFFFFF. Instruction fetch never reads outside
// [Low + Offset, High + Offset]: code running off the end looks the next address up afresh
// and takes the fetch fault when no region holds it.
struct M68kFetchRegion {
    uint32_t Low;
    uint32_t High;
    uintptr_t Offset;
};

// One entry of a data-region list. The context carries these lists, and mode switches copy
// them, but no access routine consults them: data access follows fixed rules.
struct M68kDataRegion {
    uint32_t Low;
    uint32_t High;
    uintptr_t Handler;  // the bus routine serving the range, or 0
    uintptr_t Base;     // host address of the byte at Low for a range served from memory, or 0
};

// Handles every opcode word of one group. Entered with the opcode word in hand and the PC past
// it; charges its cycles and returns to the execution loop.
using M68kOpcodeHandler = void (*)(uint32_t opcode);

struct M68kContext {
    // Public part, copied as a block by Get_Context / Set_Context and the save states.
    M68kFetchRegion* Fetch_Regions;
    M68kDataRegion* Read_Byte_Regions;
    M68kDataRegion* Read_Word_Regions;
    M68kDataRegion* Write_Byte_Regions;
    M68kDataRegion* Write_Word_Regions;
    M68kFetchRegion* Supervisor_Fetch_Regions;
    M68kDataRegion* Supervisor_Read_Byte_Regions;
    M68kDataRegion* Supervisor_Read_Word_Regions;
    M68kDataRegion* Supervisor_Write_Byte_Regions;
    M68kDataRegion* Supervisor_Write_Word_Regions;
    M68kFetchRegion* User_Fetch_Regions;
    M68kDataRegion* User_Read_Byte_Regions;
    M68kDataRegion* User_Read_Word_Regions;
    M68kDataRegion* User_Write_Byte_Regions;
    M68kDataRegion* User_Write_Word_Regions;
    void (*Reset_Callback)();
    uint32_t Dreg[8];
    uint32_t Areg[8];      // A7 is the stack pointer of the current mode
    uint32_t Inactive_Sp;  // USP while S = 1, SSP while S = 0
    uint32_t Pc;           // valid while idle; the high byte is whatever the last target carried
    uint32_t Cycle_Count;
    uint8_t Interrupts[8];
    uint16_t Sr;

    // Private part: the instance's own execution state.
    uint32_t Slice_Length;
    int32_t Held_Back_Cycles;
    uint32_t Fetch_Low;
    uint32_t Fetch_High;
    uint8_t X_Flag;
    uint8_t Exec_State;  // bit 0 executing, bit 1 fetch fault in this call
    uint8_t Trace_Pending;
    int32_t Saved_Cycles_Left;  // the remaining-cycle counter (cycles left minus 1); -1 while idle
    uintptr_t Saved_Fetch_Base;
    uintptr_t Saved_Host_Pc;
    uint32_t Saved_Access_Address;
    uint16_t Saved_Interrupt_Level;
    // Working state of the running slice that the fields above do not hold.
    struct {
        uint8_t N, Z, V, C;  // 0 or 1 each
    } Working_Ccr;
    uintptr_t Fetch_Host_Limit;  // last host PC at which a whole word of the region can be read
    uint32_t Exit_Code;          // result set by a handler that leaves the slice early (RESET)
    uint8_t Force_Dispatch;      // sub: run one more instruction although the counter is negative
};

// Size of the public part on this host (the field order is kept, the sizes are the host's).
inline constexpr size_t M68k_Public_Context_Size = offsetof(M68kContext, Slice_Length);

inline constexpr uint8_t M68K_EXEC_STATE_EXECUTING = 0x01;
inline constexpr uint8_t M68K_EXEC_STATE_FETCH_FAULT = 0x02;
inline constexpr uint8_t M68K_EXEC_STATE_UNHANDLED_RESET = 0x04;  // leave with Exit_Code
inline constexpr uint8_t M68K_EXEC_STATE_UNTRACED = 0x08;         // trace held off in this call
inline constexpr uint8_t M68K_EXEC_STATE_INTERRUPT_FAULT = 0x10;  // an interrupt's PC was unmapped

// Execute results. Any other value is the 24-bit address of a RESET executed with a null
// Reset_Callback.
inline constexpr uint32_t M68K_EXEC_OK = 0x80000000u;
inline constexpr uint32_t M68K_EXEC_FETCH_FAULT = 0x80000001u;
inline constexpr uint32_t M68K_EXEC_NOTHING_TO_DO = 0x80000003u;
inline constexpr uint32_t M68K_EXEC_STOPPED = 0x80000004u;
inline constexpr uint32_t M68K_EXEC_HALTED = 0xFFFFFFFFu;

// Stopped flags in byte 0 of Interrupts.
inline constexpr uint8_t MAIN68K_STOPPED_FLAG = 0x10;
inline constexpr uint8_t SUB68K_STOPPED_FLAG = 0x01;

extern M68kContext Main68k_Context;
extern M68kContext Sub68k_Context;
// The host fills this (zeroed, then the list pointers and Reset_Callback) before Set_Context;
// the save states read and write the main context through it.
extern M68kContext M68k_Staging_Context;

extern M68kOpcodeHandler Main68k_Jump_Table[65536];
extern M68kOpcodeHandler Sub68k_Jump_Table[65536];

// Host-facing routines of the main instance.
int Main68k_Build_Jump_Table();
uint32_t Main68k_Execute(uint32_t target_cycle_count);
int32_t Main68k_Reset();  // 0 done, 1 not done, -1 done with an odd PC
uint32_t Main68k_Get_Context_Size();
int Main68k_Get_Context(M68kContext* out);
int Main68k_Set_Context(const M68kContext* in);
uint32_t Main68k_Read_Cycle_Count();
uint32_t Main68k_Take_Cycle_Count();
uint32_t Main68k_Read_Or_Take_Cycle_Count(int take);
void Main68k_Add_To_Cycle_Count(uint32_t cycles);
int Main68k_Cut_Slice();
void Main68k_Consume_Cycles(uint32_t cycles);  // main instance only
uint32_t Main68k_Read_Pc();
uint32_t Main68k_Fetch_Word(uint32_t address);       // 0xFFFFFFFF when no region holds it
int Main68k_Raise_Interrupt(int level, int vector);  // the vector is ignored; always 0
// The pending level back to none; the stopped flag and the other high bits stay.
void Main68k_Clear_Interrupt();
void Main68k_Take_Pending_Interrupt();
// Answers the main instance's interrupt acknowledge with the level still pending after it
// (the console installs the VDP's). Until then nothing stays pending.
extern uint8_t (*Main68k_Interrupt_Acknowledge)();

// Host-facing routines of the sub instance (no Consume_Cycles).
int Sub68k_Build_Jump_Table();
uint32_t Sub68k_Execute(uint32_t target_cycle_count);
int32_t Sub68k_Reset();
uint32_t Sub68k_Get_Context_Size();
int Sub68k_Get_Context(M68kContext* out);
int Sub68k_Set_Context(const M68kContext* in);
uint32_t Sub68k_Read_Cycle_Count();
uint32_t Sub68k_Take_Cycle_Count();
uint32_t Sub68k_Read_Or_Take_Cycle_Count(int take);
void Sub68k_Add_To_Cycle_Count(uint32_t cycles);
int Sub68k_Cut_Slice();
uint32_t Sub68k_Read_Pc();
uint32_t Sub68k_Fetch_Word(uint32_t address);
// Level 1-7, vector -2 (spurious, 24), -1 (autovector 24 + level) or 0-255:
// 0 raised, 1 that level already pending, 2 bad argument.
int Sub68k_Raise_Interrupt(int level, int vector);
void Sub68k_Take_Pending_Interrupt();
// Execute with the trace held off: T is kept but no trace exception is taken (the vector
// runner's single steps; a real chip traces only after the instruction the test is about).
uint32_t Sub68k_Execute_Untraced(uint32_t target_cycle_count);

// For opcode handlers installed from outside the interpreter (test handlers injected into a
// jump table): they keep the handler contract through these. Valid only while the instance
// executes.
void Main68k_Charge_Cycles(uint32_t cycles);
uint32_t Main68k_Fetch_Extension_Word();
uint32_t Main68k_Read_Byte(uint32_t address);
uint32_t Main68k_Read_Word(uint32_t address);
uint32_t Main68k_Read_Long(uint32_t address);
uint32_t Main68k_Read_Long_Predecrement(uint32_t address);
void Main68k_Write_Byte(uint32_t address, uint32_t value);
void Main68k_Write_Word(uint32_t address, uint32_t value);
void Main68k_Write_Long(uint32_t address, uint32_t value);
void Main68k_Write_Long_Predecrement(uint32_t address, uint32_t value);
void Sub68k_Charge_Cycles(uint32_t cycles);
uint32_t Sub68k_Fetch_Extension_Word();
uint32_t Sub68k_Read_Byte(uint32_t address);
uint32_t Sub68k_Read_Word(uint32_t address);
uint32_t Sub68k_Read_Long(uint32_t address);
void Sub68k_Write_Byte(uint32_t address, uint32_t value);
void Sub68k_Write_Word(uint32_t address, uint32_t value);
void Sub68k_Write_Long(uint32_t address, uint32_t value);

// ---- The main instance's bus, installed by the host ----
// 64 KB of work RAM in host word order: the byte at 68000 offset x is element x ^ 1. The main
// instance reaches 0xE00000-0xFFFFFF straight in it; the host maps it wherever else it shows.
extern uint8_t Main_Ram[0x10000];

// Every other address goes through a handler set: read slots of 512 KB (address bits 19-23),
// write slots of 1 MB (bits 20-23). A handler decodes the whole 24-bit address it is given,
// whatever slot it sits in.
using MainReadByteHandler = uint8_t (*)(uint32_t address);
using MainReadWordHandler = uint16_t (*)(uint32_t address);
using MainWriteHandler = void (*)(uint32_t address, uint32_t data);
struct Main68kHandlerSet {
    MainReadByteHandler Read_Byte[32];
    MainReadWordHandler Read_Word[32];
    MainWriteHandler Write_Byte[16];
    MainWriteHandler Write_Word[16];
};
// The set the entry points consult: the host copies its console's set in and bank switching
// rewrites single slots. Before that every read gives 0 and every write is ignored.
extern Main68kHandlerSet Active_Handler_Set;

// The bus entry points, for the instance and for everything else that reaches its map (the
// Z80's window, the debugger, the patch codes). Addresses are taken to their low 24 bits; data
// to 8 or 16 bits. Kept out of line: one call site per kind beats an indirect call at every
// access of every opcode handler in the console's frames.
uint8_t Main_Bus_Read_Byte(uint32_t address);
uint16_t Main_Bus_Read_Word(uint32_t address);
void Main_Bus_Write_Byte(uint32_t address, uint32_t data);
void Main_Bus_Write_Word(uint32_t address, uint32_t data);

// A flat bus: every slot of Active_Handler_Set to the one handler of each kind (tools, tests).
void Main68k_Use_Flat_Bus(MainReadByteHandler read_byte, MainReadWordHandler read_word, MainWriteHandler write_byte,
                          MainWriteHandler write_word);

// The sub CPU's bus, installed by the CD add-on (its Sub_Bus_* entry points): the sub
// instance's every data access, its vectors and exception frames included, goes through these
// with the 24-bit address. Until then every read gives 0 and every write is ignored.
struct Sub68kBus {
    uint8_t (*Read_Byte)(uint32_t address);
    uint16_t (*Read_Word)(uint32_t address);
    void (*Write_Byte)(uint32_t address, uint32_t data);
    void (*Write_Word)(uint32_t address, uint32_t data);
};
extern Sub68kBus Sub68k_Bus;
