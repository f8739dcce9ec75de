/*
 * Turns an engine render request into calls on a pipeline object written in script.
 * DoRenderLoop_Internal first settles which asset is current, creates a pipeline from it when
 * there is no usable one, then hands that pipeline the context and cameras. The asset and its
 * pipeline persist between calls in the class statics. Script methods are reached through
 * interface metadata found once and resolved against each object's class.
 */
#include "Scripts/Engine/RenderPipelineManager.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// The interface methods, found once through the entry point's parameter
// and the pipeline's Render, then called through the object's table.
struct PipelineMethods
{
    const VurdelMethod* destroyPipelines;
    const VurdelMethod* createPipeline;
    const VurdelMethod* getDisposed;
    const VurdelMethod* render;
};
// Declared ahead for the Call helpers; the body starts from the metadata of DoRenderLoop_Internal
// and follows it.
const PipelineMethods& Methods();

void ScriptableRenderContext_ctor(ScriptableRenderContext_t* self, void* ptr) { self->m_Ptr = ptr; }

VurdelObject* RenderPipelineManager_get_currentPipeline() { return StaticsOf<RenderPipelineManager_t>().currentPipeline; }
void RenderPipelineManager_set_currentPipeline(VurdelObject* value) { StaticsOf<RenderPipelineManager_t>().currentPipeline = value; }

void CallDestroyPipelines(VurdelObject* asset)
{
    // VirtualBody picks the implementation for this object, so one cached interface method serves
    // assets of different classes. The cast must repeat the managed signature with the object
    // first, since the compiler cannot check it.
    reinterpret_cast<void (*)(VurdelObject*)>(VirtualBody(asset, Methods().destroyPipelines))(asset);
}
VurdelObject* CallCreatePipeline(VurdelObject* asset)
{
    return reinterpret_cast<VurdelObject* (*)(VurdelObject*)>(VirtualBody(asset, Methods().createPipeline))(asset);
}
bool CallGetDisposed(VurdelObject* pipeline)
{
    return reinterpret_cast<bool (*)(VurdelObject*)>(VirtualBody(pipeline, Methods().getDisposed))(pipeline);
}
void CallRender(VurdelObject* pipeline, ScriptableRenderContext_t context, VurdelArray* cameras)
{
    reinterpret_cast<void (*)(VurdelObject*, ScriptableRenderContext_t, VurdelArray*)>(VirtualBody(pipeline, Methods().render))(pipeline, context, cameras);
}

// Brings the statics in line with pipe. Going from asset A to B destroys A's pipelines, stores B
// and creates from B; passing B again keeps the live pipeline; passing null cleans up and creates
// nothing.
void RenderPipelineManager_PrepareRenderPipeline(VurdelObject* pipe)
{
    VURDEL_METHOD_FRAME(RenderPipelineManager_PrepareRenderPipeline);
    RenderPipelineManager_t::Statics& statics = StaticsOf<RenderPipelineManager_t>();
    if (pipe != statics.s_CurrentPipelineAsset)
    {
        if (statics.s_CurrentPipelineAsset != nullptr)
            RenderPipelineManager_CleanupRenderPipeline();
        // Stored after the cleanup, which works on the old asset and then nulls this field. Stored
        // earlier, the new asset would be the one torn down and forgotten.
        statics.s_CurrentPipelineAsset = pipe;
    }
    if (statics.s_CurrentPipelineAsset == nullptr)
        return;
    // A pipeline that disposed of itself is replaced from the same asset.
    if (statics.currentPipeline == nullptr || CallGetDisposed(statics.currentPipeline))
        statics.currentPipeline = CallCreatePipeline(statics.s_CurrentPipelineAsset);
}
}

// Also callable with nothing current: the asset is then null, no script code runs and the fields
// are just set to null again.
void RenderPipelineManager_CleanupRenderPipeline()
{
    VURDEL_METHOD_FRAME(RenderPipelineManager_CleanupRenderPipeline);
    RenderPipelineManager_t::Statics& statics = StaticsOf<RenderPipelineManager_t>();
    if (statics.s_CurrentPipelineAsset != nullptr)
        CallDestroyPipelines(statics.s_CurrentPipelineAsset);
    // Cleared after the call above, which still needs the asset. An exception leaving
    // DestroyPipelines skips both lines, so the fields keep their values.
    statics.s_CurrentPipelineAsset = nullptr;
    statics.currentPipeline = nullptr;
}

