#pragma once
#include <cstdint>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct ColorRGBAf;
struct Rectf;
struct Vector2f;

// The native bodies of Canvas, CanvasGroup, CanvasRenderer,
// RectTransformUtility and UISystemProfilerApi. Selves are the managed
// wrappers of the native canvas objects; a null or destroyed self raises
// System.NullReferenceException with an empty message. Main thread.

namespace CanvasBindings
{
// Render modes as the native canvas answers them (a screen-camera root
// without a camera draws as an overlay).
int32_t get_renderMode(ScriptingObjectPtr self);
bool get_isRootCanvas(ScriptingObjectPtr self);
ScriptingObjectPtr get_worldCamera(ScriptingObjectPtr self);
// Scale and reference pixels per unit are the root canvas's.
float get_scaleFactor(ScriptingObjectPtr self);
void set_scaleFactor(ScriptingObjectPtr self, float value);
float get_referencePixelsPerUnit(ScriptingObjectPtr self);
void set_referencePixelsPerUnit(ScriptingObjectPtr self, float value);
bool get_pixelPerfect(ScriptingObjectPtr self);
// The canvas's place in the canvas manager's list; the list's length when absent.
int32_t get_renderOrder(ScriptingObjectPtr self);
bool get_overrideSorting(ScriptingObjectPtr self);
void set_overrideSorting(ScriptingObjectPtr self, bool value);
// Stored in 16 bits: set_sortingOrder(40000) reads back -25536. A nested
// canvas that does not override sorting answers its ancestors' and ignores
// the setter.
int32_t get_sortingOrder(ScriptingObjectPtr self);
void set_sortingOrder(ScriptingObjectPtr self, int32_t value);
int32_t get_targetDisplay(ScriptingObjectPtr self);
int32_t get_sortingLayerID(ScriptingObjectPtr self);
void set_sortingLayerID(ScriptingObjectPtr self, int32_t value);
ScriptingObjectPtr get_rootCanvas(ScriptingObjectPtr self);
ScriptingObjectPtr GetDefaultCanvasMaterial();
ScriptingObjectPtr GetETC1SupportedCanvasMaterial();
}

namespace CanvasGroupBindings
{
float get_alpha(ScriptingObjectPtr self);
// Clamped to 0..1.
void set_alpha(ScriptingObjectPtr self, float value);
bool get_interactable(ScriptingObjectPtr self);
bool get_blocksRaycasts(ScriptingObjectPtr self);
bool get_ignoreParentGroups(ScriptingObjectPtr self);
}

namespace CanvasRendererBindings
{
void INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* color);
void INTERNAL_CALL_GetColor(ScriptingObjectPtr self, ColorRGBAf* color);
void INTERNAL_CALL_EnableRectClipping(ScriptingObjectPtr self, const Rectf* rect);
void DisableRectClipping(ScriptingObjectPtr self);
void set_hasPopInstruction(ScriptingObjectPtr self, bool value);
int32_t get_materialCount(ScriptingObjectPtr self);
void set_materialCount(ScriptingObjectPtr self, int32_t count);
// An index outside the list logs "Failed setting material. Index is out of
// bounds." and changes nothing. The material may be null.
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index);
void SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index);
void set_popMaterialCount(ScriptingObjectPtr self, int32_t count);
void SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
void SetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
void SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);
void Clear(ScriptingObjectPtr self);
bool get_cull(ScriptingObjectPtr self);
void set_cull(ScriptingObjectPtr self, bool value);
// -1 while the renderer is not registered with a canvas.
int32_t get_absoluteDepth(ScriptingObjectPtr self);
bool get_hasMoved(ScriptingObjectPtr self);

// The vertex-stream conversions between a List<UIVertex> and per-channel
// lists, for the UI system's mesh code. Lists are filled as
// PrepareScriptingListForResults does; a null list raises
// System.NullReferenceException "(null)". Channel lists are given in the
// order positions, colours, uv0..uv3, normals, tangents.
void SplitUIVertexStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S,
                                  ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S, ScriptingObjectPtr uv3S, ScriptingObjectPtr normals,
                                  ScriptingObjectPtr tangents);
// The index list becomes 0, 1, ..., n - 1 for n vertices.
void SplitIndicesStreamsInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr indices);
// Vertex k is built from the channel entries at index k of the index list;
// an index outside any channel list raises System.ArgumentOutOfRangeException.
void CreateUIVertexStreamInternal(ScriptingObjectPtr vertices, ScriptingObjectPtr positions, ScriptingObjectPtr colors, ScriptingObjectPtr uv0S,
                                  ScriptingObjectPtr uv1S, ScriptingObjectPtr uv2S, ScriptingObjectPtr uv3S, ScriptingObjectPtr normals,
                                  ScriptingObjectPtr tangents, ScriptingObjectPtr indices);
}

// Engine objects are taken as their native objects, null for a null or
// destroyed object, without an exception.
namespace RectTransformUtilityBindings
{
bool INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* screenPoint, ScriptingObjectPtr camera);
void INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas, Vector2f* result);
void INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr element, ScriptingObjectPtr canvas, Rectf* result);
}

// The UI profiler markers record nothing.
namespace UISystemProfilerApiBindings
{
void BeginSample(int32_t sampleType);
void EndSample(int32_t sampleType);
void AddMarker(ScriptingStringPtr name, ScriptingObjectPtr context);
}

#define ICALL_FAMILY UICanvasInternalCalls
#define ICALL_FAMILY_FILE "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"
