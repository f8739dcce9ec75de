/*
 * Sets a renderer's first material, reads its sorting values and converts a sorting layer's ID to
 * its index through the tag manager.
 */
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
Renderer& SelfRenderer(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Renderer>(&self); }
}

void RendererBindings::set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = SelfRenderer(self);
    // Slot 0 has to exist before it is written. A renderer with three slots keeps all three and
    // only the first changes.
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    renderer.SetMaterial(0, ScriptingObjectGetInstanceID(material));
}

int32_t RendererBindings::get_sortingLayerID(ScriptingObjectPtr self) { return SelfRenderer(self).GetSortingLayerID(); }
int32_t RendererBindings::get_sortingOrder(ScriptingObjectPtr self) { return SelfRenderer(self).GetSortingOrder(); }

int32_t SortingLayerBindings::GetLayerValueFromID(int32_t id)
{
    const TagManager* tags = GetTagManagerPtr();
    // The script's signed ID is reinterpreted as unsigned, so -1 looks up 4294967295. Without a
    // tag manager the result is 0.
    return tags != nullptr ? tags->GetSortingLayerIndexFromUniqueID(static_cast<uint32_t>(id)) : 0;
}
