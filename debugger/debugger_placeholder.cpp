// Stands in for the debugger until it is built: no view is drawn and no key acts.
#include "debugger/debugger.h"

void Handle_Debug_Key(int) {}
void Draw_Debug_Screen() {}
