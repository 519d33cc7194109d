#include "tests/support/test_debugger.h"
