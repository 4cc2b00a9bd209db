// Placeholder bodies until the interpreter lands; the names and signatures are final.
#include "m68k/m68k.h"

// Gives two 68000s, Main68k and Sub68k, their contexts, opcode tables and entry points, so callers
// link and run while no instruction is executed. Each function returns a constant or reads
// Cycle_Count or Pc from its own CPU's context. Nothing here writes to a context, so no call
// changes what a later one returns.
M68kContext Main68k_Context;
M68kContext Sub68k_Context;
// Register copy between a state file and the main CPU: the rows in genesis_state.cpp point into
// it.
M68kContext M68k_Staging_Context;
// One slot for each 16-bit opcode word, 0x0000 to 0xFFFF.
M68kOpcodeHandler Main68k_Jump_Table[65536];
M68kOpcodeHandler Sub68k_Jump_Table[65536];

int Main68k_Build_Jump_Table() { return 0; }
uint32_t Main68k_Execute(uint32_t) { return M68K_EXEC_NOTHING_TO_DO; }
int32_t Main68k_Reset() { return 1; }
uint32_t Main68k_Get_Context_Size() { return M68k_Public_Context_Size; }
// The caller's struct stays untouched, so stage_m68k_export works from what M68k_Staging_Context
// already holds.
int Main68k_Get_Context(M68kContext*) { return 0; }
int Main68k_Set_Context(const M68kContext*) { return 0; }
uint32_t Main68k_Read_Cycle_Count() { return Main68k_Context.Cycle_Count; }
uint32_t Main68k_Take_Cycle_Count() { return Main68k_Context.Cycle_Count; }
uint32_t Main68k_Read_Or_Take_Cycle_Count(int) { return Main68k_Context.Cycle_Count; }
void Main68k_Add_To_Cycle_Count(uint32_t) {}
int Main68k_Cut_Slice() { return 0; }
void Main68k_Consume_Cycles(uint32_t) {}
uint32_t Main68k_Read_Pc() { return Main68k_Context.Pc; }
// The value lies above any 16-bit word, so the STOP test in stage_m68k_export (0x4E72) fails and
// Pc is not moved back by 4.
uint32_t Main68k_Fetch_Word(uint32_t) { return 0xFFFFFFFFu; }
int Main68k_Raise_Interrupt(int, int) { return 0; }
void Main68k_Take_Pending_Interrupt() {}
int Sub68k_Build_Jump_Table() { return 0; }
uint32_t Sub68k_Execute(uint32_t) { return M68K_EXEC_NOTHING_TO_DO; }
int32_t Sub68k_Reset() { return 1; }
uint32_t Sub68k_Get_Context_Size() { return M68k_Public_Context_Size; }
int Sub68k_Get_Context(M68kContext*) { return 0; }
int Sub68k_Set_Context(const M68kContext*) { return 0; }
uint32_t Sub68k_Read_Cycle_Count() { return Sub68k_Context.Cycle_Count; }
uint32_t Sub68k_Take_Cycle_Count() { return Sub68k_Context.Cycle_Count; }
uint32_t Sub68k_Read_Or_Take_Cycle_Count(int) { return Sub68k_Context.Cycle_Count; }
void Sub68k_Add_To_Cycle_Count(uint32_t) {}
int Sub68k_Cut_Slice() { return 0; }
uint32_t Sub68k_Read_Pc() { return Sub68k_Context.Pc; }
uint32_t Sub68k_Fetch_Word(uint32_t) { return 0xFFFFFFFFu; }
int Sub68k_Raise_Interrupt(int, int) { return 0; }
void Sub68k_Take_Pending_Interrupt() {}
void Main68k_Charge_Cycles(uint32_t) {}
uint32_t Main68k_Fetch_Extension_Word() { return 0; }
uint32_t Main68k_Read_Byte(uint32_t) { return 0; }
uint32_t Main68k_Read_Word(uint32_t) { return 0; }
uint32_t Main68k_Read_Long(uint32_t) { return 0; }
uint32_t Main68k_Read_Long_Predecrement(uint32_t) { return 0; }
void Main68k_Write_Byte(uint32_t, uint32_t) {}
void Main68k_Write_Word(uint32_t, uint32_t) {}
void Main68k_Write_Long(uint32_t, uint32_t) {}
void Main68k_Write_Long_Predecrement(uint32_t, uint32_t) {}
void Sub68k_Charge_Cycles(uint32_t) {}
uint32_t Sub68k_Fetch_Extension_Word() { return 0; }
uint32_t Sub68k_Read_Byte(uint32_t) { return 0; }
uint32_t Sub68k_Read_Word(uint32_t) { return 0; }
uint32_t Sub68k_Read_Long(uint32_t) { return 0; }
// The value is dropped, so a later Sub68k read of that address still gives 0.
void Sub68k_Write_Byte(uint32_t, uint32_t) {}
void Sub68k_Write_Word(uint32_t, uint32_t) {}
void Sub68k_Write_Long(uint32_t, uint32_t) {}
