#pragma once
#include <cstdint>

// The engine's own version, in the form the version parser reads, and the
// build changeset printed beside it at start-up.
#define KESTU_VERSION "2026.1.0f1"
#define KESTU_BUILD_CHANGESET "4b65737475a1"

// KESTU_VERSION followed by the changeset in parentheses.
const char* GetEngineVersionString();

// Release types in the order versions compare: "a", "b", "f", "p", "x".
enum EngineReleaseType : int32_t
{
    kReleaseAlpha = 0,
    kReleaseBeta = 1,
    kReleaseFinal = 2,
    kReleasePatch = 3,
    kReleaseExperimental = 4,
};

// A version text such as "2026.1.2p3": major.minor.patch, the release letter and
// the build number.
struct EngineVersion
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t releaseType = kReleaseAlpha;
    int32_t build = 0;
};

// Reads the fields in order; a field cut off by the end of the text is 0, a
// release type cut off that way "f". An unexpected character is logged as an
// error and ends the parse: the fields read so far stay, the rest stay 0.
// Text after the build number is ignored; "x" ends the parse at once.
EngineVersion ParseEngineVersion(const char* text);
// Field by field in order; equal versions are not less.
bool IsEngineVersionLess(const EngineVersion& a, const EngineVersion& b);