void RenderPipelineManager_DoRenderLoop_Internal(VurdelObject* pipe, VurdelArray* cameras, void* loopPtr)
{
    VURDEL_METHOD_FRAME(RenderPipelineManager_DoRenderLoop_Internal);
    RenderPipelineManager_PrepareRenderPipeline(pipe);
    // Read only after the preparation, which may have replaced or cleared it.
    VurdelObject* pipeline = StaticsOf<RenderPipelineManager_t>().currentPipeline;
    // Null when there is no asset or when CreatePipeline returned null; the request then ends
    // without a Render call.
    if (pipeline == nullptr)
        return;
    ScriptableRenderContext_t context;
    ScriptableRenderContext_ctor(&context, loopPtr);
    CallRender(pipeline, context, cameras);
}

namespace
{
// Finds both interfaces without naming them: the first parameter of DoRenderLoop_Internal gives
// the asset interface, and the return type of its CreatePipeline gives the pipeline interface.
// Reordering or retyping those signatures therefore breaks the lookups. The last argument of
// LibraryMethod is the parameter count, such as 2 for Render.
const PipelineMethods& Methods()
{
    // A function-local static runs the lookup on the first call, and once only even if threads
    // arrive together.
    static const PipelineMethods methods = [] {
        VurdelClass* asset = vurdel::tMethodOf<&RenderPipelineManager_DoRenderLoop_Internal>->parameters[0].type->klass;
        const VurdelMethod* create = LibraryMethod(asset, "CreatePipeline", 0);
        VurdelClass* pipeline = create->returnType->klass;
        return PipelineMethods{LibraryMethod(asset, "DestroyPipelines", 0), create, LibraryMethod(pipeline, "get_disposed", 0),
                               LibraryMethod(pipeline, "Render", 2)};
    }();
    return methods;
}
}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.Experimental.Rendering.IScriptablePipeline")
{
    // Methods() looks these members up by name and parameter count, so a change here must be made
    // there too.
    VURDEL_ABSTRACT_METHOD("bool get_disposed()");
    VURDEL_ABSTRACT_METHOD("void Render(ScriptableRenderContext renderContext, Camera[] cameras)");
}

VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.Experimental.Rendering.IScriptablePipelineAsset")
{
    VURDEL_ABSTRACT_METHOD("void DestroyPipelines()");
    VURDEL_ABSTRACT_METHOD("IScriptablePipeline CreatePipeline()");
}

VURDEL_CLASS(ScriptableRenderContext_t, "KestuEngine.dll", "public struct KestuEngine.Experimental.Rendering.ScriptableRenderContext")
{
    VURDEL_FIELD("private IntPtr m_Ptr", m_Ptr);
    VURDEL_METHOD("internal .ctor(IntPtr ptr)", ScriptableRenderContext_ctor);
}

VURDEL_CLASS(RenderPipelineManager_t, "KestuEngine.dll", "public static class KestuEngine.Experimental.Rendering.RenderPipelineManager")
{
    VURDEL_STATIC_FIELD("private static IScriptablePipelineAsset s_CurrentPipelineAsset", s_CurrentPipelineAsset);
    VURDEL_STATIC_FIELD("private static IScriptablePipeline currentPipeline", currentPipeline);
    VURDEL_METHOD("public static IScriptablePipeline get_currentPipeline()", RenderPipelineManager_get_currentPipeline);
    VURDEL_METHOD("private static void set_currentPipeline(IScriptablePipeline value)", RenderPipelineManager_set_currentPipeline);
    VURDEL_METHOD("internal static void CleanupRenderPipeline()", RenderPipelineManager_CleanupRenderPipeline);
    VURDEL_METHOD("private static void DoRenderLoop_Internal(IScriptablePipelineAsset pipe, Camera[] cameras, IntPtr loopPtr)",
                  RenderPipelineManager_DoRenderLoop_Internal);
    VURDEL_METHOD("private static void PrepareRenderPipeline(IScriptablePipelineAsset pipe)", RenderPipelineManager_PrepareRenderPipeline);
}
}
