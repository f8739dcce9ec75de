/*
 * Holds the shader unit's globals and prepares them from the constructor of one static object,
 * which runs during static initialisation. That constructor names the stereo constant buffers and
 * registers the callbacks that create and destroy the GraphicsCaps record and free the two pending
 * lists. The accessors hand out references to the lists and the keyword lock without taking a lock
 * themselves.
 */
#include "Runtime/Shaders/ShaderUnitStatics.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

FastPropertyName gStereoGlobalsName;
FastPropertyName gStereoGlobalsLeftRightName;
FastPropertyName gStereoEyeIndexName;
FastPropertyName gEyeIndexLeftName;
FastPropertyName gEyeIndexRightName;
FastPropertyName gStereoEyeIndicesName;
FastPropertyName gStereoEyeIndicesLeftRightName;
FastPropertyName gDrawCallInfoName;

namespace
{
// Constant-initialised: free before any static initialiser can take it.
constinit ReadWriteSpinLock s_ShaderKeywordLock;

// Statics of one file are constructed in definition order, so both lists exist before s_StartUp
// registers the callback that frees them.
dynamic_array<int32_t> s_PendingErrorShader(kMemShader);
dynamic_array<int32_t> s_PendingRecheck(kMemShader);

// The unit's static initialiser, in its order: the stereo names, the
// GraphicsCaps record's lifetime, the pending lists' clean-up. The lists'
// own destructors release them again at program exit.
struct ShaderUnitStartUp
{
    ShaderUnitStartUp()
    {
        gStereoGlobalsName.Init("KestuStereoGlobals");
        gStereoGlobalsLeftRightName.Init("KestuStereoGlobals_LeftRight");
        gStereoEyeIndexName.Init("KestuStereoEyeIndex");
        gEyeIndexLeftName.Init("KestuEyeIndex_Left");
        gEyeIndexRightName.Init("KestuEyeIndex_Right");
        gStereoEyeIndicesName.Init("KestuStereoEyeIndices");
        gStereoEyeIndicesLeftRightName.Init("KestuStereoEyeIndices_LeftRight");
        gDrawCallInfoName.Init("KestuDrawCallInfo");

        RegisterRuntimeInitializeAndCleanup::Register([](void*) { InitializeGraphicsCapsInstance(); },
                                                      [](void*) { CleanupGraphicsCapsInstance(); }, 0, nullptr);
        // No initialise half: the lists are already constructed and need only the clean-up.
        RegisterRuntimeInitializeAndCleanup::Register(nullptr, [](void*) { CleanupPendingShaderLists(); }, 0, nullptr);
    }
};
const ShaderUnitStartUp s_StartUp;
}

dynamic_array<int32_t>& GetShadersPendingErrorShader() { return s_PendingErrorShader; }
dynamic_array<int32_t>& GetShadersPendingRecheck() { return s_PendingRecheck; }
ReadWriteSpinLock& GetShaderKeywordLock() { return s_ShaderKeywordLock; }

void InitializeGraphicsCapsInstance() { gGraphicsCaps.Create(); }
void CleanupGraphicsCapsInstance() { gGraphicsCaps.Destroy(); }

void CleanupPendingShaderLists()
{
    // The storage goes but the array objects stay, so references handed out earlier still name
    // live, empty lists.
    s_PendingErrorShader.clear_dealloc();
    s_PendingRecheck.clear_dealloc();
}
