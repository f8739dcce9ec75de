#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Canvas, CanvasGroup and CanvasRenderer: the managed halves of the native
// canvas the UI system drives. Nearly every member is the UI module's
// internal call; the managed logic is the will-render notification, one
// material overload and the order of the vertex-stream conversions.
namespace KestuEngine
{
struct Canvas_t : Behaviour_t
{
    struct Statics
    {
        VurdelObject* willRenderCanvases;  // Canvas.WillRenderCanvases, or null
    };
};
struct CanvasGroup_t : Component_t
{
};
struct CanvasRenderer_t : Component_t
{
};

// The UI system's vertex record.
struct UIVertex_t
{
    struct Statics;
    Vector3_t position;
    Vector3_t normal;
    Color32_t color;
    Vector2_t uv0, uv1, uv2, uv3;
    Vector4_t tangent;
};
// The class constants: white, the tangent (1, 0, 0, -1), and the vertex at
// the origin facing -z with them and zero texture coordinates.
struct UIVertex_t::Statics
{
    Color32_t s_DefaultColor;
    Vector4_t s_DefaultTangent;
    UIVertex_t simpleVert;
};

// The accessors combine or remove with a compare-and-swap retried until no
// other thread changed the field in between.
void Canvas_add_willRenderCanvases(VurdelObject* value);
void Canvas_remove_willRenderCanvases(VurdelObject* value);
// Invokes the handlers in the order combined; one that throws stops the rest.
// 0 screen-space overlay, 1 screen space with a camera, 2 world space.
int32_t Canvas_get_renderMode(Canvas_t* self);
Camera_t* Canvas_get_worldCamera(Canvas_t* self);
void Canvas_SendWillRenderCanvases();
void Canvas_ForceUpdateCanvases();

bool CanvasGroup_RaycastFilterTest(CanvasGroup_t* self, Vector2_t screenPoint, Camera_t* eventCamera);

int32_t CanvasRenderer_get_materialCount(CanvasRenderer_t* self);
void CanvasRenderer_set_materialCount(CanvasRenderer_t* self, int32_t value);
void CanvasRenderer_SetMaterial(CanvasRenderer_t* self, Material_t* material, int32_t index);
// Material 0 and the texture; the count grows to 1 when it was 0.
void CanvasRenderer_SetMaterialAndTexture(CanvasRenderer_t* self, Material_t* material, Texture_t* texture);
void CanvasRenderer_SetTexture(CanvasRenderer_t* self, Texture_t* texture);
void CanvasRenderer_SetColor(CanvasRenderer_t* self, Color_t color);
Color_t CanvasRenderer_GetColor(CanvasRenderer_t* self);

// The conversions between a List<UIVertex> and the per-channel lists.
void CanvasRenderer_SplitUIVertexStreams(VurdelList* verts, VurdelList* positions, VurdelList* colors, VurdelList* uv0S, VurdelList* uv1S,
                                         VurdelList* uv2S, VurdelList* uv3S, VurdelList* normals, VurdelList* tangents, VurdelList* indices);
void CanvasRenderer_CreateUIVertexStream(VurdelList* verts, VurdelList* positions, VurdelList* colors, VurdelList* uv0S, VurdelList* uv1S,
                                         VurdelList* uv2S, VurdelList* uv3S, VurdelList* normals, VurdelList* tangents, VurdelList* indices);
void CanvasRenderer_SplitUIVertexStreamsNoIndices(VurdelList* verts, VurdelList* positions, VurdelList* colors, VurdelList* uv0S,
                                                  VurdelList* uv1S, VurdelList* uv2S, VurdelList* uv3S, VurdelList* normals, VurdelList* tangents);
}
