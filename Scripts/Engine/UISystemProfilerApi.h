#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// UISystemProfilerApi: the UI system's layout and rendering samples and
// markers for the engine's profiler. The sample type is the int32
// UISystemProfilerApi/SampleType, passed through unchanged.
namespace KestuEngine
{
void UISystemProfilerApi_BeginSample(int32_t type);
void UISystemProfilerApi_EndSample(int32_t type);
// The context object may be null.
void UISystemProfilerApi_AddMarker(VurdelString* name, Object_t* obj);
}
