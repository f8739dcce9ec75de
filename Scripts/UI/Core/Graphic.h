#pragma once
#include <cstdint>

#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Core/UIComponent.h"
#include "Scripts/UI/Core/VertexHelper.h"

// KestuEngine.UI.Graphic: the base of every drawable UI element. It owns
// the colour, material and raycast acceptance, marks what must be rebuilt,
// regenerates geometry and material in the canvas rebuild pass and hands
// them to its CanvasRenderer. Every graphic generates into one shared
// VertexHelper and one shared work mesh, one after the other. The calls
// below dispatch to the element's overrides. Main thread.
namespace KestuEngine
{
struct RectTransform_t;
}

namespace KestuEngine::UI
{
struct TweenCoroutineRunner_t;

struct Graphic_t : UIComponent_t
{
    struct Statics
    {
        vurdel::Ref<Material_t> s_SharedDefaultMaterial;
        vurdel::Ref<Texture2D_t> s_WhiteTexture;
        vurdel::Ref<Mesh_t> s_WorkMesh;
        vurdel::Ref<VertexHelper_t> s_SharedVertexHelper;
    };
    vurdel::Ref<Material_t> m_Material;
    Color_t m_Color;
    bool m_AcceptsRaycasts;
    vurdel::Ref<RectTransform_t> m_CachedRectTransform;
    vurdel::Ref<CanvasRenderer_t> m_CachedCanvasRenderer;
    vurdel::Ref<Canvas_t> m_OwningCanvas;
    bool m_NeedsGeometry;
    bool m_NeedsMaterial;
    vurdel::Ref<VurdelObject> m_LayoutDirtyListeners;    // KestuEventCallback chain, or null
    vurdel::Ref<VurdelObject> m_GeometryDirtyListeners;
    vurdel::Ref<VurdelObject> m_MaterialDirtyListeners;
    vurdel::Ref<TweenCoroutineRunner_t> m_ColorFader;  // of ColorTween
    bool legacyMeshPath;
};

// The constructor, which every derived constructor calls first.
void Graphic_ctor(Graphic_t* self);

Color_t Graphic_get_color(Graphic_t* self);
void Graphic_set_color(Graphic_t* self, Color_t value);
Material_t* Graphic_get_material(Graphic_t* self);
void Graphic_set_material(Graphic_t* self, Material_t* value);
Material_t* Graphic_get_renderMaterial(Graphic_t* self);
Texture_t* Graphic_get_drawTexture(Graphic_t* self);
Material_t* Graphic_get_sharedDefaultMaterial();
Mesh_t* Graphic_get_sharedWorkMesh();
RectTransform_t* Graphic_get_cachedRectTransform(Graphic_t* self);
// The layout folder's queueing of the layout that contains a rect, which
// MarkLayoutDirty calls; the layout library installs it as it loads, since
// it builds on this one.
using LayoutQueueHook = void (*)(RectTransform_t* rect);
void Graphic_SetLayoutQueueHook(LayoutQueueHook hook);
CanvasRenderer_t* Graphic_get_cachedCanvasRenderer(Graphic_t* self);
Canvas_t* Graphic_get_owningCanvas(Graphic_t* self);
int32_t Graphic_get_drawDepth(Graphic_t* self);

void Graphic_MarkAllDirty(Graphic_t* self);
void Graphic_MarkLayoutDirty(Graphic_t* self);
void Graphic_MarkGeometryDirty(Graphic_t* self);
void Graphic_MarkMaterialDirty(Graphic_t* self);
// callback: a KestuEventCallback; removal takes its last occurrence.
void Graphic_AddLayoutDirtyListener(Graphic_t* self, VurdelObject* callback);
void Graphic_RemoveLayoutDirtyListener(Graphic_t* self, VurdelObject* callback);
void Graphic_AddGeometryDirtyListener(Graphic_t* self, VurdelObject* callback);
void Graphic_RemoveGeometryDirtyListener(Graphic_t* self, VurdelObject* callback);
void Graphic_AddMaterialDirtyListener(Graphic_t* self, VurdelObject* callback);
void Graphic_RemoveMaterialDirtyListener(Graphic_t* self, VurdelObject* callback);

void Graphic_OnPopulateMesh(Graphic_t* self, VertexHelper_t* vertexHelper);
bool Graphic_HitTest(Graphic_t* self, Vector2_t screenPoint, Camera_t* eventCamera);
// Fades the renderer's colour (not m_Color) through the graphic's tween
// runner; a target equal to the current colour only cancels the running fade.
void Graphic_FadeColorTo(Graphic_t* self, Color_t targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
void Graphic_FadeAlphaTo(Graphic_t* self, float alpha, float duration, bool ignoreTimeScale);
Vector2_t Graphic_SnapPointToPixels(Graphic_t* self, Vector2_t point);
Rect_t Graphic_GetPixelSnappedRect(Graphic_t* self);

// The component interfaces a graphic asks of its game object (the hit
// filter is the engine's).
VurdelClass* MeshModifierClass();
VurdelClass* HitFilterClass();
VurdelClass* RenderMaterialModifierClass();
}
