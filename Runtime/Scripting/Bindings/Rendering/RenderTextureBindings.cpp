/*
 * Lets scripts borrow temporary render textures from the shared pool, give them back and ask for
 * their size. A borrowed texture reaches the script as a managed wrapper, and ReleaseTemporary
 * finds the native texture again through that wrapper. If there is no pool, borrowing gives null
 * and releasing does nothing.
 */
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
// Used by the size queries only, which therefore raise on a null texture where ReleaseTemporary
// accepts one.
RenderTexture& SelfRenderTexture(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<RenderTexture>(&self); }
}

ScriptingObjectPtr RenderTextureBindings::INTERNAL_CALL_GetTemporary_Internal(const RenderTextureDescriptor* descriptor)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    // The pool adjusts its request in place; the script's copy stays as given.
    RenderTextureDescriptor request = *descriptor;
    return GetOrCreateScriptingWrapper(pool->GetTempBufferWithDesc(request));
}

void RenderTextureBindings::ReleaseTemporary(ScriptingObjectPtr texture)
{
    RenderTexturePool* pool = GetRenderTexturePool();
    RenderTexture* native = ScriptingObjectToNativeOrNull<RenderTexture>(texture);
    // The native pointer is null for a null wrapper, and then there is nothing to hand back.
    if (pool != nullptr && native != nullptr)
        pool->ReleaseTempBuffer(native);
}

int32_t RenderTextureBindings::Internal_GetWidth(ScriptingObjectPtr texture) { return SelfRenderTexture(texture).GetWidth(); }
int32_t RenderTextureBindings::Internal_GetHeight(ScriptingObjectPtr texture) { return SelfRenderTexture(texture).GetHeight(); }
