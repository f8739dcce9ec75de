#pragma once
#include <cstdarg>
#include <cstddef>

#include "Runtime/Core/Strings/String.h"

// printf-style formatting into engine strings through a 10240-byte buffer;
// longer output is cut to 10239 characters.
constexpr size_t kFormatBufferSize = 10240;

// The result is a temporary string (label TempAlloc).
core::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string VFormat(const char* format, va_list args);
// The result has the label String.
core::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
core::string VFormatString(const char* format, va_list args);
// vsnprintf into the caller's buffer; answers vsnprintf's result.
int FormatBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int VFormatBuffer(char* buffer, size_t size, const char* format, va_list args);
