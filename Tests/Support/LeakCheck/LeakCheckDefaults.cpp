// Compiled into every sanitized test binary (kestu_test adds it).
#include "Runtime/Core/Memory/LeakCheckDefaults.h"

extern "C" const char* __lsan_default_options()
{
    return kLeakCheckDefaultOptions;
}
