// The debugger: views of every processor and chip, its keys and the disassemblers.
#pragma once

void Handle_Debug_Key(int scan_code);
void Draw_Debug_Screen();
