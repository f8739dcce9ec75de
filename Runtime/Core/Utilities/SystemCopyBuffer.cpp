/*
 * Keeps the copy buffer in one function-local string, built on first use and replaced whole by
 * each set.
 */
#include "Runtime/Core/Utilities/SystemCopyBuffer.h"

namespace
{
core::string& CopyBuffer()
{
    static core::string buffer;
    return buffer;
}
}

void SetSystemCopyBuffer(const core::string& text)
{
    CopyBuffer().assign(text.data(), text.size());
}

core::string GetSystemCopyBuffer()
{
    return CopyBuffer();
}
