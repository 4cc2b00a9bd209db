// The menus are not built yet; the console starts call this all the same.
#include "app/app.h"

#include "core/console_hooks.h"

void Build_Menus() {}

void Install_Front_End_Hooks() { Console_Hooks.Build_Menus = Build_Menus; }
