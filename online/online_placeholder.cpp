// Stands in for online play until it is built: no netplay dialog ever opens, so its run flags
// keep their defaults.
#include "online/online.h"
