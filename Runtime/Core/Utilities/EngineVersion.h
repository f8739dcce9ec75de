#pragma once

// The engine's own version, in the form the version parser reads, and the
// build changeset printed beside it at start-up.
#define KESTU_VERSION "5.6.0f1"
#define KESTU_BUILD_CHANGESET "4b65737475a1"

// KESTU_VERSION followed by the changeset in parentheses.
const char* GetEngineVersionString();
