/*
 * Gives scripts the instancing limit and a blit through a material. The blit turns the managed
 * wrappers into native objects and hands them on with the global pass context.
 */
#include "Runtime/Camera/RenderLoops/Blit.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
// The most instances one instanced draw takes.
constexpr int32_t kMaxDrawMeshInstanceCount = 1023;
}

int32_t GraphicsBindings::Internal_GetMaxDrawMeshInstanceCount() { return kMaxDrawMeshInstanceCount; }

void GraphicsBindings::INTERNAL_CALL_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material,
                                                           int32_t pass, bool setRenderTarget, const Vector2f* scale, const Vector2f* offset)
{
    Material* nativeMaterial = ScriptingObjectToNativeOrNull<Material>(material);
    // The material is the one mandatory object: it is dereferenced below, which relies on the
    // raise not returning.
    if (nativeMaterial == nullptr)
        RaiseArgumentException("material is null");
    // A null source or destination is passed on as null. The scale and offset are read here, so
    // both pointers must be valid.
    BlitWithMaterial(GetGlobalPassContext(), ScriptingObjectToNativeOrNull<Texture>(source), ScriptingObjectToNativeOrNull<RenderTexture>(destination), 0,
                     *nativeMaterial, pass, setRenderTarget ? kBlitSetRenderTarget : 0, -1, *scale, *offset);
}
