#pragma once
#include <cstdarg>

// The platform's log: one line per call on standard error, which stays
// readable when standard output is a pipe. Any thread.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PlatformLogV(const char* format, va_list args);
