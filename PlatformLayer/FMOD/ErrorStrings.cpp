/*
 * Looks up a result code's text in a table built from the shared result list.
 */
#include "PlatformLayer/FMOD/FMOD.h"

namespace
{
// The position is the code, so the list must run from 0 in order without gaps; the count check
// misses swapped entries.
const char* const kErrorStrings[] = {
#define FMOD_RESULT_ENTRY(name, code, text) text,
#include "PlatformLayer/FMOD/FMODResults.inc"
#undef FMOD_RESULT_ENTRY
};
constexpr int kErrorStringCount = sizeof(kErrorStrings) / sizeof(kErrorStrings[0]);
static_assert(kErrorStringCount == 96, "the table covers codes 0 to 95");
} // namespace

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    const int code = static_cast<int>(result);
    if (code < 0 || code >= kErrorStringCount)
        return "Unknown error.";
    return kErrorStrings[code];
}
