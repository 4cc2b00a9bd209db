#include "tests/segacd/segacd_fixture.h"
