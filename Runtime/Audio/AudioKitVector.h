#pragma once
#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Core/Math/Vector3.h"

// The engine's vector as the audio kit's 3D attributes take it.
inline FMOD_VECTOR ToKit(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}
