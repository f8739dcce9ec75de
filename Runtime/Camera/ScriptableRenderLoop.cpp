/*
 * Runs one render through the scripted pipeline and cleans up after it. DoScriptedRenderLoop wraps
 * the cameras for script and passes them with the address of a stack-allocated context to the
 * managed entry point. What is created or held through that context is recorded in its lists, and
 * its destructor releases it. Cameras and textures are remembered by instance ID rather than by
 * pointer, since script may destroy them in between.
 */
#include "Runtime/Camera/ScriptableRenderLoop.h"

#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"

namespace
{
// Entries the command list has room for from the start.
constexpr size_t kInitialCommandCapacity = 128;

// The pipeline object's managed side, or null.
ScriptingObjectPtr PipelineScriptObject()
{
    const GraphicsSettings* settings = GetGraphicsSettingsIfExists();
    Object* pipeline = settings != nullptr ? PPtr<Object>(settings->GetCustomRenderPipeline()).Get() : nullptr;
    if (pipeline == nullptr)
        return nullptr;
    // A wrapper that already exists is used first; one is created only when the handle resolves to
    // nothing.
    if (ScriptingObjectPtr instance = pipeline->GetScriptingObjectHandle().Resolve())
        return instance;
    return GetOrCreateScriptingWrapper(pipeline);
}
} // namespace

// The page pool is declared before the allocator that draws on it, so it is constructed first and
// destroyed last. Changing the member order would break that.
ScriptableRenderContext::ScriptableRenderContext(ScriptedRenderCallback callback, void* argument)
    : m_Pages("ScriptableRenderContext", kMemTempJobAlloc), m_Allocator(m_Pages), m_Commands(kMemDynamicArray), m_TemporaryTextures(kMemTempAlloc),
      m_ListA(kMemTempAlloc), m_ListB(kMemTempAlloc), m_CullResults(kMemTempAlloc), m_Callback(callback), m_CallbackArgument(argument)
{
    m_Commands.reserve(kInitialCommandCapacity);
}

ScriptableRenderContext::~ScriptableRenderContext() noexcept
{
    for (CullResults* results : m_CullResults)
        DeleteCullResults(results);
    m_CullResults.clear();
    if (RenderTexturePool* pool = GetRenderTexturePool())
    {
        for (InstanceID id : m_TemporaryTextures)
        {
            // The texture may have been destroyed since it was held; the lookup and type check
            // then skip it instead of following a dead pointer.
            Object* object = Object::IDToPointer(id);
            if (object != nullptr && object->IsDerivedFrom(&NativeType::RenderTexture))
                pool->ReleaseTempBuffer(static_cast<RenderTexture*>(object));
        }
    }
    m_TemporaryTextures.clear();
    // The lists free themselves, then the pool frees every page.
}

CullResults& ScriptableRenderContext::CreateCullResults()
{
    CullResults* results = KESTU_NEW(CullResults, kMemTempJobAlloc)();
    m_CullResults.push_back(results);
    return *results;
}

void ScriptableRenderContext::HoldTemporaryTexture(RenderTexture& texture)
{
    m_TemporaryTextures.push_back(texture.GetInstanceID());
}

void DeleteCullResults(CullResults* results) noexcept
{
    // The label has to match the one CreateCullResults allocates with.
    KESTU_DELETE(results, kMemTempJobAlloc);
}

void DoScriptedRenderLoop(Camera* const* cameras, int32_t count, ScriptedRenderCallback callback, void* argument)
{
    if (GetVurdelManagerPtr() == nullptr)
        return;
    // A null array counts as no cameras, whatever the count says; the pipeline is still called,
    // with an empty array.
    if (count < 0 || cameras == nullptr)
        count = 0;
    // The pipeline may destroy cameras: they are looked up again afterwards.
    dynamic_array<InstanceID> cameraIDs(kMemTempAlloc);
    // A null entry is stored as the none ID, so the list keeps one ID per camera passed in.
    for (int32_t i = 0; i < count; ++i)
        cameraIDs.push_back(cameras[i] != nullptr ? cameras[i]->GetInstanceID() : kInstanceIDNone);
    ScriptingObjectPtr pipeline = PipelineScriptObject();
    ScriptableRenderContext context(callback, argument);

    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    if (classes.renderPipelineManager_DoRenderLoop_Internal != nullptr && classes.camera != nullptr)
    {
        ScriptingArrayPtr scriptCameras = ScriptingArrayNew(classes.camera, static_cast<size_t>(count));
        for (int32_t i = 0; i < count && scriptCameras != nullptr; ++i)
            ScriptingArraySetReference(scriptCameras, static_cast<size_t>(i), GetOrCreateScriptingWrapper(cameras[i]));
        ScriptMethodCall call;
        call.InitStatic(classes.renderPipelineManager_DoRenderLoop_Internal);
        // The arguments are added in the order the managed method takes them: pipeline, cameras,
        // context.
        call.AddObject(pipeline);
        call.AddArray(scriptCameras);
        // Script receives the bare address of a local, which is valid only until this function
        // returns.
        call.AddIntPtr(&context);
        // A thrown exception is logged by the call; the clean-up below runs anyway.
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
    }
    // Renderers queued for this frame do not outlive the pipeline's render.
    for (InstanceID id : cameraIDs)
    {
        // Looked up afresh because the array's pointers may be stale by now. The context is
        // destroyed after this loop, when the function returns.
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && object->IsDerivedFrom(&NativeType::Camera))
            static_cast<Camera*>(object)->ClearIntermediateRenderers(0);
    }
}
