#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class ReadWriteSpinLock;
template <typename T>
class dynamic_array;

// Globals of the shader unit, prepared by its static initialiser before the
// engine starts.

// Constant-buffer names of stereo rendering: -1 at program load, registered
// early in this order, and given their ids when the property names start.
extern FastPropertyName gStereoGlobalsName;              // "KestuStereoGlobals"
extern FastPropertyName gStereoGlobalsLeftRightName;     // "KestuStereoGlobals_LeftRight"
extern FastPropertyName gStereoEyeIndexName;             // "KestuStereoEyeIndex"
extern FastPropertyName gEyeIndexLeftName;               // "KestuEyeIndex_Left"
extern FastPropertyName gEyeIndexRightName;              // "KestuEyeIndex_Right"
extern FastPropertyName gStereoEyeIndicesName;           // "KestuStereoEyeIndices"
extern FastPropertyName gStereoEyeIndicesLeftRightName;  // "KestuStereoEyeIndices_LeftRight"
extern FastPropertyName gDrawCallInfoName;               // "KestuDrawCallInfo"

// Instance IDs of shaders to be worked off at the end of the frame: those
// whose run-time shader becomes the default one, and those whose sub-shaders
// are checked again. Main thread; freed at runtime clean-up.
dynamic_array<int32_t>& GetShadersPendingErrorShader();
dynamic_array<int32_t>& GetShadersPendingRecheck();

// The lock of the shader keyword names (free at program load).
ReadWriteSpinLock& GetShaderKeywordLock();

// The runtime initialise and clean-up callbacks the unit registers (order 0),
// exposed for tests: the GraphicsCaps record (created when absent; destroyed)
// and the pending lists (nothing; their storage freed). Main thread.
void InitializeGraphicsCapsInstance();
void CleanupGraphicsCapsInstance();
void CleanupPendingShaderLists();
