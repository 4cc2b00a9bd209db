// The menus are not built yet; the console starts call this all the same.
#include "app/app.h"

void Build_Menus() {}
