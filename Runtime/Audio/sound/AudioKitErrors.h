#pragma once
// The audio code's convention for kit calls: every result is tested where the
// call is made; a failure is logged as an error naming the source file and
// line, the call as written and the kit's text for the code, and the code
// goes on.
#include "PlatformLayer/FMOD/FMOD.h"

// Logs a failed result; answers it unchanged.
FMOD_RESULT CheckKitResult(FMOD_RESULT result, const char* file, int line, const char* callText);

// The kit's published text for a code ("Unknown error." past the table).
inline const char* KitErrorString(FMOD_RESULT result) { return FMOD_ErrorString(result); }

#define FMOD_CHECK(call) CheckKitResult((call), __FILE__, __LINE__, #call)
// For a call whose logged text differs from the expression.
#define FMOD_CHECK_TEXT(call, text) CheckKitResult((call), __FILE__, __LINE__, (text))
