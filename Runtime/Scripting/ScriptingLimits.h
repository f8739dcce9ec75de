#pragma once
#include <cstddef>
#include <cstdint>

// Limits of the scripting bridge, in one place.

// Arguments one call into script code can carry.
constexpr int kMaxScriptMethodCallArguments = 12;
// Managed strings up to this many UTF-16 units convert to engine strings
// through a stack buffer; longer ones through the temporary allocator.
constexpr int32_t kMaxStackConvertedStringLength = 499;
// Bytes per UTF-16 unit in a string conversion buffer.
constexpr size_t kStringConversionBytesPerUnit = 4;
// Log mode of a script exception entry: the exception kind bit with 0x100 and 0x4.
constexpr uint32_t kScriptExceptionLogMode = 0x20104;
// Log mode bit: no file-and-line suffix on the script stack trace.
constexpr uint32_t kLogModeNoStackTraceLocation = 0x4000;
// Internal calls the engine registers, over all families.
constexpr size_t kRegisteredInternalCallCount = 658;
