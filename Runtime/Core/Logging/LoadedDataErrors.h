#pragma once
#include <cstdint>

// Errors about data read from files. Code that reads or repairs loaded data
// opens a scope on its thread; every error, failed assertion or exception
// logged on that thread while a scope is open is counted, whatever repaired
// it afterwards. The player ends a run that counted one with status 1. Any
// thread.
class LoadedDataErrorScope
{
public:
    LoadedDataErrorScope();
    ~LoadedDataErrorScope();
    LoadedDataErrorScope(const LoadedDataErrorScope&) = delete;
    LoadedDataErrorScope& operator=(const LoadedDataErrorScope&) = delete;
};
// Counts one such error reported otherwise than through an error log (a
// console line whose form is fixed), scope or not.
void CountLoadedDataError();
uint32_t GetLoadedDataErrorCount();
void ResetLoadedDataErrorCount();
