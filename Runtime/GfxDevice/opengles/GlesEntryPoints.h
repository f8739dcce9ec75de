#pragma once
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

// The GL entry points the back end calls, one function pointer per slot, in
// the order of GlesEntryPoints.inc. A slot is null when its entry point could
// not be resolved; callers guard optional ones with the capabilities.
struct GlesEntryPoints
{
#define GLES_ENTRY(ret, name, params, load) ret(*name) params;
#define GLES_EMPTY(slot) void (*emptySlot##slot)();
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
};

// The slot names in table order, for loaders and call recorders.
extern const char* const kGlesEntryPointNames[];
