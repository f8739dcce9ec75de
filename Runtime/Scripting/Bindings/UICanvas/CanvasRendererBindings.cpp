#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace
{
UI::CanvasRenderer& SelfRenderer(ScriptingObjectPtr& self)
{
    return *ScriptingObjectToNativeOrThrow<UI::CanvasRenderer>(&self);
}

template <class T>
InstanceID InstanceIDOrNone(ScriptingObjectPtr managed)
{
    T* native = ScriptingObjectToNativeOrNull<T>(managed);
    return native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
}
}

void CanvasRendererBindings::INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* color) { SelfRenderer(self).SetColor(*color); }
void CanvasRendererBindings::INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBAf* color) { *color = SelfRenderer(self).GetColor(); }
void CanvasRendererBindings::INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect)
{
    SelfRenderer(self).EnableRectClipping(Vector4f(rect->x, rect->y, rect->width, rect->height));
}
void CanvasRendererBindings::DisableRectClipping(ScriptingObjectPtr self) { SelfRenderer(self).DisableRectClipping(); }
void CanvasRendererBindings::set_hasPopInstruction(ScriptingObjectPtr self, bool value) { SelfRenderer(self).SetHasPopInstruction(value); }
int32_t CanvasRendererBindings::get_materialCount(ScriptingObjectPtr self) { return SelfRenderer(self).GetMaterialCount(); }
void CanvasRendererBindings::set_materialCount(ScriptingObjectPtr self, int32_t count) { SelfRenderer(self).SetMaterialCount(count); }

void CanvasRendererBindings::SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    SelfRenderer(self).SetMaterial(InstanceIDOrNone<Material>(material), index);
}

void CanvasRendererBindings::SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    SelfRenderer(self).SetPopMaterial(InstanceIDOrNone<Material>(material), index);
}

void CanvasRendererBindings::set_popMaterialCount(ScriptingObjectPtr self, int32_t count) { SelfRenderer(self).SetPopMaterialCount(count); }
void CanvasRendererBindings::SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    SelfRenderer(self).SetTexture(ScriptingObjectToNativeOrNull<Texture>(texture));
}
void CanvasRendererBindings::SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    SelfRenderer(self).SetAlphaTexture(InstanceIDOrNone<Texture>(texture));
}
void CanvasRendererBindings::SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh) { SelfRenderer(self).SetMesh(ScriptingObjectToNativeOrNull<Mesh>(mesh)); }
void CanvasRendererBindings::Clear(ScriptingObjectPtr self) { SelfRenderer(self).Clear(); }
bool CanvasRendererBindings::get_cull(ScriptingObjectPtr self) { return SelfRenderer(self).GetCull(); }
void CanvasRendererBindings::set_cull(ScriptingObjectPtr self, bool value) { SelfRenderer(self).SetCull(value); }
int32_t CanvasRendererBindings::get_absoluteDepth(ScriptingObjectPtr self) { return SelfRenderer(self).GetAbsoluteDepth(); }
bool CanvasRendererBindings::get_hasMoved(ScriptingObjectPtr self) { return SelfRenderer(self).GetHasMoved(); }
